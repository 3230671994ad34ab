// Re-consolidating statements: their plans are bundled and distributed over the consolidators anew
// by the consolidator optimisation of the current configuration; statements move to the chosen
// consolidator and inducer (an inducer change is announced to the operator by a change order), and
// the consolidations are rebuilt. External consolidators get a sender list but no stored
// consolidation.
#include <set>
#include <vector>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "postage/CalcPostage.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/GebindeSendungsmengenC.h"
#include "postage/KonsolProduktionenC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/KonsolidierungSteps.h"
#include "postage/Mandanten.h"
#include "postage/OrderFiles.h"
#include "postage/PostageValues.h"
#include "postage/Produkt.h"
#include "postage/StatementResults.h"

namespace {

using konsolidierung::WorkingList;

// Where a bundle of a production's quantity lives: the productions name bundles by one running
// index over all bundle products.
struct BundleIndex
{
    // Entry p is the running index of product p's first bundle. ReKonsolidieren fills it in the
    // order of the groups, so p is also the position in `groups`. Products with 3, 0 and 2 bundles
    // give 0, 3, 3.
    std::vector<int> firstOfProduct;

    // The product and the position in it of the running index; product -1 when out of range.
    std::pair<int, int> locate(int running) const
    {
        // Searching from the back passes over products without bundles: with 0, 3, 3 the index 3
        // gives product 2, position 0. The last product has no upper bound here, so index 9 gives
        // {2, 6}; the caller has to check the position against the bundle count.
        for (int p = static_cast<int>(firstOfProduct.size()) - 1; p >= 0; --p)
            if (running >= firstOfProduct[static_cast<size_t>(p)])
                return {p, running - firstOfProduct[static_cast<size_t>(p)]};
        // Reached when the table is empty or the index is negative, as the first entry is 0.
        return {-1, -1};
    }
};

[[noreturn]] void orderFileFailed(const StringC& path)
{
    postage::endRun(konsolidierung::kOrderFileExitCode,
                    StringC(u"Fehler beim Erstellen des EDI-XML-Files fuer die DP-DV-Freimachung '%1%'"),
                    path);
}

// Tells the operator that the statement's inducer changed. The file is staged like every order
// file: it takes its name only once the store that records the move has been written.
void writeChangeOrder(Entgeltabrechnung& statement, Entgeltabrechnungen& statements)
{
    // Set before the early return, so the move is marked for storing even when no order results
    // from it.
    statements.Geaendert = true;
    const StringC id = statement.BildeXMLKennzeichen();
    const StringC xml = statement.XML_Datenaustausch(StringC(u"AENDERN"), StringC());
    // Without order text nothing is staged, neither the link file nor the XML; the move itself
    // stands.
    if (!xml.is_used())
        return;
    const StringC path = GlOutputInterface.outputPath + id + u".xml";
    // The link file carries the full path of the XML file, and both names come from the same id,
    // so they have to change together.
    if (dpdvVolumeFiles()) {
        const StringC linkPath = GlOutputInterface.outputPath + id + u".vol";
        if (!GlOrderFiles.stageLinkFile(linkPath, GetFullFileName(path), StringC(u"DPDVFREI"), id + u".vol"))
            orderFileFailed(linkPath);
    }
    BytestringC bytes;
    bytes.encodeUTF8Replacing(xml, false);
    if (!GlOrderFiles.stage(path, bytes, id + u".xml", StringC(u"application/xml")))
        orderFileFailed(path);
}

// Moves the statement to the chosen consolidator and inducer.
void moveStatement(Entgeltabrechnung& statement, Entgeltabrechnungen& statements,
                   const KonsolidiererC& consolidator, const EinliefererVerweis& reference,
                   const DPDVEinliefererC& inducer)
{
    // Id and number change as a pair. A statement already with this consolidator keeps its number
    // and does not mark the set as changed.
    if (statement.Konsolidierer != consolidator.KonsolidiererID) {
        statement.Konsolidierer = consolidator.KonsolidiererID;
        statement.KonsolidiererNr = reference.KonsolidiererNr;
        statements.Geaendert = true;
    }
    // Checked for every statement passed in, even one that would stay where it is, and before the
    // inducer changes, so that no change order is staged for a collected statement.
    if (statement.SammelNr > 0)
        postage::endRun(
            konsolidierung::kCollectedStatementExitCode,
            StringC(u"Die Funktion Stornieren einer Konsolidierung ist noch nicht implementiert"));
    // The new inducer and production site must be in the statement before the change order is
    // built from it. A statement with several plans comes here once per plan; after the first the
    // inducer matches, so the order is not repeated.
    if (statement.Einlieferer != reference.Einlieferer) {
        statement.Einlieferer = reference.Einlieferer;
        statement.ProduktionsstaetteDPAG = inducer.ProduktionsstaetteDPAG;
        writeChangeOrder(statement, statements);
    }
}

// The bundle product of the production's product, by name; -1 (logged once per product) when none.
int groupOfProduction(const GebindeSendungsmengenC& groups, const KonsolProduktionC& production,
                      std::set<std::u16string>& reported)
{
    const StringC name = production.PostProdukt != nullptr ? production.PostProdukt->Name : StringC();
    for (int g = 0; g < groups.count(); ++g)
        if (groups[g].ProduktName == name)
            return g;
    // The insert succeeds only the first time a name is seen, which limits the log to one entry
    // per product name.
    if (reported.insert(std::u16string(name.view())).second)
        SysLog.Error(
            StringC(u"DPDV-Fehler: Fuer das Produkt '%1%' wurde keine Produktgruppe der Konsolidierung "
                    u"gefunden"),
            name, StringC(), StringC(), StringC());
    return -1;
}

// What one ReKonsolidieren call shares with consolidateQuantity. `statements` and `groups` are
// references, and `bundles` is valid only while the groups keep their order and bundle counts.
struct Call
{
    Entgeltabrechnungen& statements;
    GebindeSendungsmengenC& groups;
    BundleIndex bundles;
    StringC now;
    // Starts as the caller's wish and can only be switched off: one chosen consolidator without
    // AMAnmeldung turns the order XML off for all consolidations of the call.
    bool orderXml = true;
    WorkingList consolidations{4};
    WorkingList frei{4};
};

// Applies the optimiser's result to one quantity: its first reference names consolidator, inducer
// and contract type. The caller must make sure that there is at least one reference.
void consolidateQuantity(Call& call, const KonsolSendungsmengeC& quantity)
{
    using namespace konsolidierung;
    const KonsolidiererReferenzC& choice = quantity.Referenzen[0];
    // Anything other than BZE is treated as BZA.
    const StringC vertragstyp(choice.VertragsTyp == BZE ? u"BZE" : u"BZA");
    const KonsolidiererC& consolidator = *choice.Konsolidierer;
    const EinliefererVerweis& reference = *choice.Einlieferer;
    if (!consolidator.AMAnmeldung)
        call.orderXml = false;
    const DPDVEinliefererC& inducer = inducerOf(reference.Einlieferer);
    for (int e = 0; e < quantity.Sendungen.count(); ++e) {
        const auto [product, position] = call.bundles.locate(quantity.Sendungen[e].Sendung);
        // The second test covers what `locate` leaves open, a position past the last product's
        // bundles. Such entries are skipped without a log entry.
        if (product < 0 || position >= call.groups[product].Gebinde.count())
            continue;
        GebindeSoftFileIDC& bundle = call.groups[product].Gebinde[position];
        for (int p = 0; p < bundle.Paare.count(); ++p) {
            Entgeltabrechnung& statement = *bundle.Paare[p].Abrechnung;
            const Versandplan& plan = *bundle.Paare[p].Plan;
            // Comes before the consolidation is looked up, so that findOrOpen sees the statement
            // with its new consolidator and inducer.
            moveStatement(statement, call.statements, consolidator, reference, inducer);
            const MandantC& mandant = mandantOf(statement);
            if (!consolidator.AMAnmeldung)
                call.orderXml = false;
            // External consolidators get the fixed type FREI and no payer. The statement's status
            // stays as it is, and plans without reduction product code are accepted because
            // nothing is ordered.
            if (consolidator.Extern) {
                Konsolidierung& consolidation = findOrOpen(call.frei, statement, consolidator, inducer,
                                                           call.now, StringC(u"FREI"), StringC(), StringC());
                addPlan(consolidation, statement, plan, mandant, GebindeSoftFileIDC::kOhneSoftFileID, false);
                continue;
            }
            Konsolidierung& consolidation =
                findOrOpen(call.consolidations, statement, consolidator, inducer, call.now, vertragstyp,
                           payerOf(consolidator, mandant), StringC());
            statement.StatusKonsolidierung = Entgeltabrechnung::ANGEMELDET;
            call.statements.Geaendert = true;
            addPlan(consolidation, statement, plan, mandant, GebindeSoftFileIDC::kOhneSoftFileID);
        }
    }
}

} // namespace

// Works in phases that must keep their order: collect the plans of the selected statements, form
// productions, optimise and move, then number, report and hand over. An empty `consolidators` or
// `eaids` does not restrict the selection.
void KonsolidierungenC::ReKonsolidieren(Entgeltabrechnungen& statements, const StringC& consolidators,
                                        const StringC& eaids, bool orderXml, bool reports,
                                        dp_dvEntgeltAbrechnungenProtokolle& out)
{
    using namespace konsolidierung;
    const ListT<StringC> ids = statementIDs(eaids);
    GebindeSendungsmengenC groups;
    Call call{statements, groups, {}, EventLogC::currentTime().getISO(true, true, false, true), orderXml};
    for (int s = 0; s < statements.count(); ++s) {
        Entgeltabrechnung& statement = statements[s];
        if (statement.Inland == 0 || statement.InfoPost != 0)
            continue;
        // Tests the consolidator the statement has before this call moves it.
        if (consolidators.is_used() && !consolidators.contains(statement.Konsolidierer))
            continue;
        // A text of separators alone, such as ",;", yields no ids and so selects as if it were
        // empty.
        if (ids.count() > 0 && !listed(ids, statement.EAID))
            continue;
        for (int p = 0; p < statement.Versandplaene.count(); ++p)
            groups.FindOrCreate(statement, statement.Versandplaene[p]);
    }

    KonsolProduktionenC productions;
    int running = 0;
    for (int g = 0; g < groups.count(); ++g) {
        // Table and productions must get the same offset, or `locate` would lead to the wrong
        // bundles. With 3 and 2 bundles the offsets are 0 and 3.
        call.bundles.firstOfProduct.push_back(running);
        productions.FindOrCreate(groups[g], running);
        running += groups[g].Gebinde.count();
    }
    // Quantities of different mandants may share a consolidation.
    for (int p = 0; p < productions.count(); ++p)
        for (int q = 0; q < productions[p].Sendungsmengen.count(); ++q)
            productions[p].Sendungsmengen[q].Mandant = nullptr;

    std::set<std::u16string> reported;
    for (int p = 0; p < productions.count(); ++p) {
        KonsolProduktionC& production = productions[p];
        ListT<int> assignment;
        production.Optimieren(assignment, 0);
        if (groupOfProduction(groups, production, reported) < 0)
            continue;
        // Statements of a quantity without references stay with their present consolidator.
        for (int q = 0; q < production.Sendungsmengen.count(); ++q)
            if (production.Sendungsmengen[q].Referenzen.count() > 0)
                consolidateQuantity(call, production.Sendungsmengen[q]);
    }

    // Must wait until every quantity is done: a later one may still add plans to a consolidation
    // or switch the order XML off.
    for (int i = 0; i < call.consolidations.count(); ++i)
        finish(*this, call.consolidations[i], out, call.orderXml, reports);
    for (int i = 0; i < call.frei.count(); ++i)
        finish(*this, call.frei[i], out, false, reports);
    // Only the numbered consolidations go to the set; those in `frei` end with the call once they
    // are reported.
    handOver(*this, call.consolidations);
}
