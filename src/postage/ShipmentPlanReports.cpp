// The completeness-check reports of a shipment plan ("PROTOKOLL ZUR VOLLZAEHLIGKEITSKONTROLLE"): the
// shipment numbers of the plan per routing region, postcode or foreign sub-plan, so that the post
// office can check that every numbered shipment arrived. One form each for domestic letters, foreign
// letters and domestic InfoPost/DialogPost.
#include <vector>

#include "core/ListT.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Mandanten.h"
#include "postage/PostageValues.h"
#include "postage/ReportText.h"
#include "postage/StatementResults.h"
#include "postage/Versandplan.h"

namespace {

// Shared by both failed look-ups of the DialogPost report, mandant and Einlieferer; the message
// text tells them apart.
constexpr int kUndefinedPartyExitCode = -8013;
constexpr int kOneColumnLimit = 50;
// Smallest piece count that gets the " X": a row of 500 is marked, one of 499 is not, and reports
// that pass false for `markLarge` mark none.
constexpr int kMarkFrom = 500;

StringC zeroPadded(int value, int width)
{
    return FillText(StringC(value, 10), width, u'0', 0);
}

StringC countText(int value)
{
    return FillText(StringC(value, 10), 6, u' ', 0);
}

// One printed range of shipment numbers. `von` and `bis` both belong to it, hence the + 1 in
// count(): 101 to 250 are 150 pieces.
struct Row
{
    int region = 0;
    int von = 0;
    int bis = 0;
    int count() const { return bis - von + 1; }
};

// A row takes 36 characters as long as its numbers fit their widths. The headings in table() and
// the indents given to sumLine() are counted on these widths, so they have to change together.
StringC rowText(const Row& row, bool markLarge)
{
    StringC text(u"    ");
    text.append(zeroPadded(row.region, 2)).append(u"    ").append(zeroPadded(row.von, 6));
    text.append(u" - ").append(zeroPadded(row.bis, 6)).append(u"   ").append(countText(row.count()));
    // An unmarked row gets two blanks in place of the mark, so that a second row on the same line
    // still starts in its column.
    text.append(markLarge && row.count() >= kMarkFrom ? u" X" : u"  ");
    return text;
}

// Up to 50 divisions in one column, from 51 two rows side by side.
StringC table(const std::vector<Row>& rows, int divisionCount, bool markLarge)
{
    StringC text;
    // The number of divisions decides, not the number of rows: 60 divisions merged into 10 rows
    // are still printed two to a line.
    if (divisionCount > kOneColumnLimit) {
        text.append(u"          SENDUNGSNUMMERN   STUECK            SENDUNGSNUMMERN   STUECK\n");
        text.append(u"    LR      VON  -  BIS                 LR      VON  -  BIS\n\n");
        for (std::size_t i = 0; i < rows.size(); ++i) {
            text.append(rowText(rows[i], markLarge));
            if (i % 2 == 1)
                text.append(u'\n');
        }
        // With an odd number of rows the last one stands alone on the left and its line is still
        // open: of 51 rows the last has index 50, which the loop does not end.
        if (rows.size() % 2 == 1)
            text.append(u'\n');
        return text;
    }
    text.append(u"          SENDUNGSNUMMERN   STUECK\n");
    text.append(u"    LR      VON  -  BIS\n\n");
    for (const Row& row : rows)
        text.append(rowText(row, markLarge)).append(u'\n');
    return text;
}

// The indent puts the total under the piece counts. 20 blanks and the eight characters of "SUMME
// " make 28, after which rowText() prints its count; 37 blanks make 45, the same place in the rows
// of the foreign report.
StringC sumLine(int leadingBlanks, int total)
{
    StringC text(u"\n");
    text.append(StringC(u' ', leadingBlanks)).append(u"SUMME   ").append(countText(total));
    return text;
}

StringC orderNumberLine(const StringC& customerNumber, const Entgeltabrechnung& statement)
{
    StringC text;
    if (statement.Nachrichtenreferenz.is_used())
        text.append(u"AM.AUFTRAGSNUMMER: ")
            .append(customerNumber)
            .append(u'-')
            .append(statement.Nachrichtenreferenz);
    text.append(u"\n\n");
    return text;
}

// `withAddition` allows the product addition in square brackets, which is also left out when the
// plan has none. Either branch opens the round bracket that is closed after Mehrzweckfeld.
StringC planLine(const char16_t* scope, const Versandplan& plan, bool withAddition)
{
    StringC text(scope);
    text.append(reportValue(plan.Sendungsart)).append(u' ').append(reportValue(plan.Produkt));
    if (withAddition && plan.ProduktZusatz.is_used())
        text.append(u" [").append(reportValue(plan.ProduktZusatz)).append(u"] (");
    else
        text.append(u" (");
    text.append(reportValue(plan.Mehrzweckfeld))
        .append(u") VersandplanID (")
        .append(StringC(plan.VersandplanID, 10))
        .append(u")\n\n");
    return text;
}

// Sorts the plan's own list in place, so making a report changes the order of its divisions, and
// an index taken before may then denote another one. quickAsc() takes the last index, not the
// count; lists of none or one are left alone.
void sortDivisions(Versandplan& plan)
{
    if (plan.Einteilungen.count() > 1)
        plan.Einteilungen.quickAsc(0, plan.Einteilungen.count() - 1, true);
}

// The routing region of a postcode: its first two digits, short postcodes padded to five first.
int regionOfPostcode(int postcode)
{
    // 1067 becomes "01067" and gives region 1; without the padding it would give 10.
    return StringC(zeroPadded(postcode, 5).view().substr(0, 2)).to_int();
}

// Consecutive divisions of one routing region become one row, whichever postcodes they cover.
std::vector<Row> mergedRegionRows(const Versandplan& plan)
{
    std::vector<Row> rows;
    for (int i = 0; i < plan.Einteilungen.count(); ++i) {
        const EinteilungC& division = plan.Einteilungen[i];
        const int region = regionOfPostcode(division.Einteilung);
        bool extended = false;
        // The numbers must also follow on without a gap: 1-100 and 101-250 of region 1 become
        // 1-250, while a division of that region starting at 300 opens a second row for it. The
        // search covers all rows so far, so a row can still grow after a row of another region was
        // added.
        for (Row& row : rows)
            if (row.region == region && row.bis + 1 == division.Von) {
                row.bis = division.Bis;
                extended = true;
                break;
            }
        if (!extended)
            rows.push_back(Row{region, division.Von, division.Bis});
    }
    return rows;
}

// The label doubles as the group key: the foreign report compares it with the one before to decide
// on a new heading.
StringC groupLabel(const Teilversandplan& part)
{
    StringC label(part.EU ? u"EU-Laender" : u"Nicht-EU-Laender");
    label.append(part.KiloTarif ? u" (KILO)" : u" (NORMAL)");
    return label;
}

// A text without a blank comes back whole; one that starts with a blank gives an empty text.
StringC firstWord(const StringC& text)
{
    const int blank = text.find(u' ');
    return blank < 0 ? text : StringC(text.view().substr(0, static_cast<std::size_t>(blank)));
}

} // namespace

// Gives each division a row of its own and prints its Einteilung unchanged as the region, where
// the DialogPost report derives the region from a postcode and merges. A plan without divisions
// gives an empty text.
StringC Versandplan::VersandplanProtokollInland(const StringC& customerNumber, const StringC& procedureNumber,
                                                const StringC& customerName,
                                                const Entgeltabrechnung& statement)
{
    if (Einteilungen.count() == 0)
        return StringC();
    sortDivisions(*this);
    StringC text(u"KUNDENNUMMER ");
    text.append(customerNumber).append(u" 10").append(procedureNumber).append(u"\n\n");
    text.append(reportValue(customerName)).append(u"\n\n\n");
    text.append(u"PROTOKOLL ZUR VOLLZAEHLIGKEITSKONTROLLE\n");
    text.append(u"ZUM EINLIEFERUNGSBELEG BRIEFPOST NATIONAL NR. ")
        .append(zeroPadded(statement.Nummer, 4))
        .append(u"\n\n");
    text.append(u"VERSANDPLAN\n\n");
    text.append(u"DV-BEARBEITUNGSTAG: ").append(statement.DVBearbeitungstag).append(u'\n');
    text.append(orderNumberLine(customerNumber, statement));
    text.append(planLine(u"NATIONAL: ", *this, true));
    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(Einteilungen.count()));
    for (int i = 0; i < Einteilungen.count(); ++i)
        rows.push_back(Row{Einteilungen[i].Einteilung, Einteilungen[i].Von, Einteilungen[i].Bis});
    text.append(table(rows, Einteilungen.count(), true));
    text.append(sumLine(20, Gesamtanzahl()));
    return text;
}

// Works on the sub-plans instead of the divisions and prints them in their stored order, without
// sorting.
StringC Versandplan::VersandplanProtokollAusland(const StringC& customerNumber,
                                                 const StringC& procedureNumber, const StringC& customerName,
                                                 const Entgeltabrechnung& statement)
{
    if (Teilversandplaene.count() == 0)
        return StringC();
    StringC text(u"KUNDENNUMMER ");
    text.append(customerNumber).append(u" 50").append(procedureNumber).append(u"\n\n");
    text.append(reportValue(customerName)).append(u"\n\n\n");
    text.append(u"PROTOKOLL ZUR VOLLZAEHLIGKEITSKONTROLLE\n");
    text.append(u"ZUM EINLIEFERUNGSBELEG BRIEFPOST INTERNATIONAL NR. ")
        .append(zeroPadded(statement.Nummer, 4))
        .append(u"\n\n");
    text.append(u"VERSANDPLAN\n\n");
    text.append(u"DV-BEARBEITUNGSTAG: ").append(statement.DVBearbeitungstag).append(u'\n');
    text.append(orderNumberLine(customerNumber, statement));
    text.append(planLine(u"INTERNATIONAL: ", *this, false));
    text.append(StringC(u' ', 27)).append(u"SENDUNGSNUMMERN   STUECK\n");
    text.append(StringC(u' ', 29)).append(u"VON -  BIS\n");
    StringC previousLabel;
    for (int i = 0; i < Teilversandplaene.count(); ++i) {
        const Teilversandplan& part = Teilversandplaene[i];
        const StringC label = groupLabel(part);
        // A heading is printed at each change of label, so sub-plans of one group share it only
        // while they are adjacent; a label that returns later gets a heading again.
        if (i == 0 || label != previousLabel)
            text.append(u"\n ").append(label).append(u'\n');
        previousLabel = label;
        int von = 0;
        int bis = 0;
        // Fills both bounds for the printed range; the piece count of the line comes from Anzahl,
        // not from these bounds.
        part.GetShipmentsInterval(von, bis);
        text.append(u"  ").append(FillText(reportValue(firstWord(part.Produkt)), 23, u' ', 1)).append(u' ');
        text.append(zeroPadded(von, 6)).append(u" - ").append(zeroPadded(bis, 6));
        text.append(u"    ").append(countText(part.Anzahl)).append(u'\n');
    }
    text.append(sumLine(37, Gesamtanzahl()));
    return text;
}

// The customer name passed in is not used: names and addresses come from the statement's mandant
// and that mandant's DialogPost Einlieferer. Both are looked up before the plan is sorted or any
// text is built, and a missing one ends the run.
StringC Versandplan::VersandplanProtokollDialogpostInland(const StringC& customerNumber,
                                                          const StringC& procedureNumber, const StringC&,
                                                          const Entgeltabrechnung& statement)
{
    if (Einteilungen.count() == 0)
        return StringC();
    const int mandantIndex = GlMandanten.FindMandat(statement.Mandant);
    if (mandantIndex < 0)
        postage::endRun(kUndefinedPartyExitCode,
                        StringC(u"DPDV-Freimachung: Der Mandant '%1%' aus der Entgeltabrechnung wurde nicht "
                                u"definiert."),
                        statement.Mandant);
    const MandantC& mandant = GlMandanten[mandantIndex];
    const int inducerIndex = GlEinliefererList.find(mandant.EinliefererDialogPost);
    if (inducerIndex < 0)
        postage::endRun(kUndefinedPartyExitCode,
                        StringC(u"DPDV-Freimachung: Der Einlieferer '%1%' aus der Entgeltabrechnung wurde "
                                u"nicht definiert."),
                        mandant.EinliefererDialogPost);
    const DPDVEinliefererC& inducer = GlEinliefererList[inducerIndex];

    // Has to come before the merge, which extends a row only at its end: 101-250 met before 1-100
    // would leave two rows.
    sortDivisions(*this);
    const std::vector<Row> rows = mergedRegionRows(*this);

    StringC text;
    // Equal customer numbers mean that sender and Einlieferer are one party, so a single number
    // and address are printed; otherwise each gets its own labelled block.
    if (mandant.KundenNrAbsender == inducer.KundenNummer) {
        text.append(u"KUNDENNUMMER: ")
            .append(mandant.KundenNrAbsender)
            .append(u" 10")
            .append(procedureNumber);
        text.append(u'\n').append(reportValue(mandant.AbsenderAdresse.asString(true))).append(u"\n\n");
    } else {
        text.append(u"KUNDENNUMMER ABSENDER: ")
            .append(mandant.KundenNrAbsender)
            .append(u" 10")
            .append(procedureNumber)
            .append(u'\n');
        text.append(u"KUNDENANSCHRIFT ABSENDER: ")
            .append(reportValue(mandant.AbsenderAdresse.asString(true)))
            .append(u"\n\n");
        text.append(u"KUNDENNUMMER EINLIEFERER: ").append(inducer.KundenNummer).append(u'\n');
        text.append(u"KUNDENANSCHRIFT EINLIEFERER: ")
            .append(reportValue(inducer.Adresse.asString(true)))
            .append(u"\n\n");
    }
    text.append(u"BEZEICHNUNG DER EINLIEFERUNG: ").append(reportValue(Aktion)).append(u'\n');
    text.append(u"DV-BEARBEITUNGSTAG: ").append(statement.DVBearbeitungstag).append(u'\n');
    text.append(orderNumberLine(customerNumber, statement));
    text.append(u"PROTOKOLL ZUR VOLLZAEHLIGKEITSKONTROLLE\n");
    text.append(u"ZUM EINLIEFERUNGSBELEG ")
        .append(reportValue(Sendungsart))
        .append(u" NATIONAL NR. ")
        .append(zeroPadded(statement.Nummer, 4))
        .append(u"\n\n");
    text.append(u"VERSANDPLAN\n\n");
    text.append(planLine(u"NATIONAL: ", *this, false));
    text.append(table(rows, Einteilungen.count(), false));
    text.append(sumLine(20, Gesamtanzahl()));
    return text;
}
