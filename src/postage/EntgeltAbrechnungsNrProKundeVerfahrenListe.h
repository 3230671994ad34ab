#pragma once
// The statement-number counters, one per customer, procedure and domestic flag, kept in the
// accounting store as the block "ENTGELTABRECHNUNGSNRPROKUNDEVERFAHREN". Statement numbers run
// 1 to 9999 and start again at 1; consolidations count under the procedure "KON", the identifiers of
// consolidation order documents under "39".
#include <iosfwd>
#include <string>
#include <unordered_map>

#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class EntgeltAbrechnungsNrProKundeVerfahren
{
  public:
    EntgeltAbrechnungsNrProKundeVerfahren() = default;
    EntgeltAbrechnungsNrProKundeVerfahren(const StringC& kundenNr, const StringC& verfahrensNr, int letzteNr,
                                          int inland)
        : KundenNr(kundenNr), VerfahrensNr(verfahrensNr), LetzteNr(letzteNr), Inland(inland)
    {
    }

    StringC KundenNr;
    StringC VerfahrensNr;
    int LetzteNr = 0; // the last number given, 0 for a new counter
    int Inland = 0;   // 1 domestic, 0 foreign
};

// Owns its counters, in store order; look-ups take the first counter of a key.
class EntgeltAbrechnungsNrProKundeVerfahrenListe : public ListT<EntgeltAbrechnungsNrProKundeVerfahren>
{
  public:
    static constexpr int kLargestNr = 9999;
    // The procedure text of consolidation numbers.
    static const StringC KonsolidierungsVerfahren;

    // The next statement number of the customer, procedure and domestic flag; a missing counter is
    // appended.
    int nextNumber(const StringC& kundenNr, const StringC& verfahrensNr, int inland);
    // The next consolidation number of the consolidator's customer: the first "KON" counter of the
    // customer, whatever its domestic flag; a missing one is appended as domestic.
    int nextConsolidationNumber(const StringC& kundenNr);

    // The lines after the opening line up to and including the closing line. A line with fewer than
    // three pieces, or whose numbers are not whole numbers, ends the run (-380); a missing last
    // number reads as 0.
    void Read(LineReaderC& reader);
    // The whole block, also when empty.
    void Write(std::ostream& out, const StringC& indent) const;

    // No counters: for tests and for a store read again.
    void reset();

  private:
    EntgeltAbrechnungsNrProKundeVerfahren& append(const EntgeltAbrechnungsNrProKundeVerfahren& counter);
    static int advance(EntgeltAbrechnungsNrProKundeVerfahren& counter);

    // The first counter of each customer, procedure and domestic flag, and of each customer's "KON"
    // counters whatever their flag.
    std::unordered_map<std::u16string, int> first_;
    std::unordered_map<std::u16string, int> firstConsolidation_;
};
