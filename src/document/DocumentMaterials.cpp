// The letter's make-up from its composed pages: envelope, sheets and insertions, with the exchanges
// a MATERIALEXCHANGESET asks for.
#include <vector>

#include "config/MaterialExchangeSetC.h"
#include "core/EventLogC.h"
#include "document/DocPage.h"
#include "document/Document.h"
#include "document/OutSelection.h"

namespace {

// Serves both sides of a match: the kinds an exchange admits and the kind of the piece being
// looked up. The code fills it by position, so the order envelope, sheet, insertion must stay:
// `{false, true, false}` means a sheet.
struct MaterialKinds
{
    bool envelope;
    bool sheet;
    bool insertion;
};

// An exchange's IN side evaluated for one document.
struct ExchangeCondition
{
    StringC materialId; // upper-case
    StringC paperType;
    StringC inTray;
    MaterialKinds kinds{};
};

// Which kinds the entry's MATERIALTYPE admits; no piece at all admits every kind.
MaterialKinds kindsOf(StringC const& types, StringC const& setName)
{
    // The text arrives upper-cased from `conditionOf`, so the words here are compared in upper
    // case only.
    if (types == u"ALL")
        return MaterialKinds{true, true, true};
    ListT<StringC> pieces;
    types.tokenizer(u',', pieces, true);
    // With pieces present every kind starts as false and the loop only adds: "SHEET, ENVELOPE"
    // gives envelope and sheet but not insertion. A list holding nothing but unknown words is
    // warned of and admits no kind, so its exchange never matches.
    MaterialKinds kinds{pieces.count() == 0, pieces.count() == 0, pieces.count() == 0};
    for (int i = 0; i < pieces.count(); ++i) {
        StringC piece = pieces[i];
        piece.trim();
        if (piece == u"ALL")
            kinds = MaterialKinds{true, true, true};
        else if (piece == u"SHEET")
            kinds.sheet = true;
        else if (piece == u"ENVELOPE")
            kinds.envelope = true;
        else if (piece == u"INSERTION")
            kinds.insertion = true;
        else
            SysLog.Warn2(StringC(u"unknown MaterialType '%1%' in MaterialExchangeSet '%2%'"),
                         StringC(u"unbekannter MaterialType '%1%' im MaterialExchangeSet '%2%'"), piece,
                         setName, StringC(), StringC());
    }
    return kinds;
}

ExchangeCondition conditionOf(MaterialExchangeC const& exchange, Document& document, StringC const& setName)
{
    ExchangeCondition condition;
    condition.materialId = exchange.inMaterialId.Get(document);
    // Only the material name and the type words are upper-cased; paper type and tray are compared
    // as the set gives them.
    condition.materialId.to_upper();
    condition.paperType = exchange.inPaperType.Get(document);
    condition.inTray = exchange.inInTray.Get(document);
    StringC types = exchange.inMaterialType.Get(document);
    condition.kinds = kindsOf(types.to_upper(), setName);
    return condition;
}

// "*" fits every value, an empty one included, while an empty condition fits only an empty value.
// This matters for envelopes and insertions, which are looked up without paper type and tray: an
// exchange reaches them only if it leaves both conditions empty or sets them to "*".
bool fitsValue(StringC const& condition, StringC const& value)
{
    return condition == u"*" || condition == value;
}

std::vector<ExchangeCondition> conditionsOf(MaterialExchangeSetC const& set, Document& document)
{
    // Entry i here belongs to `set.exchanges[i]`. No exchange may be skipped, since callers use
    // the index found in one list to read the other.
    std::vector<ExchangeCondition> conditions;
    conditions.reserve(static_cast<size_t>(set.exchanges.count()));
    for (int i = 0; i < set.exchanges.count(); ++i)
        conditions.push_back(conditionOf(set.exchanges[i], document, set.name));
    return conditions;
}

// The first condition of a fitting kind that the material meets; -1 when none does.
int firstMatch(std::vector<ExchangeCondition> const& conditions, StringC const& materialID,
               StringC const& paperType, StringC const& inTray, MaterialKinds kinds)
{
    // The order in the set decides: once an exchange fits, later ones are not looked at, even if
    // the caller finds that the hit gives no new material.
    for (size_t i = 0; i < conditions.size(); ++i) {
        ExchangeCondition const& condition = conditions[i];
        bool const kindFits = (kinds.envelope && condition.kinds.envelope) ||
                              (kinds.sheet && condition.kinds.sheet) ||
                              (kinds.insertion && condition.kinds.insertion);
        if (kindFits && fitsValue(condition.materialId, materialID) &&
            fitsValue(condition.paperType, paperType) && fitsValue(condition.inTray, inTray))
            return static_cast<int>(i);
    }
    return -1;
}

// Exchanges the envelope, the insertions and the pages' paper as the set asks.
// The set's conditions are evaluated once for the document: they depend on the document alone.
void exchangeMaterials(MaterialExchangeSetC& set, Document& document, EnvelopeInfo& info)
{
    std::vector<ExchangeCondition> const conditions = conditionsOf(set, document);
    MaterialC& envelope = info.materials.envelope;
    // An envelope without a material name, or with a `No` other than 1, is not exchanged. After an
    // exchange `No` is set to 1 again, because the envelope was initialised anew.
    if (envelope.MaterialID.is_used() && envelope.No == 1) {
        int hit = firstMatch(conditions, envelope.MaterialID, StringC(), StringC(),
                             MaterialKinds{true, false, false});
        if (hit >= 0 && set.exchanges[hit].outMaterialGiven) {
            envelope.init();
            envelope.set(set.exchanges[hit].outMaterial.Get(document));
            envelope.complete(ENVELOPE);
            envelope.No = 1;
        }
    }
    MaterialsC& insertions = info.materials.insertions;
    for (int i = 0; i < insertions.count(); ++i) {
        MaterialC& insertion = insertions[i];
        if (!insertion.MaterialID.is_used())
            continue;
        int hit = firstMatch(conditions, insertion.MaterialID, StringC(), StringC(),
                             MaterialKinds{false, false, true});
        if (hit < 0 || !set.exchanges[hit].outMaterialGiven)
            continue;
        // The insertion keeps its tray through the exchange: it is copied before `init()` and
        // written back after `set()`, replacing whatever those two leave there.
        StringC const tray = insertion.Tray;
        insertion.init();
        insertion.set(set.exchanges[hit].outMaterial.Get(document));
        insertion.Tray = tray;
        insertion.complete(INSERTION);
    }
    // Pages of every output selection are exchanged, also those with a negative `Channel`, which
    // are left out when the sheets are gathered.
    for (int s = 0; s < document.outSelections.count(); ++s)
        for (int p = 0; p < document.outSelections[s].count(); ++p) {
            DocPage& page = document.outSelections[s][p];
            // The page is matched once, with the values it has before any of them is replaced, so
            // the result of one exchange cannot set off another.
            int hit = firstMatch(conditions, page.Material.MaterialID, page.PaperType, page.Intray,
                                 MaterialKinds{false, true, false});
            if (hit < 0)
                continue;
            // Each output setting stands alone: one that is not given leaves the page's value as
            // it was, and one that is given but evaluates to empty text is still assigned.
            MaterialExchangeC const& exchange = set.exchanges[hit];
            if (exchange.outPaperTypeGiven)
                page.PaperType = exchange.outPaperType.Get(document);
            if (exchange.outInTrayGiven)
                page.Intray = exchange.outInTray.Get(document);
            if (exchange.outOutTrayGiven)
                page.Outtray = exchange.outOutTray.Get(document);
            if (exchange.outFinishingGiven)
                page.Finishing = exchange.outFinishing.Get(document);
            if (exchange.outMaterialGiven) {
                page.Material.init();
                page.Material.set(exchange.outMaterial.Get(document));
            }
            page.Material.complete(SHEET);
            // Designs are added to those the page has, not put in their place: a page with "A" and
            // the exchange designs "B", empty and "C" ends with "A;B;C". The separator is written
            // only between entries.
            for (int d = 0; d < exchange.outDesigns.count(); ++d) {
                StringC const design = exchange.outDesigns[d].Get(document);
                if (!design.is_used())
                    continue;
                if (page.Design.is_used())
                    page.Design += u';';
                page.Design += design;
            }
        }
}

} // namespace

// Returns the index into `set.exchanges`, or -1. The conditions are evaluated anew on each call,
// and several kinds may be asked for at once; one shared kind is enough.
int findInMaterialExchangeSet(MaterialExchangeSetC& set, Document& document, StringC const& materialID,
                              StringC const& paperType, StringC const& inTray, bool envelope, bool sheet,
                              bool insertion)
{
    std::vector<ExchangeCondition> const conditions = conditionsOf(set, document);
    return firstMatch(conditions, materialID, paperType, inTray, MaterialKinds{envelope, sheet, insertion});
}

// The order matters: the exchange changes the pages' materials, and the sheets are then collected
// from those pages. Collected earlier, they would still name the old paper. The result is the
// caller's own `info`.
EnvelopeInfo& Document::buildEnvelopeMaterials(EnvelopeInfo& info)
{
    // Emptied first, so that a repeated call does not add the letter's sheets to those of the call
    // before.
    info.materials.sheets.Flush();
    // A missing set is accepted only under the name "DEFAULT", which then means no exchange; any
    // other name that is not found ends the run.
    int const set = GlMaterialExchangeSets.find(materialExchangeSet);
    if (set >= 0)
        exchangeMaterials(GlMaterialExchangeSets[set], *this, info);
    else if (!(materialExchangeSet == u"DEFAULT"))
        SysLog.Exit2(-312, StringC(u"MaterialExchangeSet '%1%' not found"),
                     StringC(u"Das MaterialExchangeSet-Objekt '%1%' konnte nicht gefunden werden"),
                     materialExchangeSet, StringC(), StringC(), StringC());
    for (int s = 0; s < outSelections.count(); ++s) {
        if (outSelections[s].Channel < 0)
            continue;
        for (int p = 0; p < outSelections[s].count(); ++p) {
            DocPage const& page = outSelections[s][p];
            // A sheet is entered through its front page, so a sheet printed on both sides counts
            // once. Pages that are not printed add no sheet.
            if (page.FrontPage != 0 && page.DoPrint)
                info.materials.sheets.Add(page.Material);
        }
    }
    info.materials.sheets.condenseMaterials();
    info.materials.envelope.complete(ENVELOPE);
    info.materials.envelope.No = 1;
    return info;
}
