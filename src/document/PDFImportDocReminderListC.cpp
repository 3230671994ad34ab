/*
 * Keeps the run's one list of measured import files and splits import lists into entries.
 * SplitPDFImportList uses the same splitter twice, first for the entries and then for file name
 * and selector.
 */
#include "document/PDFImportDocReminderListC.h"

#include <string_view>

namespace {

// The list is created empty at start-up and grows five entries at a time.
constexpr int kReminderGrowthStep = 5;

PDFImportDocReminderListC reminders;

// The non-empty pieces of `text` between the separators.
std::vector<std::u16string_view> nonEmptyPieces(std::u16string_view text, std::u16string_view separators)
{
    std::vector<std::u16string_view> pieces;
    std::size_t start = 0;
    // A text that ends in a separator brings `start` to its size; one more pass then finds an
    // empty piece and drops it.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(separators, start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (end > start)
            pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

} // namespace

PDFImportDocReminderListC::PDFImportDocReminderListC() : HashListT(0, kReminderGrowthStep) {}

PDFImportDocReminderListC& PDFImportDocReminders()
{
    return reminders;
}

void ResetPDFImportDocReminders()
{
    reminders.Flush();
}

std::vector<PDFImportEntryC> SplitPDFImportList(StringC const& list)
{
    std::vector<PDFImportEntryC> entries;
    for (std::u16string_view const piece : nonEmptyPieces(list.view(), u",;")) {
        PDFImportEntryC& entry = entries.emplace_back();
        entry.Entry = StringC(piece);
        std::vector<std::u16string_view> const parts = nonEmptyPieces(piece, u"|");
        // "a.pdf|2" gives file "a.pdf" and selector "2". "a.pdf|" has one part and "a|b|2" three,
        // so both stay whole as file names.
        if (parts.size() == 2) {
            entry.FileName = StringC(parts[0]);
            entry.Selector = StringC(parts[1]);
        } else {
            entry.FileName = entry.Entry;
        }
    }
    return entries;
}
