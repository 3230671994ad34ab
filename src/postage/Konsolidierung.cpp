#include "postage/Konsolidierung.h"

#include "core/LineReaderC.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

KonsolidierungenC GlKonsolidierungen;

namespace {

constexpr double kSmallestValue = 0.001;

StringC firstWord(const StringC& rest)
{
    return postage::wordsOf(rest).first;
}

StringC upperWord(const StringC& rest)
{
    StringC word = firstWord(rest);
    word.to_upper();
    return word;
}

StringC upper(const StringC& text)
{
    StringC copy = text;
    copy.to_upper();
    return copy;
}

void writeValue(std::ostream& out, const StringC& indent, const char16_t* key, const StringC& value)
{
    postage::writeStoreLine(out, indent, StringC(key) + StringC(u" ") + value);
}

void writeNumber(std::ostream& out, const StringC& indent, const char16_t* key, int value)
{
    writeValue(out, indent, key, StringC(value, 10));
}

bool opensBlock(const StringC& rest)
{
    return firstWord(rest) == u"{";
}

} // namespace

void KonsolidierungProduktVorkommenC::Read(LineReaderC& reader)
{
    StringC line;
    while (postage::nextObjectLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        if (key == u"KUNDENNAME")
            KundenName = entry.rest;
        else if (key == u"EAID")
            EAID = upperWord(entry.rest);
        else if (key == u"ANZAHL")
            Anzahl = firstWord(entry.rest).to_int();
        else if (key == u"REFSHIPMENTID")
            RefShipmentID = firstWord(entry.rest).to_int();
        else if (key == u"KUNDENID")
            KundenID = upperWord(entry.rest);
        else if (key == u"NACHRICHTENREFERENZ" || key == u"SYSTEMID")
            Nachrichtenreferenz = firstWord(entry.rest);
        else if (key == u"LAUFZEITRABATTACTIVATED")
            LaufzeitRabattActivated = upperWord(entry.rest) == u"TRUE" || postage::isYesValue(entry.rest);
        else if (key != u"KUNDENNR" && key != u"ENTGELTABRECHNUNGSNR")
            postage::refuseStoreLine(u"KonsolidierungProduktVorkommen");
    }
}

void KonsolidierungProduktVorkommenC::Write(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, StringC(u"VORKOMMEN {"));
    const StringC inner = indent + StringC(u"  ");
    writeValue(out, inner, u"KUNDENNAME", KundenName);
    writeValue(out, inner, u"EAID", EAID);
    writeNumber(out, inner, u"ANZAHL", Anzahl);
    writeNumber(out, inner, u"REFSHIPMENTID", RefShipmentID);
    writeValue(out, inner, u"KUNDENID", KundenID);
    writeValue(out, inner, u"NACHRICHTENREFERENZ", Nachrichtenreferenz);
    writeValue(out, inner, u"LAUFZEITRABATTACTIVATED", StringC(LaufzeitRabattActivated ? u"1" : u"0"));
    postage::writeStoreLine(out, indent, StringC(u"}"));
}

void KonsolidierungProduktC::Read(LineReaderC& reader)
{
    StringC line;
    while (postage::nextObjectLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        const StringC value = upperWord(entry.rest);
        if (key == u"PRODUKT")
            Produkt = value;
        else if (key == u"PRODUKTCODE")
            ProduktCode = value.to_int();
        else if (key == u"RABATTSATZ")
            Rabattsatz = static_cast<float>(postage::readDouble(value));
        else if (key == u"GESAMTAUFWAND" || key == u"AUFWAND")
            Gesamtaufwand = static_cast<float>(postage::readDouble(value));
        else if (key == u"ERMAESSIGUNGPRODUKTCODE")
            ErmaessigungProduktCode = value.to_int();
        else if (key == u"IDRABATTPRODUKTCODE")
            RabattCodes.ID = value.to_int();
        else if (key == u"IDRABATTE12PRODUKTCODE")
            RabattCodes.IDE12 = value.to_int();
        else if (key == u"LAUFZEITRABATTPRODUKTCODE")
            RabattCodes.Laufzeit = value.to_int();
        else if (key == u"SOFTWAREKONSOLIDIERERFILEID")
            SoftwarekonsolidiererFileID = value.to_int();
        else if (key == u"VORKOMMEN" && opensBlock(entry.rest))
            Vorkommen.AddNew().Read(reader);
        else
            postage::refuseStoreLine(u"KonsolidierungProdukt");
    }
}

void KonsolidierungProduktC::Write(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, StringC(u"PRODUKT {"));
    const StringC inner = indent + StringC(u"  ");
    writeValue(out, inner, u"PRODUKT", Produkt);
    writeNumber(out, inner, u"PRODUKTCODE", ProduktCode);
    if (Rabattsatz > kSmallestValue)
        writeValue(out, inner, u"RABATTSATZ",
                   postage::storeNumber(static_cast<double>(Rabattsatz)) + StringC(u"%"));
    if (Gesamtaufwand > kSmallestValue)
        writeValue(out, inner, u"GESAMTAUFWAND", postage::storeNumber(static_cast<double>(Gesamtaufwand)));
    writeNumber(out, inner, u"ERMAESSIGUNGPRODUKTCODE", ErmaessigungProduktCode);
    writeNumber(out, inner, u"IDRABATTPRODUKTCODE", RabattCodes.ID);
    writeNumber(out, inner, u"IDRABATTE12PRODUKTCODE", RabattCodes.IDE12);
    writeNumber(out, inner, u"LAUFZEITRABATTPRODUKTCODE", RabattCodes.Laufzeit);
    if (SoftwarekonsolidiererFileID != -1)
        writeNumber(out, inner, u"SOFTWAREKONSOLIDIERERFILEID", SoftwarekonsolidiererFileID);
    for (int i = 0; i < Vorkommen.count(); ++i)
        Vorkommen[i].Write(out, inner);
    postage::writeStoreLine(out, indent, StringC(u"}"));
}

void Konsolidierung::ReadEntgeltabrechnung(LineReaderC& reader)
{
    StringC line;
    while (postage::nextObjectLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        const StringC& rest = entry.rest;
        if (key == u"PROTOKOLL")
            Protokoll = rest;
        else if (key == u"PROTOKOLL2")
            Protokoll2 = rest;
        else if (key == u"KONSOLIDIERERTELEFON")
            KonsolidiererTelefon = rest;
        else if (key == u"EINLIEFERERTELEFON")
            EinliefererTelefon = rest;
        else if (key == u"KONSOLIDIERERNAME")
            KonsolidiererName = rest;
        else if (key == u"EINLIEFERERNAME")
            EinliefererName = rest;
        else if (key == u"KONSOLIDIERERANSCHRIFT")
            KonsolidiererAnschrift = rest;
        else if (key == u"EINLIEFERERANSCHRIFT")
            EinliefererAnschrift = rest;
        else if (key == u"VERTRAGSTYP")
            Vertragstyp = upper(rest);
        else if (key == u"LEITREGION")
            Leitregion = upper(rest);
        else if (key == u"PRODUKTIONSSTAETTEDPAG")
            ProduktionsstaetteDPAG = firstWord(rest);
        else if (key == u"BRIEFZENTRUM")
            Briefzentrum = upperWord(rest);
        else if (key == u"ZAHLER")
            Zahler = upperWord(rest);
        else if (key == u"NACHRICHTENREFERENZ")
            Nachrichtenreferenz = upperWord(rest);
        else if (key == u"EINLIEFERTAGZEIT")
            EinlieferTagZeit = upperWord(rest);
        else if (key == u"KONSOLIDIERERID")
            KonsolidiererID = upperWord(rest);
        else if (key == u"KONSOLIDIERERNR")
            KonsolidiererNr = upperWord(rest);
        else if (key == u"KONSOLIDIERERKUNDENNR")
            KonsolidiererKundenNr = upperWord(rest);
        else if (key == u"EINLIEFERERID")
            EinliefererID = upperWord(rest);
        else if (key == u"EINLIEFERERKUNDENNR")
            EinliefererKundenNr = upperWord(rest);
        else if (key == u"PRODUKT" && opensBlock(rest))
            Produkte.AddNew().Read(reader);
        else
            postage::endRun(postage::kStoreLineExitCode,
                            StringC(u"Unerlaubte Zeile im Konsolidierung-Objekt '") + Nummer +
                                StringC(u"' gefunden."));
    }
}

void Konsolidierung::WriteEntgeltabrechnung(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, StringC(u"KONSOLIDIERUNG ") + Nummer + StringC(u" {"));
    const StringC inner = indent + StringC(u"  ");
    writeValue(out, inner, u"VERTRAGSTYP", Vertragstyp);
    if (Leitregion.is_used())
        writeValue(out, inner, u"LEITREGION", Leitregion);
    writeValue(out, inner, u"KONSOLIDIERERID", KonsolidiererID);
    writeValue(out, inner, u"KONSOLIDIERERKUNDENNR", KonsolidiererKundenNr);
    writeValue(out, inner, u"KONSOLIDIERERNR", KonsolidiererNr);
    writeValue(out, inner, u"KONSOLIDIERERNAME", KonsolidiererName);
    writeValue(out, inner, u"KONSOLIDIERERANSCHRIFT", KonsolidiererAnschrift);
    writeValue(out, inner, u"KONSOLIDIERERTELEFON", KonsolidiererTelefon);
    writeValue(out, inner, u"EINLIEFERERID", EinliefererID);
    writeValue(out, inner, u"EINLIEFERERKUNDENNR", EinliefererKundenNr);
    writeValue(out, inner, u"EINLIEFERERNAME", EinliefererName);
    writeValue(out, inner, u"EINLIEFERERANSCHRIFT", EinliefererAnschrift);
    writeValue(out, inner, u"EINLIEFERERTELEFON", EinliefererTelefon);
    writeValue(out, inner, u"EINLIEFERTAGZEIT", EinlieferTagZeit);
    writeValue(out, inner, u"PRODUKTIONSSTAETTEDPAG", ProduktionsstaetteDPAG);
    writeValue(out, inner, u"BRIEFZENTRUM", Briefzentrum);
    writeValue(out, inner, u"ZAHLER", Zahler);
    writeValue(out, inner, u"NACHRICHTENREFERENZ", Nachrichtenreferenz);
    if (Protokoll.is_used())
        writeValue(out, inner, u"PROTOKOLL", Protokoll);
    if (Protokoll2.is_used())
        writeValue(out, inner, u"PROTOKOLL2", Protokoll2);
    for (int i = 0; i < Produkte.count(); ++i)
        Produkte[i].Write(out, inner);
    postage::writeStoreLine(out, indent, StringC(u"}"));
}

StringC Konsolidierung::GetKAID() const
{
    return KonsolidiererKundenNr + u"-" + Vertragstyp + u"-" + Nummer;
}

int KonsolidierungenC::findUeberEAIDs(const StringC& statementIDs) const
{
    for (const StringC& eaid : statementIDs.split(StringC(u","))) {
        if (!eaid.is_used())
            continue;
        for (int i = count() - 1; i >= 0; --i)
            for (int p = 0; p < (*this)[i].Produkte.count(); ++p) {
                const KonsolidierungProduktC& product = (*this)[i].Produkte[p];
                for (int o = 0; o < product.Vorkommen.count(); ++o)
                    if (product.Vorkommen[o].EAID == eaid)
                        return i;
            }
    }
    return -1;
}

StringC GetKAID(const StringC& statementIDs)
{
    const int index = GlKonsolidierungen.findUeberEAIDs(statementIDs);
    return index < 0 ? StringC() : GlKonsolidierungen[index].GetKAID();
}
