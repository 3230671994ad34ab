/*
 * Strips a document name for use in file names, and builds a copy's text by choosing a piece or
 * the whole, then filling in its numbers.
 */
#include "document/CopyText.h"

#include <vector>

namespace {

// Replaces every occurrence of the two-unit placeholder, matched without regard to case.
void replacePlaceholder(StringC& text, char16_t letter, StringC const& value)
{
    // `letter` must be upper-case ASCII: 'C' gives 'c'.
    char16_t const lower = static_cast<char16_t>(letter - u'A' + u'a');
    int at = 0;
    while ((at = text.find(u'%', at)) >= 0) {
        if (at + 1 < text.length() && (text[at + 1] == letter || text[at + 1] == lower)) {
            text.replace(at, 2, value);
            at += value.length();
        } else {
            // Advancing one unit keeps a lone "%" and still finds the placeholder in "%%C".
            ++at;
        }
    }
}

} // namespace

StringC ConvertDocName(StringC& name)
{
    StringC converted = name;
    for (char16_t const unit : {u' ', u'.', u':', u'/', u'\\', u'*', u'?', u'<', u'>', u'\r', u'\n'})
        converted.remove_all(unit);
    return converted;
}

StringC BuildCopyText(StringC& copyText, int copyIndex)
{
    // A negative index would pass the size check below and read outside `pieces`.
    if (copyIndex < 0 || copyText.is_null())
        return StringC();
    StringC text;
    if (copyText.contains(u',')) {
        std::vector<StringC> const pieces = copyText.split(StringC(u","));
        // "A,B" has no piece for index 2, so that copy gets no text.
        if (copyIndex >= static_cast<int>(pieces.size()))
            return StringC();
        text = pieces[static_cast<size_t>(copyIndex)];
    } else if (copyText.contains(u"%P") || copyIndex != 0) {
        text = copyText;
        text.trim();
    } else {
        return StringC();
    }
    SubsCopyText(text, copyIndex);
    return text.trim();
}

void SubsCopyText(StringC& text, int& copyIndex)
{
    // For index 1, "%C/%P" becomes "1/2".
    replacePlaceholder(text, u'C', StringC(copyIndex, 10));
    replacePlaceholder(text, u'P', StringC(copyIndex + 1, 10));
}
