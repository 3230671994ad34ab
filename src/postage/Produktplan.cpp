/*
 * Collects the shipments of one product as number ranges per Leitregion and carries them through a
 * text block. Adding a shipment extends the last range or opens another; writing puts out the
 * codes and ranges, and reading takes them back, handing the nested range block to readRanges on
 * the same reader. The opening PRODUKTPLAN line must be consumed beforehand, since the reading
 * loop does not know that keyword.
 */
#include "postage/Produktplan.h"

#include "core/LineReaderC.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

void Produktplan::set(const StringC& produkt, int produktCode, int ermaessigungProduktCode)
{
    Produkt = produkt;
    ProduktCode = produktCode;
    ErmaessigungProduktCode = ermaessigungProduktCode;
}

// Only the last range is tried, so a shipment that fits an earlier one still opens a new range. On
// an empty plan, region 12 and number 5 give the range 12 5 5.
void Produktplan::addShipment(int leitregion, int number)
{
    if (Bereiche.count() > 0 &&
        Bereiche[Bereiche.count() - 1].istSendungsnummerImBereich(leitregion, number)) {
        Bereiche[Bereiche.count() - 1].Bis = number;
        return;
    }
    Bereiche.Add(Sendungsbereich(leitregion, number, number));
}

int Produktplan::getAnzahl() const
{
    int sum = 0;
    for (int i = 0; i < Bereiche.count(); ++i)
        sum += Bereiche[i].getAnzahl();
    return sum;
}

void Produktplan::readRanges(LineReaderC& reader)
{
    StringC line;
    while (postage::nextStoreLine(reader, line)) {
        ListT<StringC> tokens;
        line.tokenizer(u' ', tokens, /*skipEmpty=*/true);
        Sendungsbereich range;
        // A missing token counts as 0: "12 1" leaves Bis at 0 and is refused, while a region of 0
        // passes.
        range.Leitregion = tokens.count() > 0 ? tokens[0].to_int() : 0;
        range.Von = tokens.count() > 1 ? tokens[1].to_int() : 0;
        range.Bis = tokens.count() > 2 ? tokens[2].to_int() : 0;
        if (range.Von == 0 || range.Bis == 0)
            postage::endRun(postage::kStoreLineExitCode,
                            StringC(u"Unerlaubte Angabe im Sendungsbereich-Objekt gefunden."));
        Bereiche.Add(range);
    }
}

// Adds to what the object holds: a keyword absent from the block leaves its field unchanged, and
// every range block appends.
void Produktplan::ReadProduktplan(LineReaderC& reader)
{
    StringC line;
    while (postage::nextStoreLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        if (entry.keyword == u"PRODUKT")
            Produkt = entry.rest;
        else if (entry.keyword == u"PRODUKTCODE")
            ProduktCode = entry.rest.to_int();
        else if (entry.keyword == u"ERMAESSIGUNGPRODUKTCODE")
            ErmaessigungProduktCode = entry.rest.to_int();
        else if (entry.keyword == u"SENDUNGSBEREICH" && entry.rest.endsWith(StringC(u"{")))
            readRanges(reader);
        else
            postage::refuseStoreLine(u"Produktplan");
    }
}

void Produktplan::WriteProduktplan(std::ostream& out, const StringC& indent) const
{
    using postage::writeStoreLine;
    writeStoreLine(out, indent, "PRODUKTPLAN {");
    const StringC inner = indent + StringC(u"  ");
    writeStoreLine(out, inner, StringC(u"PRODUKT ") + Produkt);
    if (ProduktCode != 0)
        writeStoreLine(out, inner, "PRODUKTCODE", ProduktCode);
    if (ErmaessigungProduktCode != 0)
        writeStoreLine(out, inner,
                       "ERMAESSIGUNGPRODUKTCODE", ErmaessigungProduktCode);
    if (Bereiche.count() > 0) {
        writeStoreLine(out, inner, "SENDUNGSBEREICH {");
        for (int i = 0; i < Bereiche.count(); ++i) {
            const Sendungsbereich& range = Bereiche[i];
            // The order is the one readRanges expects; it skips empty tokens, so the extra leading
            // space does no harm.
            writeStoreLine(out, inner,
                           StringC(u" ") + StringC(range.Leitregion, 10) + StringC(u" ") +
                               StringC(range.Von, 10) + StringC(u" ") + StringC(range.Bis, 10));
        }
        writeStoreLine(out, inner, "}");
    }
    writeStoreLine(out, indent, "}");
}
