/*
 * Keeps the words it is given and hands them out by index as plain pointers that the list still
 * owns.
 */
#include "pdfin/TextWordList.h"

#include "pdfin/TextWord.h"

namespace pdfin {

TextWordList::TextWordList(std::vector<std::unique_ptr<TextWord>> wordsA) : words(std::move(wordsA)) {}

TextWordList::~TextWordList() = default;

TextWord* TextWordList::get(int i) const
{
    if (i < 0 || i >= getLength())
        return nullptr;
    return words[static_cast<std::size_t>(i)].get();
}

} // namespace pdfin
