// What is printed of a packing tree: the node lines, the packing report of a shipment plan that
// goes with the induction receipt, and the routing labels stuck onto each pallet. Their columns and
// keywords are read by the postal operator's staff and the label forms, so they stay fixed.
#include <cmath>
#include <cstdio>
#include <string>

#include "core/FixedDecimalText.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Mandanten.h"
#include "postage/Paketierung.h"
#include "postage/PalettenStellplaetze.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"
#include "postage/ProgrammVersion.h"
#include "statements/JFStatementList.h"

namespace {

// These widths are minimums, not limits: a longer text is printed whole and pushes the rest of its
// line to the right. A weight of "9,5" gets one blank in front, while "123,4" is already wider
// than its column.
constexpr int kWeightWidth = 4;
constexpr int kIdWidth = 5;
constexpr int kDivisionWidth = 5;
constexpr int kShipmentNumberWidth = 6;
constexpr int kStatementNumberDigits = 4;
// The side on which appendPadded puts the blanks: in front aligns numbers to the right, behind
// aligns text to the left.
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

// The number with `decimals` decimals as printf's "%.*f" writes it, a comma for the point.
StringC withDecimalComma(float value, int decimals)
{
    char text[fixed_decimal::kBufferSize];
    const char* end = fixed_decimal::write(text, static_cast<double>(value), decimals);
    StringC result;
    // The fallback knows two formats only: one decimal, and two for any other request. The callers
    // ask for 1 or 2, and a further number of decimals would need its own format here.
    if (end == text) // not a finite number: printf's word for it
        result.set(value, StringC(decimals == 1 ? u"%.1f" : u"%.2f"));
    else
        result = StringC(std::string(static_cast<const char*>(text), end));
    result.replace_all(u'.', u',');
    return result;
}

// Reports run to hundreds of kilobytes: they are built in a growing buffer, not text by text.
using TextBuffer = std::u16string;

// A number 7 in a width of 6 with kPadFront comes out as five blanks and then the 7.
void appendPadded(TextBuffer& out, const StringC& text, int width, int side)
{
    // Negative when the text is wider than the column. It must stay signed until the test below,
    // as a negative fill converted to size_t would ask for a huge run of blanks.
    const int fill = width - text.length();
    if (side == kPadBehind)
        out += text.view();
    if (fill > 0)
        out.append(static_cast<std::size_t>(fill), u' ');
    if (side == kPadFront)
        out += text.view();
}

// Kilograms with one decimal, rounded up to the next 100 g: the report never states less than is
// on the pallet.
void appendWeight(TextBuffer& out, float grams)
{
    // 12340 g gives 123.4, rounded up to 124 and printed as "12,4"; 12300 g gives exactly 123 and
    // stays "12,3". A single gram already shows as "0,1", and an unset weight as "0,0".
    const float hundreds = std::ceil(grams / 100.0f);
    appendPadded(out, withDecimalComma(hundreds / 10.0f, 1), kWeightWidth, kPadFront);
}

// Each label is nine characters wide, so whatever follows it in a node line starts in the same
// column for every kind. The plan's root has no kind and gets the last label when it is printed
// itself.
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

// The four known accuracies get labels of four characters including blanks, so the postcode prefix
// after them lines up.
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

// Both members refer to entries of the global lists and own nothing. They are meant for the length
// of one report or one set of labels, during which those lists must not change.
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
    // Must come before the list is indexed, since a negative result means there is no such entry.
    if (mandant < 0)
        postage::endRun(postage::kInducerMissingExitCode,
                        StringC(u"DPDV-Freimachung: Der Mandant '%1%' aus der Entgeltabrechnung wurde nicht "
                                u"definiert."),
                        statement.Mandant);
    const MandantC& found = GlMandanten[mandant];
    // The inducer is found through the mandant and not through the statement: the statement names
    // the mandant, whose entry names the inducer.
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
    // Fills up with leading zeros: 7 becomes "0007". A number with more than four digits is
    // printed in full.
    std::snprintf(text, sizeof text, "%0*d", kStatementNumberDigits, value);
    return StringC(std::string(text));
}

StringC headerOf(const StringC& customerNumber, const Entgeltabrechnung& statement, const Versandplan& plan,
                 const Parties& parties)
{
    StringC text(u"KUNDENNUMMER ABSENDER: ");
    text += parties.mandant.KundenNrAbsender + StringC(u"\n");
    text +=
        StringC(u"ANSCHRIFT ABSENDER: ") + parties.mandant.AbsenderAdresse.asString(true) + StringC(u"\n\n");
    text += StringC(u"KUNDENNUMMER EINLIEFERER: ") + parties.inducer.ID + StringC(u"\n");
    text += StringC(u"ANSCHRIFT EINLIEFERER: ") + parties.inducer.Adresse.asString(true) + StringC(u"\n\n");
    text += StringC(u"DV-BEARBEITUNGSTAG: ") + statement.DVBearbeitungstag +
            StringC(u"     EINLIEFERUNGSTAG: ") + statement.Einlieferungstag + StringC(u"\n\n");
    // Without a message reference the order number is left out, but the line ends after it are
    // added either way, so the title below stays set apart.
    if (statement.Nachrichtenreferenz.is_used())
        text +=
            StringC(u"AM.AUFTRAGSNUMMER: ") + customerNumber + StringC(u"-") + statement.Nachrichtenreferenz;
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

// A count of zero leaves no trace in the line. The two blanks after the number separate it from
// the next part, as in "PALETTEN: 3  BEHAELTER: 12  ".
void addPart(TextBuffer& line, const char16_t* label, int value)
{
    if (value > 0)
        line.append(label).append(number(value).view()).append(u"  ");
}

// The stacks that carry other pallets, bottom first; a pallet on a place of its own is no stack.
TextBuffer stackText(const PalettenStellplaetze& stacks)
{
    TextBuffer text;
    for (int i = 0; i < stacks.count(); ++i) {
        const PalettenStaple& stack = stacks[i];
        // With no stack of at least two pallets the text stays empty, which the report uses to
        // leave out the whole section.
        if (stack.count() < 2)
            continue;
        text += u"\n";
        for (int j = 0; j < stack.count(); ++j)
            text.append(u"PALETTE ID ").append(stack[j].ID.view()).append(u"\n");
        text += u"==============\n";
    }
    return text;
}

} // namespace

// The kind is tested first, so a pallet gives 1 even if other pallets lie on it. A root with two
// pallets and one loose bundle gives 2.
int Paketierung::palettenAnzahl() const
{
    if (Art == kPalette)
        return 1;
    int pallets = 0;
    for (int i = 0; i < Kinder.count(); ++i)
        pallets += Kinder[i].Art == kPalette ? 1 : Kinder[i].getAnzahlPaletten(kJedeGenauigkeit);
    return pallets;
}

// The depth given is the indentation of the first line; each level below it is set one blank
// further in.
StringC Paketierung::PaketierungPrintOut(int depth) const
{
    TextBuffer text;
    printInto(text, depth);
    return StringC(text);
}

// Writes one line for the node and then its children, all into the same buffer. Nothing is
// returned and joined on the way up, so a large tree is not copied once per level.
void Paketierung::printInto(std::u16string& out, int depth) const
{
    // Also keeps a negative depth from turning into a huge size_t.
    if (depth > 0)
        out.append(static_cast<std::size_t>(depth), u' ');
    out += kindLabel(Art);
    if (ID.is_used())
        appendPadded(out, ID, kIdWidth, kPadFront);
    out += u"  ";
    out += accuracyLabel(Genauigkeit);
    appendPadded(out, Einteilung, kDivisionWidth, kPadBehind);
    out += u"  BRUTTOGEW.: ";
    // The node's own weight, not getGesamtgewicht: a node without one prints "0,0" even if its
    // children have weights.
    appendWeight(out, Gewicht);
    out += u"kg";
    if (Kinder.count() > 0) {
        out += u"  ANZ. BEH./BUNDE: ";
        // Counts the direct children only. The numbers of shipments appear on the leaves, in the
        // other branch.
        out += number(Kinder.count()).view();
    } else {
        out += u"  SENDNR: ";
        appendPadded(out, number(Von), kShipmentNumberWidth, kPadFront);
        out += u" - ";
        appendPadded(out, number(Bis), kShipmentNumberWidth, kPadFront);
    }
    out += u"\n";
    for (int i = 0; i < Kinder.count(); ++i)
        Kinder[i].printInto(out, depth + 1);
    // A blank line closes each group of children, so nested groups that end together leave
    // several.
    if (Kinder.count() > 0)
        out += u"\n";
}

StringC Paketierung::PaketierungProtokoll(const StringC& customerNumber, const Entgeltabrechnung& statement,
                                          const Versandplan& plan) const
{
    // Stands before partiesOf, so a plan without packing gives an empty text and cannot end the
    // run over a missing mandant or inducer.
    if (Kinder.count() == 0)
        return StringC();
    const Parties parties = partiesOf(statement);
    TextBuffer report(headerOf(customerNumber, statement, plan, parties).view());

    // The node's own kind counts as one unit; the other kinds are counted below it.
    int pallets = 0;
    int containers = 0;
    int bundles = 0;
    // For a root with one pallet that carries two containers of ten bundles each, this gives 1
    // pallet, 2 containers and 20 bundles: the container count stops at each container, while the
    // bundle count goes on through it.
    for (int i = 0; i < Kinder.count(); ++i) {
        const Paketierung& child = Kinder[i];
        pallets += child.Art == kPalette ? 1 : child.getAnzahlPaletten(kJedeGenauigkeit);
        containers += child.getAnzahlBehaelter(kJedeGenauigkeit);
        bundles += child.getAnzahlBunde(kJedeGenauigkeit);
    }
    // Replaces the count instead of adding to it: a node that is itself a pallet reports 1,
    // whatever pallets were found below.
    if (Art == kPalette)
        pallets = 1;
    else if (Art == kBehaelter)
        containers = 1;
    else if (Art == kBund)
        bundles = 1;
    // Falls back to the sum of the children when the node has no weight of its own, which is what
    // gives a root without one its total.
    const float weight = getGesamtgewicht();
    addPart(report, u"PALETTEN: ", pallets);
    addPart(report, u"BEHAELTER: ", containers);
    addPart(report, u"BUNDE: ", bundles);
    addPart(report, u"SENDUNGEN: ", getAnzahlSendungen());
    if (weight > 0) {
        report += u"BRUTTOGEW.: ";
        appendWeight(report, weight);
        report += u"kg";
    }
    if (pallets > 0 || containers > 0 || bundles > 0 || weight > kKnownWeight)
        report += u"\n\n";

    // The children start at depth 0, because the node itself has no line here: its totals stand
    // above.
    for (int i = 0; i < Kinder.count(); ++i)
        Kinder[i].printInto(report, 0);

    PalettenStellplaetze singles;
    PalettenStellplaetze stacks;
    // Only the stacks are printed; the single pallets and the returned number of places are not
    // used in the report.
    bildeStapel(singles, stacks);
    const TextBuffer stacked = stackText(stacks);
    if (!stacked.empty())
        report.append(u"\nPALETTENSTAPEL:\n").append(stacked);
    return StringC(report);
}

void Paketierung::PalettenLeitzettel(JFStatementList& list, const StringC& customerNumber,
                                     const Entgeltabrechnung& statement) const
{
    // Done before the test for children, so it takes place for a tree without packing as well.
    list.FlushAll();
    if (Kinder.count() == 0)
        return;
    const Parties parties = partiesOf(statement);
    // Worked out once for the whole tree, since every label carries the same total.
    const StringC pallets = number(palettenAnzahl());
    for (int i = 0; i < Kinder.count(); ++i) {
        const Paketierung& pallet = Kinder[i];
        // Labels are made for direct pallet children only; containers and bundles beside them are
        // passed over.
        if (pallet.Art != kPalette)
            continue;
        int units = 0;
        // Containers and the bundles inside them both count: a container with ten bundles adds 1 +
        // 10 = 11, a loose bundle adds 1.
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
        // A pallet without a postcode prefix is labelled "0-9", the same text that accuracyLabel
        // gives for mixed accuracy.
        label.AddVarAsFIELD(StringC(u"EINTEILUNG"),
                            pallet.Einteilung.is_used() ? pallet.Einteilung : StringC(u"0-9"));
        label.AddVarAsFIELD(StringC(u"AMNUMMER"),
                            customerNumber + StringC(u"-") + statement.Nachrichtenreferenz);
        // Grams to kilograms with two decimals and ordinary rounding, unlike the report, which
        // rounds up to 100 g: 12340 g is "12,34" here and "12,4" there. Only the pallet's own
        // weight is used, without a sum over its children.
        label.AddVarAsFIELD(StringC(u"BRUTTOGEWICHT"), withDecimalComma(pallet.Gewicht / 1000.0f, 2));
        label.AddVarAsFIELD(StringC(u"ANZAHLBEHAELTERBUNDE"), number(units));
        // Summed over the leaves of the pallet, so ranges set on containers that hold bundles do
        // not enter into it.
        label.AddVarAsFIELD(StringC(u"ANZAHLSENDUNGEN"), number(pallet.getAnzahlSendungen()));
        label.AddVarAsFIELD(StringC(u"ERSTELLER"), GLProgrammVersionVom);
    }
}
