// The posting receipts of domestic and foreign letter statements. Amounts and counts sit in fixed
// columns (counts end in column 63, amounts in column 77); a value wider than its column pushes the
// rest of its line to the right rather than being cut.
#include "core/DecimalFloat.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/PostingReceipt.h"
#include "postage/Preise.h"
#include "postage/StatementResults.h"

using namespace posting_receipt;

namespace {

const DecimalFloat& oneCent()
{
    // Built on first use and then shared. The value serves twice: as the smallest amount that
    // counts as a price or reduction, and as the factor of the 1 % reduction.
    static const DecimalFloat cent(StringC(u"0.01"));
    return cent;
}

StringC left(const StringC& text, int width)
{
    // The last argument 1 fills behind the text, 0 in right() fills in front of it. The column
    // sums in the line builders below rely on both.
    return FillText(text, width, u' ', 1);
}

StringC right(const StringC& text, int width)
{
    return FillText(text, width, u' ', 0);
}

StringC blanks(int count)
{
    return StringC(u' ', count);
}

StringC currency(int width)
{
    return left(PostageState.DP_DV_WKZ, width);
}

// One priced line: name column, unit price in brackets, pieces and amount.
StringC productLine(const StringC& name, const DecimalFloat& unitPrice, int pieces,
                    const DecimalFloat& amount)
{
    // The widths add up to the fixed columns: 16 for the name, 8 for the bracketed price, 30
    // blanks and 9 for the pieces end in column 63, and 14 more for the amount end in column 77.
    // Changing one width means adjusting another, or the totals no longer stand below the lines.
    StringC line = left(name, 16);
    line.append(u'(').append(right(PreisAusgabe(unitPrice), 6)).append(u')');
    line.append(blanks(30));
    line.append(right(StringC(pieces, 10), 9)).append(right(PreisAusgabe(amount), 14)).append(u'\n');
    return line;
}

StringC withoutTrailingBlanks(StringC text)
{
    // The length is tested first, so an empty text or one of blanks alone ends as an empty text.
    // Other white space stays.
    while (text.length() > 0 && text[text.length() - 1] == u' ')
        text.remove(text.length() - 1, 1);
    return text;
}

StringC firstWord(const StringC& text)
{
    // A text without a blank is returned whole; one that begins with a blank gives an empty word.
    const int blank = text.find(u' ');
    return blank < 0 ? text : StringC(text.view().substr(0, static_cast<std::size_t>(blank)));
}

// Adds a priced line's share to the totals; the 1 % reduction is rounded per line, as the operator
// computes it.
void addToTotals(int pieces, const DecimalFloat& amount, int& totalPieces, DecimalFloat& totalAmount,
                 DecimalFloat& onePercent)
{
    totalPieces += pieces;
    totalAmount += amount;
    // Rounding each line can differ from rounding the sum. With rounding to whole cents, two lines
    // of 1.60 give 0.02 each, together 0.04, whereas 1 % of 3.20 would give 0.03.
    onePercent += KaufmaennischRunden(amount * oneCent());
}

StringC totalsLine(const char16_t* label, int pieces, const DecimalFloat& amount)
{
    // 15, 36 and 12 characters end the pieces in column 63, and 14 more end the amount in column
    // 77, as in a product line.
    StringC line = blanks(15);
    line.append(left(StringC(label), 36)).append(right(StringC(pieces, 10), 12));
    line.append(right(PreisAusgabe(amount), 14)).append(u'\n');
    return line;
}

StringC reductionLine(const char16_t* label, const DecimalFloat& amount)
{
    // 15, 45 and 17 characters put the amount in column 77 as well. The line comes without a line
    // feed, which the caller has to add.
    StringC line = blanks(15);
    line.append(left(StringC(label), 45)).append(right(PreisAusgabe(amount), 17));
    return line;
}

} // namespace

StringC Entgeltabrechnung::EndgeltabrechungProtokollBriefPostInland(int storedSwitch)
{
    StringC stored;
    // Comes before every lookup, so a statement that already holds its receipt needs neither its
    // mandant nor its inducer nor any price.
    if (storedReceipt(*this, storedSwitch, stored))
        return stored;
    const MandantC& mandant = mandantOf(*this);
    const DPDVEinliefererC& inducer = inducerOf(*this, Form::DomesticLetters);

    StringC text = header(*this, mandant, inducer, Form::DomesticLetters);
    text.append(rule());
    text.append(u"           GRUNDENTGELT                                          GESAMTENTGELT\n");
    text.append(u"SENDUNGSARTEN   IN ").append(currency(4));
    text.append(u"                               GESAMTSTUECK      IN ").append(PostageState.DP_DV_WKZ);
    text.append(u'\n');
    text.append(rule());
    text.append(u"NATIONAL\n\n");

    // These three run through all shipment types by reference: each call below adds its lines to
    // them, and the closing lines print what has gathered.
    int pieces = 0;
    DecimalFloat amount;
    DecimalFloat onePercent;
    // The order is the order on the receipt. The last entry is no shipment type of its own but a
    // second pass over INFOBRIEF that counts top-up pieces.
    for (const char16_t* type : {u"BRIEF", u"POSTKARTE", u"WARENSENDUNG", u"BUECHERSENDUNG",
                                 u"STREIFBANDZEITUNG", u"INFOBRIEF", u"INFOBRIEF AUFZAHLUNG"})
        text.append(
            EndgeltabrechungProtokollBriefPostInlandSendungsart(StringC(type), pieces, amount, onePercent));

    text.append(shortRule());
    text.append(totalsLine(u"BRIEFSENDUNG INLAND INSGESAMT", pieces, amount));
    text.append(reductionLine(u"ABZUEGL. 1% FREISTEMPELERMAESSIGUNG ", onePercent));
    DecimalFloat net = amount - onePercent;
    const DecimalFloat reduction = EndgeltabrechungProtokollBriefPostInland200Ermaessigung();
    // The line is printed and the amount deducted under the same condition, so the printed figures
    // always lead to the printed net amount. A reduction of one cent or less does neither.
    if (reduction > oneCent()) {
        net -= reduction;
        text.append(u'\n').append(reductionLine(u"ABZUEGL. ENTGELTERMAESSIGUNG GROSS/MAXI200 ", reduction));
    }
    // The leading line feed ends whichever reduction line was written last, since those come
    // without one.
    text.append(u'\n').append(shortRule());
    StringC label(u"GESAMTBETRAG IN ");
    label.append(currency(4)).append(u" (NETTO)");
    // 15, 28 and 34 characters end the net amount in column 77. The label fills its 28 exactly: 16
    // for the words, 4 for the currency and 8 for " (NETTO)".
    text.append(blanks(15)).append(right(label, 28)).append(right(PreisAusgabe(net), 34)).append(u"\n\n");
    text.append(closingLines());
    // Has to stay last: it stores the text, and from then on storedReceipt answers every request
    // for this statement.
    return settle(*this, text);
}

StringC Entgeltabrechnung::EndgeltabrechungProtokollBriefPostInlandSendungsart(const StringC& sendungsart,
                                                                               int& pieces,
                                                                               DecimalFloat& amount,
                                                                               DecimalFloat& onePercent)
{
    // For the top-up heading, products are looked up under INFOBRIEF while the pieces come from
    // Aufzahlung instead of the total count. Only the heading keeps the name that was passed in.
    const bool topUp = sendungsart == u"INFOBRIEF AUFZAHLUNG";
    StringC type = topUp ? StringC(u"INFOBRIEF") : sendungsart;
    StringC lines;
    for (int t = 0; t < GlPreise.Inland.count(); ++t) {
        const SendungsartC& priceType = GlPreise.Inland[t];
        if (priceType.Name != type)
            continue;
        for (int p = 0; p < priceType.Produkte.count(); ++p) {
            const Produkt& product = priceType.Produkte[p];
            int count = 0;
            for (int v = 0; v < Versandplaene.count(); ++v) {
                const Versandplan& plan = Versandplaene[v];
                if (plan.Sendungsart != type)
                    continue;
                if (plan.Produkt == product.Name)
                    count += topUp ? plan.Aufzahlung : plan.Gesamtanzahl();
                // A plan that combines both products is matched by finding the product name within
                // its own text. Outside the top-up pass, STANDARD takes AnzStandard and KOMPAKT
                // takes AnzKompakt: with 30 and 12 pieces, the two product lines get 30 and 12
                // from this plan.
                if (plan.StandardKompakt != 0 && plan.Produkt.contains(product.Name)) {
                    if (topUp)
                        count += plan.Aufzahlung;
                    else if (product.Name == u"STANDARD")
                        count += plan.AnzStandard;
                    else if (product.Name == u"KOMPAKT")
                        count += plan.AnzKompakt;
                }
            }
            // A product without pieces gets no line and no price lookup.
            if (count < 1)
                continue;
            bool vat = false;
            StringC productName = product.Name;
            DecimalFloat unitPrice = Preise.findePreis(type, productName, 1, vat);
            // When the lookup gives less than a cent, the price held with the product is used
            // instead. The VAT mark stays as the lookup left it.
            if (unitPrice < oneCent())
                unitPrice = product.Entgelt;
            // The rounded amount is both printed and added to the totals, so the printed lines add
            // up to the printed sum.
            const DecimalFloat lineAmount = KaufmaennischRunden(unitPrice * DecimalFloat(count));
            StringC name(u" ");
            // Trailing blanks go first, so that the star stands directly behind the name. The star
            // refers to the first of the closing lines, which explains it as a product subject to
            // VAT.
            name.append(withoutTrailingBlanks(product.Name));
            if (vat)
                name.append(u'*');
            lines.append(productLine(name, unitPrice, count, lineAmount));
            addToTotals(count, lineAmount, pieces, amount, onePercent);
        }
    }
    // Without lines the heading is dropped too, so unused shipment types leave no trace on the
    // receipt.
    if (!lines.is_used())
        return StringC();
    StringC block = sendungsart;
    block.append(u'\n').append(lines).append(u'\n');
    return block;
}

DecimalFloat Entgeltabrechnung::EndgeltabrechungProtokollBriefPostInland200Ermaessigung() const
{
    // Sums over the BRIEF products that carry an N200 of at least a cent, with pieces counted by
    // exact product name and each product rounded on its own. For example, 120 pieces at 0.05 add
    // 6.00. The amount is a separate deduction and does not enter the totals or the 1 % share.
    DecimalFloat reduction;
    for (int t = 0; t < GlPreise.Inland.count(); ++t) {
        const SendungsartC& priceType = GlPreise.Inland[t];
        if (priceType.Name != u"BRIEF")
            continue;
        for (int p = 0; p < priceType.Produkte.count(); ++p) {
            const Produkt& product = priceType.Produkte[p];
            if (product.N200 < oneCent())
                continue;
            int count = 0;
            for (int v = 0; v < Versandplaene.count(); ++v)
                if (Versandplaene[v].Sendungsart == u"BRIEF" && Versandplaene[v].Produkt == product.Name)
                    count += Versandplaene[v].Gesamtanzahl();
            if (count >= 1)
                reduction += KaufmaennischRunden(DecimalFloat(count) * product.N200);
        }
    }
    return reduction;
}

namespace {

// One destination block of the foreign receipt: the flags that select its sub-plans and products,
// and the heading above them. Several blocks share a heading, so the flags and not the heading
// tell them apart.
struct DestinationClass
{
    bool europa;
    bool eu;
    bool luft;
    const char16_t* heading;
};

// In the order the receipt lists them.
constexpr DestinationClass kDestinationClasses[] = {
    {false, true, false, u" EU-Laender"},
    {true, false, false, u" Nicht-EU-Laender"},
    {false, false, false, u" Nicht-EU-Laender"},
    {false, false, true, u" Nicht-EU-Laender"},
};

bool subPlanInClass(const Teilversandplan& subPlan, const DestinationClass& destination)
{
    // eu is decided first, then europa, and luft counts only for destinations outside both. An EU
    // sub-plan therefore belongs to the EU block whatever its Luft flag says.
    if (destination.eu)
        return subPlan.EU;
    if (destination.europa)
        return subPlan.Europa;
    return !subPlan.Europa && !subPlan.EU && subPlan.Luft == destination.luft;
}

bool typeHasClass(const ListT<Versandplan>& plans, const StringC& type, const DestinationClass& destination)
{
    // Decides whether a block gets a heading, so one matching sub-plan is enough. A plan without
    // sub-plans never brings one about.
    for (int v = 0; v < plans.count(); ++v) {
        if (plans[v].Sendungsart != type)
            continue;
        for (int s = 0; s < plans[v].Teilversandplaene.count(); ++s)
            if (subPlanInClass(plans[v].Teilversandplaene[s], destination))
                return true;
    }
    return false;
}

} // namespace

StringC Entgeltabrechnung::EndgeltabrechungProtokollBriefPostAusland(int storedSwitch)
{
    StringC stored;
    if (storedReceipt(*this, storedSwitch, stored))
        return stored;
    const MandantC& mandant = mandantOf(*this);
    const DPDVEinliefererC& inducer = inducerOf(*this, Form::ForeignLetters);

    StringC text = header(*this, mandant, inducer, Form::ForeignLetters);
    text.append(rule());
    text.append(u"           GRUNDENTGELT         STUECK                             GESAMTENTGELT\n");
    text.append(u"SENDUNGSARTEN   IN ").append(currency(4));
    text.append(u"         GRAMM                  GESAMTSTUECK      IN ").append(PostageState.DP_DV_WKZ);
    text.append(u'\n');
    text.append(rule());
    text.append(u"INTERNATIONAL\n\n");

    int pieces = 0;
    DecimalFloat amount;
    DecimalFloat onePercent;
    // Postcards come before letters. The blocks of a type are gathered in a section first, so that
    // the type name is printed only when at least one block exists.
    for (const char16_t* typeName : {u"POSTKARTE", u"BRIEF"}) {
        const StringC type(typeName);
        StringC section;
        for (const DestinationClass& destination : kDestinationClasses) {
            if (!typeHasClass(Versandplaene, type, destination))
                continue;
            section.append(u'\n').append(destination.heading).append(u'\n');
            section.append(EndgeltabrechungProtokollBriefPostAuslandSendungsart(
                destination.europa, destination.eu, destination.luft, type, pieces, amount, onePercent));
        }
        if (section.is_used())
            text.append(u'\n').append(type).append(section);
    }

    text.append(shortRule());
    text.append(totalsLine(u"BRIEFSENDUNG INTERNATIONAL INSGESAMT", pieces, amount));
    text.append(reductionLine(u"ABZUEGL. 1% FREISTEMPELERMAESSIGUNG ", onePercent)).append(u'\n');
    // Continues the reduction label on a second line: the 1 % is taken per product line, which is
    // how addToTotals rounds it.
    text.append(blanks(15)).append(left(StringC(u"JE PRODUKTPOSITION"), 45)).append(u'\n');
    text.append(shortRule());
    const DecimalFloat net = amount - onePercent;
    StringC label(u"GESAMTBETRAG IN  ");
    label.append(currency(4)).append(u" (NETTO)");
    // The widths differ from the domestic form, 14, 30 and 33, but again end in column 77. The
    // label has 29 characters here and gets one blank in front.
    text.append(blanks(14)).append(right(label, 30)).append(right(PreisAusgabe(net), 33)).append(u"\n\n");
    text.append(closingLines());
    return settle(*this, text);
}

StringC Entgeltabrechnung::EndgeltabrechungProtokollBriefPostAuslandSendungsart(
    bool europa, bool eu, bool luft, const StringC& sendungsart, int& pieces, DecimalFloat& amount,
    DecimalFloat& onePercent)
{
    StringC lines;
    for (int t = 0; t < GlPreise.Ausland.count(); ++t) {
        const SendungsartC& priceType = GlPreise.Ausland[t];
        if (priceType.Name != sendungsart)
            continue;
        for (int p = 0; p < priceType.Produkte.count(); ++p) {
            const Produkt& product = priceType.Produkte[p];
            // EU and Europa must both match exactly, and Luft is compared only when neither is
            // set. The blocks differ in these flags, so a product falls into at most one of them
            // and is not added to the totals twice.
            if (product.EU != eu || product.Europa != europa || (!eu && !europa && product.Luft != luft))
                continue;
            int count = 0;
            for (int v = 0; v < Versandplaene.count(); ++v) {
                const Versandplan& plan = Versandplaene[v];
                if (plan.Sendungsart != sendungsart)
                    continue;
                // Pieces are taken from the sub-plans, because one foreign plan can hold several
                // products. The match is by the full product name; the destination flags of the
                // sub-plan are not looked at here.
                for (int s = 0; s < plan.Teilversandplaene.count(); ++s)
                    if (plan.Teilversandplaene[s].Produkt == product.Name)
                        count += plan.Teilversandplaene[s].Anzahl;
            }
            if (count < 1)
                continue;
            bool vat = false;
            StringC type = sendungsart;
            StringC productName = product.Name;
            const DecimalFloat unitPrice = Preise.findePreis(type, productName, 0, vat);
            const DecimalFloat lineAmount = KaufmaennischRunden(unitPrice * DecimalFloat(count));
            StringC name(u"  ");
            // Only the first word of the name is printed, while counting and price lookup use the
            // full name. A name of two words thus appears shortened but is priced as itself.
            name.append(firstWord(withoutTrailingBlanks(product.Name)));
            if (vat)
                name.append(u'*');
            lines.append(productLine(name, unitPrice, count, lineAmount));
            addToTotals(count, lineAmount, pieces, amount, onePercent);
        }
    }
    // Added even when no line was written, because the caller has already printed the heading; the
    // domestic counterpart returns an empty text in that case.
    lines.append(u'\n');
    return lines;
}
