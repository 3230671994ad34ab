/*
 * Fills the switches from the object's lines, one keyword and one value to a line. A switch
 * without a line keeps the value it had before, and an unknown keyword ends the run.
 */
#include "postage/DPDVReportingC.h"

#include "core/LineReaderC.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"

void DPDVReportingC::read(LineReaderC& reader)
{
    using namespace postage;
    StringC line;
    while (nextObjectLine(reader, line)) {
        LineWords words = wordsOf(line);
        words.first.to_upper();
        // A value that isYesValue does not accept switches the option off; it is not refused.
        const bool yes = isYesValue(words.second);
        if (words.first == u"ABBRUCHBEIFEHLENDERFREIMACHUNG")
            AbbruchBeiFehlenderFreimachung = yes;
        else if (words.first == u"ABBRUCHBEIRUECKSTUFUNG")
            AbbruchBeiRueckstufung = yes;
        else if (words.first == u"PRODUKTSUCHEAUSGEBEN")
            ProduktsucheAusgeben = yes;
        else
            endRunUnknownKeyword(kUnexpectedKeywordExitCode,
                                 u"Unerwartetes Schluesselwort '%1%' im Reporting-Objekt auf Zeile %2%",
                                 words.first, reader);
    }
}
