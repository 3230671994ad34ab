#include "postage/StatementActions.h"

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/SystemServices.h"
#include "postage/Aufzahlung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Mandanten.h"
#include "postage/OrderFiles.h"
#include "postage/Paketierung.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/PostingReceipt.h"
#include "postage/StatementResults.h"
#include "statements/JFStatementList.h"

namespace {

constexpr int kOrderFileExitCode = -32;

struct PlanHit
{
    Entgeltabrechnung* statement = nullptr;
    Versandplan* plan = nullptr;

    explicit operator bool() const { return plan != nullptr; }
};

// Plan ids start at 1: a text without digits reads as 0 and finds nothing.
int planNumber(const StringC& planID)
{
    return planID.to_int();
}

// The newest statement first, its plans in order; the first match wins. The report look-ups see the
// plan of the latest statement that carries the id.
PlanHit findNewestFirst(const StringC& planID)
{
    const int id = planNumber(planID);
    if (id == 0)
        return {};
    for (int s = GlEntgeltabrechnungen.count() - 1; s >= 0; --s) {
        Entgeltabrechnung& statement = GlEntgeltabrechnungen[s];
        for (int p = 0; p < statement.Versandplaene.count(); ++p)
            if (statement.Versandplaene[p].VersandplanID == id)
                return {&statement, &statement.Versandplaene[p]};
    }
    return {};
}

// Every plan of every statement in store order, the last match winning. Walked from the end, the
// first match is that plan, and the walk stops there.
PlanHit findLastMatch(const StringC& planID)
{
    const int id = planNumber(planID);
    if (id == 0)
        return {};
    for (int s = GlEntgeltabrechnungen.count() - 1; s >= 0; --s) {
        Entgeltabrechnung& statement = GlEntgeltabrechnungen[s];
        for (int p = statement.Versandplaene.count() - 1; p >= 0; --p)
            if (statement.Versandplaene[p].VersandplanID == id)
                return {&statement, &statement.Versandplaene[p]};
    }
    return {};
}

// Settling reads the postage configuration; a run that franked nothing has not read it yet.
void ensureConfiguration()
{
    if (GlMandanten.Size() != 0)
        return;
    const StringC configuration = PostageIniName();
    if (configuration.is_used())
        Read_dpdv_ini(configuration);
}

[[noreturn]] void orderFileFailed(const StringC& path)
{
    postage::endRun(kOrderFileExitCode,
                    StringC(u"Fehler beim Erstellen des EDI-XML-Files fuer die DP-DV-Freimachung '%1%'"),
                    path);
}

// The order file goes out staged: it takes its name, and its entry in the response file, only once
// the accounting store that records the statement as settled has been written. With link files only
// the ".vol" file is listed.
void writeOrderFile(const StringC& baseName, const StringC& xml, bool linkFile)
{
    if (!xml.is_used())
        return;
    const StringC path = GlOutputInterface.outputPath + baseName + u".xml";
    BytestringC bytes;
    bytes.encodeUTF8Replacing(xml, false);
    const StringC registered = linkFile ? StringC() : baseName + u".xml";
    if (!GlOrderFiles.stage(path, bytes, registered, StringC(u"application/xml")))
        orderFileFailed(path);
    if (!linkFile)
        return;
    const StringC linkPath = GlOutputInterface.outputPath + baseName + u".vol";
    if (!GlOrderFiles.stageLinkFile(linkPath, GetFullFileName(path), StringC(u"DPDVFREI"),
                                    baseName + u".vol"))
        orderFileFailed(linkPath);
}

void writeStatementOrder(Entgeltabrechnung& statement, bool linkFile)
{
    const StringC baseName = statement.BildeXMLKennzeichen();
    const StringC xml = statement.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC());
    writeOrderFile(baseName, xml, linkFile);
}

StringC unstored(const StringC& text)
{
    StringC report = text;
    report.replace_all(u'~', u'\n');
    return report;
}

void clearReport(dp_ProtokollC& report)
{
    report.Protokoll = StringC();
    report.Typ = StringC();
}

} // namespace

void GetPalettenLeitzettelUeberVersandplanPID(const StringC& planID, JFStatementList& list)
{
    const PlanHit hit = findNewestFirst(planID);
    if (!hit)
        return;
    Paketierung::von(*hit.plan).PalettenLeitzettel(list, hit.statement->KundenNr, *hit.statement);
}

StringC GetPaketierungUeberVersandplanPID(const StringC& planID)
{
    const PlanHit hit = findNewestFirst(planID);
    if (!hit)
        return StringC();
    return Paketierung::von(*hit.plan).PaketierungProtokoll(hit.statement->KundenNr, *hit.statement,
                                                            *hit.plan);
}

void GetVersandplan(const StringC& planID, dp_ProtokollC& report)
{
    report = dp_ProtokollC();
    const PlanHit hit = findNewestFirst(planID);
    if (!hit)
        return;
    Entgeltabrechnung& statement = *hit.statement;
    const StringC customerName = GlMandanten.GetKundenName(statement.KundenNr);
    Versandplan& plan = *hit.plan;
    if (statement.Inland == 0)
        report.Protokoll = plan.VersandplanProtokollAusland(statement.KundenNr, statement.VerfahrensNr,
                                                            customerName, statement);
    else if (statement.InfoPost != 0)
        report.Protokoll = plan.VersandplanProtokollDialogpostInland(
            statement.KundenNr, statement.VerfahrensNr, customerName, statement);
    else
        report.Protokoll = plan.VersandplanProtokollInland(statement.KundenNr, statement.VerfahrensNr,
                                                           customerName, statement);
    report.ID = StringC(plan.VersandplanID, 10);
    report.Typ = StringC(u"VERSANDPLAN");
}

bool IstEntgeltabrechnungDialogPostUeberVersandplanPID(const StringC& planID, StringC& shipmentKind)
{
    const PlanHit hit = findNewestFirst(planID);
    if (!hit)
        return false;
    shipmentKind = hit.plan->Sendungsart;
    return hit.statement->InfoPost != 0;
}

StringC GetInfoPostEntgeltabrechnung(const StringC& planID, StringC& deliveryNote, StringC& checkReceipt,
                                     StringC& duplicate, bool linkFile)
{
    deliveryNote = StringC();
    checkReceipt = StringC();
    duplicate = StringC();
    if (GlEntgeltabrechnungen.count() == 0)
        return StringC();
    ensureConfiguration();
    const PlanHit hit = findLastMatch(planID);
    if (!hit || hit.statement->Inland == 0 || hit.statement->InfoPost == 0 ||
        PostageState.GlInfoPostConfig.AbrechnungImJob == 0)
        return StringC();
    Entgeltabrechnung& statement = *hit.statement;
    AufzahlungenAnRechnungVermerken();
    const bool wasOpen = statement.Status == Entgeltabrechnung::OFFEN;
    const StringC receipt = statement.EndgeltabrechungProtokoll(1);
    deliveryNote = statement.EndgeltabrechungProtokollDialogPostZusatz(1);
    checkReceipt = statement.EndgeltabrechungProtokollDialogPostZusatz(2);
    duplicate = statement.EndgeltabrechungProtokollDialogPostZusatz(3);
    if (PostageState.GlInfoPostConfig.ZusXMLAbrechnung != 0 && wasOpen)
        writeStatementOrder(statement, linkFile);
    return receipt;
}

void GetEntgeltabrechnung(const StringC& planID, bool consolidatorFile, bool linkFile, dp_ProtokollC& report)
{
    report = dp_ProtokollC();
    ensureConfiguration();
    const PlanHit hit = findLastMatch(planID);
    if (!hit || hit.statement->InfoPost != 0)
        return;
    if (!consolidatorFile && !PostageState.DP_AbrechnungImJob)
        return;
    Entgeltabrechnung& statement = *hit.statement;
    AufzahlungenAnRechnungVermerken();
    const bool wasOpen = statement.Status == Entgeltabrechnung::OFFEN;
    report.Protokoll = statement.EndgeltabrechungProtokoll(1);
    if (PostageState.DP_ZusXMLAbrechnung && wasOpen)
        writeStatementOrder(statement, linkFile);
    report.ID = statement.EAID;
    report.Typ = StringC(u"ENTGELTABRECHNUNG");
}

StringC GetKonsolidierung(const StringC& statementIDs, StringC& kaid, bool linkFile, dp_ProtokollC& report,
                          dp_ProtokollC& annex)
{
    kaid = StringC();
    clearReport(report);
    clearReport(annex);
    StringC result;
    ensureConfiguration();

    dp_dvEntgeltAbrechnungenProtokolle made;
    GlKonsolidierungen.Konsolidieren(GlEntgeltabrechnungen, StringC(), statementIDs, StringC(), true, true,
                                     made, true);
    StringC xml;
    StringC baseName;
    if (made.count() > 0 && made[0].OK) {
        const dp_dvEntgeltAbrechnungProtokolle& set = made[0];
        if (set.Protokolle.count() >= 1) {
            result = set.Protokolle[0].Protokoll;
            report.Protokoll = result;
            report.ID = set.Protokolle[0].ID;
            report.Typ = StringC(u"KONSOLIDIERUNGSPROTOKOLL");
        }
        if (set.Protokolle.count() >= 2) {
            annex.Protokoll = set.Protokolle[1].Protokoll;
            annex.ID = set.Protokolle[1].ID;
            annex.Typ = StringC(u"KONSOLIDIERUNGSPROTOKOLLANLAGE");
        }
        kaid = set.EAID;
        xml = set.XML;
        baseName = set.XMLKennzeichen;
    }
    if (!xml.is_used()) {
        const int index = GlKonsolidierungen.findUeberEAIDs(statementIDs);
        if (index < 0)
            return result;
        const Konsolidierung& consolidation = GlKonsolidierungen[index];
        kaid = consolidation.GetKAID();
        report.Protokoll = unstored(consolidation.Protokoll);
        report.Typ = StringC(u"KONSOLIDIERUNGSPROTOKOLL");
        report.ID = kaid;
        annex.Protokoll = unstored(consolidation.Protokoll2);
        annex.Typ = StringC(u"KONSOLIDIERUNGSPROTOKOLLANLAGE");
        annex.ID = kaid;
        return report.Protokoll;
    }
    if (PostageState.DP_ZusXMLAbrechnung)
        writeOrderFile(baseName, xml, linkFile);
    return result;
}
