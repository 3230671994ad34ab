#pragma once
// A set of postage statements and the counters that number them. The real set
// (`GlEntgeltabrechnungen`) lives in the accounting store from run to run; the simulated set
// (`GlSimulierteEntgeltabrechnungen`) prices shipments in advance, counts on its own and is never
// stored.
#include <string>

#include "core/EventLogC.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "postage/DatenaustauschreferenzProAbsenderIDList.h"
#include "postage/EntgeltAbrechnungsNrProKundeVerfahrenListe.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/SoftwarekonsolidiererFileIDList.h"

class DateTimeC;
class LineReaderC;
class MandantC;
class MaterialTypsC;
class Produkt;
class dp_SendungsFreimachungsInfo;
class dp_SendungsInfo;

class Entgeltabrechnungen : public ListT<Entgeltabrechnung>
{
  public:
    Entgeltabrechnungen();

    StringC DateiName;  // the store path of the last read or write
    StringC LaufNrText; // this run's id, formed on the first booking
    int LaufNr = 1;
    int VersandPlanNr = 0; // the last plan id given
    bool Geaendert = false;
    bool Simuliert = false;
    EntgeltAbrechnungsNrProKundeVerfahrenListe Nummern;
    DatenaustauschreferenzProAbsenderIDList Referenzen;
    SoftwarekonsolidiererFileIDList FileIDs;

    // Books one shipment: finds or opens its statement and plan, fixes its price and numbers it;
    // the franking result takes the numbers of the franking mark. Returns the plan.
    Versandplan& SendungInAbrechnungAufnehmen(dp_SendungsInfo& shipment, dp_SendungsFreimachungsInfo& result,
                                              MandantC& mandant, Produkt& product, MaterialTypsC& materials);
    // The newest open statement the shipment belongs to, or -1.
    int GetIndexOfEntgeltabrechnung(const dp_SendungsInfo& shipment,
                                    const dp_SendungsFreimachungsInfo& result, const MandantC& mandant) const;
    // Appends a statement for the shipment and returns its index.
    int neueEntgeltabrechnung(const dp_SendungsInfo& shipment, const dp_SendungsFreimachungsInfo& result,
                              const MandantC& mandant);
    // The next statement number of the customer, procedure and domestic flag. A settled statement
    // that still bears the number after the wrap is deleted with a warning; an open one ends the run.
    int GetNeueEntgeltabrechnungen(const StringC& kundenNr, const StringC& verfahrensNr, int inland);
    // The newest statement of the EAID in this set, or -1.
    int getIndexUeberEAID(const StringC& eaid) const;
    // The statement of the EAID in the real set; throws std::runtime_error when there is none.
    const Entgeltabrechnung& FindByEAID(const StringC& eaid) const;
    // The prices booked for the products of the plan id: postage, downgrade prices, VAT flags,
    // thickness and weight. The downgrade prices are 0 when nothing is found, the rest stays.
    void GetRueckPreise(const StringC& planId, DecimalFloat& entgelt, DecimalFloat& rueckInfoBrief,
                        DecimalFloat& rueckBrief, bool& mwst, bool& mwstRueckInfoBrief, bool unused,
                        double& dicke, double& gewicht) const;

    // Reads the accounting store at the path once at the start of a run, holding the store's lock
    // until it is written, and drops what is older than four months on `today`. A store behind
    // symbolic links is read, written, backed up and given back behind them, the links kept. A
    // missing store starts empty; one that cannot be read, or one missing while its backup
    // "<store>.bak" stands, ends the run (-4).
    void ReadEntgeltabrechnungen(const StringC& path, const DateTimeC& today);
    // Writes the set and the consolidations when they changed: to a new file beside the store,
    // synced, renamed over the store, the folder synced, the old store kept as "<store>.bak"; any
    // failure ends the run (-4) and leaves the store as it was. Then lets go of the store's lock.
    void WriteEntgeltabrechnungen(const StringC& path);
    // Writes as WriteEntgeltabrechnungen does, but holds the lock, and the store as the run found it,
    // until the run either keeps what it booked (KeepBooking) or fails and takes it back
    // (TakeBackBooking: the store gets its old bytes again, or goes when the run created it).
    void BookEntgeltabrechnungen(const StringC& path);
    // Whether the run had booked.
    bool KeepBooking();
    // False when the store could not be given its old content.
    bool TakeBackBooking();

    // Back to a new set: no statements, no counters, run number 1.
    void reset();

    // Changes whenever the set is emptied or read anew, so that whoever remembers places in it
    // knows they may belong to other statements now.
    unsigned generation() const { return generation_; }

  private:
    unsigned generation_ = 0;

    void formRunId();
    void readTopLevel(LineReaderC& reader, const StringC& path);
    void purge(const DateTimeC& today);
    void writeStoreText(std::ostream& out) const;
};

extern Entgeltabrechnungen GlEntgeltabrechnungen;
extern Entgeltabrechnungen GlSimulierteEntgeltabrechnungen;

// The store's path: the name as given when it holds a "/", else in the run's ini folder.
StringC EntgeltStorePath(const StringC& name);
// The store of the real set, read after the control file. It is booked before the run's output
// files get their final names, so that no number a file shows is ever handed out again; the run
// keeps the booking once its outputs stand, and takes it back when it fails, after its outputs.
void ReadEntgeltabrechnungen(const StringC& name, const DateTimeC& today);
void BookEntgeltabrechnungen(const StringC& name);
// Whether the run has booked the store (and so holds it until it keeps or takes back the booking).
bool PostageStoreBooked();
bool KeepPostageBooking();
EventLogC::GiveBackFailure TakeBackPostageBooking();

// How the store's bytes reach the file; tests put a failing one in place.
using StoreWriteFunction = long (*)(int fd, const void* data, unsigned long size);
StoreWriteFunction setStoreWriteFunction(StoreWriteFunction function);
// How long a run waits for another run's lock on the store, in milliseconds (60 s); for tests.
int setStoreLockWait(int milliseconds);
