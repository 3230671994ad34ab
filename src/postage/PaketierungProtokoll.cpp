// What is printed of a packing tree: the node lines, the packing report of a shipment plan that
// goes with the induction receipt, and the routing labels stuck onto each pallet. Their columns and
// keywords are read by the postal operator's staff and the label forms, so they stay fixed.
#include <cmath>
#include <cstdio>
#include <string>

#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Mandanten.h"
#include "postage/Paketierung.h"
#include "postage/PalettenStellplaetze.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"
#include "postage/ProgrammVersion.h"
#include "postage/StatementResults.h"
#include "statements/JFStatementList.h"

namespace {

constexpr int kWeightWidth = 4;
constexpr int kIdWidth = 5;
constexpr int kDivisionWidth = 5;
constexpr int kShipmentNumberWidth = 6;
constexpr int kStatementNumberDigits = 4;
constexpr int kPadFront = 0;
constexpr int kPadBehind = 1;
// Below this a weight counts as not known.
constexpr float kKnownWeight = 0.001f;

const char16_t kLabelPosition[] = u"PALETTENLEITZETTEL";
// Every packed plan is an InfoPost or DialogPost plan, and InfoPost is sold as DialogPost.
const char16_t kLabelShipmentType[] = u"DIALOGPOST";

StringC number(int value)
{
    return StringC(value, 10);
}

StringC withDecimalComma(float value, const char16_t* format)
{
    StringC text;
    text.set(value, StringC(format));
    text.replace_all(u'.', u',');
    return text;
}

// Kilograms with one decimal, rounded up to the next 100 g: the report never states less than is
// on the pallet.
StringC weightText(float grams)
{
    const float hundreds = std::ceil(grams / 100.0f);
    return FillText(withDecimalComma(hundreds / 10.0f, u"%.1f"), kWeightWidth, u' ', kPadFront);
}

const char16_t* kindLabel(int kind)
{
    switch (kind) {
    case Paketierung::kPalette:
        return u"PALETTE  ";
    case Paketierung::kBehaelter:
        return u"BEHAELTER";
    case Paketierung::kBund:
        return u"BUND     ";
    default:
        return u"unknown  ";
    }
}

const char16_t* accuracyLabel(int accuracy)
{
    switch (accuracy) {
    case 0:
        return u"0-9 ";
    case 1:
        return u"LZ  ";
    case 2:
        return u"LR  ";
    case 5:
        return u"PLZ ";
    default:
        return u"";
    }
}

struct Parties
{
    const MandantC& mandant;
    const DPDVEinliefererC& inducer;
};

// The mandant of the statement and its DialogPost inducer; a statement of a mandant or inducer the
// configuration no longer defines ends the run.
Parties partiesOf(const Entgeltabrechnung& statement)
{
    const int mandant = GlMandanten.FindMandat(statement.Mandant);
    if (mandant < 0)
        postage::endRun(postage::kInducerMissingExitCode,
                        StringC(u"DPDV-Freimachung: Der Mandant '%1%' aus der Entgeltabrechnung wurde nicht "
                                u"definiert."),
                        statement.Mandant);
    const MandantC& found = GlMandanten[mandant];
    const int inducer = GlEinliefererList.find(found.EinliefererDialogPost);
    if (inducer < 0)
        postage::endRun(postage::kInducerMissingExitCode,
                        StringC(u"DPDV-Freimachung: Der Einlieferer '%1%' aus der Entgeltabrechnung wurde "
                                u"nicht definiert."),
                        found.EinliefererDialogPost);
    return Parties{found, GlEinliefererList[inducer]};
}

StringC statementNumber(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*d", kStatementNumberDigits, value);
    return StringC(std::string(text));
}

StringC headerOf(const StringC& customerNumber, const Entgeltabrechnung& statement, const Versandplan& plan,
                 const Parties& parties)
{
    StringC text(u"KUNDENNUMMER ABSENDER: ");
    text += parties.mandant.KundenNrAbsender + StringC(u"\n");
    text += StringC(u"ANSCHRIFT ABSENDER: ") + parties.mandant.AbsenderAdresse.asString(true) + StringC(u"\n\n");
    text += StringC(u"KUNDENNUMMER EINLIEFERER: ") + parties.inducer.ID + StringC(u"\n");
    text += StringC(u"ANSCHRIFT EINLIEFERER: ") + parties.inducer.Adresse.asString(true) + StringC(u"\n\n");
    text += StringC(u"DV-BEARBEITUNGSTAG: ") + statement.DVBearbeitungstag + StringC(u"     EINLIEFERUNGSTAG: ") +
            statement.Einlieferungstag + StringC(u"\n\n");
    if (statement.Nachrichtenreferenz.is_used())
        text += StringC(u"AM.AUFTRAGSNUMMER: ") + customerNumber + StringC(u"-") + statement.Nachrichtenreferenz;
    text += u"\n\n";
    text += u"PROTOKOLL ZUR PAKETIERUNG DES VERSANDPLANS\n";
    text += u"ZUM EINLIEFERUNGSBELEG ";
    text += statement.InfoPost != 0 ? u"DIALOGPOST " : u"BRIEFPOST ";
    text += statement.Inland != 0 ? u"NATIONAL " : u"INTERNATIONAL ";
    text += StringC(u"NR. ") + statementNumber(statement.Nummer);
    if (plan.Aktion.is_used())
        text += StringC(u" \"") + plan.Aktion + StringC(u"\"");
    text += u"\n\n";
    return text;
}

void addPart(StringC& line, const char16_t* label, int value)
{
    if (value > 0)
        line += StringC(label) + number(value) + StringC(u"  ");
}

// The stacks that carry other pallets, bottom first; a pallet on a place of its own is no stack.
StringC stackText(const PalettenStellplaetze& stacks)
{
    StringC text;
    for (int i = 0; i < stacks.count(); ++i) {
        const PalettenStaple& stack = stacks[i];
        if (stack.count() < 2)
            continue;
        text += u"\n";
        for (int j = 0; j < stack.count(); ++j)
            text += StringC(u"PALETTE ID ") + stack[j].ID + StringC(u"\n");
        text += u"==============\n";
    }
    return text;
}

} // namespace

int Paketierung::palettenAnzahl() const
{
    if (Art == kPalette)
        return 1;
    int pallets = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        pallets += Kinder[i].Art == kPalette ? 1 : Kinder[i].getAnzahlPaletten(kJedeGenauigkeit);
    return pallets;
}

StringC Paketierung::PaketierungPrintOut(int depth) const
{
    StringC text(u' ', depth > 0 ? depth : 0);
    text += kindLabel(Art);
    if (ID.is_used())
        text += FillText(ID, kIdWidth, u' ', kPadFront);
    text += u"  ";
    text += accuracyLabel(Genauigkeit);
    text += FillText(Einteilung, kDivisionWidth, u' ', kPadBehind);
    text += StringC(u"  BRUTTOGEW.: ") + weightText(Gewicht) + StringC(u"kg");
    if (Kinder.count() > 0)
        text += StringC(u"  ANZ. BEH./BUNDE: ") + number(Kinder.count());
    else
        text += StringC(u"  SENDNR: ") + FillText(number(Von), kShipmentNumberWidth, u' ', kPadFront) +
                StringC(u" - ") + FillText(number(Bis), kShipmentNumberWidth, u' ', kPadFront);
    text += u"\n";
    for (int i = 0; i < Kinder.count(); ++i)
        text += Kinder[i].PaketierungPrintOut(depth + 1);
    if (Kinder.count() > 0)
        text += u"\n";
    return text;
}

StringC Paketierung::PaketierungProtokoll(const StringC& customerNumber, const Entgeltabrechnung& statement,
                                          const Versandplan& plan) const
{
    if (Kinder.count() == 0)
        return StringC();
    const Parties parties = partiesOf(statement);
    StringC report = headerOf(customerNumber, statement, plan, parties);

    // The node's own kind counts as one unit; the other kinds are counted below it.
    int pallets = 0;
    int containers = 0;
    int bundles = 0;
    for (int i = 0; i < Kinder.count(); ++i) {
        const Paketierung& child = Kinder[i];
        pallets += child.Art == kPalette ? 1 : child.getAnzahlPaletten(kJedeGenauigkeit);
        containers += child.getAnzahlBehaelter(kJedeGenauigkeit);
        bundles += child.getAnzahlBunde(kJedeGenauigkeit);
    }
    if (Art == kPalette)
        pallets = 1;
    else if (Art == kBehaelter)
        containers = 1;
    else if (Art == kBund)
        bundles = 1;
    const float weight = getGesamtgewicht();
    StringC totals;
    addPart(totals, u"PALETTEN: ", pallets);
    addPart(totals, u"BEHAELTER: ", containers);
    addPart(totals, u"BUNDE: ", bundles);
    addPart(totals, u"SENDUNGEN: ", getAnzahlSendungen());
    if (weight > 0)
        totals += StringC(u"BRUTTOGEW.: ") + weightText(weight) + StringC(u"kg");
    if (pallets > 0 || containers > 0 || bundles > 0 || weight > kKnownWeight)
        totals += u"\n\n";
    report += totals;

    for (int i = 0; i < Kinder.count(); ++i)
        report += Kinder[i].PaketierungPrintOut(0);

    PalettenStellplaetze singles;
    PalettenStellplaetze stacks;
    bildeStapel(singles, stacks);
    const StringC stacked = stackText(stacks);
    if (stacked.is_used())
        report += StringC(u"\nPALETTENSTAPEL:\n") + stacked;
    return report;
}

void Paketierung::PalettenLeitzettel(JFStatementList& list, const StringC& customerNumber,
                                     const Entgeltabrechnung& statement) const
{
    list.FlushAll();
    if (Kinder.count() == 0)
        return;
    const Parties parties = partiesOf(statement);
    const StringC pallets = number(palettenAnzahl());
    for (int i = 0; i < Kinder.count(); ++i) {
        const Paketierung& pallet = Kinder[i];
        if (pallet.Art != kPalette)
            continue;
        int units = 0;
        for (int j = 0; j < pallet.Kinder.count(); ++j)
            units += pallet.Kinder[j].getAnzahlBehaelter(kJedeGenauigkeit) +
                     pallet.Kinder[j].getAnzahlBunde(kJedeGenauigkeit);
        JFStatementList& label = list.positions.AddNew(StringC(kLabelPosition));
        label.AddVarAsFIELD(StringC(u"ABSENDER"), parties.mandant.AbsenderAdresse.Firma);
        label.AddVarAsFIELD(StringC(u"EKPABSENDER"), parties.mandant.KundenNrAbsender);
        label.AddVarAsFIELD(StringC(u"EINLIEFERER"), parties.inducer.Adresse.Firma);
        label.AddVarAsFIELD(StringC(u"EKPEINLIEFERER"), parties.inducer.ID);
        label.AddVarAsFIELD(StringC(u"AKTION"), statement.InfoPostAktion);
        label.AddVarAsFIELD(StringC(u"PALETTENNR"), pallet.ID);
        label.AddVarAsFIELD(StringC(u"ANZAHLPALETTEN"), pallets);
        label.AddVarAsFIELD(StringC(u"SENDUNGSART"), StringC(kLabelShipmentType));
        label.AddVarAsFIELD(StringC(u"EINTEILUNG"), pallet.Einteilung.is_used() ? pallet.Einteilung
                                                                                 : StringC(u"0-9"));
        label.AddVarAsFIELD(StringC(u"AMNUMMER"), customerNumber + StringC(u"-") + statement.Nachrichtenreferenz);
        label.AddVarAsFIELD(StringC(u"BRUTTOGEWICHT"), withDecimalComma(pallet.Gewicht / 1000.0f, u"%.2f"));
        label.AddVarAsFIELD(StringC(u"ANZAHLBEHAELTERBUNDE"), number(units));
        label.AddVarAsFIELD(StringC(u"ANZAHLSENDUNGEN"), number(pallet.getAnzahlSendungen()));
        label.AddVarAsFIELD(StringC(u"ERSTELLER"), GLProgrammVersionVom);
    }
}
