#include "config/WorkItemLine.h"

#include <string_view>

namespace {

constexpr char16_t kBlank = u' ';

// The first blank-delimited token of `text`; empty when `text` holds only blanks.
std::u16string_view firstToken(std::u16string_view text)
{
    std::size_t const start = text.find_first_not_of(kBlank);
    if (start == std::u16string_view::npos)
        return {};
    std::size_t const end = text.find(kBlank, start);
    return text.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start);
}

} // namespace

ListT<StringC> WorkItemLine::list() const
{
    ListT<StringC> pieces;
    upperWord.tokenizer(u',', pieces, /*skipEmpty=*/true);
    return pieces;
}

WorkItemLine splitWorkItemLine(StringC const& line)
{
    WorkItemLine split;
    std::u16string_view const all = line.view();
    std::u16string_view const keyword = firstToken(all);
    if (keyword.empty())
        return split;
    split.keyword = StringC(keyword);
    split.keyword.to_upper();

    // The keyword is a view into `all`, so its end is where the value's blank is.
    std::size_t const keyword_end = static_cast<std::size_t>(keyword.data() - all.data()) + keyword.size();
    if (keyword_end < all.size())
        split.value = StringC(all.substr(keyword_end + 1));
    split.word = StringC(firstToken(split.value.view()));
    split.upperWord = split.word;
    split.upperWord.to_upper();
    split.text = split.value;
    split.text.trim();
    return split;
}
