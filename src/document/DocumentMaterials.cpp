// The letter's make-up from its composed pages: envelope, sheets and insertions, with the exchanges
// a MATERIALEXCHANGESET asks for.
#include "config/MaterialExchangeSetC.h"
#include "core/EventLogC.h"
#include "document/DocPage.h"
#include "document/Document.h"
#include "document/OutSelection.h"

namespace
{

struct MaterialKinds
{
    bool envelope;
    bool sheet;
    bool insertion;
};

// Whether the entry's MATERIALTYPE admits one of the kinds; no piece at all admits every kind.
bool typeFits(StringC types, MaterialKinds kinds, StringC const& setName)
{
    ListT<StringC> pieces;
    types.tokenizer(u',', pieces, true);
    bool anyPiece = false;
    bool fits = false;
    for (int i = 0; i < pieces.count(); ++i)
    {
        StringC piece = pieces[i];
        piece.trim();
        anyPiece = true;
        if (piece == u"ALL")
            fits = true;
        else if (piece == u"SHEET")
            fits = fits || kinds.sheet;
        else if (piece == u"ENVELOPE")
            fits = fits || kinds.envelope;
        else if (piece == u"INSERTION")
            fits = fits || kinds.insertion;
        else
            SysLog.Warn2(StringC(u"unknown MaterialType '%1%' in MaterialExchangeSet '%2%'"),
                         StringC(u"unbekannter MaterialType '%1%' im MaterialExchangeSet '%2%'"), piece, setName,
                         StringC(), StringC());
    }
    return fits || !anyPiece;
}

bool fitsValue(StringC const& condition, StringC const& value)
{
    return condition == u"*" || condition == value;
}

// Exchanges the envelope, the insertions and the pages' paper as the set asks.
void exchangeMaterials(MaterialExchangeSetC& set, Document& document, EnvelopeInfo& info)
{
    MaterialC& envelope = info.materials.envelope;
    if (envelope.MaterialID.is_used() && envelope.No == 1)
    {
        int hit = findInMaterialExchangeSet(set, document, envelope.MaterialID, StringC(), StringC(), true, false,
                                            false);
        if (hit >= 0 && set.exchanges[hit].outMaterialGiven)
        {
            envelope.init();
            envelope.set(set.exchanges[hit].outMaterial.Get(document));
            envelope.complete(ENVELOPE);
            envelope.No = 1;
        }
    }
    MaterialsC& insertions = info.materials.insertions;
    for (int i = 0; i < insertions.count(); ++i)
    {
        MaterialC& insertion = insertions[i];
        if (!insertion.MaterialID.is_used())
            continue;
        int hit = findInMaterialExchangeSet(set, document, insertion.MaterialID, StringC(), StringC(), false, false,
                                            true);
        if (hit < 0 || !set.exchanges[hit].outMaterialGiven)
            continue;
        StringC const tray = insertion.Tray;
        insertion.init();
        insertion.set(set.exchanges[hit].outMaterial.Get(document));
        insertion.Tray = tray;
        insertion.complete(INSERTION);
    }
    for (int s = 0; s < document.outSelections.count(); ++s)
        for (int p = 0; p < document.outSelections[s].count(); ++p)
        {
            DocPage& page = document.outSelections[s][p];
            int hit = findInMaterialExchangeSet(set, document, page.Material.MaterialID, page.PaperType, page.Intray,
                                                false, true, false);
            if (hit < 0)
                continue;
            MaterialExchangeC const& exchange = set.exchanges[hit];
            if (exchange.outPaperTypeGiven)
                page.PaperType = exchange.outPaperType.Get(document);
            if (exchange.outInTrayGiven)
                page.Intray = exchange.outInTray.Get(document);
            if (exchange.outOutTrayGiven)
                page.Outtray = exchange.outOutTray.Get(document);
            if (exchange.outFinishingGiven)
                page.Finishing = exchange.outFinishing.Get(document);
            if (exchange.outMaterialGiven)
            {
                page.Material.init();
                page.Material.set(exchange.outMaterial.Get(document));
            }
            page.Material.complete(SHEET);
            for (int d = 0; d < exchange.outDesigns.count(); ++d)
            {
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

int findInMaterialExchangeSet(MaterialExchangeSetC& set, Document& document, StringC const& materialID,
                              StringC const& paperType, StringC const& inTray, bool envelope, bool sheet,
                              bool insertion)
{
    for (int i = 0; i < set.exchanges.count(); ++i)
    {
        MaterialExchangeC const& exchange = set.exchanges[i];
        StringC type = exchange.inMaterialType.Get(document);
        if (!typeFits(type.to_upper(), MaterialKinds{envelope, sheet, insertion}, set.name))
            continue;
        StringC id = exchange.inMaterialId.Get(document);
        if (fitsValue(id.to_upper(), materialID) && fitsValue(exchange.inPaperType.Get(document), paperType) &&
            fitsValue(exchange.inInTray.Get(document), inTray))
            return i;
    }
    return -1;
}

EnvelopeInfo& Document::buildEnvelopeMaterials(EnvelopeInfo& info)
{
    info.materials.sheets.Flush();
    int const set = GlMaterialExchangeSets.find(materialExchangeSet);
    if (set >= 0)
        exchangeMaterials(GlMaterialExchangeSets[set], *this, info);
    else if (!(materialExchangeSet == u"DEFAULT"))
        SysLog.Exit2(-312, StringC(u"MaterialExchangeSet '%1%' not found"),
                     StringC(u"Das MaterialExchangeSet-Objekt '%1%' konnte nicht gefunden werden"), materialExchangeSet,
                     StringC(), StringC(), StringC());
    for (int s = 0; s < outSelections.count(); ++s)
    {
        if (outSelections[s].Channel < 0)
            continue;
        for (int p = 0; p < outSelections[s].count(); ++p)
        {
            DocPage const& page = outSelections[s][p];
            if (page.FrontPage != 0 && page.DoPrint)
                info.materials.sheets.Add(page.Material);
        }
    }
    info.materials.sheets.condenseMaterials();
    info.materials.envelope.complete(ENVELOPE);
    info.materials.envelope.No = 1;
    return info;
}
