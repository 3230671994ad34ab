// The "ENTGELTABRECHNUNG" block of the accounting store.
#include <ostream>

#include "core/LineReaderC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

namespace {

// Rates and costs up to this limit count as zero and get no line; on reading, the field then keeps
// its default of 0.
constexpr double kSmallestValue = 0.001;

StringC firstWord(const StringC& rest)
{
    return postage::wordsOf(rest).first;
}

// Upper case makes keyword values such as "offen" and "OFFEN" equal. Text fields filled from a
// token, such as the mandant, are therefore upper case after loading too.
StringC token(const StringC& rest)
{
    StringC word = firstWord(rest);
    word.to_upper();
    return word;
}

void writeValue(std::ostream& out, const StringC& indent, const char16_t* key, const StringC& value)
{
    postage::writeStoreLine(out, indent, StringC(key) + StringC(u" ") + value);
}

// Leaves out empty text; a freshly created statement that is then read keeps its empty default for
// the missing keyword.
void writeIfSet(std::ostream& out, const StringC& indent, const char16_t* key, const StringC& value)
{
    if (value.is_used())
        writeValue(out, indent, key, value);
}

// The percent sign is joined to the number without a space, so both stay in one word and the
// reader gets them as a single token.
StringC percent(float rate)
{
    return postage::storeNumber(static_cast<double>(rate)) + StringC(u"%");
}

} // namespace

// Reads line by line until nextObjectLine reports the end of the block, and changes only the
// fields whose keywords occur, so it expects a freshly constructed statement. Prices and plans are
// nested blocks that take their own lines from the same reader. A keyword that is not listed here
// ends in endRun, so a new line in WriteEntgeltabrechnung needs its branch here as well.
void Entgeltabrechnung::ReadEntgeltabrechnung(LineReaderC& reader, const StringC& number)
{
    // The number comes from the opening line, which the caller has already consumed; its text form
    // is used again in the error message.
    Nummer = number.to_int();
    StringC line;
    while (postage::nextObjectLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        const StringC& rest = entry.rest;
        // Most fields take this single upper-case word. The booking text and the two receipts use
        // the whole rest of the line instead, and PRODUKTIONSSTAETTEDPAG uses the first word with
        // its case kept.
        const StringC value = token(rest);
        // An unknown status word falls back to OFFEN, while an unknown consolidation word further
        // down leaves that field as it was.
        if (key == u"STATUS")
            Status = value == u"ABGERECHNET" ? ABGERECHNET : (value == u"STORNIERT" ? STORNIERT : OFFEN);
        else if (key == u"STATUSKONSOLIDIERUNG") {
            if (value == u"UNDEFINIERT")
                StatusKonsolidierung = UNDEFINIERT;
            else if (value == u"ANGEMELDET")
                StatusKonsolidierung = ANGEMELDET;
        } else if (key == u"VERTRAGSTYP")
            Vertragstyp = value == u"BZA" ? 1 : (value == u"BZE" ? 2 : 0);
        else if (key == u"LEITREGION")
            Leitregion = value;
        else if (key == u"INFRASTRUKTURRABATT")
            Infrastrukturrabatt = postage::isYesValue(value);
        else if (key == u"INFRASTRUKTURRABATTSATZ")
            InfrastrukturrabattSatz = static_cast<float>(postage::readDouble(value));
        else if (key == u"ANZAHLSENDUNGEN")
            AnzahlSendungen = value.to_int();
        else if (key == u"EAID")
            EAID = value;
        else if (key == u"INLAND")
            Inland = value.to_int();
        else if (key == u"INFOPOST")
            InfoPost = value.to_int();
        else if (key == u"DVBEARBEITUNGSTAG")
            DVBearbeitungstag = value;
        else if (key == u"EINLIEFERUNGSTAG")
            Einlieferungstag = value;
        else if (key == u"MANDANT")
            Mandant = value;
        else if (key == u"BUCHUNGSTEXT")
            Buchungstext = rest;
        else if (key == u"KONSOLIDIERER")
            Konsolidierer = value;
        else if (key == u"KONSOLIDIERERNR")
            KonsolidiererNr = value;
        else if (key == u"KONSOLIDIERRABATT")
            Konsolidierrabatt = static_cast<float>(postage::readDouble(value));
        else if (key == u"KONSOLIDIERAUFWAND")
            Konsolidieraufwand = static_cast<float>(postage::readDouble(value));
        else if (key == u"EINLIEFERER" || key == u"PRODUKTIONSSTAETTE")
            Einlieferer = value;
        else if (key == u"PRODUKTIONSSTAETTEDPAG")
            ProduktionsstaetteDPAG = firstWord(rest);
        else if (key == u"KUNDENNR")
            KundenNr = value;
        else if (key == u"VERFAHRENSNR")
            VerfahrensNr = value;
        else if (key == u"ABSENDER")
            Absender = value;
        else if (key == u"UEBERTRAGER")
            Uebertrager = value;
        else if (key == u"EINLIEFERTAGZEIT")
            EinlieferTagZeit = value;
        else if (key == u"STORNIERTTAGZEIT")
            StorniertTagZeit = value;
        else if (key == u"NACHRICHTENREFERENZ")
            Nachrichtenreferenz = value;
        else if (key == u"PROTOKOLL")
            Protokoll = rest;
        else if (key == u"PROTOKOLLEERMVORSORT")
            ProtokollErmVorsort = rest;
        else if (key == u"ABRECHNUNGSPREISE")
            Preise.ReadAbrechnungsPreise(reader);
        else if (key == u"VERSANDPLAN")
            Versandplaene.AddNew().ReadVersandplan(reader);
        else
            postage::endRun(postage::kStoreLineExitCode,
                            StringC(u"Unerlaubte Zeile im Entgeltabrechnung-Objekt '%1%' gefunden."), number);
    }
    // A posting receipt is only built when the statement is settled.
    if (Status == OFFEN && Protokoll.is_used())
        Status = ABGERECHNET;
}

// Writes the block that ReadEntgeltabrechnung reads, with the same keywords. Lines written with
// writeValue appear even for empty text, those with writeIfSet only for text that is set.
void Entgeltabrechnung::WriteEntgeltabrechnung(std::ostream& out, const StringC& indent) const
{
    // Both tables are indexed by the enum values, so their order must follow Status and
    // StatusKonsolidierung.
    static const char16_t* const kStatus[] = {u"OFFEN", u"ABGERECHNET", u"STORNIERT"};
    static const char16_t* const kConsolidation[] = {u"UNDEFINIERT", u"ANGEMELDET"};
    postage::writeStoreLine(out, indent,
                            StringC(u"ENTGELTABRECHNUNG ") + StringC(Nummer, 10) + StringC(u" {"));
    const StringC inner = indent + StringC(u"  ");
    // The range check protects the table access. A status outside it gets no line, and the
    // statement then loads with the default OFFEN, or as ABGERECHNET if a receipt is stored.
    if (Status >= OFFEN && Status <= STORNIERT)
        writeValue(out, inner, u"STATUS", StringC(kStatus[Status]));
    if (StatusKonsolidierung == UNDEFINIERT || StatusKonsolidierung == ANGEMELDET)
        writeValue(out, inner, u"STATUSKONSOLIDIERUNG", StringC(kConsolidation[StatusKonsolidierung]));
    // Type 0 gets no line, since 0 is also the default on loading.
    if (Vertragstyp == 1)
        writeValue(out, inner, u"VERTRAGSTYP", StringC(u"BZA"));
    // The routing region is stored only together with BZE; for other contract types its value is
    // not written.
    if (Vertragstyp == 2) {
        writeValue(out, inner, u"VERTRAGSTYP", StringC(u"BZE"));
        writeValue(out, inner, u"LEITREGION", Leitregion);
    }
    // False is expressed by leaving the line out.
    if (Infrastrukturrabatt)
        writeValue(out, inner, u"INFRASTRUKTURRABATT", StringC(u"1"));
    if (InfrastrukturrabattSatz > kSmallestValue)
        writeValue(out, inner, u"INFRASTRUKTURRABATTSATZ", percent(InfrastrukturrabattSatz));
    // Written even when 0, because the count also serves as the last shipment number given and
    // numbering continues from it.
    writeValue(out, inner, u"ANZAHLSENDUNGEN", StringC(AnzahlSendungen, 10));
    writeValue(out, inner, u"EAID", EAID);
    writeValue(out, inner, u"INLAND", StringC(Inland, 10));
    writeValue(out, inner, u"INFOPOST", StringC(InfoPost, 10));
    writeValue(out, inner, u"DVBEARBEITUNGSTAG", DVBearbeitungstag);
    writeValue(out, inner, u"EINLIEFERUNGSTAG", Einlieferungstag);
    writeValue(out, inner, u"MANDANT", Mandant);
    writeIfSet(out, inner, u"BUCHUNGSTEXT", Buchungstext);
    writeIfSet(out, inner, u"KONSOLIDIERER", Konsolidierer);
    writeIfSet(out, inner, u"KONSOLIDIERERNR", KonsolidiererNr);
    // The percent helper adds the sign here, whereas the consolidation cost below is a plain
    // number. A rate of 0.0005 would get no line.
    if (Konsolidierrabatt > kSmallestValue)
        writeValue(out, inner, u"KONSOLIDIERRABATT", percent(Konsolidierrabatt));
    if (Konsolidieraufwand > kSmallestValue)
        writeValue(out, inner, u"KONSOLIDIERAUFWAND",
                   postage::storeNumber(static_cast<double>(Konsolidieraufwand)));
    // The reader also accepts PRODUKTIONSSTAETTE for this field, but only this keyword is written.
    writeIfSet(out, inner, u"EINLIEFERER", Einlieferer);
    writeValue(out, inner, u"PRODUKTIONSSTAETTEDPAG", ProduktionsstaetteDPAG);
    writeValue(out, inner, u"KUNDENNR", KundenNr);
    writeValue(out, inner, u"VERFAHRENSNR", VerfahrensNr);
    writeValue(out, inner, u"ABSENDER", Absender);
    writeValue(out, inner, u"UEBERTRAGER", Uebertrager);
    writeValue(out, inner, u"EINLIEFERTAGZEIT", EinlieferTagZeit);
    writeIfSet(out, inner, u"STORNIERTTAGZEIT", StorniertTagZeit);
    writeIfSet(out, inner, u"NACHRICHTENREFERENZ", Nachrichtenreferenz);
    // This line also affects the status on loading: an OFFEN statement with a stored receipt comes
    // back as ABGERECHNET.
    writeIfSet(out, inner, u"PROTOKOLL", Protokoll);
    writeIfSet(out, inner, u"PROTOKOLLEERMVORSORT", ProtokollErmVorsort);
    Preise.WriteAbrechnungsPreise(out, inner);
    // Plans are written in list order and appended in the same order on reading. BildeKennzeichen
    // depends on this, since it takes the InfoPost family from plan 0.
    for (int i = 0; i < Versandplaene.count(); ++i)
        Versandplaene[i].WriteVersandplan(out, inner);
    // Closes the block at the outer indentation, level with its opening line; the nested blocks
    // above are written one step deeper.
    postage::writeStoreLine(out, indent, "}");
}
