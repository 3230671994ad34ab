/*
 * Carries out one consolidation action on a comma-separated list of ids and appends the outcome to
 * the caller's results. KonsolidierungsAktion loads the postage configuration if no mandant is
 * known yet, then picks the branch by the action's name. New consolidations are left to the global
 * GlKonsolidierungen; if the results are still empty afterwards, the reports already stored there
 * are handed out instead. The report actions use only stored reports and make no consolidation.
 */
#include "postage/KonsolidierungsAktion.h"

#include "postage/Entgeltabrechnungen.h"
#include "postage/Konsolidierung.h"
#include "postage/Mandanten.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostingReceipt.h"

namespace {

ListT<StringC> commaPieces(const StringC& text)
{
    ListT<StringC> pieces;
    text.tokenizer(u',', pieces, true);
    return pieces;
}

StringC joined(const ListT<StringC>& pieces)
{
    StringC text;
    for (int i = 0; i < pieces.count(); ++i) {
        if (i > 0)
            text += u',';
        text += pieces[i];
    }
    return text;
}

// A stored report, its line feeds given back.
StringC unstored(const StringC& text)
{
    StringC report = text;
    report.replace_all(u'~', u'\n');
    return report;
}

// Compares by KAID, which appendStored writes into EAID; the caller uses this to keep a
// consolidation from being appended twice.
bool holdsResult(const dp_dvEntgeltAbrechnungenProtokolle& results, const StringC& kaid)
{
    for (int i = 0; i < results.count(); ++i)
        if (results[i].EAID == kaid)
            return true;
    return false;
}

// The stored reports of a consolidation; no order XML is made again.
void appendStored(dp_dvEntgeltAbrechnungenProtokolle& results, const Konsolidierung& consolidation)
{
    dp_dvEntgeltAbrechnungProtokolle& result = results.AddNew();
    const StringC kaid = consolidation.GetKAID();
    const StringC category(u"BRIEFPOST");
    result.EAID = kaid;
    result.Kennzeichen = consolidation.BildeKennzeichen();
    result.XMLFaehig = false;
    result.Protokolle.AddAsPointer(new dp_ProtokollC(unstored(consolidation.Protokoll),
                                                     StringC(u"KONSOLIDIERUNGSPROTOKOLL"), kaid, category));
    const StringC annex = unstored(consolidation.Protokoll2);
    // The annex is optional: a consolidation without one gets a single report in its result.
    if (annex.is_used())
        result.Protokolle.AddAsPointer(
            new dp_ProtokollC(annex, StringC(u"KONSOLIDIERUNGSPROTOKOLLANLAGE"), kaid, category));
    result.OK = true;
}

void appendStoredOfStatements(dp_dvEntgeltAbrechnungenProtokolle& results, const StringC& statementIDs)
{
    // Any result counts here, also one the caller passed in; the stored reports only fill in when
    // the list is still empty.
    if (results.count() > 0)
        return;
    const int index = GlKonsolidierungen.findUeberEAIDs(statementIDs);
    if (index >= 0)
        appendStored(results, GlKonsolidierungen[index]);
}

} // namespace

KonsolidierungsAuswahl teileKonsolidierungsIDs(const StringC& ids)
{
    ListT<StringC> statementIDs;
    ListT<StringC> consolidators;
    KonsolidierungsAuswahl chosen;
    const ListT<StringC> pieces = commaPieces(ids);
    for (int i = 0; i < pieces.count(); ++i) {
        // The order of the tests decides: a piece that passes as a statement id is never tried as
        // a date, and whatever passes neither test becomes part of the consolidator filter.
        if (isEAID(pieces[i]))
            statementIDs.Add(pieces[i]);
        else if (isDate(pieces[i]))
            chosen.postingDate = pieces[i];
        else
            consolidators.Add(pieces[i]);
    }
    chosen.consolidatorFilter = joined(consolidators);
    chosen.statementIDs = joined(statementIDs);
    return chosen;
}

dp_dvEntgeltAbrechnungenProtokolle& KonsolidierungsAktion(dp_dvEntgeltAbrechnungenProtokolle& results,
                                                          StringC ids, const StringC& action, bool xml,
                                                          bool reports)
{
    // Read only while no mandant is loaded, so later calls keep the configuration in memory.
    // Without a configuration name the action goes on regardless.
    if (GlMandanten.Size() == 0) {
        const StringC configuration = PostageIniName();
        if (configuration.is_used())
            Read_dpdv_ini(configuration);
    }
    if (action == u"KONSOLIDIEREN") {
        const KonsolidierungsAuswahl chosen = teileKonsolidierungsIDs(ids);
        GlKonsolidierungen.Konsolidieren(GlEntgeltabrechnungen, chosen.consolidatorFilter, chosen.statementIDs,
                                         chosen.postingDate, xml, reports, results, false);
        appendStoredOfStatements(results, chosen.statementIDs);
    } else if (action == u"REKONSOLIDIEREN") {
        // The ids go on unsplit and the consolidator filter is empty: unlike in KONSOLIDIEREN,
        // dates and consolidator ids are not sorted out here.
        GlKonsolidierungen.ReKonsolidieren(GlEntgeltabrechnungen, StringC(), ids, xml, reports, results);
        appendStoredOfStatements(results, ids);
    } else if (action == u"PROTOKOLL" || action == u"KONSOLIDIERUNGSPROTOKOLL") {
        const ListT<StringC> pieces = commaPieces(ids);
        for (int i = 0; i < pieces.count(); ++i) {
            // The contract mark inside the piece tells a KAID from a statement id.
            const bool byKAID = pieces[i].contains(u"BZA") || pieces[i].contains(u"BZE");
            const int index = byKAID ? GlKonsolidierungen.findUeberKAID(pieces[i])
                                     : GlKonsolidierungen.findUeberEAIDs(pieces[i]);
            // Two statement ids of one consolidation lead to the same KAID, so the second adds
            // nothing; an id that is not found is passed over.
            if (index >= 0 && !holdsResult(results, GlKonsolidierungen[index].GetKAID()))
                appendStored(results, GlKonsolidierungen[index]);
        }
    }
    return results;
}
