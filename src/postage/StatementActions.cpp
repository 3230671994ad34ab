#include "postage/StatementActions.h"

#include <unordered_map>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/SystemServices.h"
#include "postage/Aufzahlung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Mandanten.h"
#include "postage/OrderFiles.h"
#include "postage/Paketierung.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/PostingReceipt.h"
#include "postage/StatementResults.h"
#include "statements/JFStatementList.h"

namespace {

constexpr int kOrderFileExitCode = -32;

struct PlanHit
{
    Entgeltabrechnung* statement = nullptr;
    Versandplan* plan = nullptr;

    explicit operator bool() const { return plan != nullptr; }
};

// Plan ids start at 1: a text without digits reads as 0 and finds nothing.
int planNumber(const StringC& planID)
{
    return planID.to_int();
}

// Where a plan id is found: the newest statement that has a plan of the id, and the first and the
// last of its plans with the id.
struct PlanPlace
{
    int statement = -1;
    int firstPlan = -1;
    int lastPlan = -1;

    explicit operator bool() const { return statement >= 0; }
};

// The output files ask for the plans of their documents again and again (the header, the documents
// and the trailer of a file name the same plans), while the store holds the statements of months:
// each plan id's place is remembered instead of walking every statement for every call. A place
// holds while the store has been neither emptied nor read anew, has neither gained nor lost a
// statement nor booked a plan (booking advances the plan counter) and its newest statement has as many plans
// as before; it is checked on use, and an id without a place is always looked for anew.
class PlanPlaces
{
  public:
    PlanPlace find(int id)
    {
        if (id == 0)
            return {};
        const StoreShape now = shapeNow();
        if (now != shape_) {
            places_.clear();
            shape_ = now;
        }
        if (const auto known = places_.find(id); known != places_.end() && holds(known->second, id))
            return known->second;
        const PlanPlace found = walk(id);
        if (found)
            places_[id] = found;
        return found;
    }

  private:
    struct StoreShape
    {
        unsigned generation = 0;
        int statements = -1;
        int planCounter = -1;
        const Entgeltabrechnung* newest = nullptr;
        int newestPlans = -1;

        bool operator==(const StoreShape&) const = default;
    };

    static StoreShape shapeNow()
    {
        StoreShape shape;
        shape.generation = GlEntgeltabrechnungen.generation();
        shape.statements = GlEntgeltabrechnungen.count();
        shape.planCounter = GlEntgeltabrechnungen.VersandPlanNr;
        if (shape.statements > 0) {
            shape.newest = &GlEntgeltabrechnungen[shape.statements - 1];
            shape.newestPlans = shape.newest->Versandplaene.count();
        }
        return shape;
    }

    // The newest statement first; within it, every plan.
    static PlanPlace walk(int id)
    {
        for (int s = GlEntgeltabrechnungen.count() - 1; s >= 0; --s) {
            const ListT<Versandplan>& plans = GlEntgeltabrechnungen[s].Versandplaene;
            PlanPlace place;
            for (int p = 0; p < plans.count(); ++p)
                if (plans[p].VersandplanID == id) {
                    place.firstPlan = place.firstPlan < 0 ? p : place.firstPlan;
                    place.lastPlan = p;
                }
            if (place.lastPlan >= 0) {
                place.statement = s;
                return place;
            }
        }
        return {};
    }

    static bool holds(const PlanPlace& place, int id)
    {
        if (place.statement >= GlEntgeltabrechnungen.count())
            return false;
        const ListT<Versandplan>& plans = GlEntgeltabrechnungen[place.statement].Versandplaene;
        return place.lastPlan < plans.count() && plans[place.firstPlan].VersandplanID == id &&
               plans[place.lastPlan].VersandplanID == id;
    }

    std::unordered_map<int, PlanPlace> places_;
    StoreShape shape_;
};

PlanPlace placeOf(const StringC& planID)
{
    static PlanPlaces places;
    return places.find(planNumber(planID));
}

// The newest statement first, its plans in order; the first match wins. The report look-ups see the
// plan of the latest statement that carries the id.
PlanHit findNewestFirst(const StringC& planID)
{
    const PlanPlace place = placeOf(planID);
    if (!place)
        return {};
    Entgeltabrechnung& statement = GlEntgeltabrechnungen[place.statement];
    return {&statement, &statement.Versandplaene[place.firstPlan]};
}

// Every plan of every statement in store order, the last match winning: the last plan with the id
// in the newest statement that has one.
PlanHit findLastMatch(const StringC& planID)
{
    const PlanPlace place = placeOf(planID);
    if (!place)
        return {};
    Entgeltabrechnung& statement = GlEntgeltabrechnungen[place.statement];
    return {&statement, &statement.Versandplaene[place.lastPlan]};
}

// Settling reads the postage configuration; a run that franked nothing has not read it yet.
void ensureConfiguration()
{
    if (GlMandanten.Size() != 0)
        return;
    const StringC configuration = PostageIniName();
    if (configuration.is_used())
        Read_dpdv_ini(configuration);
}

[[noreturn]] void orderFileFailed(const StringC& path)
{
    postage::endRun(kOrderFileExitCode,
                    StringC(u"Fehler beim Erstellen des EDI-XML-Files fuer die DP-DV-Freimachung '%1%'"),
                    path);
}

// The order file goes out staged: it takes its name, and its entry in the response file, only once
// the accounting store that records the statement as settled has been written. With link files only
// the ".vol" file is listed.
void writeOrderFile(const StringC& baseName, const StringC& xml, bool linkFile)
{
    if (!xml.is_used())
        return;
    const StringC path = GlOutputInterface.outputPath + baseName + u".xml";
    BytestringC bytes;
    bytes.encodeUTF8Replacing(xml, false);
    const StringC registered = linkFile ? StringC() : baseName + u".xml";
    if (!GlOrderFiles.stage(path, bytes, registered, StringC(u"application/xml")))
        orderFileFailed(path);
    if (!linkFile)
        return;
    const StringC linkPath = GlOutputInterface.outputPath + baseName + u".vol";
    if (!GlOrderFiles.stageLinkFile(linkPath, GetFullFileName(path), StringC(u"DPDVFREI"),
                                    baseName + u".vol"))
        orderFileFailed(linkPath);
}

void writeStatementOrder(Entgeltabrechnung& statement, bool linkFile)
{
    const StringC baseName = statement.BildeXMLKennzeichen();
    const StringC xml = statement.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC());
    writeOrderFile(baseName, xml, linkFile);
}

StringC unstored(const StringC& text)
{
    StringC report = text;
    report.replace_all(u'~', u'\n');
    return report;
}

void clearReport(dp_ProtokollC& report)
{
    report.Protokoll = StringC();
    report.Typ = StringC();
}

} // namespace

void GetPalettenLeitzettelUeberVersandplanPID(const StringC& planID, JFStatementList& list)
{
    const PlanHit hit = findNewestFirst(planID);
    if (!hit)
        return;
    Paketierung::von(*hit.plan).PalettenLeitzettel(list, hit.statement->KundenNr, *hit.statement);
}

StringC GetPaketierungUeberVersandplanPID(const StringC& planID)
{
    const PlanHit hit = findNewestFirst(planID);
    if (!hit)
        return StringC();
    return Paketierung::von(*hit.plan).PaketierungProtokoll(hit.statement->KundenNr, *hit.statement,
                                                            *hit.plan);
}

void GetVersandplan(const StringC& planID, dp_ProtokollC& report)
{
    report = dp_ProtokollC();
    const PlanHit hit = findNewestFirst(planID);
    if (!hit)
        return;
    Entgeltabrechnung& statement = *hit.statement;
    const StringC customerName = GlMandanten.GetKundenName(statement.KundenNr);
    Versandplan& plan = *hit.plan;
    if (statement.Inland == 0)
        report.Protokoll = plan.VersandplanProtokollAusland(statement.KundenNr, statement.VerfahrensNr,
                                                            customerName, statement);
    else if (statement.InfoPost != 0)
        report.Protokoll = plan.VersandplanProtokollDialogpostInland(
            statement.KundenNr, statement.VerfahrensNr, customerName, statement);
    else
        report.Protokoll = plan.VersandplanProtokollInland(statement.KundenNr, statement.VerfahrensNr,
                                                           customerName, statement);
    report.ID = StringC(plan.VersandplanID, 10);
    report.Typ = StringC(u"VERSANDPLAN");
}

bool IstEntgeltabrechnungDialogPostUeberVersandplanPID(const StringC& planID, StringC& shipmentKind)
{
    const PlanHit hit = findNewestFirst(planID);
    if (!hit)
        return false;
    shipmentKind = hit.plan->Sendungsart;
    return hit.statement->InfoPost != 0;
}

StringC GetInfoPostEntgeltabrechnung(const StringC& planID, StringC& deliveryNote, StringC& checkReceipt,
                                     StringC& duplicate, bool linkFile)
{
    deliveryNote = StringC();
    checkReceipt = StringC();
    duplicate = StringC();
    if (GlEntgeltabrechnungen.count() == 0)
        return StringC();
    ensureConfiguration();
    const PlanHit hit = findLastMatch(planID);
    if (!hit || hit.statement->Inland == 0 || hit.statement->InfoPost == 0 ||
        PostageState.GlInfoPostConfig.AbrechnungImJob == 0)
        return StringC();
    Entgeltabrechnung& statement = *hit.statement;
    AufzahlungenAnRechnungVermerken();
    const bool wasOpen = statement.Status == Entgeltabrechnung::OFFEN;
    const StringC receipt = statement.EndgeltabrechungProtokoll(1);
    deliveryNote = statement.EndgeltabrechungProtokollDialogPostZusatz(1);
    checkReceipt = statement.EndgeltabrechungProtokollDialogPostZusatz(2);
    duplicate = statement.EndgeltabrechungProtokollDialogPostZusatz(3);
    if (PostageState.GlInfoPostConfig.ZusXMLAbrechnung != 0 && wasOpen)
        writeStatementOrder(statement, linkFile);
    return receipt;
}

void GetEntgeltabrechnung(const StringC& planID, bool consolidatorFile, bool linkFile, dp_ProtokollC& report)
{
    report = dp_ProtokollC();
    ensureConfiguration();
    const PlanHit hit = findLastMatch(planID);
    if (!hit || hit.statement->InfoPost != 0)
        return;
    if (!consolidatorFile && !PostageState.DP_AbrechnungImJob)
        return;
    Entgeltabrechnung& statement = *hit.statement;
    AufzahlungenAnRechnungVermerken();
    const bool wasOpen = statement.Status == Entgeltabrechnung::OFFEN;
    report.Protokoll = statement.EndgeltabrechungProtokoll(1);
    if (PostageState.DP_ZusXMLAbrechnung && wasOpen)
        writeStatementOrder(statement, linkFile);
    report.ID = statement.EAID;
    report.Typ = StringC(u"ENTGELTABRECHNUNG");
}

StringC GetKonsolidierung(const StringC& statementIDs, StringC& kaid, bool linkFile, dp_ProtokollC& report,
                          dp_ProtokollC& annex)
{
    kaid = StringC();
    clearReport(report);
    clearReport(annex);
    StringC result;
    ensureConfiguration();

    dp_dvEntgeltAbrechnungenProtokolle made;
    GlKonsolidierungen.Konsolidieren(GlEntgeltabrechnungen, StringC(), statementIDs, StringC(), true, true,
                                     made, true);
    StringC xml;
    StringC baseName;
    if (made.count() > 0 && made[0].OK) {
        const dp_dvEntgeltAbrechnungProtokolle& set = made[0];
        if (set.Protokolle.count() >= 1) {
            result = set.Protokolle[0].Protokoll;
            report.Protokoll = result;
            report.ID = set.Protokolle[0].ID;
            report.Typ = StringC(u"KONSOLIDIERUNGSPROTOKOLL");
        }
        if (set.Protokolle.count() >= 2) {
            annex.Protokoll = set.Protokolle[1].Protokoll;
            annex.ID = set.Protokolle[1].ID;
            annex.Typ = StringC(u"KONSOLIDIERUNGSPROTOKOLLANLAGE");
        }
        kaid = set.EAID;
        xml = set.XML;
        baseName = set.XMLKennzeichen;
    }
    if (!xml.is_used()) {
        const int index = GlKonsolidierungen.findUeberEAIDs(statementIDs);
        if (index < 0)
            return result;
        const Konsolidierung& consolidation = GlKonsolidierungen[index];
        kaid = consolidation.GetKAID();
        report.Protokoll = unstored(consolidation.Protokoll);
        report.Typ = StringC(u"KONSOLIDIERUNGSPROTOKOLL");
        report.ID = kaid;
        annex.Protokoll = unstored(consolidation.Protokoll2);
        annex.Typ = StringC(u"KONSOLIDIERUNGSPROTOKOLLANLAGE");
        annex.ID = kaid;
        return report.Protokoll;
    }
    if (PostageState.DP_ZusXMLAbrechnung)
        writeOrderFile(baseName, xml, linkFile);
    return result;
}
