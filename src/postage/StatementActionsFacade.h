#pragma once
// The statement actions of the postage facade, as DPDVFREI drives them: the list of the stored
// statements, billing, cancelling and reporting one statement, and the consolidation actions on
// several. The facade of the run (`dpf`) hands these three operations on to an object of this class.
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/StringC.h"
#include "postage/CalcPostage.h"
#include "postage/StatementResults.h"

class Entgeltabrechnung;

// Where the texts of a statement's report set come from. The program's own source builds them from
// the stored statements; a test puts another in place to see the set's order and kinds.
class StatementReportSource
{
  public:
    virtual ~StatementReportSource() = default;
    // The posting receipt; the first build bills the statement.
    virtual StringC receipt(Entgeltabrechnung& statement) = 0;
    // The delivery note (1), the check form at the counter (2) and the duplicate (3) of an InfoPost
    // statement.
    virtual StringC dialogPostSupplement(Entgeltabrechnung& statement, int kind) = 0;
    // The posting list of the presort discount.
    virtual StringC presortList(Entgeltabrechnung& statement) = 0;
    // The plan report of the plan id; fills the whole report, its name and id included.
    virtual void planReport(StringC& planId, dp_ProtokollC& report) = 0;
    // The packing report of the plan id; empty when no plan has the id.
    virtual StringC packingReport(StringC& planId) = 0;
};

// The report source of the program.
StatementReportSource& StoredStatementReports();

class StatementActionsFacade final : public StatementActionsI
{
  public:
    explicit StatementActionsFacade(StatementReportSource& reports = StoredStatementReports())
        : reports_(reports)
    {
    }

    // One entry per stored statement, in store order: its EAID and status, `OK` and `XMLFaehig`
    // set; with `onlyOpen` the open ones only.
    dp_dvEntgeltAbrechnungenProtokolle&
    ListeAllerEntgeltabrechnungen(dp_dvEntgeltAbrechnungenProtokolle& results, bool onlyOpen) override;
    // "ABRECHNEN" (and any unknown action) bills, "STORNIEREN" cancels by order XML, "PROTOKOLL"
    // hands out the reports of a billed statement; "KONSOLIDIEREN" belongs to the other form.
    // `options` (the caller's output folder) plays no part here.
    dp_dvEntgeltAbrechnungProtokolle& EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungProtokolle& result,
                                                                  StringC& eaid, StringC const& action,
                                                                  bool xml, bool reports, bool shipmentPlans,
                                                                  bool presortList, bool packingPlans,
                                                                  StringC const& options) override;
    // The consolidation actions on the comma-separated ids; any other action appends nothing.
    dp_dvEntgeltAbrechnungenProtokolle&
    EntgeltabrechnunsManagement(dp_dvEntgeltAbrechnungenProtokolle& results, StringC ids,
                                StringC const& action, bool xml, bool reports) override;

  private:
    // The flags of the reports a statement's set holds beyond the receipt.
    struct ReportChoice
    {
        bool shipmentPlans = false;
        bool presortList = false;
        bool packingPlans = false;
    };

    // The first stored statement of the EAID, or null.
    Entgeltabrechnung* statementOf(const StringC& eaid);
    void indexStatements();
    // DPDVFREI asks in store order: the next statement's EAID is brought into the cache while this
    // action works, so that its check does not wait on memory.
    void fetchNextEAID() const;

    void bill(dp_dvEntgeltAbrechnungProtokolle& result, Entgeltabrechnung& statement, bool xml, bool reports,
              const ReportChoice& choice);
    void cancel(dp_dvEntgeltAbrechnungProtokolle& result, Entgeltabrechnung& statement, bool xml);
    void report(dp_dvEntgeltAbrechnungProtokolle& result, Entgeltabrechnung& statement,
                const ReportChoice& choice);
    void addReportSet(dp_dvEntgeltAbrechnungProtokolle& result, Entgeltabrechnung& statement, StringC receipt,
                      const StringC& shipmentType, const ReportChoice& choice);

    StatementReportSource& reports_;
    // DPDVFREI asks once per stored statement, in store order: without an index a store of n
    // statements would cost n*n comparisons. The statement after the last one found is tried first;
    // every hit is checked, and the index is made anew when the set changed.
    struct ViewHash
    {
        using is_transparent = void;
        std::size_t operator()(std::u16string_view text) const
        {
            return std::hash<std::u16string_view>{}(text);
        }
    };
    std::unordered_map<std::u16string, int, ViewHash, std::equal_to<>> firstIndexOfEAID_;
    std::vector<bool> firstOfItsEAID_;
    int indexedCount_ = -1;
    int lastFound_ = -1;
};
