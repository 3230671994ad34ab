// The join pass: parked documents of equal join key (the document's join key and its qualifier)
// become one letter, up to the letter weight MAXJOINWEIGHT.
//
// Documents are read back from the store only when they meet another joinable document of their key,
// each at most once, and only a head that absorbed a document is written back: a job of millions of
// letters with a few joins costs a few reads, not a pass over the store.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "config/CommonSettings.h"
#include "outdoc/BVDocument.h"
#include "postproc/BrevantisDocumentManager.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/DocSortReference.h"

namespace {

// A MAXJOINWEIGHT at or below this many grams sets no limit.
constexpr double kNoWeightLimitGrams = 0.01;

// Family codes that may be joined: no family, Brief, Brief abroad, provider letters. Letters of the
// bulk products are priced per list and joined or written records are done with.
bool isJoinable(const DocBrevantisInfo& record)
{
    switch (record.ProductFamily) {
    case 0:
    case 1:
    case 5:
    case 11:
        return true;
    default:
        return false;
    }
}

// The group being joined: the entry of its head and the head document once it has been read.
class JoinGroup
{
  public:
    JoinGroup(DocBrevantisInfoCont& records, const std::vector<DocSortReference>& references)
        : records_(records), references_(references)
    {
    }

    bool hasKey(const char* key) const { return key_ != nullptr && std::strcmp(key_, key) == 0; }

    // Ends the current group and opens one headed by entry `entry`.
    void start(std::size_t entry)
    {
        finish();
        key_ = references_[entry].key;
        headEntry_ = entry;
    }

    // Joins the document of entry `entry` into the head, or makes it the head of the key's next
    // letter when the two would be too heavy together.
    void absorb(std::size_t entry)
    {
        if (head_ == nullptr)
            head_ = load(headEntry_);
        DocBrevantisInfo& record = recordOf(entry);
        std::unique_ptr<BVDocument> doc = load(entry);
        const double limit = GlCommonSettings.maxJoinWeight;
        if (limit > kNoWeightLimitGrams && head_->EnvelopeInfo.JoinedWeight(doc->EnvelopeInfo) > limit) {
            finish();
            head_ = std::move(doc);
            headEntry_ = entry;
            return;
        }
        head_->JoinDocument(*doc);
        record.ProductFamily = 7;
        changed_ = true;
    }

    // Writes a head that absorbed documents back under its own record; an unchanged one is dropped,
    // its record still pointing at the stored document.
    void finish()
    {
        if (head_ != nullptr && changed_) {
            DocBrevantisInfo& record = recordOf(headEntry_);
            head_->EnvelopeInfo.MaterialPos = record.setMaterial(head_->EnvelopeInfo.materials);
            // The joined letter is heavier: its postage family and values are worked out again.
            record.PreCalulatePostalServiceProvider(head_.get());
            record.StoreID = BVDocManager.putDocument(std::move(head_));
        }
        head_.reset();
        changed_ = false;
    }

  private:
    DocBrevantisInfo& recordOf(std::size_t entry)
    {
        return records_.GetDocBrevantisInfo(references_[entry].index);
    }

    // The entry's document with the make-up its record holds, its globals moved to the pages so that
    // they stay with its own pages in the joined letter.
    std::unique_ptr<BVDocument> load(std::size_t entry)
    {
        DocBrevantisInfo& record = recordOf(entry);
        std::unique_ptr<BVDocument> doc = BVDocManager.getDocument(record.StoreID);
        doc->EnvelopeInfo.materials = record.getMaterial();
        doc->CopyGlobalsToRefPageGlobals();
        return doc;
    }

    DocBrevantisInfoCont& records_;
    const std::vector<DocSortReference>& references_;
    const char* key_ = nullptr;
    std::size_t headEntry_ = 0;
    std::unique_ptr<BVDocument> head_;
    bool changed_ = false;
};

} // namespace

void BrevantisPostProcessor::JoinDocuments()
{
    if (!JoinIsNecessary)
        return;
    std::vector<DocSortReference> references;
    const unsigned count = ParkedRecords.GetDocBrevantisInfoCount();
    for (unsigned i = 0; i < count; ++i)
        if (const char* key = ParkedRecords.GetDocBrevantisInfo(i).getJoinKey())
            references.push_back({i, key});
    std::sort(references.begin(), references.end());

    JoinGroup group(ParkedRecords, references);
    for (std::size_t j = 0; j < references.size(); ++j) {
        // A document that may not be joined neither joins nor ends the group of its key.
        if (!isJoinable(ParkedRecords.GetDocBrevantisInfo(references[j].index)))
            continue;
        if (group.hasKey(references[j].key))
            group.absorb(j);
        else
            group.start(j);
    }
    group.finish();
}
