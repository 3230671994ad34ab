#include "postage/StatementActionsFacade.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/EventLogC.h"
#include "postage/Aufzahlung.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolidierungsAktion.h"
#include "postage/Mandanten.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostingReceipt.h"
#include "postage/StatementActions.h"

namespace {

// What an action answers when it cannot, or need not, act. The script ends the run on every `OK`
// false, so the warning of reporting an open statement stops a job as an error does; DPDVFREI relies
// on that. The messages exist in German only.
enum class Answer {
    NotFound,
    WrongMethod,
    AlreadyBilled,
    CancelOpen,
    AlreadyCancelled,
    NotBilledByXml,
    CancelOnlyByXml,
    ReportOpen,
};

struct AnswerRow
{
    Answer answer;
    bool ok;
    const char16_t* beforeId; // the whole message when `afterId` is null
    const char16_t* afterId;
};

constexpr AnswerRow kAnswers[] = {
    {Answer::NotFound, false, u"DPDV-Fehler: Die Entgeltabrechnung '", u"' konnte nicht gefunden werden"},
    {Answer::WrongMethod, false,
     u"DPDV-Fehler: Es wurde die falsche Methode fuer die Konsolidierung verwendet", nullptr},
    {Answer::AlreadyBilled, true, u"DPDV-Warnung: Die Entgeltabrechnung '", u"' ist bereits abgerechnet"},
    {Answer::CancelOpen, false, u"DPDV-Fehler: Die Entgeltabrechnung '", u"' ist noch nicht abgerechnet"},
    {Answer::AlreadyCancelled, true, u"DPDV-Warnung: Die Entgeltabrechnung '", u"' ist bereits storniert"},
    {Answer::NotBilledByXml, false, u"DPDV-Fehler: Die Entgeltabrechnung '",
     u"' ist nicht via XML abgerechnet und kann damit nicht via XML storniert werden"},
    {Answer::CancelOnlyByXml, false, u"DPDV-Fehler: Die Entgeltabrechnung '",
     u"' kann nur via XML storniert werden"},
    {Answer::ReportOpen, false, u"DPDV-Warnung: Die Entgeltabrechnung '",
     u"' kann keine Protokolle erzeugen, da sie noch nicht abgerechnet ist"},
};

void answer(dp_dvEntgeltAbrechnungProtokolle& result, Answer which, const StringC& eaid)
{
    for (const AnswerRow& row : kAnswers) {
        if (row.answer != which)
            continue;
        result.OK = row.ok;
        result.Meldung = StringC(row.beforeId);
        if (row.afterId != nullptr)
            result.Meldung.append(eaid).append(row.afterId);
        return;
    }
}

enum class Action { Bill, Cancel, Report, Consolidate };

// Every text that names no other action bills: DPDVFREI hands on an empty or unknown word as it got it.
Action actionOf(const StringC& word)
{
    if (word == u"STORNIEREN")
        return Action::Cancel;
    if (word == u"PROTOKOLL")
        return Action::Report;
    if (word == u"KONSOLIDIEREN")
        return Action::Consolidate;
    return Action::Bill;
}

void readConfigurationOnFirstNeed()
{
    if (GlMandanten.Size() != 0)
        return;
    const StringC configuration = PostageIniName();
    if (configuration.is_used())
        Read_dpdv_ini(configuration);
}

int listedStatus(const Entgeltabrechnung& statement)
{
    if (statement.Status == Entgeltabrechnung::ABGERECHNET)
        return 1;
    if (statement.Status == Entgeltabrechnung::STORNIERT)
        return 2;
    return 0;
}

// The shipment types of the reports, made once: each report takes its own copy.
const StringC kDialogPost(u"DIALOGPOST");
const StringC kLetters(u"BRIEFPOST");
const StringC kLettersAbroad(u"BRIEFPOSTINTERNATIONAL");

// The shipment type of the reports as billing files them.
const StringC& billedShipmentType(const Entgeltabrechnung& statement)
{
    if (statement.InfoPost != 0)
        return kDialogPost;
    return statement.Inland != 0 ? kLetters : kLettersAbroad;
}

// A copy: the reports made after the receipt must not see a plan changed under them.
StringC firstPlansShipmentType(const Entgeltabrechnung& statement)
{
    // A statement is opened with its first plan; one without plans has no shipment type to name.
    return statement.Versandplaene.count() > 0 ? statement.Versandplaene[0].Sendungsart : StringC();
}

class ProgramReportSource final : public StatementReportSource
{
  public:
    StringC receipt(Entgeltabrechnung& statement) override { return statement.EndgeltabrechungProtokoll(1); }

    StringC dialogPostSupplement(Entgeltabrechnung& statement, int kind) override
    {
        return statement.EndgeltabrechungProtokollDialogPostZusatz(kind);
    }

    StringC presortList(Entgeltabrechnung& statement) override
    {
        return statement.EinlieferungslisteFuerEntgeldermaessigungBeiVorsortierung(1);
    }

    void planReport(StringC& planId, dp_ProtokollC& report) override { GetVersandplan(planId, report); }

    StringC packingReport(StringC& planId) override { return GetPaketierungUeberVersandplanPID(planId); }
};

ProgramReportSource programReports;

// What the list takes from one statement: its status and where its EAID stands among the gathered
// texts, with the EAID's token position, which a copy of the EAID carries along.
struct ListedStatement
{
    int status = 0;
    std::int16_t tokenPosition = -1;
    std::size_t offset = 0;
    int length = 0;
};

// The report takes the text over: a receipt runs to some kilobytes.
void addReport(dp_dvEntgeltAbrechnungProtokolle& result, StringC text, const char16_t* name,
               const StringC& shipmentType)
{
    // Default-initialised: the members set themselves up, a zero fill before them would only cost.
    dp_ProtokollC& report = *result.Protokolle.AddAsPointer(std::make_unique_for_overwrite<dp_ProtokollC>());
    report.Protokoll = std::move(text);
    report.Sendungsart = shipmentType;
    report.Typ = name;
    report.ID = result.EAID;
}

} // namespace

StatementReportSource& StoredStatementReports()
{
    return programReports;
}

dp_dvEntgeltAbrechnungenProtokolle&
StatementActionsFacade::ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& results,
                                                      bool onlyOpen)
{
    results.Flush();
    // A store's statements lie scattered over the heap, each among receipts of some kilobytes. Read
    // in one pass of their own, their misses of the cache overlap; mixed with making the list's
    // entries they came one after the other, and the list took half as long again.
    std::vector<ListedStatement> listed;
    listed.reserve(static_cast<std::size_t>(GlEntgeltabrechnungen.count()));
    std::u16string eaids;
    for (int i = 0; i < GlEntgeltabrechnungen.count(); ++i) {
        const Entgeltabrechnung& statement = GlEntgeltabrechnungen[i];
        if (onlyOpen && statement.Status != Entgeltabrechnung::OFFEN)
            continue;
        listed.push_back({.status = listedStatus(statement),
                          .tokenPosition = statement.EAID.tokenPosition(),
                          .offset = eaids.size(),
                          .length = statement.EAID.length()});
        eaids.append(statement.EAID.view());
    }
    results.reserve(static_cast<int>(listed.size()));
    for (const ListedStatement& from : listed) {
        dp_dvEntgeltAbrechnungProtokolle& entry = results.AddNew();
        entry.EAID.assign(eaids.data() + from.offset, from.length);
        entry.EAID.setTokenPosition(from.tokenPosition);
        entry.Status = from.status;
        entry.OK = true;
        entry.XMLFaehig = true;
    }
    return results;
}

dp_dvEntgeltAbrechnungProtokolle& StatementActionsFacade::EntgeltabrechnunsManagement(
    dp_dvEntgeltAbrechnungProtokolle& result, StringC& eaid, StringC const& action, bool xml, bool reports,
    bool shipmentPlans, bool presortList, bool packingPlans, StringC const& /*options*/)
{
    readConfigurationOnFirstNeed();
    const Action what = actionOf(action);
    if (what == Action::Consolidate) {
        answer(result, Answer::WrongMethod, eaid);
        return result;
    }
    Entgeltabrechnung* statement = statementOf(eaid);
    if (statement == nullptr) {
        answer(result, Answer::NotFound, eaid);
        return result;
    }
    result.EAID = eaid;
    const ReportChoice choice{shipmentPlans, presortList, packingPlans};
    if (what == Action::Bill)
        bill(result, *statement, xml, reports, choice);
    else if (what == Action::Cancel)
        cancel(result, *statement, xml);
    else
        report(result, *statement, choice);
    return result;
}

dp_dvEntgeltAbrechnungenProtokolle&
StatementActionsFacade::EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle& results, StringC ids,
                                                    StringC const& action, bool xml, bool reports)
{
    return KonsolidierungsAktion(results, std::move(ids), action, xml, reports);
}

Entgeltabrechnung* StatementActionsFacade::statementOf(const StringC& eaid)
{
    const auto firstAt = [&](int index) -> Entgeltabrechnung* {
        if (index < 0 || index >= GlEntgeltabrechnungen.count() || !firstOfItsEAID_[index])
            return nullptr;
        Entgeltabrechnung& statement = GlEntgeltabrechnungen[index];
        if (statement.EAID != eaid)
            return nullptr;
        lastFound_ = index;
        fetchNextEAID();
        return &statement;
    };
    const auto indexed = [&]() -> Entgeltabrechnung* {
        const auto found = firstIndexOfEAID_.find(eaid.view());
        return found == firstIndexOfEAID_.end() ? nullptr : firstAt(found->second);
    };
    if (indexedCount_ == GlEntgeltabrechnungen.count()) {
        if (Entgeltabrechnung* next = firstAt(lastFound_ + 1))
            return next;
        if (Entgeltabrechnung* statement = indexed())
            return statement;
    }
    indexStatements();
    return indexed();
}

void StatementActionsFacade::fetchNextEAID() const
{
    // In two steps, so that no action waits on one: the statement after next, where the next action
    // reads the address of its EAID's text, and the text of the next statement's EAID.
    const int count = GlEntgeltabrechnungen.count();
    if (lastFound_ + 2 < count)
        __builtin_prefetch(&GlEntgeltabrechnungen[lastFound_ + 2].EAID);
    if (lastFound_ + 1 < count)
        __builtin_prefetch(GlEntgeltabrechnungen[lastFound_ + 1].EAID.wc_str());
}

void StatementActionsFacade::indexStatements()
{
    const int count = GlEntgeltabrechnungen.count();
    firstIndexOfEAID_.clear();
    firstOfItsEAID_.assign(static_cast<std::size_t>(count), false);
    for (int i = 0; i < count; ++i)
        if (firstIndexOfEAID_.emplace(std::u16string(GlEntgeltabrechnungen[i].EAID.view()), i).second)
            firstOfItsEAID_[static_cast<std::size_t>(i)] = true;
    indexedCount_ = count;
    lastFound_ = -1;
}

void StatementActionsFacade::bill(dp_dvEntgeltAbrechnungProtokolle& result, Entgeltabrechnung& statement,
                                  bool xml, bool reports, const ReportChoice& choice)
{
    // Top-ups recorded in this run belong to the plans of every statement not billed yet, this one
    // included, before its receipt fixes the counts.
    AufzahlungenAnRechnungVermerken();
    if (statement.Status != Entgeltabrechnung::OFFEN) {
        answer(result, Answer::AlreadyBilled, result.EAID);
        return;
    }
    result.OK = true;
    StringC receipt = reports_.receipt(statement);
    if (reports) {
        result.Kennzeichen = statement.BildeKennzeichen();
        addReportSet(result, statement, std::move(receipt), billedShipmentType(statement), choice);
    }
    if (xml) {
        result.XMLKennzeichen = statement.BildeXMLKennzeichen();
        result.XML = statement.XML_Datenaustausch(StringC(u"ABRECHNEN"), StringC());
    }
}

void StatementActionsFacade::cancel(dp_dvEntgeltAbrechnungProtokolle& result, Entgeltabrechnung& statement,
                                    bool xml)
{
    if (statement.Status == Entgeltabrechnung::OFFEN) {
        answer(result, Answer::CancelOpen, result.EAID);
        return;
    }
    if (statement.Status == Entgeltabrechnung::STORNIERT) {
        answer(result, Answer::AlreadyCancelled, result.EAID);
        return;
    }
    // Only a statement the operator knows from an order of ours can be withdrawn by an order.
    if (!statement.Nachrichtenreferenz.is_used()) {
        answer(result, Answer::NotBilledByXml, result.EAID);
        return;
    }
    if (!xml) {
        answer(result, Answer::CancelOnlyByXml, result.EAID);
        return;
    }
    result.OK = true;
    result.XMLKennzeichen = statement.BildeXMLKennzeichen();
    result.XML = statement.XML_Datenaustausch(StringC(u"STORNIEREN"), StringC());
    // The cancel order turns the statement STORNIERT and takes a message number: both must reach
    // the store, or the next run would bill against a cancelled order and repeat the number.
    GlEntgeltabrechnungen.Geaendert = true;
}

void StatementActionsFacade::report(dp_dvEntgeltAbrechnungProtokolle& result, Entgeltabrechnung& statement,
                                    const ReportChoice& choice)
{
    if (statement.Status == Entgeltabrechnung::OFFEN) {
        answer(result, Answer::ReportOpen, result.EAID);
        return;
    }
    result.Kennzeichen = statement.BildeKennzeichen();
    // Reporting names an InfoPost statement's reports by its first plan, where billing names the family.
    if (statement.InfoPost == 0)
        addReportSet(result, statement, reports_.receipt(statement), billedShipmentType(statement), choice);
    else
        addReportSet(result, statement, reports_.receipt(statement), firstPlansShipmentType(statement),
                     choice);
    result.OK = true;
}

void StatementActionsFacade::addReportSet(dp_dvEntgeltAbrechnungProtokolle& result,
                                          Entgeltabrechnung& statement, StringC receipt,
                                          const StringC& shipmentType, const ReportChoice& choice)
{
    addReport(result, std::move(receipt), u"ENTGELTABRECHNUNG", shipmentType);
    if (statement.InfoPost != 0) {
        addReport(result, reports_.dialogPostSupplement(statement, 1), u"LIEFERSCHEIN", shipmentType);
        addReport(result, reports_.dialogPostSupplement(statement, 2), u"PRUEFBELEG", shipmentType);
        addReport(result, reports_.dialogPostSupplement(statement, 3), u"DOPPEL", shipmentType);
    }
    if (choice.presortList)
        addReport(result, reports_.presortList(statement), u"EINLIEFERUNGSPROTOKOLLVORSORTIERUNG",
                  shipmentType);
    if (choice.shipmentPlans)
        for (int p = 0; p < statement.Versandplaene.count(); ++p) {
            StringC planId(statement.Versandplaene[p].VersandplanID, 10);
            reports_.planReport(planId, result.Protokolle.AddNew());
        }
    if (choice.packingPlans)
        for (int p = 0; p < statement.Versandplaene.count(); ++p) {
            StringC planId(statement.Versandplaene[p].VersandplanID, 10);
            addReport(result, reports_.packingReport(planId), u"PAKETIERUNGSPLAN", shipmentType);
        }
}
