#include "config/IPDFC.h"

#include "config/IniBlock.h"
#include "core/LineReaderC.h"

IPDFC GlIPDF;

namespace {

constexpr LogMessage kUnexpectedIpdf{u"unexpected key word '%1%' in IPDF object at line %2%",
                                     u"Unerwartetes Schluesselwort '%1%' im IPDF-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedPageVariables{
    u"unexpected key word '%1%' in PageVariables object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im PageVariables-Objekt auf Zeile %2%"};

// ALLOW takes 1/YES and 0/NO in any case; installed files hold all four, and any other word
// leaves the switch as it stands.
void setAllow(bool& allow, const StringC& word)
{
    StringC value(word);
    value.to_upper();
    if (value == "1" || value == "YES")
        allow = true;
    else if (value == "0" || value == "NO")
        allow = false;
}

} // namespace

void IPDFPageVariablesC::Read(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        if (line.keyword == "SEPARATOR") {
            // A separator written as nothing is the blank, which the line rules cannot carry.
            separator = line.word.is_used() ? line.word[0] : u' ';
            continue;
        }
        const bool known = line.keyword == "ALLOW" || line.keyword == "PREFIX" || line.keyword == "POSTFIX";
        if (!known || line.word.is_null())
            IniUnexpectedKeyword(reader, kUnexpectedPageVariables, line.keyword);
        if (line.keyword == "ALLOW")
            setAllow(allow, line.word);
        else if (line.keyword == "PREFIX")
            prefix = line.word;
        else
            postfix = line.word;
    }
}

void Read_IPDF(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        if (line.keyword == "CHECKMATERIALBASEDONDIMENSION")
            GlIPDF.checkMaterialBasedOnDimension = IniSwitch(line.word);
        else if (line.keyword == "PAGEVARIABLES" && line.word == "{")
            GlIPDF.pageVariables.Read(reader);
        else
            IniUnexpectedKeyword(reader, kUnexpectedIpdf, line.keyword);
    }
}
