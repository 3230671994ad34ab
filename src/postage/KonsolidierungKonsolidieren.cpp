// Consolidating settled letter statements: grouping their plans per consolidator, induction time,
// production site, contract type and payer, dropping products below the contract's minimum,
// applying the consolidator's discount and effort conditions, and numbering and reporting what is
// left. Also the steps that re-consolidating shares.
#include "core/DateTimeC.h"
#include "core/DecimalFloat.h"
#include "core/EventLogC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/KonsolidierungSteps.h"
#include "postage/Mandanten.h"
#include "postage/PostageState.h"
#include "postage/PostageValues.h"
#include "postage/StatementResults.h"
#include "postage/StoreBlockLines.h"

namespace {

constexpr double kTolerance = 0.001;

// The closing-time warning is for the operator, not per statement.
bool closingTimeWarned = false;

// The value as the configuration and the store write it ("0.0225"): single precision read back
// exactly, so that money is compared and multiplied in decimal.
DecimalFloat exact(float value)
{
    // Widening alone would keep the float's binary remainder: 0.0225 would arrive as about
    // 0.0225000009. Going through the store's text form drops that remainder before the decimal
    // arithmetic starts.
    return DecimalFloat(postage::storeNumber(static_cast<double>(value)));
}

bool differs(const DecimalFloat& a, const DecimalFloat& b)
{
    const DecimalFloat difference = a > b ? a - b : b - a;
    return difference > DecimalFloat(StringC(u"0.001"));
}

// Both texts must parse as dates before they are compared. A text that cannot be read gives false,
// so an unreadable day filter takes no statement instead of taking them all.
bool sameDay(const StringC& a, const StringC& b)
{
    DateTimeC first;
    DateTimeC second;
    return first.setDate(a) && second.setDate(b) && first.compareDate(second) == 0;
}

// The smallest number of shipments the product needs under the consolidation's contract type. BZA
// and BZE each have their own table; another type, such as "FREI" or an empty text, has no
// minimum.
int minimumOf(const Konsolidierung& consolidation, int productCode)
{
    if (consolidation.Vertragstyp == u"BZA")
        return PostageState.GlTeilleistung.BZA.getMindestmenge(productCode);
    if (consolidation.Vertragstyp == u"BZE")
        return PostageState.GlTeilleistung.BZE.getMindestmenge(productCode);
    return DPDVTeillesitungsVertragC::kNoMinimum;
}

// Finds the consolidator's inducer entry whose conditions apply to the product. BZA looks it up by
// product alone, BZE by the consolidation's Leitregion and product. Without an entry, or for
// another contract type, the result is null and the product's rate and effort stay as they are.
// The pointer refers into the consolidator's own list, so it must not outlive a change to that
// list.
const EinliefererVerweis* referenceOf(const Konsolidierung& consolidation, const KonsolidiererC& consolidator,
                                      int productCode)
{
    int index = -1;
    if (consolidation.Vertragstyp == u"BZA") {
        index = consolidator.BZAEinlieferer.FindAlsProdukt(productCode);
        return index < 0 ? nullptr : &consolidator.BZAEinlieferer[index];
    }
    if (consolidation.Vertragstyp == u"BZE") {
        index = consolidator.BZEEinlieferer.FindAlsLeitregionProdukt(consolidation.Leitregion, productCode);
        return index < 0 ? nullptr : &consolidator.BZEEinlieferer[index];
    }
    return nullptr;
}

// Sets the product's rate and effort from the condition and corrects the statements that expected
// other ones: the optimisation that planned them may have seen other quantities.
void applyCondition(KonsolidierungProduktC& product, const KonsolidierungsMengenKonditionC& condition,
                    Entgeltabrechnungen& statements)
{
    // The quantity covers the occurrences of all statements in the product, so the product must be
    // completely collected before its condition is applied.
    const int n = product.getAnzahl();
    const DecimalFloat rate = exact(condition.Rabattsatz);
    const DecimalFloat perShipment = exact(condition.AufwandProSendung);
    const DecimalFloat perInduction = exact(condition.AufwandProEinlieferung);
    // The product carries the total effort, the statements the effort per shipment. With 200
    // shipments, 0.01 per shipment and 5.00 per induction, the total is 200 * 0.01 + 5.00 = 7.00
    // and the share per shipment 5.00 / 200 + 0.01 = 0.035. Without shipments the induction part
    // is left out of the share, which avoids dividing by zero.
    const DecimalFloat total = DecimalFloat(static_cast<long double>(n)) * perShipment + perInduction;
    const DecimalFloat effort =
        n > 0 ? perInduction / DecimalFloat(static_cast<long double>(n)) + perShipment : perShipment;
    product.Rabattsatz = static_cast<float>(rate.toLongDouble());
    product.Gesamtaufwand = static_cast<float>(total.toLongDouble());
    // Occurrences know their statement only by EAID, so each one is looked up again; one that is
    // not in the given statements is passed over.
    for (int o = 0; o < product.Vorkommen.count(); ++o) {
        const StringC& eaid = product.Vorkommen[o].EAID;
        const int index = statements.getIndexUeberEAID(eaid);
        if (index < 0)
            continue;
        Entgeltabrechnung& statement = statements[index];
        // Rate and effort are checked separately, and a value is overwritten only when it is off
        // by more than the tolerance. Small rounding differences therefore neither warn nor mark
        // the statements as changed.
        if (differs(exact(statement.Konsolidierrabatt), rate)) {
            SysLog.Warn(
                StringC(u"Der reale Konsolidierungsrabattsatz der Entgeltabrechnung '%1%' ist nicht der "
                        u"zuvor errechnet Rabattsatz der Optimierung, ProductionSplit/GoalOfDocsPerSplit "
                        u"ist zu ueberpurefen"),
                eaid, StringC(), StringC(), StringC());
            statement.Konsolidierrabatt = product.Rabattsatz;
            statements.Geaendert = true;
        }
        if (differs(exact(statement.Konsolidieraufwand), effort)) {
            SysLog.Warn(
                StringC(u"Der reale Konsolidierungsaufwand der Entgeltabrechnung '%1%' ist nicht der "
                        u"zuvor errechnet Aufwand der Optimierung, ProductionSplit/GoalOfDocsPerSplit ist "
                        u"zu ueberpurefen"),
                eaid, StringC(), StringC(), StringC());
            statement.Konsolidieraufwand = static_cast<float>(effort.toLongDouble());
            statements.Geaendert = true;
        }
    }
}

// Drops what falls short of the contract's minimum and prices the rest by the conditions.
void checkProducts(konsolidierung::WorkingList& list, Entgeltabrechnungen& statements)
{
    for (int c = 0; c < list.count();) {
        Konsolidierung& consolidation = list[c];
        // The index advances only when the product stays, because removing one moves its successor
        // into the same place. With 80 and 300 shipments and a minimum of 200, the first product
        // goes and the second is then checked at index 0. The outer loop treats consolidations the
        // same way.
        for (int p = 0; p < consolidation.Produkte.count();) {
            KonsolidierungProduktC& product = consolidation.Produkte[p];
            const int minimum = minimumOf(consolidation, product.ProduktCode);
            const KonsolidiererC& consolidator =
                konsolidierung::consolidatorOf(consolidation.KonsolidiererID);
            if (const EinliefererVerweis* reference =
                    referenceOf(consolidation, consolidator, product.ProduktCode))
                if (const KonsolidierungsMengenKonditionC* condition =
                        reference->Konditionen.findKondition(product.ProduktCode, product.getAnzahl()))
                    applyCondition(product, *condition, statements);
            if (product.getAnzahl() < minimum)
                consolidation.Produkte.RemoveEntry(p);
            else
                ++p;
        }
        // A consolidation left without products is dropped here, before numbering, so it uses up
        // no consolidation number and gets no result.
        if (consolidation.Produkte.count() == 0)
            list.RemoveEntry(c);
        else
            ++c;
    }
}

// Whether the statement is a settled, unconsolidated domestic letter statement of a consolidator
// that the call's filters take.
bool takesPart(const Entgeltabrechnung& statement, const StringC& consolidators, const ListT<StringC>& ids,
               const StringC& date)
{
    // The tests on the statement itself come first, then the call's filters. An empty consolidator
    // text, id list or date does not restrict anything.
    if (statement.Inland == 0 || statement.InfoPost != 0)
        return false;
    if (!statement.Konsolidierer.is_used())
        return false;
    // Requiring UNDEFINIERT keeps a statement from being consolidated twice: Konsolidieren sets
    // ANGEMELDET as soon as it has taken one.
    if (statement.Status != Entgeltabrechnung::ABGERECHNET ||
        statement.StatusKonsolidierung != Entgeltabrechnung::UNDEFINIERT)
        return false;
    if (consolidators.is_used() && !consolidators.contains(statement.Konsolidierer))
        return false;
    if (ids.count() > 0 && !konsolidierung::listed(ids, statement.EAID))
        return false;
    return !date.is_used() || sameDay(statement.Einlieferungstag, date);
}

// Whether the statement's induction day has come; warns (once a run) when it is today and the
// mandant's closing time is still ahead.
bool inductionDayReached(const Entgeltabrechnung& statement, const MandantC& mandant,
                         const KonsolidiererC& consolidator, const DateTimeC& now)
{
    DateTimeC day;
    day.setDate(statement.Einlieferungstag);
    const int comparison = day.compareDate(now);
    // A future induction day keeps the statement out for now; its status is untouched, so a later
    // call can still take it. Past days pass without a warning.
    if (comparison > 0)
        return false;
    // Statements of a software consolidator do not trigger the warning, and the flag keeps a call
    // with many statements from repeating it.
    if (comparison == 0 && !consolidator.Softwarekonsolidierer && !closingTimeWarned) {
        DateTimeC closing = now;
        closing.setTime(mandant.Einlieferzeit);
        // Both times are compared as seconds since midnight: 14:30 is 52200 and a closing time of
        // 17:00 is 61200, so this warns. From the closing second on it does not. The statement is
        // taken in either case.
        const int nowSeconds = (now.hour * 60 + now.minute) * 60 + now.second;
        const int closingSeconds = (closing.hour * 60 + closing.minute) * 60 + closing.second;
        if (nowSeconds < closingSeconds) {
            closingTimeWarned = true;
            SysLog.Warn(
                StringC(u"DPDV-Warnung: Es wurde konsolidiert, obwohl der Einlieferschluss fuer heute noch "
                        u"nicht erreicht ist. Weitere Einlieferungen koennen nicht mehr in die "
                        u"Konsolidierung aufgenommen werden"),
                StringC(), StringC(), StringC(), StringC());
        }
    }
    return true;
}

} // namespace

namespace konsolidierung {

// A value other than 1 or 2 gives an empty text, not "FREI". Such a consolidation has neither a
// minimum nor conditions, see minimumOf and referenceOf.
StringC contractText(int vertragstyp)
{
    if (vertragstyp == 1)
        return StringC(u"BZA");
    if (vertragstyp == 2)
        return StringC(u"BZE");
    return StringC();
}

// An unknown mandant ends the run instead of being skipped, since a skipped one would mean a
// missing invoice. Callers can use the reference without a check; it points into GlMandanten, so
// changes made through it reach the shared entry.
MandantC& mandantOf(const Entgeltabrechnung& statement)
{
    const int index = GlMandanten.FindMandat(statement.Mandant);
    if (index < 0)
        postage::endRun(
            kMandantExitCode,
            StringC(u"DPDV-Fehler: Konnte den Mandanten '%1%' fuer die Abrechnung nicht finden: Achtung "
                    u"es fehlt damit mindestens eine Rechnung."),
            statement.Mandant);
    return GlMandanten[index];
}

KonsolidiererC& consolidatorOf(const StringC& id)
{
    const int index = GlKonsolVertragspartner.FindKonsolidierer(id);
    if (index < 0)
        postage::endRun(kPartyExitCode,
                        StringC(u"DPDV-Fehler: Der Konsolidierer '%1%' konnte nicht gefunden werden."), id);
    return GlKonsolVertragspartner[index];
}

DPDVEinliefererC& inducerOf(const StringC& id)
{
    const int index = GlEinliefererList.find(id);
    if (index < 0)
        postage::endRun(kPartyExitCode,
                        StringC(u"DPDV-Fehler: Der Einlieferer '%1%' konnte nicht gefunden werden."), id);
    return GlEinliefererList[index];
}

// The payer is part of the key a consolidation is found by, so this choice decides the grouping.
// With Nettoabrechnung each mandant's own payer number counts, and mandants with different payers
// land in separate consolidations; otherwise the consolidator's number lets them share one.
StringC payerOf(const KonsolidiererC& consolidator, const MandantC& mandant)
{
    return consolidator.Nettoabrechnung ? mandant.KundenNrZahler : consolidator.KundenNr;
}

// Returns the working list's consolidation for the key of consolidator, induction time, production
// site, contract type and payer, or appends a new one. The Leitregion and the inducer are not part
// of the key: they come from the statement that opens the consolidation, and later matches leave
// them unchanged.
Konsolidierung& findOrOpen(WorkingList& list, const Entgeltabrechnung& statement,
                           const KonsolidiererC& consolidator, const DPDVEinliefererC& inducer,
                           const StringC& einlieferTagZeit, const StringC& vertragstyp, const StringC& payer,
                           const StringC& leitregion)
{
    for (int i = 0; i < list.count(); ++i)
        if (list[i].isTreffer(statement.Konsolidierer, einlieferTagZeit, statement.ProduktionsstaetteDPAG,
                              vertragstyp, payer))
            return list[i];
    Konsolidierung& consolidation = *list.AddAsPointer(std::make_unique<Konsolidierung>(
        statement.Konsolidierer, einlieferTagZeit, statement.ProduktionsstaetteDPAG, vertragstyp, payer,
        consolidator.KundenNr));
    consolidation.Leitregion = leitregion;
    consolidation.KonsolidiererNr = statement.KonsolidiererNr;
    consolidation.KonsolidiererName = consolidator.Adresse.Firma;
    consolidation.KonsolidiererAnschrift = consolidator.Adresse.asString(false);
    consolidation.KonsolidiererTelefon = consolidator.Adresse.Telefon;
    consolidation.Briefzentrum = inducer.PLZEinlieferung;
    consolidation.EinliefererID = statement.Einlieferer;
    consolidation.EinliefererKundenNr = inducer.KundenNummer;
    consolidation.EinliefererName = inducer.Adresse.Firma;
    consolidation.EinliefererAnschrift = inducer.Adresse.asString(false);
    consolidation.EinliefererTelefon = inducer.Adresse.Telefon;
    return consolidation;
}

// Files one plan under the product with the same pair of product code and reduction code, opening
// that product if needed. Plans with equal product code but different reduction codes stay apart,
// and so are counted separately against the minimum.
void addPlan(Konsolidierung& consolidation, const Entgeltabrechnung& statement, const Versandplan& plan,
             const MandantC& mandant, int softwareConsolidatorFileID, bool checkReductionCode)
{
    // A plan without a reduction code is logged and left out when the caller asks for this check;
    // the statement's other plans are not affected.
    if (checkReductionCode && plan.ErmaessigungProduktCode == 0) {
        SysLog.Error(
            StringC(u"Der Versandplan '%2%' der Entgeltabrechnung '%1%' des Mandant '%3%' kann nicht "
                    u"konsolidiert werden, da der ErmaessigungProduktCode nicht gesetzt ist"),
            StringC(statement.Nummer, 10), StringC(plan.VersandplanID, 10), statement.Mandant, StringC());
        return;
    }
    int index = consolidation.find(plan.ProduktCode, plan.ErmaessigungProduktCode);
    if (index < 0) {
        // The discount codes and the software consolidator's file id come from the plan that opens
        // the product; plans added later do not change them.
        consolidation.Produkte.AddAsPointer(std::make_unique<KonsolidierungProduktC>(
            plan.ProduktCode, plan.Produkt, plan.ErmaessigungProduktCode, plan.GetRabattProductCodes(),
            softwareConsolidatorFileID));
        index = consolidation.Produkte.count() - 1;
    }
    consolidation.Produkte[index].Vorkommen.AddAsPointer(std::make_unique<KonsolidierungProduktVorkommenC>(
        mandant, statement.Nachrichtenreferenz, statement.EAID, plan));
}

// Numbers one consolidation and fills a new result for it. The consolidation must already have its
// final products, because order and reports are built from them.
void finish(KonsolidierungenC& set, Konsolidierung& consolidation, dp_dvEntgeltAbrechnungenProtokolle& out,
            bool orderXml, bool reports)
{
    dp_dvEntgeltAbrechnungProtokolle& result = out.AddNew();
    result.OK = true;
    const bool frei = consolidation.Vertragstyp == u"FREI";
    // The number must be set before GetKAID, the order XML and BildeKennzeichen, which all build
    // on it. "FREI" consolidations draw a number too, although they get no order id and no order
    // XML.
    consolidation.Nummer = StringC(
        set.GetNeueEntgeltabrechnungen(consolidation.KonsolidiererKundenNr, consolidation.Vertragstyp), 10);
    const StringC kaid = frei ? StringC() : consolidation.GetKAID();
    result.EAID = kaid;
    if (orderXml && !frei)
        consolidation.XML_Datenaustausch(result);
    if (!reports)
        return;
    const StringC category(u"BRIEFPOST");
    if (frei) {
        // The report methods also keep their text in the consolidation, so they have to run before
        // it is handed over to the stored set.
        result.Protokolle.AddAsPointer(new dp_ProtokollC(consolidation.KonsolidierungProtokollFrei(),
                                                         StringC(u"KONSOLIDIERUNGSPROTOKOLL"), kaid,
                                                         category));
    } else {
        result.Protokolle.AddAsPointer(new dp_ProtokollC(
            consolidation.KonsolidierungProtokoll(), StringC(u"KONSOLIDIERUNGSPROTOKOLL"), kaid, category));
        result.Protokolle.AddAsPointer(new dp_ProtokollC(consolidation.KonsolidierungProtokollAnlage(),
                                                         StringC(u"KONSOLIDIERUNGSPROTOKOLLANLAGE"), kaid,
                                                         category));
    }
    result.Kennzeichen = consolidation.BildeKennzeichen();
}

// Moves ownership from the working list to the set and leaves the list empty. Taking index 0 each
// time keeps the order, so the newest consolidation ends up last. With an empty list the set is
// not marked as changed.
void handOver(KonsolidierungenC& set, WorkingList& list)
{
    if (list.count() == 0)
        return;
    set.Geaendert = true;
    while (list.count() > 0)
        set.AddAsPointer(list.MoveAsPointer(0));
}

// Comma and semicolon both separate, so "A;B,C" gives three ids.
ListT<StringC> statementIDs(const StringC& eaids)
{
    ListT<StringC> ids;
    eaids.tokenizer(u",;", ids, true);
    return ids;
}

// Compares whole ids exactly, so an id that is only part of another does not match.
bool listed(const ListT<StringC>& ids, const StringC& eaid)
{
    for (int i = 0; i < ids.count(); ++i)
        if (ids[i] == eaid)
            return true;
    return false;
}

} // namespace konsolidierung

// Works in fixed stages: collect the plans of all statements taking part, check minimum and
// conditions, number and report, then hand over. Minimum and quantity conditions depend on the
// total over all statements, so nothing can be checked while collecting still goes on.
void KonsolidierungenC::Konsolidieren(Entgeltabrechnungen& statements, const StringC& consolidators,
                                      const StringC& eaids, const StringC& date, bool orderXml, bool reports,
                                      dp_dvEntgeltAbrechnungenProtokolle& out, bool automatic)
{
    using namespace konsolidierung;
    const ListT<StringC> ids = statementIDs(eaids);
    // Read once, so that all statements are judged against the same moment even if the call runs
    // past midnight.
    const DateTimeC now = EventLogC::currentTime();
    WorkingList list(4);
    for (int s = 0; s < statements.count(); ++s) {
        Entgeltabrechnung& statement = statements[s];
        if (!takesPart(statement, consolidators, ids, date))
            continue;
        const StringC vertragstyp = contractText(statement.Vertragstyp);
        // The lookups come after takesPart because they end the run on an unknown id; a statement
        // that is not taken cannot stop the call this way.
        const MandantC& mandant = mandantOf(statement);
        const KonsolidiererC& consolidator = consolidatorOf(statement.Konsolidierer);
        // One consolidator that does not register its orders with the operator keeps the whole call
        // from making order XML.
        if (!consolidator.AMAnmeldung)
            orderXml = false;
        // Skipped before the status is set, so statements of external or non-automatic
        // consolidators stay open for another call.
        if (consolidator.Extern || (automatic && !consolidator.Automatisch))
            continue;
        const StringC payer = payerOf(consolidator, mandant);
        const DPDVEinliefererC& inducer = inducerOf(statement.Einlieferer);
        if (!inductionDayReached(statement, mandant, consolidator, now))
            continue;
        Konsolidierung& consolidation =
            findOrOpen(list, statement, consolidator, inducer, statement.EinlieferTagZeit, vertragstyp, payer,
                       statement.Leitregion);
        // From here on takesPart refuses the statement, and the changed flag marks the list so
        // that the new status is not overlooked.
        statement.StatusKonsolidierung = Entgeltabrechnung::ANGEMELDET;
        statements.Geaendert = true;
        for (int p = 0; p < statement.Versandplaene.count(); ++p) {
            const Versandplan& plan = statement.Versandplaene[p];
            addPlan(consolidation, statement, plan, mandant, plan.SoftwarekonsolidiererFileID);
        }
    }
    checkProducts(list, statements);
    // Runs before handOver, which empties the list.
    for (int i = 0; i < list.count(); ++i)
        finish(*this, list[i], out, orderXml, reports);
    handOver(*this, list);
}
