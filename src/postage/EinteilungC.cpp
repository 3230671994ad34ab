#include "postage/EinteilungC.h"

#include <tuple>

#include "core/LineReaderC.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

void EinteilungC::take(int number)
{
    if (Bis == 0)
        Von = number;
    Bis = number;
}

bool EinteilungC::operator<(const EinteilungC& other) const
{
    return std::tie(Einteilung, BehaelterPrez, PalettenPrez) <
           std::tie(other.Einteilung, other.BehaelterPrez, other.PalettenPrez);
}

void EinteilungC::ReadEinteilung(LineReaderC& reader)
{
    StringC line;
    while (postage::nextStoreLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const int value = entry.rest.to_int();
        if (entry.keyword == u"EINTEILUNG" || entry.keyword == u"LEITREGION")
            Einteilung = value;
        else if (entry.keyword == u"VON")
            Von = value;
        else if (entry.keyword == u"BIS")
            Bis = value;
        else if (entry.keyword == u"PALETTENPREZ")
            PalettenPrez = value;
        else if (entry.keyword == u"BEHAELTERPREZ")
            BehaelterPrez = value;
        else if (entry.keyword != u"STUECK")
            postage::refuseStoreLine(u"Einteilung");
    }
}

void EinteilungC::WriteEinteilung(std::ostream& out, const StringC& indent) const
{
    using postage::writeStoreLine;
    writeStoreLine(out, indent, StringC(u"EINTEILUNG {"));
    const StringC inner = indent + StringC(u"  ");
    writeStoreLine(out, inner, StringC(u"EINTEILUNG ") + StringC(Einteilung, 10));
    writeStoreLine(out, inner, StringC(u"VON ") + StringC(Von, 10));
    writeStoreLine(out, inner, StringC(u"BIS ") + StringC(Bis, 10));
    if (PalettenPrez > 0)
        writeStoreLine(out, inner, StringC(u"PALETTENPREZ ") + StringC(PalettenPrez, 10));
    if (BehaelterPrez > 0)
        writeStoreLine(out, inner, StringC(u"BEHAELTERPREZ ") + StringC(BehaelterPrez, 10));
    writeStoreLine(out, indent, StringC(u"}"));
}
