#pragma once
// A list of words that owns them: deep copies, which share font records and links with their
// page and so must not outlive it.
#include <memory>
#include <vector>

namespace pdfin {

class TextWord;

class TextWordList
{
  public:
    explicit TextWordList(std::vector<std::unique_ptr<TextWord>> wordsA);
    ~TextWordList();
    TextWordList(const TextWordList&) = delete;
    TextWordList& operator=(const TextWordList&) = delete;

    int getLength() const { return static_cast<int>(words.size()); }
    // Word i, or null outside 0..length-1.
    TextWord* get(int i) const;

    std::vector<std::unique_ptr<TextWord>> words;
};

} // namespace pdfin
