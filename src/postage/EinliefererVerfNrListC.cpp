/*
 * Fills the list from a text block, one inducer and its number per line, and answers look-ups by
 * inducer. Each line is normalised, validated and merged into the list as it arrives. Uniqueness
 * of the numbers is checked only after the last line, so a later line can still replace a number
 * that clashed for a while.
 */
#include "postage/EinliefererVerfNrListC.h"

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"

namespace {

using namespace postage;

// Deutsche Post writes the number also with the two digits of its product in front ("0302").
constexpr int kLongNumberLength = 4;
constexpr int kNumberLength = 2;

bool isTwoDigits(const StringC& number)
{
    return number.length() == kNumberLength && number[0] >= u'0' && number[0] <= u'9' && number[1] >= u'0' &&
           number[1] <= u'9';
}

} // namespace

bool EinliefererVerfNrListC::read(LineReaderC& reader)
{
    StringC line;
    while (nextObjectLine(reader, line)) {
        LineWords words = wordsOf(line);
        // Look-ups compare exactly, so callers of findEinlieferer must pass the inducer in upper
        // case too.
        words.first.to_upper();
        StringC number = words.second;
        // "0302" becomes "02"; any other length stays as it is and is judged by isTwoDigits.
        if (number.length() == kLongNumberLength)
            number.remove(0, kLongNumberLength - kNumberLength);
        if (!isTwoDigits(number))
            endRun(kProcedureNumberExitCode, StringC(u"Die Verfahrensnummer '%1%' sind nicht gueltig"),
                   number);
        // A repeated inducer keeps its position and takes the number of its last line.
        const int known = findEinlieferer(words.first);
        if (known >= 0)
            (*this)[known].VerfahrensNr = number;
        else
            Add(EinliefererVerfahrensNrC{words.first, number});
    }
    checkNumbersUnique();
    return count() > 0;
}

void EinliefererVerfNrListC::checkNumbersUnique() const
{
    for (int i = 0; i < count(); ++i)
        for (int j = i + 1; j < count(); ++j)
            if ((*this)[i].VerfahrensNr == (*this)[j].VerfahrensNr)
                SysLog.Exit(
                    kDuplicateProcedureNumberExitCode,
                    StringC(u"Der Einlieferer '%1%' und '%2%' besitzen die gleiche VerfahrensNr '%3%'"),
                    (*this)[i].Einlieferer, (*this)[j].Einlieferer, (*this)[i].VerfahrensNr, StringC());
}

int EinliefererVerfNrListC::findEinlieferer(const StringC& inducerId) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].Einlieferer == inducerId)
            return i;
    return -1;
}
