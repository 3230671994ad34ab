#include "postage/EinteilungC.h"

#include <ostream>
#include <string>
#include <string_view>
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
    // Kept with its buffers from one division to the next: a store holds millions of divisions, and
    // none holds a block of its own.
    thread_local postage::KeywordAndRest entry;
    while (postage::nextStoreEntry(reader, entry)) {
        const int value = postage::readInt(entry.rest);
        // Compared as views: a store holds millions of these lines.
        const std::u16string_view key = entry.keyword.view();
        if (key == u"EINTEILUNG" || key == u"LEITREGION")
            Einteilung = value;
        else if (key == u"VON")
            Von = value;
        else if (key == u"BIS")
            Bis = value;
        else if (key == u"PALETTENPREZ")
            PalettenPrez = value;
        else if (key == u"BEHAELTERPREZ")
            BehaelterPrez = value;
        else if (key != u"STUECK")
            postage::refuseStoreLine(u"Einteilung");
    }
}

void EinteilungC::WriteEinteilung(std::ostream& out, const StringC& indent) const
{
    using postage::appendStoreLine;
    // Gathered and handed to the stream in one piece, the buffers kept from one division to the next:
    // a store holds millions of divisions.
    thread_local std::string lines;
    thread_local StringC inner;
    lines.clear();
    inner = indent;
    inner.append(u"  ");
    appendStoreLine(lines, indent, "EINTEILUNG {");
    appendStoreLine(lines, inner, "EINTEILUNG", Einteilung);
    appendStoreLine(lines, inner, "VON", Von);
    appendStoreLine(lines, inner, "BIS", Bis);
    if (PalettenPrez > 0)
        appendStoreLine(lines, inner, "PALETTENPREZ", PalettenPrez);
    if (BehaelterPrez > 0)
        appendStoreLine(lines, inner, "BEHAELTERPREZ", BehaelterPrez);
    appendStoreLine(lines, indent, "}");
    out.write(lines.data(), static_cast<std::streamsize>(lines.size()));
}
