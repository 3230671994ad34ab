/*
 * Keeps laid-out paragraphs under field names and finds them by linear search. While appendAll is
 * off, add merges equal names at once by printable line count; entries gathered with it on can be
 * merged afterwards by uncollect, using the same comparison.
 */
#include "text/FieldContentAssociationListC.h"

#include <algorithm>

#include "text/ContentParagraphs.h"

FieldContentAssociationListC NIX_FCAL;

FieldContentAssociationListC::FieldContentAssociationListC() = default;
// Defined here because deleting the entries needs the complete ContentParagraphs, which the header
// only declares.
FieldContentAssociationListC::~FieldContentAssociationListC() = default;

void FieldContentAssociationListC::add(StringC const& name, std::unique_ptr<ContentParagraphs> paragraphs)
{
    if (!appendAll) {
        for (Entry& entry : entries) {
            if (entry.name != name)
                continue;
            if (paragraphs->printableLines() > entry.paragraphs->printableLines())
                entry.paragraphs = std::move(paragraphs);
            // Paragraphs that were not taken over are destroyed on return, so a caller must not
            // keep a raw pointer to them.
            return;
        }
    }
    entries.push_back(Entry{name, std::move(paragraphs)});
}

FieldContentAssociationListC::Entry const* FieldContentAssociationListC::find(StringC const& name) const
{
    for (Entry const& entry : entries)
        if (entry.name == name)
            return &entry;
    return nullptr;
}

int FieldContentAssociationListC::largestPrintableLines() const
{
    int largest = 0;
    for (Entry const& entry : entries)
        largest = std::max(largest, entry.paragraphs->printableLines());
    return largest;
}

void FieldContentAssociationListC::init()
{
    record = false;
    appendAll = false;
}

void FieldContentAssociationListC::uncollect()
{
    for (size_t first = 0; first < entries.size(); ++first) {
        // The index advances only when nothing is erased, since erasing moves the next entry into
        // its place. A with 2 lines, B with 1, A with 5 becomes A with 5, B with 1.
        for (size_t later = first + 1; later < entries.size();) {
            if (entries[later].name != entries[first].name) {
                ++later;
                continue;
            }
            if (entries[later].paragraphs->printableLines() > entries[first].paragraphs->printableLines())
                entries[first].paragraphs = std::move(entries[later].paragraphs);
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(later));
        }
    }
}

void FieldContentAssociationListC::clear()
{
    entries.clear();
}
