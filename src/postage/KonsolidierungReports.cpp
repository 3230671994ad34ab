// The consolidation reports: the induction list of the partial-service letter contract, its annex
// with the senders, and the sender list of a re-consolidation for an external consolidator. They are
// the operator's forms, so every line is fixed to the character.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/DateTimeC.h"
#include "postage/Konsolidierung.h"
#include "postage/StatementResults.h"

namespace {

// Prefixes, labels, counts and totals all share this size and order. Another format would also
// need a column in the heading of the sender section.
constexpr int kFormats = 5;
// The letter formats in the order of the report columns; a product counts under the first whose
// name its text begins with.
constexpr const char16_t* kFormatPrefixes[kFormats] = {u"STANDARD", u"KOMPAKT", u"GROSS", u"MAXI",
                                                       u"POSTKARTE"};
// This text stands for "no file id". It still takes part in the row key, but is not printed.
constexpr const char16_t* kNoFileID = u"-1";

// One row of the sender list.
struct KonsolidierungsListenEintragC
{
    StringC KundenNr;
    StringC KundenName;
    StringC EntgeltabrechnungsNr;
    // Filled only when rows are counted by file id, otherwise empty.
    StringC FileID;
    int Anzahl[kFormats] = {};
};

// The rows and, per format, their sums; `totals` is filled after the last row is complete.
struct SenderList
{
    std::vector<KonsolidierungsListenEintragC> entries;
    int totals[kFormats] = {};
};

// Gives the column of the product, or -1 when no prefix fits: a text beginning with "GROSS" gives
// 2.
int formatOf(const StringC& product)
{
    for (int f = 0; f < kFormats; ++f)
        if (product.startsWith(kFormatPrefixes[f]))
            return f;
    return -1;
}

// The parts of a statement id: the customer number before the first "-", the statement number
// after the second (up to a third); empty when missing.
std::u16string_view idPart(std::u16string_view eaid, int wanted)
{
    // Each round cuts one part off the front. For "123-45-6-7" and part 2, "123-" and "45-" go and
    // "6" is returned. The result is a view into the caller's text and must not outlive it.
    for (int part = 0;; ++part) {
        const size_t dash = eaid.find(u'-');
        // Without a further dash `substr` takes the whole rest, so the last part needs no closing
        // dash.
        if (part == wanted)
            return eaid.substr(0, dash);
        // "123-45" ends here when part 2 is wanted, as no dash follows part 1.
        if (dash == std::u16string_view::npos)
            return {};
        eaid.remove_prefix(dash + 1);
    }
}

// The senders of the consolidation, a row per customer and statement (and file id, when
// `byFileID`), in the order they first occur. A consolidation holds thousands of statements: rows
// are found through an index, not by walking them.
SenderList countSenders(const Konsolidierung& consolidation, bool byFileID)
{
    SenderList list;
    // Holds positions rather than pointers, because `entries` may move its rows when it grows.
    std::unordered_map<std::u16string, size_t> rows;
    std::u16string key;
    for (int p = 0; p < consolidation.Produkte.count(); ++p) {
        const KonsolidierungProduktC& product = consolidation.Produkte[p];
        const int format = formatOf(product.Produkt);
        for (int o = 0; o < product.Vorkommen.count(); ++o) {
            const KonsolidierungProduktVorkommenC& occurrence = product.Vorkommen[o];
            const std::u16string_view customer = idPart(occurrence.EAID.view(), 0);
            const std::u16string_view statement = idPart(occurrence.EAID.view(), 2);
            // The separator keeps different pairs apart: without it customer "12" with statement
            // "3" and customer "1" with statement "23" would share a row.
            key.assign(customer).append(1, u'\x1f').append(statement);
            if (byFileID)
                key.append(1, u'\x1f').append(occurrence.SoftwarekonsolidiererFileIDText.view());
            // The current size is the position the new row is about to get, so this has to precede
            // the emplace_back. For a known key the stored position is kept.
            const auto [found, added] = rows.try_emplace(key, list.entries.size());
            if (added) {
                KonsolidierungsListenEintragC& entry = list.entries.emplace_back();
                entry.KundenNr = StringC(customer);
                // The name comes from the first occurrence; later ones with the same key do not
                // change it.
                entry.KundenName = occurrence.KundenName;
                entry.EntgeltabrechnungsNr = StringC(statement);
                if (byFileID)
                    entry.FileID = occurrence.SoftwarekonsolidiererFileIDText;
            }
            // Occurrences of a product without a format still open a row, but are counted neither
            // there nor in the totals.
            if (format >= 0)
                list.entries[found->second].Anzahl[format] += occurrence.Anzahl;
        }
    }
    // Summed from the rows, so the totals line agrees with the columns printed above it.
    for (const KonsolidierungsListenEintragC& entry : list.entries)
        for (int f = 0; f < kFormats; ++f)
            list.totals[f] += entry.Anzahl[f];
    return list;
}

StringC right(const StringC& text, int width, char16_t fill = u' ')
{
    return FillText(text, width, fill, 0);
}

StringC left(const StringC& text, int width)
{
    return FillText(text, width, u' ', 1);
}

StringC number(int value, int width, char16_t fill = u' ')
{
    return right(StringC(value, 10), width, fill);
}

// `n` must not be negative, as the cast would turn it into a huge length.
StringC repeated(char16_t c, int n)
{
    return StringC(std::u16string(static_cast<size_t>(n), c));
}

StringC inductionDate(const Konsolidierung& consolidation)
{
    DateTimeC induction;
    induction.setISO(consolidation.EinlieferTagZeit);
    return induction.getISO(true, false, false, true);
}

// Going through the integer gives one form whatever zeros the text has: "7" and "007" both become
// "0007". The consolidation must be numbered before its reports are built.
StringC consolidationNumber(const Konsolidierung& consolidation)
{
    return number(consolidation.Nummer.to_int(), 4, u'0');
}

// Kept in the consolidation with "~" for every line feed.
StringC stored(const StringC& report)
{
    // Works on a copy, since the callers still return the text with its line feeds.
    StringC text = report;
    text.replace_all(u'\n', u'~');
    return text;
}

void appendPartyLines(StringC& text, const StringC& customer, const StringC& name, const StringC& address,
                      const StringC& telephone)
{
    text += StringC(u" Kundennummer: ") + customer + u"\n";
    text += StringC(u" Name:         ") + name + u"\n";
    text += StringC(u" Anschrift:    ") + address + u"\n";
    text += StringC(u" Telefon:      ") + telephone + u"\n\n";
}

// Unlike appendPartyLines it has no address, and the name follows its label without being aligned
// to the other values.
void appendShortPartyLines(StringC& text, const char16_t* heading, const StringC& customer,
                           const StringC& name, const StringC& telephone)
{
    text += StringC(heading) + u"\n";
    text += StringC(u" Kundennummer: ") + customer + u"\n";
    text += StringC(u" Name: ") + name + u"\n";
    text += StringC(u" Telefon:      ") + telephone + u"\n\n";
}

bool hasFileID(const KonsolidierungsListenEintragC& entry)
{
    return entry.FileID.is_used() && entry.FileID != kNoFileID;
}

// Padded to the width on the left (`rightAligned`) or on the right; never cut.
void appendPadded(std::u16string& out, std::u16string_view text, int width, bool rightAligned,
                  char16_t fill = u' ')
{
    // Comparing first keeps the unsigned subtraction from wrapping when the text is longer than
    // the width.
    const size_t missing =
        text.size() < static_cast<size_t>(width) ? static_cast<size_t>(width) - text.size() : 0;
    if (rightAligned)
        out.append(missing, fill);
    out.append(text);
    if (!rightAligned)
        out.append(missing, fill);
}

// The blank is written apart from the padding, so that neighbouring counts stay separated even
// when one fills or exceeds its six places.
void appendCount(std::u16string& out, int value)
{
    out += u' ';
    appendPadded(out, StringC(value, 10).view(), 6, true);
}

// A row fills the 80 columns of the rules when the customer number has 10 characters: 10 + 1 + 29
// + 1 + 4, then five counts of 7 each.
void appendSenderSection(StringC& text, const SenderList& list)
{
    constexpr int kNameWidth = 29;
    std::u16string out;
    // Room for one 80-column row with its line feed and a little more, to spare repeated growth
    // with thousands of rows.
    out.reserve(200 + list.entries.size() * 84);
    out += u"Einlieferung (Mengen und Produkt je Vertragspartner)\n\n";
    appendPadded(out, u"EKP und Name Absender ", 41, false);
    out += u"EANr Stand. Kompa. Gross.  Maxi. Postk.\n";
    out.append(80, u'_').append(1, u'\n');
    for (const KonsolidierungsListenEintragC& entry : list.entries) {
        const bool withID = hasFileID(entry);
        // A file id shares the name column: one of 6 characters takes 7 with its blank and leaves
        // 22 for the name, so the columns behind it do not shift.
        const int width = kNameWidth - (withID ? entry.FileID.length() + 1 : 0);
        const std::u16string_view name = entry.KundenName.view();
        out.append(entry.KundenNr.view()).append(1, u' ');
        // The name is cut here because appendPadded does not shorten.
        appendPadded(out, name.substr(0, static_cast<size_t>(width < 0 ? 0 : width)), width, false);
        if (withID)
            out.append(1, u' ').append(entry.FileID.view());
        out += u' ';
        appendPadded(out, entry.EntgeltabrechnungsNr.view(), 4, true, u'0');
        for (int f = 0; f < kFormats; ++f)
            appendCount(out, entry.Anzahl[f]);
        out += u'\n';
    }
    out.append(80, u'_').append(1, u'\n');
    // 46 is the 45 columns before the counts plus the blank that appendCount would write. The
    // first total is therefore padded directly and ends in column 52, like the counts above it.
    appendPadded(out, u"Summe", 46, false);
    appendPadded(out, StringC(list.totals[0], 10).view(), 6, true);
    for (int f = 1; f < kFormats; ++f)
        appendCount(out, list.totals[f]);
    out += u"\n\n";
    text += StringC(out);
}

// In the order of kFormatPrefixes, as label and total are picked by the same index. The five
// blanks and the 11-wide number together fill the 16 columns of the first table column.
constexpr const char16_t* kFormatLabels[kFormats] = {u" Standardbrief |     ", u" Kompaktbrief  |     ",
                                                     u" Grossbrief    |     ", u" Maxibrief     |     ",
                                                     u" Postkarte     |     "};

// A nullptr stands for a line of underscores; its length depends on its position among the nullptr
// entries, not on the entry itself.
constexpr const char16_t* kClosingForm[] = {
    u"*)    Einlieferung vorsortiert und durchnumeriert in LR-Behaelter",
    u"**)   Mindeststueckzahl 5000 je Produkt",
    u"****) Die einzelnen Absender sind in der Anlage ",
    u"      \"Absenderliste DV-freigemachte Briefe\" aufgefuehrt.",
    u"",
    nullptr, // 54 underscores
    u"(Unterschrift des Konsolidierers/Einlieferers, Datum) \n",
    nullptr, // 78 underscores
    u"Postvermerke                     Es gelten die Vorgaben der AGB BRIEF NATIONAL",
    nullptr, // 78 underscores
    u"Pruefvermerk der Einlieferungsstelle     |Raum fuer EPOS",
    u"                                         |",
    u"__ Angaben in der Einlieferungsliste auf |",
    u"   Richtigkeit und Vollstaendigkeit      |",
    u"   geprueft                              |",
    u"                                         |",
    u"__ Stueckzahl geprueft                   |",
    u"                                         |",
    u"__ Uebereinstimmungen mit der/den        |",
    u"   Entgeltabrechnung(en) geprueft        |",
    u"   (Nur bei DV-Freimachung)              |",
    u"                                         |",
    u"__ Anlage vorhanden                      |",
    u"   (Nur bei FRANKIERSERVICE)             |",
    u"                    _____________________|",
    u"                    |Anzahl der Behaelter|",
    u"                    |   FRANKIERSERVICE  |",
    u"                    |                    |",
    u"                    |                    |",
    u"                    |Infotraeger beachten|",
    u"                    _____________________|",
    u"                                         |",
    u"                                         |",
    u"                                         |",
    u"_________________________________        |",
    u"     (Unterschrift, Datum)               |",
    u"",
    u"Die Einlieferungsliste ist nach Pruefung und EPOS-Erfassung an die Abteilung 31",
};
// Kept out of the array because the form ends without a line feed.
constexpr const char16_t* kClosingLastLine =
    u"(bei FRANKIERSERVICE zunaechst ueber die Stempelstelle) weiterzuleiten";

void appendClosingForm(StringC& text)
{
    text += StringC(u" ") + repeated(u'_', 74) + u"\n";
    // Counts the underscore lines: the first is the 54-wide signature line, those after it are 78
    // wide. A nullptr put in front of the signature would take over its width.
    int underscoreLine = 0;
    for (const char16_t* line : kClosingForm) {
        if (line == nullptr)
            text += repeated(u'_', underscoreLine++ == 0 ? 54 : 78);
        else
            text += line;
        text += u"\n";
    }
    text += kClosingLastLine;
}

} // namespace

// Needs only the totals, so senders are counted without file ids. The text is returned with line
// feeds, while `Protokoll` gets the stored form.
StringC Konsolidierung::KonsolidierungProtokoll()
{
    const SenderList list = countSenders(*this, false);
    StringC text(u"Einlieferungsliste Teilleistungsvertrag BRIEF Konsolidierer\n\n");
    text += StringC(u"VGA:") + repeated(u' ', 22) + u"K" + left(KonsolidiererNr, 4) + repeated(u' ', 13) +
            Vertragstyp + u"\n";
    text += StringC(u"lfd.Nr. der Einlieferung: ") + consolidationNumber(*this) + repeated(u' ', 14) +
            u"Einlieferunsgdatum:" + inductionDate(*this) + u"\n\n";
    text += u"Angaben zum Konsolidierer/Einlieferer\n\n";
    text += u"Konsolidierer(Gutschriftsempfaenger)\n";
    appendPartyLines(text, KonsolidiererKundenNr, KonsolidiererName, KonsolidiererAnschrift,
                     KonsolidiererTelefon);
    text += u"Angaben zum Einlieferer\n";
    appendPartyLines(text, EinliefererKundenNr, EinliefererName, EinliefererAnschrift, EinliefererTelefon);
    text += u"\n";
    text += u"Angaben zur Einlieferung (Stueckzahl und Produkte) *)\n\n";
    text += u"               | DV-freigemacht | absenderfrei- | Frankier |\n";
    text += u" Produkt       | ****)          | gestempelt    | Service  |    Summe **)\n";
    text += StringC(u" ") + repeated(u'_', 74) + u"\n";
    // The columns for stamped and franking-service letters stay blank, so the sum repeats the DV
    // count.
    for (int f = 0; f < kFormats; ++f)
        text += StringC(kFormatLabels[f]) + number(list.totals[f], 11) + u"|               |          |    " +
                number(list.totals[f], 11) + u" \n";
    appendClosingForm(text);
    Protokoll = stored(text);
    return text;
}

// Counts by file id, so a customer's statement takes several rows when its occurrences carry
// different ids.
StringC Konsolidierung::KonsolidierungProtokollAnlage()
{
    const SenderList list = countSenders(*this, true);
    StringC text = StringC(u"Anlage zur Einlieferungsliste Teilleistung Brief ") + Vertragstyp + u"\n\n";
    text += u"Absenderliste DV-freigemachter Briefe\n\n";
    text += StringC(u"EinlListe TL Nr: ") + consolidationNumber(*this) + u"  Einl.-BZ: " + Briefzentrum +
            u"  Einlieferungstag: " + inductionDate(*this) + u"\n\n";
    appendShortPartyLines(text, u"Angaben zum Konsolidierer", KonsolidiererKundenNr, KonsolidiererName,
                          KonsolidiererTelefon);
    appendShortPartyLines(text, u"Angaben zum Einlieferer", EinliefererKundenNr, EinliefererName,
                          EinliefererTelefon);
    // The order number joins customer number and message reference, "123-45" for 123 and 45.
    // Without a reference only the blank lines are written.
    if (Nachrichtenreferenz.is_used())
        text +=
            StringC(u"AM.AUFTRAGSNUMMER: ") + KonsolidiererKundenNr + u"-" + Nachrichtenreferenz + u"\n\n";
    else
        text += u"\n\n";
    appendSenderSection(text, list);
    text += StringC(u"Postvermerke:\n\n") + repeated(u'_', 80);
    // KonsolidierungProtokollFrei writes the same field, so of the two reports the one built last
    // is kept.
    Protokoll2 = stored(text);
    return text;
}

// Built like the annex, but without consolidation number, contract type, mail centre and order
// number; only name, date and parties head the sender section.
StringC Konsolidierung::KonsolidierungProtokollFrei()
{
    const SenderList list = countSenders(*this, true);
    StringC text = StringC(u"Einlieferungsliste zum Konsolidierer ") + KonsolidiererName + u"\n\n";
    text += u"Absenderliste DV-freigemachter Briefe\n\n";
    text += StringC(u"Einlieferungstag: ") + inductionDate(*this) + u"\n\n";
    appendShortPartyLines(text, u"Angaben zum Konsolidierer", KonsolidiererKundenNr, KonsolidiererName,
                          KonsolidiererTelefon);
    appendShortPartyLines(text, u"Angaben zum Einlieferer", EinliefererKundenNr, EinliefererName,
                          EinliefererTelefon);
    text += u"\n\n";
    appendSenderSection(text, list);
    text += StringC(u"Vermerke:\n\n") + repeated(u'_', 80);
    Protokoll2 = stored(text);
    return text;
}
