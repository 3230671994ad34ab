/*
 * Carries out a DPDVFREI call: its four arguments become a Request, whose action code picks one of
 * two roads. The statement road lists the stored statements and calls the facade for those that
 * match; the consolidation road hands the ids over whole and gets a list of results. Both pass
 * successful results to takeResult, which collects, logs and writes, and afterwards add the
 * collected reports to the document. The facade is reached through the file-wide services, so
 * registerCalcPostageFunctions has to run before a call. The call returns the number of results
 * handled.
 */
#include "postage/CalcPostage.h"

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "postage/OrderFiles.h"
#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/JFStatement.h"
#include "statements/JFStatementList.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

constexpr int kActionFailedExitCode = -80011;
constexpr int kFileExitCode = -32;

// A copy of the struct but not of the facade behind it, which has to stay alive as long as calls
// can come. Both roads need actions to be set; a null volumeFiles counts as -VOL switched off.
CalcPostageServices services;

// The order of the values matters: evalDpdvFrei sends codes up to Protokoll to statementRoad and
// the higher ones to consolidationRoad.
enum ActionCode {
    Abrechnen = 0,
    Stornieren = 1,
    Protokoll = 2,
    Konsolidieren = 4,
    KonsolProtokoll = 5,
    Rekonsolidieren = 6
};

// The call's settings from its arguments.
struct Request
{
    StringC ids;     // as evaluated
    StringC action;  // trimmed, upper-cased
    StringC options; // as evaluated
    int code = Abrechnen;
    bool xml = false;
    bool position = false;
    bool file = false;
    bool shipmentPlans = false;
    bool presortList = false;
    bool packingPlans = false;
    StringC path;
};

// Trims after the split, so that "xml , file" gives the same words as "xml,file".
ListT<StringC> commaPieces(const StringC& text)
{
    ListT<StringC> pieces;
    text.tokenizer(u',', pieces, true);
    for (int i = 0; i < pieces.count(); ++i)
        pieces[i].trim();
    return pieces;
}

// Words it does not know are passed over without a message; the facade still gets the whole option
// text from statementRoad.
void readOptions(Request& request)
{
    const ListT<StringC> pieces = commaPieces(request.options);
    for (int i = 0; i < pieces.count(); ++i) {
        StringC word = pieces[i];
        word.to_upper();
        if (word == u"VPLAN")
            request.shipmentPlans = true;
        else if (word == u"VORSORT")
            request.presortList = true;
        else if (word == u"PPLAN")
            request.packingPlans = true;
        else if (word.view().starts_with(u"PATH=")) {
            // Cut from the piece as written, not from the upper-cased word, because letter case
            // can matter in a path. The 5 is the length of "PATH=". A path ends at its first
            // comma, since the options are split there.
            request.path = StringC(pieces[i].view().substr(5));
            request.path.trim();
        }
    }
    // The closing slash lets writeReportFile put the file name straight behind the path and
    // compare it with the output path: "PATH=out/x" becomes "out/x/". An empty path stays empty,
    // which there means that none was given.
    if (request.path.is_used() && request.path[request.path.length() - 1] != u'/')
        request.path.append(u'/');
}

// The words add up, so "XML,POSITION" switches on both. BOTH stands for file and position without
// the XML, while ALL includes it. Unknown words switch on nothing.
void readOutputs(Request& request, StringC outputs)
{
    if (!outputs.is_used())
        outputs = StringC(u"ALL");
    const ListT<StringC> pieces = commaPieces(outputs);
    for (int i = 0; i < pieces.count(); ++i) {
        StringC word = pieces[i];
        word.to_upper();
        const bool all = word == u"ALL";
        request.file |= all || word == u"FILE" || word == u"BOTH";
        request.position |= all || word == u"POSITION" || word == u"BOTH";
        request.xml |= all || word == u"XML";
    }
}

// Expects the action trimmed and upper-cased, because the comparisons are exact.
int actionCode(const StringC& action, const StringC& ids)
{
    if (action == u"STORNIEREN")
        return Stornieren;
    // The same word serves both roads: ids containing BZA or BZE lead to the consolidation
    // reports, others to the statement reports. Only the code changes; the facade still receives
    // "PROTOKOLL".
    if (action == u"PROTOKOLL")
        return ids.contains(u"BZA") || ids.contains(u"BZE") ? KonsolProtokoll : Protokoll;
    if (action == u"KONSOLIDIEREN")
        return Konsolidieren;
    if (action == u"KONSOLIDIERUNGSPROTOKOLL")
        return KonsolProtokoll;
    if (action == u"REKONSOLIDIEREN")
        return Rekonsolidieren;
    // Other words, and an empty action, are handled as Abrechnen, though the facade gets the word
    // as it was given.
    return Abrechnen;
}

// An id split at its dashes. An empty text or a zero middle means that the part was not given,
// which dpdvFreiIdMatches takes as a wildcard on the requested side.
struct DashId
{
    StringC text;
    int middle = 0;
    int last = 0;
};

// Fills the parts from the right: "7" sets last to 7, "12-7" sets middle 12 and last 7, and
// "T-12-7" sets all three. Pieces after the third are ignored.
DashId readDashId(const StringC& id)
{
    ListT<StringC> pieces;
    id.tokenizer(u'-', pieces, false);
    DashId dash;
    if (pieces.count() == 1) {
        dash.last = pieces[0].to_int();
    } else if (pieces.count() == 2) {
        dash.middle = pieces[0].to_int();
        dash.last = pieces[1].to_int();
    } else if (pieces.count() >= 3) {
        dash.text = pieces[0];
        dash.middle = pieces[1].to_int();
        dash.last = pieces[2].to_int();
    }
    return dash;
}

void logText(const StringC& text)
{
    // As an argument, so that a "%" in the facade's text stays as it is.
    SysLog.Log(StringC(u"%1%"), text, StringC(), StringC(), StringC());
}

// Where a report or order file is put: the registered name and type depend on -VOL.
void stageOrEnd(const StringC& path, const BytestringC& bytes, const StringC& baseName,
                const StringC& extension, const StringC& type, const char16_t* linkFileType, bool registered,
                const char16_t* failure)
{
    const bool volume = registered && services.volumeFiles && services.volumeFiles();
    // An empty name goes with a file that is not to be registered itself. With -VOL that also
    // holds for a registered file, because its link file takes the name instead.
    StringC name = registered && !volume ? baseName + extension : StringC();
    if (!GlOrderFiles.stage(path, bytes, name, type))
        SysLog.Exit(kFileExitCode, StringC(failure), path, StringC(), StringC(), StringC());
    if (!volume)
        return;
    // The link file lies in the output path and gets the full name of the file it points to. With
    // the base name "A1" it is called "A1.vol".
    const StringC linkPath = GlOutputInterface.outputPath + baseName + u".vol";
    if (!GlOrderFiles.stageLinkFile(linkPath, GetFullFileName(path), StringC(linkFileType),
                                    baseName + u".vol"))
        SysLog.Exit(kFileExitCode, StringC(failure), linkPath, StringC(), StringC(), StringC());
}

// Joins all reports of one result into a single file, named after its Kennzeichen with the ending
// .kon for a consolidation and .eab otherwise.
void writeReportFile(const Request& request, const dp_dvEntgeltAbrechnungProtokolle& result,
                     bool consolidation)
{
    const StringC path = request.path + result.Kennzeichen + (consolidation ? u".kon" : u".eab");
    std::string bytes;
    for (int i = 0; i < result.Protokolle.count(); ++i) {
        // Converted before the length is taken, since the count must be that of the local bytes
        // and not of the UTF-16 characters. Each report stands between line feeds and ends with a
        // form feed, so the next one starts on a new page.
        const BytestringC text = result.Protokolle[i].Protokoll.to_local();
        bytes += '\n';
        bytes.append(text.c_str(), static_cast<std::size_t>(text.length()));
        bytes += "\n\f";
    }
    BytestringC content;
    content.append(bytes.data(), static_cast<int>(bytes.size()));
    // A statement report is registered only if no PATH= was given or it names the output path
    // itself. Consolidation reports are written without being registered.
    const bool registered =
        !consolidation && (!request.path.is_used() || request.path == GlOutputInterface.outputPath);
    stageOrEnd(path, content, result.Kennzeichen, StringC(u".eab"), StringC(u"application/eab"),
               u"DPDVFREI_EAB", registered,
               consolidation
                   ? u"Fehler beim Erstellen des Konsolidierungs-Files fuer die DP-DV-Konsolidierung '%1%'"
                   : u"Fehler beim Erstellen des Rechnungs-Files fuer die DP-DV-Freimachung '%1%'");
}

// Goes to the output path whatever PATH= says, and is registered for statements and consolidations
// alike.
void writeOrderFile(const dp_dvEntgeltAbrechnungProtokolle& result, bool consolidation)
{
    const StringC path = GlOutputInterface.outputPath + result.XMLKennzeichen + u".xml";
    BytestringC bytes;
    bytes.encodeUTF8Replacing(result.XML, false);
    stageOrEnd(path, bytes, result.XMLKennzeichen, StringC(u".xml"), StringC(u"application/xml"), u"DPDVFREI",
               true,
               consolidation ? u"Fehler beim Erstellen des EDI-XML-Files fuer die DP-DV-Konsolidierung '%1%'"
                             : u"Fehler beim Erstellen des EDI-XML-Files fuer die DP-DV-Freimachung '%1%'");
}

// What a successful result leaves: its reports collected, its message logged, its files written.
void takeResult(const Request& request, const dp_dvEntgeltAbrechnungProtokolle& result, bool consolidation,
                dp_ProtokolleC& collected)
{
    // The reports are copied because a statement's result lives only for one turn of the loop in
    // statementRoad, while addPositions needs the reports after the loop.
    if (request.position)
        for (int i = 0; i < result.Protokolle.count(); ++i)
            collected.AddAsPointer(new dp_ProtokollC(result.Protokolle[i]));
    if (result.Meldung.is_used())
        logText(result.Meldung);
    // A result without reports leaves no file, rather than an empty one.
    if (request.file && result.Protokolle.count() > 0)
        writeReportFile(request, result, consolidation);
    if (request.xml && result.XML.is_used())
        writeOrderFile(result, consolidation);
}

// Adds one DPDVFREI position per report to the first scope that is LOCAL, $record or without a
// prefix. If no scope fits, the reports are not added and the call goes on.
void addPositions(const JFStatementListReferenceList& scopes, const dp_ProtokolleC& reports,
                  bool withShipmentKind)
{
    JFStatementList* target = nullptr;
    for (int i = 0; i < scopes.Size() && !target; ++i) {
        const StringC& prefix = scopes[i].prefix;
        if (prefix == u"LOCAL" || prefix == u"$record" || !prefix.is_used())
            target = scopes[i].list;
    }
    if (!target)
        return;
    for (int i = 0; i < reports.count(); ++i) {
        JFStatementList& entry = target->positions.PushFrontNewStatementList(StringC(u"DPDVFREI"));
        StringC kind = reports[i].Typ;
        kind.to_upper();
        entry.Add(JFStatement(StringC(u"PROTOKOLL"), reports[i].Protokoll, jfField));
        // The type is written in upper case, whatever case the facade delivers.
        entry.Add(JFStatement(StringC(u"TYP"), kind, jfField));
        if (withShipmentKind)
            entry.Add(JFStatement(StringC(u"SENDUNGSART"), reports[i].Sendungsart, jfField));
    }
}

// Compares the stored statements with the requested ids, acts on each match whose status suits the
// action, and returns how many actions succeeded.
int statementRoad(const Request& request, const JFStatementListReferenceList& scopes)
{
    dp_dvEntgeltAbrechnungenProtokolle listing;
    // Asks for all statements and not just the open ones, because Protokoll needs those that are
    // no longer open. The status tests below do the choosing.
    services.actions->ListeAllerEntgeltabrechnungen(listing, false);
    const ListT<StringC> requested = commaPieces(request.ids);
    dp_ProtokolleC collected;
    int count = 0;
    for (int s = 0; s < listing.count(); ++s) {
        for (int r = 0; r < requested.count(); ++r) {
            if (!dpdvFreiIdMatches(requested[r], listing[s].EAID))
                continue;
            // Abrechnen takes only statements with status 0 and Protokoll only the others;
            // Stornieren does not look at the status.
            if (request.code == Abrechnen && listing[s].Status != 0)
                continue;
            if (request.code == Protokoll && listing[s].Status == 0)
                continue;
            // Tested for each match, so the message appears once per statement concerned, and none
            // of them is counted.
            if (request.code == Stornieren && !request.xml) {
                SysLog.Error(
                    StringC(u"DPDV-Warnung: Ein Storno einer Entgeltabrechnung geht nur bei XML-faehigen "
                            u"Entgeltabrechngen wenn XML aktiv ist"),
                    StringC(), StringC(), StringC(), StringC());
                continue;
            }
            dp_dvEntgeltAbrechnungProtokolle result;
            // A copy, because the facade takes the id by non-const reference and the listing
            // should keep its own.
            StringC eaid = listing[s].EAID;
            services.actions->EntgeltabrechnunsManagement(
                result, eaid, request.action, request.xml, request.position || request.file,
                request.shipmentPlans, request.presortList, request.packingPlans, request.options);
            // One failed statement ends the whole run, with the facade's message passed as an
            // argument so that a "%" in it stays as it is.
            if (!result.OK)
                SysLog.Exit(kActionFailedExitCode, StringC(u"%1%"), result.Meldung, StringC(), StringC(),
                            StringC());
            ++count;
            takeResult(request, result, false, collected);
        }
    }
    // Reached when no id matched, and also when status or missing XML ruled out every match.
    if (count == 0) {
        if (request.ids.is_used())
            SysLog.Warn(
                StringC(u"DPDVFrei: Fuer die EAIDs '%1%' konnte keine Entgeltabrechnung gefunden werden"),
                request.ids, StringC(), StringC(), StringC());
        else
            SysLog.Warn(
                StringC(u"DPDVFrei: Es konnte keine Entgeltabrechnung fuer die Aktion '%1%' gefunden werden"),
                request.action, StringC(), StringC(), StringC());
    }
    // Done once after the loop, so that the reports of all statements go in together.
    if (request.position)
        addPositions(scopes, collected, true);
    return count;
}

// Makes a single facade call for all ids, which are passed on unsplit, and returns the number of
// successful results.
int consolidationRoad(const Request& request, const JFStatementListReferenceList& scopes)
{
    // Only the two actions that create consolidations need XML; fetching their reports works
    // without it. The test stands before the facade call, so nothing has been changed when it
    // fails.
    if ((request.code == Konsolidieren || request.code == Rekonsolidieren) && !request.xml) {
        SysLog.Error(
            StringC(u"DPDV-Warnung: Eine Konsolidierung geht nur bei XML-faehigen Entgeltabrechngen wenn XML "
                    u"aktiv ist"),
            StringC(), StringC(), StringC(), StringC());
        return 0;
    }
    dp_dvEntgeltAbrechnungenProtokolle results;
    services.actions->EntgeltabrechnunsManagement(results, request.ids, request.action, request.xml,
                                                  request.position || request.file);
    if (results.count() == 0) {
        SysLog.Warn(
            StringC(u"DPDVFrei: Es konnte keine Konsolidierung fuer die Aktion '%1%' gefunden werden"),
            request.action, StringC(), StringC(), StringC());
        return 0;
    }
    dp_ProtokolleC collected;
    int count = 0;
    for (int i = 0; i < results.count(); ++i) {
        // A failed result is left out of the count and the output while the others go on, unlike
        // in statementRoad, where a failure ends the run.
        if (!results[i].OK)
            continue;
        ++count;
        takeResult(request, results[i], true, collected);
    }
    // Consolidation reports go in without the SENDUNGSART field.
    if (request.position)
        addPositions(scopes, collected, false);
    return count;
}

const char16_t* finalLine(int code)
{
    switch (code) {
    case Abrechnen:
        return u"Es wurden %1% Entgeltabrechnungen fuer die DP-DV-Freimachung ausgegeben";
    case Stornieren:
        return u"Es wurden %1% Entgeltabrechnungen fuer die DP-DV-Freimachung storniert";
    case Protokoll:
        return u"Es wurden fuer %1% Entgeltabrechnungen der DP-DV-Freimachung die Protokolle abgerufen";
    case Konsolidieren:
        return u"Es wurden %1% Konsolidierungsabrechnungen der DP-DV-Freimachung ausgegeben";
    case KonsolProtokoll:
        return u"Es wurden fuer %1% Konsolidierungsabrechnungen der DP-DV-Freimachung die Protokolle "
               u"ausgegeben";
    // Rekonsolidieren comes here: it has no closing line, and the caller tests for the null.
    default:
        return nullptr;
    }
}

// Arguments 0 to 3 are the ids, the action, the outputs and the options. The roads log what they
// miss themselves, so a count of zero gets no closing line here.
void evalDpdvFrei(CalcCall& call)
{
    Request request;
    request.ids = call.arg(0);
    request.action = call.arg(1);
    StringC outputs = call.arg(2);
    request.options = call.arg(3);
    readOptions(request);
    readOutputs(request, outputs);
    // Has to come before actionCode, which compares exactly; the facade gets this cleaned form
    // too.
    request.action.trim();
    request.action.to_upper();
    request.code = actionCode(request.action, request.ids);

    const bool statements = request.code <= Protokoll;
    const int count =
        statements ? statementRoad(request, call.scopes()) : consolidationRoad(request, call.scopes());
    if (count != 0)
        if (const char16_t* line = finalLine(request.code))
            SysLog.Log(StringC(line), StringC(count, 10), StringC(), StringC(), StringC());
    // The count goes back as decimal text, "0" when nothing was done.
    call.result() = StringC(count, 10);
}

void evalDpdvRechnung(CalcCall&)
{
    SysLog.Error(StringC(u"Die Funktion DPDV_Rechnung ist nicht mehr unterstuetzt. Bitte benutzen DPDVFrei"),
                 StringC(), StringC(), StringC(), StringC());
}

} // namespace

// Compares only the parts that the request gives, plus the last number. Against "T-12-7" the
// requests "7", "12-7" and "T-12-7" match, while "13-7" fails on the middle number and "T-12-8" on
// the last.
bool dpdvFreiIdMatches(StringC requested, const StringC& eaid)
{
    requested.trim();
    if (!requested.is_used() || requested == u"*")
        return true;
    const DashId wanted = readDashId(requested);
    const DashId have = readDashId(eaid);
    if (wanted.text.is_used() && wanted.text != have.text)
        return false;
    if (wanted.middle != 0 && wanted.middle != have.middle)
        return false;
    // The last number has no wildcard value: a 0 here matches only a 0.
    return wanted.last == have.last;
}

void registerCalcPostageFunctions(const CalcPostageServices& installed)
{
    services = installed;
    CalcFunctionTable::Register({PN_DPDVFREI, 0, 4, u"0", &evalDpdvFrei});
    // Retired: none of its arguments is evaluated.
    CalcFunctionTable::Register({PN_DPDV_RECHNUNG, 0, 0, u"", &evalDpdvRechnung});
}
