// The posting receipt of domestic InfoPost and DialogPost statements with its supplement sheets, and
// the delivery list that a consolidated letter statement needs for its presorting reduction.
//
// The InfoPost receipt prices every plan with the statement's first price record and keeps its
// amounts unrounded up to the display: the operator computes the reductions of the whole plan, not
// per line as on the letter receipts.
#include "core/DecimalFloat.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/PostingReceipt.h"
#include "postage/ReportText.h"
#include "postage/StatementResults.h"
#include "postage/dp_InfoPostVorsortierungErgebniseC.h"

using namespace posting_receipt;

namespace {

// The DataMatrix content ends the run with the same -8012 for a missing service id, so the message
// is what tells the two apart.
constexpr int kConsolidatorMissingExitCode = -8012;
constexpr int kMandantMissingExitCode = -8007;
constexpr int kInducerMissingExitCode = -8013;

StringC left(const StringC& text, int width)
{
    return FillText(text, width, u' ', 1);
}

StringC right(const StringC& text, int width)
{
    return FillText(text, width, u' ', 0);
}

// With a character first, StringC takes the second argument as a repeat count; with a number
// first, as in StringC(pieces, 10), it is the number base.
StringC blanks(int count)
{
    return StringC(u' ', count);
}

StringC currency()
{
    return left(PostageState.DP_DV_WKZ, 4);
}

StringC firstPlanType(const Entgeltabrechnung& statement)
{
    return statement.Versandplaene.count() > 0 ? reportValue(statement.Versandplaene[0].Sendungsart)
                                               : StringC();
}

// Stored receipts hold '~' in place of a line break, so "A~B" becomes two lines again. A text to
// be stored must not contain a tilde of its own, as that would come back as a line break too.
StringC unstored(const StringC& text)
{
    StringC report = text;
    report.replace_all(u'~', u'\n');
    return report;
}

// Type and product come from the plan, the weight and the '*' for MwSt from the price record. The
// weight is cut to whole grams: 20.7 prints as 20.
StringC productLine(const Versandplan& plan, const AbrechnungsPreis& price)
{
    StringC line = reportValue(plan.Sendungsart);
    line.append(u' ').append(reportValue(plan.Produkt)).append(u' ');
    line.append(StringC(static_cast<long long>(price.Gewicht), 10)).append(u" GRAMM");
    if (price.MwSt)
        line.append(u'*');
    line.append(u'\n');
    return line;
}

StringC tableHead()
{
    StringC text = rule();
    text.append(u"                AUFGE-  GRUNDENTGELT                               BRUTTOENTGELT\n");
    text.append(u"    STUECK       ZAHLT       IN ").append(currency());
    text.append(u"                                     IN ").append(currency()).append(u'\n');
    text.append(rule());
    text.append(u"        A            B             C                                     (A+B)*C\n");
    text.append(rule());
    return text;
}

// The widths add up to 80 columns (2+7+9+4+9+5+34+10), which puts the amount level with the totals
// at the end of the receipt, whose amounts end in column 80 too. A change to one width needs
// another adjusted.
StringC planLine(int pieces, int topUps, const StringC& unitPrice, const DecimalFloat& amount)
{
    StringC line(u"  ");
    line.append(right(StringC(pieces, 10), 7)).append(blanks(9));
    line.append(right(topUps > 0 ? StringC(topUps, 10) : StringC(), 4)).append(blanks(9));
    line.append(right(unitPrice, 5)).append(blanks(34));
    line.append(right(PreisAusgabe(amount), 10)).append(u'\n');
    return line;
}

StringC reductionRule()
{
    StringC line = blanks(33);
    line.append(StringC(u'_', 38)).append(u'\n');
    return line;
}

StringC reductionHead()
{
    StringC text(u"                                  GRUNDENTGELT  STUECK-    ERMAESSIGUNG\n");
    text.append(u"ENTGELTERMAESSIGUNGEN                  IN EURO  ZAHLEN  %       in EURO\n");
    text.append(reductionRule());
    text.append(u"                                             C       D  E     C*D*E:100\n");
    text.append(reductionRule());
    return text;
}

// Kind and level are needed together: LEITREGION is level 2 both for bundles and for pallets. The
// first match counts, and null means the plan has no such reduction.
const dp_InfoPostVorsortierungErgebnisC* resultOf(const dp_InfoPostVorsortierungErgebniseC& results, int kind,
                                                  int level)
{
    for (int i = 0; i < results.count(); ++i)
        if (results[i].Art == kind && results[i].Genauigkeit == level)
            return &results[i];
    return nullptr;
}

// Prints the rows of the form in fixed order whether or not a result exists; a row without one
// shows its label and stays empty behind it. A filled row is 71 columns wide, 41 for the label and
// then 5+1+7+1+2+4+10, matching the rule lines of 33 + 38.
StringC reductionRows(const dp_InfoPostVorsortierungErgebniseC& results, const StringC& unitPrice)
{
    using R = dp_InfoPostVorsortierungErgebnisC;
    struct RowSpec
    {
        const char16_t* label;
        int kind;
        int level;
        bool emptyLineAfter;
    };
    static const RowSpec rows[] = {
        {u"BUND-/BZW.            1 LEITREGION       ", R::kBehaelterUndBunde, 2, false},
        {u"BEHAELTERFERTIGUNG    2 POSTLEITZAHL     ", R::kBehaelterUndBunde, 5, true},
        {u"PALETTENFERTIGUNG     3 LEITZONE         ", R::kPaletten, 1, false},
        {u"                      4 LEITREGION       ", R::kPaletten, 2, true},
        {u"FREIMACHUNGSVERMERK   5 AUFZAHLUNG       ", R::kAufzahlung, 0, true},
    };
    StringC text;
    for (const RowSpec& row : rows) {
        text.append(row.label);
        if (const R* result = resultOf(results, row.kind, row.level)) {
            StringC percent;
            // Rabattsatz is a fraction: 0.03 becomes 3 per cent. The format shows no decimals, so
            // the percentage is rounded for display while Betrag is taken as computed.
            percent.set(static_cast<double>(result->Rabattsatz) * 100.0, StringC(u"%.0f"));
            text.append(right(unitPrice, 5)).append(u' ');
            text.append(right(StringC(result->Anzahl, 10), 7)).append(u' ');
            text.append(right(percent, 2)).append(blanks(4));
            text.append(right(PreisAusgabe(result->Betrag), 10));
        }
        text.append(row.emptyLineAfter ? u"\n\n" : u"\n");
    }
    return text;
}

const MandantC& listMandant(const Entgeltabrechnung& statement)
{
    const int index = GlMandanten.FindMandat(statement.Mandant);
    // The index is used unchecked afterwards, so this relies on endRun not returning; listInducer
    // works the same way.
    if (index < 0)
        postage::endRun(kMandantMissingExitCode,
                        StringC(u"DPDV-Fehler: Konnte den Mandanten fuer die Abrechnung nicht finden."));
    return GlMandanten[index];
}

const DPDVEinliefererC& listInducer(const Entgeltabrechnung& statement)
{
    const int index = GlEinliefererList.find(statement.Einlieferer);
    if (index < 0)
        postage::endRun(kInducerMissingExitCode,
                        StringC(u"DPDV-Freimachung: Der Einlieferer '%1%' aus der Entgeltabrechnung wurde "
                                u"nicht definiert."),
                        statement.Einlieferer);
    return GlEinliefererList[index];
}

} // namespace

// Builds text and sums in one pass: each plan prints its line and its own reductions, gross and
// totalReduction carry over the loop, and the deductions and the net amount follow at the end.
// When storedReceipt answers, its text is returned and nothing is computed or settled again.
StringC Entgeltabrechnung::EndgeltabrechungProtokollDialogPostInland(int storedSwitch)
{
    StringC stored;
    if (storedReceipt(*this, storedSwitch, stored))
        return stored;
    const MandantC& mandant = mandantOf(*this);
    const DPDVEinliefererC& inducer = inducerOf(*this, Form::InfoPost);

    StringC title(u"EINLIEFERUNGSBELEG ");
    title.append(firstPlanType(*this)).append(u" NR. ").append(receiptNumber(Nummer));
    StringC text = header(*this, mandant, inducer, Form::InfoPost, title);
    text.append(u'\n');
    const bool hasPlan = Versandplaene.count() > 0;
    const bool hasPrice = Preise.count() > 0;
    text.append(u"EINZELEINLIEFERUNG:  ")
        .append(hasPlan ? reportValue(Versandplaene[0].Aktion) : StringC())
        .append(u'\n');
    // A statement without a plan or a price record has nothing to name in the product line.
    if (hasPlan && hasPrice)
        text.append(productLine(Versandplaene[0], Preise[0]));
    text.append(tableHead());

    // Without a price record the unit price is zero: the plan lines still appear, with zero
    // amounts and no reduction table.
    const DecimalFloat unitPrice = hasPrice ? Preise[0].Entgelt : DecimalFloat::zero();
    const StringC unitPriceText = PreisAusgabe(unitPrice);
    DecimalFloat gross = DecimalFloat::zero();
    DecimalFloat totalReduction = DecimalFloat::zero();
    for (int i = 0; i < Versandplaene.count(); ++i) {
        const Versandplan& plan = Versandplaene[i];
        const int pieces = plan.Gesamtanzahl();
        const int topUps = plan.Aufzahlung > 0 ? plan.Aufzahlung : 0;
        // The top-ups are charged like further pieces: 1000 pieces with 20 top-ups at 0.25 give
        // 1020 * 0.25 = 255.00.
        const DecimalFloat amount = DecimalFloat(static_cast<long double>(pieces + topUps)) * unitPrice;
        text.append(planLine(pieces, topUps, unitPriceText, amount));
        gross += amount;

        DecimalFloat reduction = DecimalFloat::zero();
        if (hasPrice) {
            dp_InfoPostVorsortierungErgebniseC results;
            results.set(plan, Preise[0], plan.Aufzahlung);
            if (results.count() > 0) {
                text.append(u"\n\n").append(reductionHead()).append(reductionRows(results, unitPriceText));
                // The sum takes in all results, also one whose kind and level have no row in the
                // table.
                for (int r = 0; r < results.count(); ++r)
                    reduction += results[r].Betrag;
            }
        }
        // Printed for each plan, with or without a reduction table; rule and sum end in column 71
        // like the table above.
        text.append(u'\n').append(blanks(58)).append(StringC(u'_', 13)).append(u'\n');
        text.append(u"                      SUMME DER ENTGELTERMAESSIGUNGEN        ");
        text.append(right(PreisAusgabe(reduction), 10)).append(u'\n');
        totalReduction += reduction;
    }
    // Unlike the sum lines of the plans, this line is left out when the total is not above a tenth
    // of a cent. The net amount subtracts the total in either case.
    if (totalReduction > DecimalFloat(StringC(u"0.001")))
        text.append(blanks(22))
            .append(u"ABZUEGLICH ENTGELTERMAESSIGUNGEN               -")
            .append(right(PreisAusgabe(totalReduction), 10))
            .append(u'\n');
    // The one per cent is taken from the gross amount, before the reductions: with 255.00 gross
    // and 7.65 reductions it is 2.55, not 2.4735, and the net is 255.00 - 2.55 - 7.65 = 244.80.
    const DecimalFloat onePercent = gross * DecimalFloat(StringC(u"0.01"));
    text.append(blanks(22))
        .append(u"ABZUEGLICH 1% FREISTEMPELERMAESSIGUNG          -")
        .append(right(PreisAusgabe(onePercent), 10))
        .append(u'\n');
    const DecimalFloat net = gross - onePercent - totalReduction;
    text.append(right(StringC(u'_', 10), 80)).append(u'\n');
    text.append(blanks(22)).append(u"GESAMTBETRAG IN ").append(currency()).append(u" (NETTO)");
    text.append(blanks(20)).append(right(PreisAusgabe(net), 10)).append(u"\n\n");
    text.append(closingLines());
    return settle(*this, text);
}

// Kind 1 is the delivery note and kind 3 the duplicate: both repeat the stored receipt with other
// closing lines. Kind 2 is the blank check form for the acceptance counter. Protokoll has to be
// filled first; without it, with InfoPost 0 or for another kind the answer is empty. That holds
// for the form too, although it does not use the stored text.
StringC Entgeltabrechnung::EndgeltabrechungProtokollDialogPostZusatz(int kind) const
{
    if (InfoPost == 0 || !Protokoll.is_used() || kind < 1 || kind > 3)
        return StringC();
    const StringC type = firstPlanType(*this);
    const StringC number = receiptNumber(Nummer);
    StringC text;
    if (kind == 1) {
        text = unstored(Protokoll);
        text.append(u"\nLIEFERSCHEIN ZUM EINLIEFERUNGSBELEG ").append(type).append(u" NR. ").append(number);
        text.append(u"\nENTGELTE WERDEN UEBER DAS ORIGINAL ABGERECHNET\n");
        return text;
    }
    if (kind == 3) {
        text = unstored(Protokoll);
        text.append(u"\nDOPPEL DES EINLIEFERUNGSBELEGS ").append(type).append(u" NR. ").append(number);
        text.append(u"\nZUR WEITERGABE AN DIE ZENTRALE ABRECHNUNGSSTELLE (KOOPERATION)");
        text.append(u"\nENTGELTE WERDEN UEBER DAS ORIGINAL ABGERECHNET\n");
        return text;
    }
    // From here on it is kind 2, the others having returned. The form is fixed text to be filled
    // in by hand, ruled in widths of 25, 66 and 79 characters.
    const StringC d25 = StringC(u'-', 25) + u"\n";
    const StringC d66 = StringC(u'-', 66) + u"\n";
    const StringC d79 = StringC(u'-', 79) + u"\n";
    const StringC entriesLine(
        u"                          |         |         |         |         |            \n");
    text.append(u"PRUEFUNG AN RAMPE/SCHALTER (Einlieferungsunterlagen am Schalter ____ bearbeitet)\n");
    text.append(d25).append(u"(zurueck zum Schalter)\n\n\n");
    text.append(d66).append(u"| |Inhaltsgleichheit geprueft,Art der Freimachung geprueft        |\n");
    text.append(d66).append(u"| |Aufsteigende PLZ-Reihenfolge geprueft                          |\n");
    text.append(d66).append(u"| |Ordnungsgemaesse Kennzeichnung der Bund/Behaelter geprueft     |\n");
    text.append(d66).append(u"| |Vorleistung fuer Entgeltermaessigung stichprobenweise gepruet  |\n");
    text.append(d79).append(
        u"| |Einzelgewicht bestimmt | Die Sendung wiegt                     |           g|\n");
    text.append(d79).append(
        u"| |Stueckzahl geprueft    |Mit Waegeverfahren bestimmte Stueckzahl|            |\n");
    text.append(d79).append(u"| |Anzahl der Briefbehaelter/Bunde festgestellt                   |\n");
    text.append(d66).append(u"| |Anzahl der Paletten festgestellt                               |\n");
    text.append(d66).append(u"| |Stichprobe im Waegeverfahren durchgefuehrt                     |\n");
    text.append(d66).append(u"| |Gepruefte Gebinde      |Leitzone           |Leitregion         |\n");
    // The note "Unterschiede zur Handling Liste festg." runs down the right edge over this line
    // and the next two, so these lines have to stay together.
    text.append(StringC(u'-', 66)).append(u" Unterschiede\n");
    text.append(u"                          |         |         |         |         |zur Handling\n");
    text.append(u"                          ---------------------------------------- Liste festg.\n");
    text.append(entriesLine);
    text.append(u"                          ---------------------------------------- ____________\n");
    text.append(entriesLine);
    text.append(d79).append(
        u"| |Bei korrekter Einlieferung: | Einlieferung gekennzeichnet mit              |\n");
    text.append(u"| |                            | ___ Tagesstempel    ___ Prueflabel           |\n");
    text.append(d79).append(
        u"| |Bei Unstimmigkeiten:        | Einlieferung bis zur Abstimmung mit          |\n");
    text.append(u"| |                            | Einlieferer auf Pruefplatz gelagert          |\n");
    text.append(d79).append(u"\n\n\n");
    // The word for the day stamp is likewise split over two lines at the right edge; the 33 dashes
    // are the line for date and signature.
    text.append(StringC(u'-', 33)).append(blanks(32)).append(u"Tages- \n");
    text.append(u"Datum, Unterschrift der Pruefkraft                               stempel\n\n");
    return text;
}

// The order of the exits decides what a call does: an unknown consolidator ends the run even when
// a list is stored, a stored list goes before the tests of the statement, and client and inducer
// are looked up once it is certain that a list is due.
StringC Entgeltabrechnung::EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(int storedSwitch)
{
    if (GlKonsolVertragspartner.FindKonsolidierer(Konsolidierer) < 0)
        postage::endRun(kConsolidatorMissingExitCode,
                        StringC(u"DPDV-Fehler: Der Konsolidierer '%1%' konnte nicht gefunden werden."),
                        Konsolidierer);
    // Once a list is stored, a call with storedSwitch 0 gives nothing; a non-zero switch brings
    // the stored text back.
    if (ProtokollErmVorsort.is_used())
        return storedSwitch != 0 ? unstored(ProtokollErmVorsort) : StringC();
    if (Inland == 0 || InfoPost != 0 || Versandplaene.count() == 0)
        return StringC();
    int standard = 0;
    int compact = 0;
    for (int i = 0; i < Versandplaene.count(); ++i) {
        const Versandplan& plan = Versandplaene[i];
        if (plan.Produkt == u"STANDARD") {
            standard += plan.Gesamtanzahl();
        } else if (plan.Produkt == u"KOMPAKT") {
            compact += plan.Gesamtanzahl();
        } else if (plan.Produkt == Versandplan::kStandardKompakt) {
            // A mixed plan is split by its own counters: a STANDARD plan of 500 pieces and a mixed
            // one of 300 and 200 give 800 standard and 200 compact. Plans of other products are
            // not counted.
            standard += plan.AnzStandard;
            compact += plan.AnzKompakt;
        }
    }
    if (standard == 0 && compact == 0)
        return StringC();

    StringC text(u"EINLIEFERUNSLISTE FUER EINE ENTGELDERMAESSIGUNG BEI VORSORTIERUNG\n\n");
    text.append(u"KUNDENNUMMER ").append(KundenNr).append(u" 10").append(VerfahrensNr).append(u'\n');
    const MandantC& mandant = listMandant(*this);
    const DPDVEinliefererC& inducer = listInducer(*this);
    text.append(reportValue(mandant.AbsenderAdresse.asString(true))).append(u'\n');
    if (mandant.AbsenderAdresse.Telefon.is_used())
        text.append(u"TELEFON: ").append(reportValue(mandant.AbsenderAdresse.Telefon)).append(u"\n\n");
    text.append(u"VEREINBARTE EINLIEFERUNGSSTELLE:   ")
        .append(reportValue(inducer.Einlieferstelle.asString(true)))
        .append(u"\n\n");
    text.append(u"DATUM DER EINLIEFERUNG                  ENTGELDABRECHNUNGS-NR\n");
    text.append(blanks(4))
        .append(Einlieferungstag)
        .append(blanks(33))
        .append(StringC(Nummer, 10))
        .append(u"\n\n");
    text.append(u"STUECKZAHL LT. NACHSTEHENDER UEBERSICHT :\n");
    text.append(u"          STUECKZAHL UND POSTINTERNE ORNUNGSZAHL (OZ)\n");
    text.append(u"VORVERTEILT AUF        STANDARDBRIEFE      KOMPAKTBRIEFE\n");
    text.append(u"                     OZ    STUECKZAHL    OZ    STUECKZAHL\n");
    text.append(u"GESAMT           ").append(right(StringC(standard, 10), 6)).append(blanks(14));
    text.append(right(StringC(compact, 10), 6)).append(u'\n');
    // The stored copy gets '~' for each line break, which unstored turns back; the caller receives
    // the text with its real line breaks. From now on the branch for a stored list applies.
    StringC stored = text;
    stored.replace_all(u'\n', u'~');
    ProtokollErmVorsort = stored;
    return text;
}
