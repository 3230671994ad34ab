// The pass of the postal service providers other than the franking service at the end of a job: the
// parked provider letters are grouped by the unique process name their pre-calculation gave them
// (one per shipping id), and each group is written in one go, so that its letters are numbered 1,
// 2, 3 ... within their shipping id in the order they leave. A group of a product that sorts by ZIP
// code goes out in ZIP-code order; letters of one ZIP code keep their parking order.
#include <algorithm>
#include <memory>
#include <unordered_map>
#include <vector>

#include "inserter/PSP_Configuration.h"
#include "outdoc/BVDocument.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"

namespace {

// The ZIP codes a provider sorts by have five digits.
constexpr int kZipCodeDigits = 5;

struct ProviderGroup
{
    StringC processName;
    std::vector<unsigned> records; // in parking order
};

// The product the letter's pre-calculation chose; null when its indexes name none.
PSP_ProductC const* chosenProduct(DocBrevantisInfo const& record)
{
    // The record keeps the provider index where other letters keep their production separation,
    // and the product index where they keep their product cache entry.
    int const provider = record.getProdSeparationPos();
    int const product = record.getProduktCashPos();
    if (provider < 0 || provider >= GlPostalServiceProviders.count())
        return nullptr;
    PSP_ProductsC const& products = GlPostalServiceProviders[provider].Products;
    if (product < 0 || product >= products.count())
        return nullptr;
    return &products[product];
}

} // namespace

void BrevantisPostProcessor::sortByZipCode(std::vector<unsigned>& records)
{
    std::vector<std::pair<StringC, unsigned>> keyed;
    keyed.reserve(records.size());
    for (unsigned index : records)
        keyed.emplace_back(ParkedRecords.GetDocBrevantisInfo(index).getPLZ(kZipCodeDigits), index);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](auto const& a, auto const& b) { return a.first < b.first; });
    for (std::size_t i = 0; i < keyed.size(); ++i)
        records[i] = keyed[i].second;
}

void BrevantisPostProcessor::CalculateAllOfPostalServiceProvider()
{
    std::vector<ProviderGroup> groups;
    std::unordered_map<std::u16string_view, std::size_t> groupOf; // views into the record pool's texts
    unsigned const count = ParkedRecords.GetDocBrevantisInfoCount();
    for (unsigned i = 0; i < count; ++i) {
        DocBrevantisInfo const& record = ParkedRecords.GetDocBrevantisInfo(i);
        if (record.ProductFamily != kFamilyPostalServiceProvider || written_[i])
            continue;
        StringC const& name = record.getUniqueProcessName();
        auto [entry, created] = groupOf.try_emplace(name.view(), groups.size());
        if (created)
            groups.push_back({name, {}});
        groups[entry->second].records.push_back(i);
    }

    for (ProviderGroup& group : groups) {
        PSP_ProductC const* product = chosenProduct(ParkedRecords.GetDocBrevantisInfo(group.records.front()));
        if (group.records.size() >= 2 && product != nullptr && product->DoSortZipCodes)
            sortByZipCode(group.records);
        for (unsigned index : group.records) {
            DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(index);
            std::unique_ptr<BVDocument> doc = loadParked(index);
            if (record.getJobQualifierID() >= 0)
                doc->EnvelopeInfo.ProcessQualifier2 = StringC(record.getJobQualifierID(), 10);
            ProcessDocument(*doc, group.processName, record.getProdSeparationPos(), StringC());
            written_[index] = true;
        }
    }
}
