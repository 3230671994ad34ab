// The "VERSANDPLAN" block of the accounting store.
#include <ostream>

#include "core/LineReaderC.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"
#include "postage/Versandplan.h"

namespace {

// Handed to refuseStoreLine as the block's name when a line's keyword matches none that
// ReadVersandplan handles.
const char16_t kObjectName[] = u"Versandplan";

// The first word of the value, upper-cased: how the store reads most values.
StringC token(const StringC& rest)
{
    StringC word = postage::wordsOf(rest).first;
    word.to_upper();
    return word;
}

// Joins keyword, one blank and value into one line, which keywordAndRest splits again on loading.
// An empty value still gives a line with its keyword.
void writeValue(std::ostream& out, const StringC& indent, const char16_t* key, const StringC& value)
{
    postage::writeStoreLine(out, indent, StringC(key) + StringC(u" ") + value);
}

void writeNumber(std::ostream& out, const StringC& indent, const char16_t* key, int value)
{
    writeValue(out, indent, key, StringC(value, 10));
}

// Leaves out a code of 0. The plan's own code fields start at 0, so the missing line loads back as
// the same value in a new plan.
void writeCodeIfSet(std::ostream& out, const StringC& indent, const char16_t* key, int code)
{
    if (code != 0)
        writeNumber(out, indent, key, code);
}

} // namespace

// The tree is made at the first packing block and kept for the later ones, so two blocks become
// two children of one root. A plan without such a block keeps a null tree, which WriteVersandplan
// checks for.
void Versandplan::readPackingNode(LineReaderC& reader)
{
    if (Paketierung.get() == nullptr)
        Paketierung.reset(GlNewPaketierungsBaum());
    Paketierung.get()->readChild(reader);
}

// Expects a newly made plan: nothing is cleared first, so a field without a line keeps its value
// and the nested blocks are appended to their lists. Lines may come in any order; of two lines
// with the same single value the last one wins. A nested block is read by its own reader from the
// same stream, which must consume it up to its closing line before the loop goes on.
void Versandplan::ReadVersandplan(LineReaderC& reader)
{
    ImLaufEroeffnet = false;
    StringC line;
    postage::KeywordAndRest entry;
    while (postage::nextObjectLine(reader, line)) {
        postage::keywordAndRest(line, entry);
        // Both references point into entry, which the next pass fills anew, so they hold only for
        // the current line.
        const StringC& key = entry.keyword;
        // Aktion takes the whole rest as written, while the other texts pass through token and so
        // must be a single upper-case word to come back unchanged. A negative Aufzahlung is raised
        // to 0, so "-5" loads as 0. A packing block is accepted in two spellings, but only if its
        // line ends with the opening brace.
        const StringC& rest = entry.rest;
        // Divisions first: nearly every line a plan holds opens one.
        if (key.view() == u"EINTEILUNG" || key.view() == u"LEITREGION")
            Einteilungen.AddNew().ReadEinteilung(reader);
        else if (key == u"SENDUNGSART")
            Sendungsart = token(rest);
        else if (key == u"AKTION")
            Aktion = rest;
        else if (key == u"PRODUKT")
            Produkt = token(rest);
        else if (key == u"MEHRZWECKFELD")
            Mehrzweckfeld = token(rest);
        else if (key == u"VERSANDPLANID")
            VersandplanID = token(rest).to_int();
        else if (key == u"SOFTWAREKONSOLIDIERERFILEID")
            SoftwarekonsolidiererFileID = token(rest).to_int();
        else if (key == u"SHIPMENTID")
            ShipmentID = token(rest).to_int();
        else if (key == u"AUFZAHLUNG")
            Aufzahlung = token(rest).to_int() < 0 ? 0 : token(rest).to_int();
        else if (key == u"UNIQUEPROCESSNAME")
            UniqueProcessName = token(rest);
        else if (key == u"QUALIFIER")
            Qualifier = token(rest);
        else if (key == u"ISEXTRASIMPLEX")
            IsExtraSimplex = postage::isYesValue(token(rest));
        else if (key == u"STANDARDKOMPAKT")
            StandardKompakt = token(rest).to_int();
        else if (key == u"ANZSTANDARD")
            AnzStandard = token(rest).to_int();
        else if (key == u"ANZKOMPAKT")
            AnzKompakt = token(rest).to_int();
        else if (key == u"PRODUKTCODE")
            ProduktCode = token(rest).to_int();
        else if (key == u"AUFZAHLCODE")
            AufzahlCode = token(rest).to_int();
        else if (key == u"VORSORTBEHAELTERPLZCODE")
            VorsortBehaelterPLZCode = token(rest).to_int();
        else if (key == u"VORSORTBEHAELTERLRCODE")
            VorsortBehaelterLRCode = token(rest).to_int();
        else if (key == u"VORSORTPALETTELRCODE")
            VorsortPaletteLRCode = token(rest).to_int();
        else if (key == u"VORSORTPALETTELZCODE")
            VorsortPaletteLZCode = token(rest).to_int();
        else if (key == u"ERMAESSIGUNGPRODUKTCODE")
            ErmaessigungProduktCode = token(rest).to_int();
        else if (key == u"IDRABATTPRODUKTCODE")
            RabattCodes.ID = token(rest).to_int();
        else if (key == u"IDRABATTE12PRODUKTCODE")
            RabattCodes.IDE12 = token(rest).to_int();
        else if (key == u"LAUFZEITRABATTPRODUKTCODE")
            RabattCodes.Laufzeit = token(rest).to_int();
        else if (key == u"TEILVERSANDPLAN")
            Teilversandplaene.AddNew().ReadTeilversandplan(reader);
        else if (key == u"PRODUKTPLAN")
            Produktplaene.AddNew().ReadProduktplan(reader);
        else if ((key == u"PAKETIERUNG" || key == u"PACKETIERUNG") && rest.endsWith(StringC(u"{")))
            readPackingNode(reader);
        else
            postage::refuseStoreLine(kObjectName);
    }
}

// Writes the keywords that ReadVersandplan understands; a new keyword must be added there too, or
// the stored block is refused on loading. A value may be left out only where a new plan already
// starts with it.
void Versandplan::WriteVersandplan(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, "VERSANDPLAN {");
    const StringC inner = indent + StringC(u"  ");
    writeValue(out, inner, u"SENDUNGSART", Sendungsart);
    if (Aktion.is_used())
        writeValue(out, inner, u"AKTION", Aktion);
    writeValue(out, inner, u"PRODUKT", Produkt);
    writeValue(out, inner, u"MEHRZWECKFELD", Mehrzweckfeld);
    writeNumber(out, inner, u"VERSANDPLANID", VersandplanID);
    // Here -1 stands for unset, so an id of 0 is written, unlike the codes below.
    if (SoftwarekonsolidiererFileID != -1)
        writeNumber(out, inner, u"SOFTWAREKONSOLIDIERERFILEID", SoftwarekonsolidiererFileID);
    writeNumber(out, inner, u"SHIPMENTID", ShipmentID);
    if (Aufzahlung > 0)
        writeNumber(out, inner, u"AUFZAHLUNG", Aufzahlung);
    if (UniqueProcessName.is_used())
        writeValue(out, inner, u"UNIQUEPROCESSNAME", UniqueProcessName);
    if (Qualifier.is_used())
        writeValue(out, inner, u"QUALIFIER", Qualifier);
    if (IsExtraSimplex)
        writeValue(out, inner, u"ISEXTRASIMPLEX", StringC(u"1"));
    // The two counts go out only together with StandardKompakt. When that is 0 they are dropped,
    // whatever they hold, and load back as 0.
    if (StandardKompakt != 0) {
        writeNumber(out, inner, u"STANDARDKOMPAKT", StandardKompakt);
        writeNumber(out, inner, u"ANZSTANDARD", AnzStandard);
        writeNumber(out, inner, u"ANZKOMPAKT", AnzKompakt);
    }
    writeCodeIfSet(out, inner, u"PRODUKTCODE", ProduktCode);
    writeCodeIfSet(out, inner, u"AUFZAHLCODE", AufzahlCode);
    writeCodeIfSet(out, inner, u"VORSORTBEHAELTERPLZCODE", VorsortBehaelterPLZCode);
    writeCodeIfSet(out, inner, u"VORSORTBEHAELTERLRCODE", VorsortBehaelterLRCode);
    writeCodeIfSet(out, inner, u"VORSORTPALETTELRCODE", VorsortPaletteLRCode);
    writeCodeIfSet(out, inner, u"VORSORTPALETTELZCODE", VorsortPaletteLZCode);
    writeCodeIfSet(out, inner, u"ERMAESSIGUNGPRODUKTCODE", ErmaessigungProduktCode);
    writeCodeIfSet(out, inner, u"IDRABATTPRODUKTCODE", RabattCodes.ID);
    writeCodeIfSet(out, inner, u"IDRABATTE12PRODUKTCODE", RabattCodes.IDE12);
    writeCodeIfSet(out, inner, u"LAUFZEITRABATTPRODUKTCODE", RabattCodes.Laufzeit);
    // Nested blocks follow in list order, and the reader appends them in the order found, so a
    // plan keeps its order of divisions, sub-plans and product plans over a store and reload.
    for (int i = 0; i < Einteilungen.count(); ++i)
        Einteilungen[i].WriteEinteilung(out, inner);
    for (int i = 0; i < Teilversandplaene.count(); ++i)
        Teilversandplaene[i].WriteTeilversandplan(out, inner);
    for (int i = 0; i < Produktplaene.count(); ++i)
        Produktplaene[i].WriteProduktplan(out, inner);
    // A null tree writes nothing. The root itself has no block of its own, which is why the reader
    // has to make it.
    if (Paketierung.get() != nullptr)
        Paketierung.get()->write(out, inner);
    postage::writeStoreLine(out, indent, "}");
}
