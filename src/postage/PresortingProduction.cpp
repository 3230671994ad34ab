// Container and pallet presorting of InfoPost and DialogPost lists. Two presorting trees are built
// from the same documents, one for the list's quantity and one for the next discount quantity; the
// second wins when its extra discount pays for the top-up pieces. Configurations under which the
// containers or pallets cannot be formed end the run before any document of the list is written.
#include "postage/PresortingProduction.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "core/EventLogC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Paketierung.h"
#include "postage/PostageState.h"
#include "postage/SendungenSortierung.h"

namespace {

// Exit codes of the three kinds of failure: a configuration that cannot form containers or
// pallets, a unit in the finished tree that is neither container nor pallet, and a shipment plan
// that is not found or lacks a presorting code.
constexpr int kConfigurationExitCode = -8008;
constexpr int kLeftOverExitCode = -8013;
constexpr int kPlanExitCode = -8014;
// Smallest rate that counts as a discount. A container level whose rate at the list's quantity is
// below it is left out of the plan.
constexpr float kNoDiscount = 0.00001f;
// The gross weight above which "AB500" builds pallets, in grams.
constexpr double kAb500Grams = 500000.0;

// The configuration and discounts are references to the shared postage state, so a change made
// through `settings` outlives the list being processed.
struct Family
{
    InfoPostConfig& settings;
    Entgeltermaessigung const& discounts;
    const char16_t* optimisation; // as the messages spell it
    const char16_t* product;
};

// A rate stays 0 when the plan does not use its level. The same values steer the optimisation, the
// comparison of both trees and the percentages in the price entry.
struct Discounts
{
    float containerPLZ = 0;
    float containerLR = 0;
    float palletLR = 0;
    float palletLZ = 0;
};

// What the list's presorting needs of the configuration.
struct Plan
{
    // Points into the shared container configuration and is not owned.
    DialogPostBehaelter const* container = nullptr;
    bool containerLR = false;
    bool containerPLZ = false;
    bool pallets = false;
    bool palletLR = false;
    bool palletLZ = false;
    // Limits in pieces. `containerLimits` ends the run unless this one is at least 1.
    int maxPerContainer = 0;
    int minFill = 0;
    // Either `minFill` or 1, depending on the size of the list.
    int minLR = 0;
    // Stays 0 when no pallets are built.
    int minPallet = 0;
};

// `[[noreturn]]` holds only because `SysLog.Exit` ends the process; callers go on without a return
// after it.
[[noreturn]] void endRun(int code, const StringC& text, const StringC& a1 = StringC(),
                         const StringC& a2 = StringC(), const StringC& a3 = StringC())
{
    SysLog.Exit(code, text, a1, a2, a3, StringC());
}

// Ends the run and names the setting and the value that rule out production. The stream prints a
// whole number without decimals, so a capacity of 0 appears as "0".
[[noreturn]] void notPossible(const char16_t* setting, double value)
{
    std::ostringstream text;
    text << value;
    SysLog.Exit(
        kConfigurationExitCode,
        StringC(
            u"DPDV-Fehler: Die Behaelter- und Palettenfertigung ist mit dem Wert %1% = %2% nicht moeglich"),
        StringC(setting), StringC(text.str()), StringC(), StringC());
}

// An empty list of levels gives false, which switches the level off.
bool names(ListT<StringC> const& levels, const char16_t* level)
{
    for (int i = 0; i < levels.count(); ++i)
        if (levels[i] == level)
            return true;
    return false;
}

// Looks up the rate for one kind of unit ("BEHAELTER" or "PALETTE") and one level. The quantity
// decides the rate, so the callers pass the total including top-up pieces, not the bare document
// count.
float discount(Family const& family, const char16_t* kind, const char16_t* level, int quantity)
{
    return static_cast<float>(
        family.discounts.getErmaessigung(StringC(kind), StringC(level), quantity).toLongDouble());
}

// Cuts off the fraction, so 12.9 pieces become 12. Converting a double beyond the int range is
// undefined in C++, and a tiny piece weight can produce such a quotient, so large values stop at
// the highest int.
int truncatedLimit(double value)
{
    return value >= 2147483647.0 ? 2147483647 : static_cast<int>(value);
}

// Turns lengths and weights into piece counts. With a usable length of 400, a thickness of 2, a
// piece of 20 g, a net maximum of 10 kg and a net minimum of 3 kg, length allows 200 pieces and
// weight 500, so the maximum is 200. Half the length is 100 pieces and the net minimum 150, so the
// minimum fill is 100.
void containerLimits(dp_SendungsVersandListe const& list, Plan& plan)
{
    DialogPostBehaelter const& c = *plan.container;
    double const n = c.Nutzlaenge;
    double const t = list.Dicke;
    double const w = list.Gewicht;
    // The net maximum is mandatory, even when the length is usable. The length only decides which
    // message is shown, with the same threshold of 10 as the calculation below.
    if (c.HoechstNettoGewicht < 0.01) {
        if (n < 10)
            endRun(kConfigurationExitCode,
                   StringC(u"DPDV-Fehler: Zur Behaelterfertigung wird die Nutzlaenge oder das "
                           u"Hoechstnettogewicht in der dpdv.ini benoetigt."));
        endRun(kConfigurationExitCode,
               StringC(u"DPDV-Fehler: Zur Behaelterfertigung wird das Hoechstnettogewicht in "
                       u"der dpdv.ini bzw. Gewichtsangabe der Sendung benoetigt."));
    }
    // Must come before the divisions by the weight, both here and in `palletLimits`, which runs
    // later and does not check it again.
    if (w <= 0)
        notPossible(u"GEWICHT", w);
    double const byWeight = 1000.0 * c.HoechstNettoGewicht / w;
    // The length can limit a container only when the thickness is known too. Both minimum rules
    // are alternatives: half the length or the net minimum is enough, hence the smaller of the
    // two.
    if (n >= 10 && t >= 0.00001) {
        plan.maxPerContainer = truncatedLimit(std::min(n / t, byWeight));
        plan.minFill = truncatedLimit(std::min(0.5 * n / t, 1000.0 * c.MindestNettoGewicht / w));
    } else {
        // Here only the weight limits the maximum. Half the length still sets the minimum if there
        // is a thickness; otherwise the minimum is 0.
        plan.maxPerContainer = truncatedLimit(byWeight);
        plan.minFill = t >= 0.00001 ? truncatedLimit(0.5 * n / t) : 0;
    }
    // A limit below one piece means that not even a single document fits into the container.
    if (plan.maxPerContainer < 1)
        notPossible(u"HOECHSTNETTOGEWICHT", c.HoechstNettoGewicht);
    // From `KeineMindestmengeAb` documents on, one piece is enough for an LR container. With a
    // threshold of 5000, a list of 4999 still needs `minFill`, one of 5000 does not. Top-up pieces
    // do not count here.
    plan.minLR = list.count() < c.KeineMindestmengeAb ? plan.minFill : 1;
}

// Needs the container type and `maxPerContainer` from `containerLimits`, and a weight above 0. The
// weight classes include their upper bounds: 8 g uses the first minimum, 50 g the second. A
// minimum of 200 kg and pieces of 40 g give 5000 pieces per pallet.
void palletLimits(dp_SendungsVersandListe const& list, Plan& plan)
{
    DialogPostPalette const& p = PostageState.GlDialogPostContainer.Palette;
    double const w = list.Gewicht;
    double const minimumNet = w <= 8    ? p.MindestNettoGewichtInfoCard
                              : w <= 50 ? p.MindestNettoGewichtStandardKompakt
                                        : p.MindestNettoGewichtMaxiGross;
    plan.minPallet = truncatedLimit(1000.0 * minimumNet / w);
    // The capacity and the number per layer are only checked here and not stored in the plan;
    // `verteilen` receives the pallet configuration itself.
    int const capacity = plan.container->Hoehe < 156 ? p.MaximalAnzahlBehaelter1 : p.MaximalAnzahlBehaelter2;
    if (capacity < 1)
        notPossible(plan.container->Hoehe < 156 ? u"MAXIMALANZAHLBEHAELTER1" : u"MAXIMALANZAHLBEHAELTER2",
                    capacity);
    if (p.AnzahlBehaelter12ProLage < 1)
        notPossible(u"ANZAHLBEHAELTER12PROLAGE", p.AnzahlBehaelter12ProLage);
    // One full container must fit within what the pallet's gross limit leaves after its own
    // weight. 200 pieces of 40 g are 8000 g; a limit of 700 kg and a pallet of 25 kg leave 675000
    // g.
    if (plan.maxPerContainer * w > (p.HoechstBruttoGewicht - p.Gewicht) * 1000.0)
        notPossible(u"HOECHSTBRUTTOGEWICHT", p.HoechstBruttoGewicht);
}

// Runs for both quantities with the same plan. A container level that has no discount at the
// current quantity therefore stays at 0 for the next quantity as well, even if a rate exists
// there.
Discounts containerDiscounts(Family const& family, Plan const& plan, int quantity)
{
    Discounts d;
    if (plan.containerLR)
        d.containerLR = discount(family, u"BEHAELTER", u"LR", quantity);
    if (plan.containerPLZ)
        d.containerPLZ = discount(family, u"BEHAELTER", u"PLZ", quantity);
    if (plan.palletLR)
        d.palletLR = discount(family, u"PALETTE", u"LR", quantity);
    if (plan.palletLZ)
        d.palletLZ = discount(family, u"PALETTE", u"LZ", quantity);
    return d;
}

// Sorts each document into the tree by the container levels in use. It has to be complete before
// the tree is copied or optimised.
void group(SendungenSortierung& tree, dp_SendungsVersandListe const& list, Plan const& plan)
{
    for (int i = 0; i < list.count(); ++i)
        tree.setLZ(list[i], plan.containerLR, plan.containerPLZ);
}

// The order matters: containers are settled first, pallets are then built from them, and
// `verteilen` comes last to apply the piece limit per container. The discounts go in with the
// finer level first, PLZ before LR and LZ before LR. All of them are floats, so the compiler would
// not notice a swap.
void optimise(SendungenSortierung& tree, dp_SendungsVersandListe const& list, Plan const& plan,
              Discounts const& d)
{
    tree.optimizeBehaelter(plan.minFill, plan.minLR, d.containerPLZ, d.containerLR);
    if (plan.pallets)
        tree.optimizePalette(plan.minPallet, d.palletLZ, d.palletLR);
    tree.verteilen(static_cast<float>(list.Gewicht), *plan.container,
                   PostageState.GlDialogPostContainer.Palette, plan.maxPerContainer, plan.minPallet);
}

// Writes the documents of the tree in container order; the shipment numbers go into the list's
// references (matched by document position) and the last plan id is returned.
class Writer
{
  public:
    // Builds the way back from a document position to its index in the list, before writing
    // replaces the positions. Positions 4, 0 and 2 give five entries: 1, -1, 2, -1, 0. Negative
    // positions are left out, an empty list gives an empty table, and of duplicate positions the
    // last index stays.
    Writer(dp_SendungsVersandListe& list, PresortingOutputI& output) : list_(list), output_(output)
    {
        int highest = -1;
        for (int k = 0; k < list.count(); ++k)
            highest = std::max(highest, list[k].Position);
        atPosition_.assign(static_cast<std::size_t>(highest + 1), -1);
        for (int k = 0; k < list.count(); ++k)
            if (list[k].Position >= 0)
                atPosition_[static_cast<std::size_t>(list[k].Position)] = k;
    }

    // `firstOnPallet` is passed on for each document of the pallet's first container, whereas the
    // last-on-pallet flag is set just for the final document of the last one. In a container with
    // a single document, the first and last flags are both true.
    void container(SendungenSortierung& c, const StringC& palletCode, bool firstOnPallet, bool lastOfPallet)
    {
        int const n = c.Sendungen.count();
        for (int i = 0; i < n; ++i) {
            dp_SendungsVerweis& ref = c.Sendungen[i];
            int const number = output_.LoadAndProcessDocument(
                ref.Position, shipmentType_, list_.UniqueProcessName, firstOnPallet,
                lastOfPallet && i == n - 1, i == 0, i == n - 1, StringC(), c.ID, palletCode, c.Einteilung,
                planId, list_.Zusatztext);
            // The lookup needs the old document position, so it has to happen before
            // `ref.Position` receives the shipment number. The tree keeps that number too, because
            // `fillPacking` later reads its ranges from there.
            if (ref.Position >= 0 && static_cast<std::size_t>(ref.Position) < atPosition_.size() &&
                atPosition_[static_cast<std::size_t>(ref.Position)] >= 0)
                list_[atPosition_[static_cast<std::size_t>(ref.Position)]].Position = number;
            ref.Position = number;
        }
    }

    // Each call may overwrite it; the caller uses the final value to find the shipment plan.
    StringC planId;

  private:
    dp_SendungsVersandListe& list_;
    PresortingOutputI& output_;
    std::vector<int> atPosition_; // document position to reference index, -1 for none
    StringC const shipmentType_{u"DIALOGPOST"};
};

// Containers directly under the root are written without a pallet code. Containers on a pallet get
// the pallet's `Einteilung` as their code.
void writeTree(SendungenSortierung& tree, Writer& writer, Family const& family)
{
    for (int i = 0; i < tree.Kinder.count(); ++i) {
        SendungenSortierung& unit = tree.Kinder[i];
        if (SendungenSortierung::istBehaelter(unit.Typ)) {
            writer.container(unit, StringC(), false, false);
        } else if (SendungenSortierung::istPalette(unit.Typ)) {
            // The ends of the pallet must be known before its first container is written, so a
            // separate pass finds them. Children that are not containers are skipped: with
            // containers at 0 and 2 only, the ends are 0 and 2.
            int first = -1;
            int last = -1;
            for (int k = 0; k < unit.Kinder.count(); ++k)
                if (SendungenSortierung::istBehaelter(unit.Kinder[k].Typ)) {
                    first = first < 0 ? k : first;
                    last = k;
                }
            for (int k = 0; k < unit.Kinder.count(); ++k)
                if (SendungenSortierung::istBehaelter(unit.Kinder[k].Typ))
                    writer.container(unit.Kinder[k], unit.Einteilung, k == first, k == last);
        } else {
            endRun(
                kLeftOverExitCode,
                StringC(u"DPDV-Fehler: Bei der %1% sind unerwartet Sendungen, Behaelter oder Paletten uebrig "
                        u"geblieben"),
                StringC(family.optimisation));
        }
    }
}

// Searches on after a match, so the last plan with this id wins and the statement always belongs
// to the returned plan. Without a match the result is null and `statementOfPlan` keeps its value.
// The pointers refer to elements of the global list and are not owned.
Versandplan* findPlan(int id, Entgeltabrechnung*& statementOfPlan)
{
    Versandplan* found = nullptr;
    for (int s = 0; s < GlEntgeltabrechnungen.count(); ++s) {
        Entgeltabrechnung& statement = GlEntgeltabrechnungen[s];
        for (int p = 0; p < statement.Versandplaene.count(); ++p)
            if (statement.Versandplaene[p].VersandplanID == id) {
                found = &statement.Versandplaene[p];
                statementOfPlan = &statement;
            }
    }
    return found;
}

// Can only run after writing, since the output decides which plan the documents belong to. A code
// of 0 counts as not configured, and levels not in use are not checked.
void checkCodes(Versandplan const& plan, Plan const& levels, Family const& family)
{
    struct Check
    {
        bool inUse;
        int code;
        const char16_t* name;
        const char16_t* productWord;
    };
    const Check checks[] = {
        {levels.containerLR, plan.VorsortBehaelterLRCode, u"VorSortBehaelterLRCode", u"-Produkt "},
        {levels.containerPLZ, plan.VorsortBehaelterPLZCode, u"VorSortBehaelterPLZCode", u"-Produkte "},
        {levels.palletLR, plan.VorsortPaletteLRCode, u"VorSortPaletteLRCode", u"-Produkte "},
        {levels.palletLZ, plan.VorsortPaletteLZCode, u"VP.IPVorSortPaletteLZCode", u"-Produkte "},
    };
    for (Check const& check : checks)
        if (check.inUse && check.code == 0)
            endRun(kPlanExitCode,
                   StringC(u"DPDV-Fehler: Die %1% benoetigt den ") + check.name + u" in dem %2%" +
                       check.productWord + u"%3%",
                   StringC(family.optimisation), StringC(family.product), plan.Produkt);
}

// Copies a unit and, for a pallet, its children recursively. Whatever is not a pallet is recorded
// as a container. `Genauigkeit` is the number of characters in `Einteilung`, so "12" gives 2.
void fillPacking(Paketierung& node, SendungenSortierung const& unit)
{
    node.Art = SendungenSortierung::istPalette(unit.Typ) ? Paketierung::kPalette : Paketierung::kBehaelter;
    node.Genauigkeit = unit.Einteilung.length();
    node.Einteilung = unit.Einteilung;
    node.Gewicht = unit.Gewicht;
    node.ID = unit.ID;
    if (node.Art == Paketierung::kPalette) {
        node.Hoehe = unit.Hoehe;
        node.IstStapelbar = unit.IstStapelbar;
        for (int k = 0; k < unit.Kinder.count(); ++k)
            fillPacking(node.Kinder.AddNew(), unit.Kinder[k]);
        return;
    }
    node.Von = 0;
    node.Bis = 0;
    // By now the positions hold shipment numbers, so this must follow `writeTree`. A container
    // whose documents received 101 to 150 gets these two ends; an empty one keeps 0 and 0.
    if (unit.Sendungen.count() > 0) {
        node.Von = unit.Sendungen[0].Position;
        node.Bis = unit.Sendungen[unit.Sendungen.count() - 1].Position;
    }
}

void recordPacking(Versandplan& plan, SendungenSortierung const& tree)
{
    // The cast gives null both for a plan without packing and for packing of another type; in
    // either case a new tree owned by the plan takes its place. An existing tree is kept and
    // extended, so recording the same units twice would duplicate them.
    auto* root = dynamic_cast<Paketierung*>(plan.Paketierung.get());
    if (root == nullptr) {
        plan.Paketierung.reset(NewPaketierungsBaum());
        root = dynamic_cast<Paketierung*>(plan.Paketierung.get());
    }
    for (int i = 0; i < tree.Kinder.count(); ++i)
        fillPacking(root->Kinder.AddNew(), tree.Kinder[i]);
}

// Keeps the list order and leaves the pallet and container data empty. Top-up pieces are added to
// the list first, and as in `Writer`, each position is replaced by the shipment number. The plan
// id is only taken because the interface returns one.
void writeWithoutContainers(dp_SendungsVersandListe& list, PresortingOutputI& output)
{
    if (list.Aufzahlung > 0)
        list.aufzahlen();
    StringC planId;
    for (int i = 0; i < list.count(); ++i)
        list[i].Position = output.LoadAndProcessDocument(
            list[i].Position, StringC(u"DIALOGPOST"), list.UniqueProcessName, false, false, false, false,
            StringC(), StringC(), StringC(), StringC(), planId, list.Zusatztext);
}

void behaelterUndPalettenFertigung(dp_SendungsVersandListe& list, PresortingOutputI& output, Family family)
{
    InfoPostConfig& settings = family.settings;
    // Changes the shared configuration, so later lists of this family find pallets switched off
    // and the message is not repeated.
    if (settings.PalettenFertigung == InfoPostConfig::kPalletsAlways && !settings.BehaelterFertigung) {
        settings.PalettenFertigung = InfoPostConfig::kPalletsNever;
        SysLog.Error(
            4,
            StringC(u"DialogPost Palettenfertigung wurde ausgeschaltet, da ohne Behaelterfertigung kein "
                    u"Bruttogewicht der Palette berechnet werden kann."),
            StringC(), StringC(), StringC(), StringC());
    }
    if (!settings.BehaelterFertigung) {
        writeWithoutContainers(list, output);
        return;
    }

    int const documents = list.count();
    // Pieces already topped up count towards the discount quantity. 4800 documents and 100 top-up
    // pieces are looked up as 4900.
    int const total = documents + list.Aufzahlung;
    int const next = family.discounts.getNaechsteAufzahlmenge(total);
    DialogPostContainer const& units = PostageState.GlDialogPostContainer;
    Plan plan;
    // A piece of exactly 50 g still uses the first container type.
    plan.container = list.Gewicht <= 50 ? &units.Behaelter1 : &units.Behaelter2;
    plan.containerLR = names(plan.container->VorsortierungFuer, u"LR") &&
                       discount(family, u"BEHAELTER", u"LR", total) >= kNoDiscount;
    // Postcode containers need more than 50 g and so occur only with the second container type.
    plan.containerPLZ = names(plan.container->VorsortierungFuer, u"PLZ") && list.Gewicht > 50 &&
                        discount(family, u"BEHAELTER", u"PLZ", total) >= kNoDiscount;
    containerLimits(list, plan);
    // Counts the documents without top-up pieces, and the limit itself is not enough: 10000 pieces
    // of 50 g are exactly 500000 g and give no pallets, 10001 pieces do.
    plan.pallets = settings.PalettenFertigung == InfoPostConfig::kPalletsAlways ||
                   (settings.PalettenFertigung == InfoPostConfig::kPalletsFrom500Kg &&
                    documents * list.Gewicht > kAb500Grams);
    // Pallet levels follow the configuration alone; unlike the container levels, they stay in use
    // with a discount of 0.
    if (plan.pallets) {
        plan.palletLR = names(units.Palette.VorsortierungFuer, u"LR");
        plan.palletLZ = names(units.Palette.VorsortierungFuer, u"LZ");
        palletLimits(list, plan);
    }

    Discounts const current = containerDiscounts(family, plan, total);
    Discounts const atNext = containerDiscounts(family, plan, next);
    SendungenSortierung treeA;
    group(treeA, list, plan);
    // Without topping up, or without a next quantity, the tree of the next quantity cannot win.
    bool const weighTopUp = settings.AufzahlenMoeglich && next > total;
    // Postcode groups too small for a container go alike in both trees when both quantities have a
    // postcode discount or neither has: gone before the copy, they are neither copied nor dissolved
    // twice.
    if (SendungenSortierung::hatRabatt(current.containerPLZ) ==
        SendungenSortierung::hatRabatt(atNext.containerPLZ))
        treeA.loeseKleinePostleitzahlenAuf(plan.minFill, current.containerPLZ);
    // The copy must be made before `optimise` changes the first tree. When topping up is not
    // weighed, this tree stays empty and is never chosen.
    SendungenSortierung treeB;
    if (weighTopUp)
        treeB = treeA;
    optimise(treeA, list, plan, current);
    bool topUp = false;
    if (weighTopUp) {
        optimise(treeB, list, plan, atNext);
        // Both values count top-up pieces from the bare document count, but the cost covers only
        // the additional ones. With 4800 documents, 100 pieces already topped up and a next
        // quantity of 5000, the second tree is valued with 200 pieces and charged for 100. At 0.30
        // each it must gain more than 30; a tie keeps the first tree.
        DecimalFloat const valueA = treeA.getRabatt(list.Entgelt, current.containerLR, current.containerPLZ,
                                                    current.palletLR, current.palletLZ, list.Aufzahlung);
        DecimalFloat const valueB = treeB.getRabatt(list.Entgelt, atNext.containerLR, atNext.containerPLZ,
                                                    atNext.palletLR, atNext.palletLZ, next - documents);
        DecimalFloat const topUpCost = DecimalFloat(static_cast<long double>(next - total)) * list.Entgelt;
        topUp = valueB - valueA > topUpCost;
    }
    SendungenSortierung& chosen = topUp ? treeB : treeA;
    Discounts const& rates = topUp ? atNext : current;
    // Replaces the old count instead of adding to it, since the difference already contains the
    // earlier top-up pieces.
    if (topUp)
        list.Aufzahlung = next - documents;

    // Has to be created while the list still holds document positions.
    Writer writer(list, output);
    writeTree(chosen, writer, family);

    Entgeltabrechnung* statement = nullptr;
    Versandplan* shipmentPlan = findPlan(writer.planId.to_int(), statement);
    if (shipmentPlan == nullptr)
        endRun(kPlanExitCode, StringC(u"DPDV-Fehler: Die %1% konnte den aktuellen Versandplan nicht finden"),
               StringC(family.optimisation));
    // A negative count is recorded as 0.
    shipmentPlan->Aufzahlung = std::max(0, list.Aufzahlung);
    checkCodes(*shipmentPlan, plan, family);
    // A found plan guarantees a statement, so the pointer is valid here. The rates belong to the
    // chosen tree and go into the first price entry only.
    if (statement->Preise.count() > 0) {
        AbrechnungsPreis& price = statement->Preise[0];
        price.ProzentVorsortBehaelterPLZ = rates.containerPLZ;
        price.ProzentVorsortBehaelterLR = rates.containerLR;
        price.ProzentVorsortPaletteLR = rates.palletLR;
        price.ProzentVorsortPaletteLZ = rates.palletLZ;
    }
    recordPacking(*shipmentPlan, chosen);
}

} // namespace

// Differs from the DialogPost entry point only in configuration, discounts and message names.
// Container and pallet dimensions come from the same shared settings, and documents are written
// with the shipment type "DIALOGPOST" here too.
void InfoPostBehaelterUndPalettenFertigung(dp_SendungsVersandListe& list, PresortingOutputI& output)
{
    behaelterUndPalettenFertigung(list, output,
                                  Family{PostageState.GlInfoPostConfig,
                                         PostageState.GlInfoPostEntgeltermaessigung, u"Infopostoptmierung",
                                         u"InfoPost"});
}

// Its own configuration object means that switching off pallets here does not affect InfoPost
// lists.
void DialogPostBehaelterUndPalettenFertigung(dp_SendungsVersandListe& list, PresortingOutputI& output)
{
    behaelterUndPalettenFertigung(list, output,
                                  Family{PostageState.GlDialogPostConfig,
                                         PostageState.GlDialogPostEntgeltermaessigung,
                                         u"Dialogpostoptmierung", u"DialogPost"});
}
