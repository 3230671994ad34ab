/*
 * Maps an object of an imported document to its number in the output, 0 standing for not copied.
 * Objects of generation 0 go into a vector per document when their number fits, the rest into an
 * ordered map. An entry may stay in the map after the table has grown past its number, so find
 * asks the map when the table has nothing, and forget clears both.
 */
#include "kits/pdfkit/CopiedObjects.h"

#include <algorithm>

namespace pdfkit {

namespace {

// A table may hold this many entries for each object it holds, and this many for free: a
// document numbering its objects from 1 fills it, one naming a single object 50,000,000 does not
// get a table of 200 MB.
constexpr size_t kEntriesPerObject = 4;
constexpr size_t kFreeEntries = 1 << 16;

} // namespace

bool CopiedObjects::fitsTable(const Table& table, int number) const
{
    // An empty table takes number 65535, which needs 65536 entries, but not 65536; with one object
    // held the limit is 65540 entries.
    const auto needed = static_cast<size_t>(number) + 1;
    return number >= 0 && (needed <= table.numbers.size() || needed <= kFreeEntries + kEntriesPerObject * table.held);
}

int CopiedObjects::find(int document, QPDFObjGen source) const
{
    if (source.getGen() == 0) {
        if (const auto table = tables_.find(document); table != tables_.end()) {
            const auto index = static_cast<size_t>(source.getObj());
            if (source.getObj() >= 0 && index < table->second.numbers.size() && table->second.numbers[index] != 0) {
                return table->second.numbers[index];
            }
        }
    }
    const auto other = others_.find({document, source});
    return other == others_.end() ? 0 : other->second;
}

void CopiedObjects::remember(int document, QPDFObjGen source, int number)
{
    if (source.getGen() == 0) {
        Table& table = tables_[document];
        if (fitsTable(table, source.getObj())) {
            const auto index = static_cast<size_t>(source.getObj());
            if (index >= table.numbers.size()) {
                table.numbers.resize(index + 1, 0);
            }
            // Only a slot that was 0 counts as a new object, so overwriting a number leaves the
            // density measure right.
            table.held += table.numbers[index] == 0 ? 1 : 0;
            table.numbers[index] = number;
            return;
        }
    }
    others_[{document, source}] = number;
}

void CopiedObjects::forget(int document, QPDFObjGen source)
{
    others_.erase({document, source});
    if (source.getGen() != 0) {
        return;
    }
    if (const auto table = tables_.find(document); table != tables_.end()) {
        const auto index = static_cast<size_t>(source.getObj());
        if (source.getObj() >= 0 && index < table->second.numbers.size() && table->second.numbers[index] != 0) {
            table->second.numbers[index] = 0;
            --table->second.held;
        }
    }
}

} // namespace pdfkit
