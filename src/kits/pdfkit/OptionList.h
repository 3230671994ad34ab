#pragma once
// The option lists every kit operation takes: "key=value", "key value", "key {a b}", nested
// braces, bare flags ("linearize") and the length-prefixed form "key[n]={...}" whose value is
// n UTF-16 units taken as they stand (braces inside are content). One parser serves all
// operations; an operation asks for the keys it knows and never sees the others, so option
// texts that callers add later cannot break a run.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace pdfkit {

class OptionList {
public:
    struct Entry {
        std::u16string key;
        std::u16string value; // braces of a braced value removed
        bool braced = false;  // value came in braces (a list, or a text with blanks)
    };

    // Throws KitError kErrOptionSyntax for unbalanced braces, a stray "=" or a bad length prefix.
    static OptionList parse(std::u16string_view text);

    // The words of a list value such as "{noprint nocopy}" or "{3 1.5}": blank-separated,
    // a braced word kept as one word without its braces.
    static std::vector<std::u16string> splitWords(std::u16string_view text);

    const std::vector<Entry>& entries() const { return entries_; }
    bool empty() const { return entries_.empty(); }

    // Look-ups compare keys without regard to ASCII case; a key given twice counts as given last.
    const Entry* find(std::u16string_view key) const;
    bool has(std::u16string_view key) const { return find(key) != nullptr; }
    std::optional<std::u16string> text(std::u16string_view key) const;
    // Throw KitError kErrOptionValue when the key is there with a value of the wrong kind.
    std::optional<double> number(std::u16string_view key) const;
    std::optional<bool> boolean(std::u16string_view key) const;
    std::optional<OptionList> list(std::u16string_view key) const;
    std::optional<std::vector<std::u16string>> words(std::u16string_view key) const;

private:
    std::vector<Entry> entries_;
};

} // namespace pdfkit
