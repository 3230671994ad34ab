/*
 * Keeps the consolidations of the run and their stored form: each holds products, and each product
 * the statements that went into it, as nested blocks that the `Read` and `Write` methods take in
 * and put out. `GlKonsolidierungen` is the shared list that searches by statement id or order id
 * walk, while new numbers come from the counters of `GlEntgeltabrechnungen`. The order id is built
 * from customer number, contract type and number, so these must be set before a consolidation can
 * be found by it. `XML_Datenaustausch` draws the numbers for an order message, builds it and hands
 * back its text and file mark.
 */
#include "postage/Konsolidierung.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/PostingReceipt.h"
#include "postage/StatementResults.h"
#include "postage/StoreBlockLines.h"
#include "postage/ZAFileBuilder.h"

KonsolidierungenC GlKonsolidierungen;

namespace {

// Rates and efforts up to this value count as not set and get no line in the store.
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

// Tells a block from a value line with the same keyword: "PRODUKT {" opens a product inside a
// consolidation, while inside that block PRODUKT is followed by the product's name.
bool opensBlock(const StringC& rest)
{
    return firstWord(rest) == u"{";
}

// The pieces of a dash-separated id, empty ones kept: the positions of the parts matter.
ListT<StringC> dashParts(const StringC& id)
{
    ListT<StringC> parts;
    id.tokenizer(u'-', parts, false);
    return parts;
}

// Report and file names must not break on characters that separate paths or fields.
StringC withoutSeparators(const StringC& text)
{
    StringC clean = text;
    for (char16_t c : {u' ', u'\n', u':', u'\\', u'/', u'|'})
        clean.remove_all(c);
    return clean;
}

// A statement's plan opens its division list with room for a hundred divisions, and a copy keeps
// that room. A consolidation holds a plan copy per statement for the whole run, thousands of them
// with a division or two each: the copy's list gets room for just the divisions it holds.
void fitToDivisions(ListT<EinteilungC>& divisions)
{
    // The divisions change lists as pointers and are not copied. They are taken from the back,
    // where no others have to move up, and added again in reverse: A, B, C is taken as C, B, A and
    // ends as A, B, C.
    std::vector<std::unique_ptr<EinteilungC>> taken;
    taken.reserve(static_cast<size_t>(divisions.count()));
    while (divisions.count() > 0)
        taken.push_back(divisions.MoveAsPointer(divisions.count() - 1));
    ListT<EinteilungC> fitted(static_cast<int>(taken.size()), divisions.growthStep());
    for (auto division = taken.rbegin(); division != taken.rend(); ++division)
        fitted.AddAsPointer(std::move(*division));
    divisions = std::move(fitted);
}

constexpr char16_t kMessageCounter[] = u"AM_XML_MESSAGE";
constexpr char16_t kOrderCounter[] = u"AM_XML_ORDER";
constexpr char16_t kOrderFileProcedure[] = u"39";
constexpr int kMessageNumberDigits = 8;
// A consolidation number that is still taken: the store's number and id checks use this code.
constexpr int kNumberTakenExitCode = -380;
// A consolidation that names a statement the store no longer holds.
constexpr int kStatementMissingExitCode = -8006;

} // namespace

// Takes a snapshot of mandant and plan: later changes to either do not reach this entry. The
// trimming in the body works on the entry's own copy of the plan, so the caller's plan keeps its
// divisions.
KonsolidierungProduktVorkommenC::KonsolidierungProduktVorkommenC(const MandantC& mandant,
                                                                 const StringC& nachrichtenreferenz,
                                                                 const StringC& eaid, const Versandplan& plan)
    : EAID(eaid), Nachrichtenreferenz(nachrichtenreferenz), Anzahl(plan.Gesamtanzahl()),
      RefShipmentID(plan.ShipmentID), KundenName(mandant.ZahlerAdresse.Firma),
      KundenID(mandant.KundenNrOptimierer), LaufzeitRabattActivated(mandant.HasLaufzeitRabatt()),
      SoftwarekonsolidiererFileIDText(StringC(plan.SoftwarekonsolidiererFileID, 10)), Plan(plan)
{
    fitToDivisions(Plan.Einteilungen);
}

// The id has the form customer-procedure-number, so "4711-39-12" gives "4711". The number is
// derived each time and not stored as a field of its own.
StringC KonsolidierungProduktVorkommenC::getKundenNr() const
{
    const ListT<StringC> parts = dashParts(EAID);
    return parts.count() > 0 ? parts[0] : StringC();
}

// The third part, "12" in "4711-39-12"; an id with fewer than three parts gives an empty text. An
// empty middle part still counts, so "4711--12" gives "12" as well.
StringC KonsolidierungProduktVorkommenC::getEntgeltabrechnungsNr() const
{
    const ListT<StringC> parts = dashParts(EAID);
    return parts.count() >= 3 ? parts[2] : StringC();
}

FrankierIdPrefix KonsolidierungProduktVorkommenC::GetFrankierIdPrefix(const StringC& kaid) const
{
    // The handler covers both calls: a runtime error while the prefix is formed ends the run with
    // the same message as a statement that is not found. No value is returned after it, so
    // `endRun` must not come back.
    try {
        return GlEntgeltabrechnungen.FindByEAID(EAID).GetFrankierIdPrefix();
    } catch (const std::runtime_error&) {
        postage::endRun(
            kStatementMissingExitCode,
            StringC(u"DPDV-Fehler: Die Entgeltabrechnung '%1%' der Konsolidierung '%2%' konnte nicht "
                    u"gefunden werden"),
            EAID, kaid);
    }
}

// Adds up the counts kept when the entries were made or read; the plans are not asked again.
int KonsolidierungProduktC::getAnzahl() const
{
    int total = 0;
    for (int i = 0; i < Vorkommen.count(); ++i)
        total += Vorkommen[i].Anzahl;
    return total;
}

// Sets the five values that `isTreffer` compares, and the customer number. `Nummer` and the names
// are not among the parameters and must be filled in before `GetKAID` or `BildeKennzeichen` gives
// a complete result.
Konsolidierung::Konsolidierung(const StringC& konsolidiererID, const StringC& einlieferTagZeit,
                               const StringC& produktionsstaette, const StringC& vertragstyp,
                               const StringC& zahler, const StringC& konsolidiererKundenNr)
    : KonsolidiererID(konsolidiererID), KonsolidiererKundenNr(konsolidiererKundenNr),
      EinlieferTagZeit(einlieferTagZeit), Vertragstyp(vertragstyp),
      ProduktionsstaetteDPAG(produktionsstaette), Zahler(zahler), Produkte(4)
{
}

// All five values must be equal as text. A different induction time is enough to keep shipments
// for the same consolidator in separate consolidations.
bool Konsolidierung::isTreffer(const StringC& konsolidiererID, const StringC& einlieferTagZeit,
                               const StringC& produktionsstaette, const StringC& vertragstyp,
                               const StringC& zahler) const
{
    return KonsolidiererID == konsolidiererID && EinlieferTagZeit == einlieferTagZeit &&
           ProduktionsstaetteDPAG == produktionsstaette && Vertragstyp == vertragstyp && Zahler == zahler;
}

// Name "Brief / Nord", customer number "47 11", contract BZA and number 12 give
// "BriefNord_4711_BZA_NR12_" and then the induction day as day, month and year with dots. Only
// name and customer number are cleaned; the other parts go in as they are.
StringC Konsolidierung::BildeKennzeichen() const
{
    DateTimeC induction;
    induction.setISO(EinlieferTagZeit);
    StringC id = withoutSeparators(KonsolidiererName);
    id += u'_';
    id += withoutSeparators(KonsolidiererKundenNr);
    id += u'_';
    id += Vertragstyp;
    id += u"_NR";
    id += Nummer;
    id += u'_';
    id += induction.GetAsString(StringC(u"$DD$.$MM$.$YYYY$"));
    return id;
}

// Both codes must match, so the same product with another reduction code is a separate entry.
// Returns -1 when there is none.
int Konsolidierung::find(int produktCode, int ermaessigungProduktCode) const
{
    for (int i = 0; i < Produkte.count(); ++i)
        if (Produkte[i].ProduktCode == produktCode &&
            Produkte[i].ErmaessigungProduktCode == ermaessigungProduktCode)
            return i;
    return -1;
}

// The reference is two digits each of the current year, month and day, then the software instance
// and the message number. A consolidation that already has a reference, also one read from the
// store, gets a new one without using up another order number.
void Konsolidierung::BuildNachrichtenReferenz(const StringC& messageNumber)
{
    // The first reference of a consolidation also takes an order number, as every first order does;
    // the number itself is not part of the reference.
    if (!Nachrichtenreferenz.is_used())
        GlEntgeltabrechnungen.Referenzen.getNextReferenz(StringC(kOrderCounter));
    Nachrichtenreferenz = EventLogC::currentTime().GetAsString(StringC(u"$YY$$MM$$DD$"));
    Nachrichtenreferenz.append(PostageState.AM_Software_Instance).append(messageNumber);
}

// The order of the steps counts. The message number is needed for the reference, and the reference
// must be set before the builder gets this consolidation. The file number is drawn only after the
// message has been built, so an exception from the builder uses up none.
void Konsolidierung::XML_Datenaustausch(dp_dvEntgeltAbrechnungProtokolle& result)
{
    StringC messageNumber(GlEntgeltabrechnungen.Referenzen.getNextReferenz(StringC(kMessageCounter)), 10);
    // 42 becomes "00000042". A number with more than eight digits is not cut.
    while (messageNumber.length() < kMessageNumberDigits)
        messageNumber.prepend(u'0');
    BuildNachrichtenReferenz(messageNumber);
    ZAFileBuilder builder(*this, PostageState.TestXML, messageNumber, PostageIniName());
    result.XML = builder.Build();
    result.XMLFaehig = true;
    const int fileNumber = GlEntgeltabrechnungen.GetNeueEntgeltabrechnungen(KonsolidiererKundenNr,
                                                                            StringC(kOrderFileProcedure), 1);
    result.XMLKennzeichen = Bilde_XMLKennzeichen(KonsolidiererKundenNr, fileNumber);
}

// Reads up to the end of the block, whose opening line the caller has already consumed. Fields
// without a line keep the value they had. An unknown keyword is refused, so a new field must be
// added here and in `Write` together.
void KonsolidierungProduktVorkommenC::Read(LineReaderC& reader)
{
    StringC line;
    while (postage::nextObjectLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        // Names are taken as the whole rest of the line because they may contain spaces; ids and
        // numbers end at the first word. KUNDENNR and ENTGELTABRECHNUNGSNR are accepted and
        // dropped, since both follow from the EAID.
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

// The plan and the text of its file id are not written, so an entry read back from the store does
// not get them from here.
void KonsolidierungProduktVorkommenC::Write(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, "VORKOMMEN {");
    const StringC inner = indent + StringC(u"  ");
    writeValue(out, inner, u"KUNDENNAME", KundenName);
    writeValue(out, inner, u"EAID", EAID);
    writeNumber(out, inner, u"ANZAHL", Anzahl);
    writeNumber(out, inner, u"REFSHIPMENTID", RefShipmentID);
    writeValue(out, inner, u"KUNDENID", KundenID);
    writeValue(out, inner, u"NACHRICHTENREFERENZ", Nachrichtenreferenz);
    writeValue(out, inner, u"LAUFZEITRABATTACTIVATED", StringC(LaufzeitRabattActivated ? u"1" : u"0"));
    postage::writeStoreLine(out, indent, "}");
}

// Here too the opening line is already consumed, and each VORKOMMEN block is read by a new entry,
// which keeps the order of the store.
void KonsolidierungProduktC::Read(LineReaderC& reader)
{
    StringC line;
    while (postage::nextObjectLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        // Cut to the first word and put in upper case for every field, the product name included:
        // "Standard Brief" would be kept as "STANDARD".
        const StringC value = upperWord(entry.rest);
        // AUFWAND is read as another keyword for GESAMTAUFWAND; `Write` uses only the latter.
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
    postage::writeStoreLine(out, indent, "PRODUKT {");
    const StringC inner = indent + StringC(u"  ");
    writeValue(out, inner, u"PRODUKT", Produkt);
    writeNumber(out, inner, u"PRODUKTCODE", ProduktCode);
    // A rate of 0 gets no line, and reading the block then leaves the field at its initial value.
    // The effort below is treated the same way.
    if (Rabattsatz > kSmallestValue)
        writeValue(out, inner, u"RABATTSATZ",
                   postage::storeNumber(static_cast<double>(Rabattsatz)) + StringC(u"%"));
    if (Gesamtaufwand > kSmallestValue)
        writeValue(out, inner, u"GESAMTAUFWAND", postage::storeNumber(static_cast<double>(Gesamtaufwand)));
    writeNumber(out, inner, u"ERMAESSIGUNGPRODUKTCODE", ErmaessigungProduktCode);
    writeNumber(out, inner, u"IDRABATTPRODUKTCODE", RabattCodes.ID);
    writeNumber(out, inner, u"IDRABATTE12PRODUKTCODE", RabattCodes.IDE12);
    writeNumber(out, inner, u"LAUFZEITRABATTPRODUKTCODE", RabattCodes.Laufzeit);
    // -1 means that there is no file id, and the line is left out; 0 would be written.
    if (SoftwarekonsolidiererFileID != -1)
        writeNumber(out, inner, u"SOFTWAREKONSOLIDIERERFILEID", SoftwarekonsolidiererFileID);
    for (int i = 0; i < Vorkommen.count(); ++i)
        Vorkommen[i].Write(out, inner);
    postage::writeStoreLine(out, indent, "}");
}

// `Nummer` stands on the opening line and has no keyword here. It must be set before this call,
// also because the message about a line that is not allowed names it.
void Konsolidierung::ReadEntgeltabrechnung(LineReaderC& reader)
{
    StringC line;
    while (postage::nextObjectLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        const StringC& rest = entry.rest;
        // Texts such as names, addresses and protocols keep their spaces and their case. Ids are
        // cut to one word in upper case, which matters because the searches compare them exactly.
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
                            StringC(u"Unerlaubte Zeile im Konsolidierung-Objekt '%1%' gefunden."), Nummer);
    }
}

// Writes the block with its opening line, which carries the number. Each level indents by two more
// spaces and passes its indent on to the products, and they to their entries.
void Konsolidierung::WriteEntgeltabrechnung(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, StringC(u"KONSOLIDIERUNG ") + Nummer + StringC(u" {"));
    const StringC inner = indent + StringC(u"  ");
    writeValue(out, inner, u"VERTRAGSTYP", Vertragstyp);
    // The region and the two protocols have a line only when they are set; the other fields are
    // written even when empty.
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
    postage::writeStoreLine(out, indent, "}");
}

// For example "4711-BZA-12". `findUeberKAID` takes this text apart again at the dashes, so none of
// the three parts may contain one.
StringC Konsolidierung::GetKAID() const
{
    return KonsolidiererKundenNr + u"-" + Vertragstyp + u"-" + Nummer;
}

int KonsolidierungenC::findUeberEAIDs(const StringC& statementIDs) const
{
    // The first id of the list that any consolidation holds wins, and for it the newest holder.
    // One walk from the newest consolidation back: a match of an id earlier in the list than the
    // best so far replaces it, and the first id ends the walk.
    ListT<StringC> ids;
    statementIDs.tokenizer(u',', ids, true);
    // `best` is the position of the best match so far, and only ids before it are still compared.
    // It starts behind the last id, so an empty list finds nothing.
    int best = ids.count();
    int result = -1;
    for (int i = count() - 1; i >= 0; --i)
        for (int p = 0; p < (*this)[i].Produkte.count(); ++p) {
            const KonsolidierungProduktC& product = (*this)[i].Produkte[p];
            for (int o = 0; o < product.Vorkommen.count(); ++o) {
                const std::u16string_view held = product.Vorkommen[o].EAID.view();
                // With the ids A, B, C, a newest consolidation holding C sets `best` to 2. An
                // older one holding B then replaces it and sets `best` to 1, while a still older
                // one holding B is not compared any more, so the newer holder stays.
                for (int e = 0; e < best; ++e)
                    if (held == ids[e].view()) {
                        // Nothing can come before the first id, and the newer consolidations have
                        // already been passed.
                        if (e == 0)
                            return i;
                        best = e;
                        result = i;
                        break;
                    }
            }
        }
    return result;
}

int KonsolidierungenC::findUeberKAID(const StringC& kaid) const
{
    ListT<StringC> parts;
    kaid.tokenizer(u'-', parts, true);
    // Anything but three parts is no order id. This also guards the accesses to the parts below.
    if (parts.count() != 3)
        return -1;
    // From the newest back, as in the search by statement ids.
    for (int i = count() - 1; i >= 0; --i) {
        const Konsolidierung& consolidation = (*this)[i];
        if (consolidation.KonsolidiererKundenNr == parts[0] && consolidation.Vertragstyp == parts[1] &&
            consolidation.Nummer == parts[2])
            return i;
    }
    return -1;
}

// A text with a contract type in it is taken as a single order id, anything else as a list of
// statement ids. A list of order ids finds nothing: "4711-BZA-1,4712-BZA-2" has five parts between
// its dashes.
int KonsolidierungenC::findUeberIDs(const StringC& ids) const
{
    return ids.contains(u"BZA") || ids.contains(u"BZE") ? findUeberKAID(ids) : findUeberEAIDs(ids);
}

int KonsolidierungenC::find(const StringC& konsolidiererID, const StringC& einlieferTagZeit,
                            const StringC& produktionsstaette, const StringC& vertragstyp,
                            const StringC& zahler) const
{
    // From the oldest on, unlike the searches by id: when several match, the one stored first is
    // returned.
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].isTreffer(konsolidiererID, einlieferTagZeit, produktionsstaette, vertragstyp, zahler))
            return i;
    return -1;
}

// Draws the number but stores nothing. The caller has to put it into the consolidation as
// `Nummer`, written without leading zeros, because the check below compares it as text.
int KonsolidierungenC::GetNeueEntgeltabrechnungen(const StringC& kundenNr, const StringC& vertragstyp)
{
    const int number = GlEntgeltabrechnungen.Nummern.nextConsolidationNumber(kundenNr);
    const StringC text(number, 10);
    // After 9999 the numbers start again at 1 while older consolidations may still be stored; the
    // operator knows a consolidation by its order id, so one id must never name two of them.
    for (int i = 0; i < count(); ++i) {
        const Konsolidierung& stored = (*this)[i];
        // The number is drawn per customer, but only the same contract type clashes: "4711-BZA-12"
        // and "4711-BZE-12" are different order ids and may exist side by side.
        if (stored.Nummer == text && stored.KonsolidiererKundenNr == kundenNr &&
            stored.Vertragstyp == vertragstyp)
            postage::endRun(
                kNumberTakenExitCode,
                StringC(u"Die Konsolidierungsnummer %1% des Konsolidierers '%2%' ist noch vergeben"), text,
                kundenNr);
    }
    return number;
}

// With several statement ids the answer belongs to the first one in the list that a consolidation
// holds. If none is held the result is empty, and the index of -1 is not used.
StringC GetKAID(const StringC& statementIDs)
{
    const int index = GlKonsolidierungen.findUeberEAIDs(statementIDs);
    return index < 0 ? StringC() : GlKonsolidierungen[index].GetKAID();
}
