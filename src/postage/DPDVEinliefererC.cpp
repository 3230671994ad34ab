/*
 * Reads an inducer object, whose lines hold either a single value or the start of a nested address
 * block, and checks that it is complete. Address blocks are read by DPDVAdresseC from the same
 * reader, so the loop continues behind their closing line. Unknown keywords and incomplete
 * addresses end the run; other gaps are logged and make the result false.
 */
#include "postage/DPDVEinliefererC.h"

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"

DPDVEinliefererListC GlEinliefererList;

namespace {

using namespace postage;

// Hands the condition back, so that isOK can log a gap and collect the outcome in one step.
bool present(bool condition, const char16_t* gap)
{
    if (!condition)
        SysLog.Error(StringC(gap), StringC(), StringC(), StringC(), StringC());
    return condition;
}

// An address block of the inducer; an incomplete one ends the run naming the inducer.
void readAddress(LineReaderC& reader, DPDVAdresseC& address, const char16_t* message, const StringC& id)
{
    if (!address.read(reader))
        endRun(kAddressExitCode, StringC(message), id, reader.getPosition());
}

} // namespace

bool DPDVEinliefererC::read(LineReaderC& reader, const StringC& id)
{
    // The object's name holds until a NAME line replaces it. Messages about an address block use
    // the id known at that point, so a NAME further down does not show in them.
    ID = id;
    StringC line;
    while (nextObjectLine(reader, line)) {
        LineWords words = wordsOf(line);
        words.first.to_upper();
        // A reference into words, which works because the first word was upper-cased beforehand;
        // keywords therefore match in any letter case.
        const StringC& keyword = words.first;
        const StringC value = withoutControlCharacters(words.second);
        if (keyword == u"NAME")
            ID = value;
        else if (keyword == u"PRODUKTIONSSTAETTEDPAG")
            ProduktionsstaetteDPAG = value;
        else if (keyword == u"PLZEINLIEFERUNG")
            PLZEinlieferung = value;
        else if (keyword == u"KUNDENNUMMER" || keyword == u"EKP")
            KundenNummer = value;
        else if (keyword == u"INFOPOSTABHOLUNG" || keyword == u"DIALOGPOSTABHOLUNG")
            Abholung = isYesValue(value);
        else if ((keyword == u"ADRESSE" || keyword == u"ADDRESSE") && value == u"{")
            readAddress(reader, Adresse, u"Adresse des Einlieferers '%1%' ist nicht gueltig auf Zeile %2%",
                        ID);
        else if (keyword == u"EINLIEFERSTELLE" && value == u"{")
            readAddress(reader, Einlieferstelle,
                        u"Einlieferstelle des Einlieferers '%1%' ist nicht gueltig auf Zeile %2%", ID);
        else
            endRunUnknownKeyword(kUnexpectedKeywordExitCode,
                                 u"Unerwartetes Schluesselwort '%1%' im des Einlieferer-Objekt auf Zeile %2%",
                                 keyword, reader);
    }
    // Catches an object without any address block, for which readAddress never ran.
    // Einlieferstelle is optional: it is checked only when its block is present.
    if (!Adresse.isOK())
        endRun(kAddressExitCode, StringC(u"Addresse des Einlieferers '%1%' ist nicht gueltig "), ID);
    return isOK();
}

bool DPDVEinliefererC::isOK() const
{
    // Every test runs, so that one reading shows every gap.
    bool ok = present(Adresse.isOK(), u"Adresse ist nicht gesetzt");
    // Uses &= and not &&, which would skip the remaining tests after the first gap.
    ok &= present(ID.is_used(), u"Name ist nicht gesetzt");
    ok &= present(ProduktionsstaetteDPAG.is_used(), u"ProduktionsstaetteDPAG ist nicht gesetzt");
    ok &= present(PLZEinlieferung.is_used(), u"PLZEinlieferung ist nicht gesetzt");
    ok &= present(KundenNummer.is_used(), u"KundenNummer ist nicht gesetzt");
    return ok;
}

// The comparison is exact, and when an id occurs twice the earlier object is found.
int DPDVEinliefererListC::find(const StringC& id) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].ID == id)
            return i;
    return -1;
}
