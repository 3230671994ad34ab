/*
 * Turns option list text into key and value entries and answers typed lookups on them. Tokenizer
 * cuts the text into words, brace groups and equals signs, and OptionList::parse pairs these into
 * entries in the order written. The lookups go through find and convert an entry's text only when
 * asked, so a nested list stays plain text until list() or words() tokenizes it. Malformed syntax
 * and values of the wrong type end in a KitError, while an absent key gives an empty optional.
 */
#include "kits/pdfkit/OptionList.h"

#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"

#include <array>

namespace pdfkit {

namespace {

// Options that may stand alone as a flag meaning "true". Any other key takes the next token as
// its value, which is how "key value" lists are told apart from flags.
constexpr std::array<std::u16string_view, 12> kBareFlags = {
    u"linearize", u"optimize", u"inmemory", u"remove",     u"compress", u"clockwise",
    u"largearc",  u"extend0",  u"extend1",  u"strokeadjust", u"embedding", u"usestransparency",
};

bool isBareFlag(std::u16string_view key)
{
    for (auto flag : kBareFlags) {
        if (equalsIgnoreCase(flag, key)) {
            return true;
        }
    }
    return false;
}

bool isBlank(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

enum class TokenKind { Word, Group, Equals };

struct Token {
    TokenKind kind;
    // Empty for Equals. A Group holds what stood between its outer braces, with inner braces kept
    // so that it can be tokenized again.
    std::u16string text;
};

[[noreturn]] void syntaxError(const std::string& what)
{
    throw KitError(kErrOptionSyntax, "Option list syntax error: " + what);
}

class Tokenizer {
public:
    explicit Tokenizer(std::u16string_view text) : text_(text) {}

    // Each branch moves pos_ past at least one unit or throws, so the loop ends. The tokens own
    // copies of their text and do not depend on the view.
    std::vector<Token> run()
    {
        std::vector<Token> tokens;
        while (skipBlanks()) {
            const char16_t c = text_[pos_];
            if (c == u'{') {
                tokens.push_back({TokenKind::Group, readGroup()});
            } else if (c == u'}') {
                syntaxError("unbalanced '}'");
            } else if (c == u'=') {
                ++pos_;
                tokens.push_back({TokenKind::Equals, {}});
            } else {
                readWordOrPrefixed(tokens);
            }
        }
        return tokens;
    }

private:
    bool skipBlanks()
    {
        while (pos_ < text_.size() && isBlank(text_[pos_])) {
            ++pos_;
        }
        return pos_ < text_.size();
    }

    // Expects pos_ on the opening brace and returns the text up to its match, leaving pos_ behind
    // the closing one. "{a{b}c}" gives "a{b}c": the inner pair only raises and lowers the depth.
    std::u16string readGroup()
    {
        const size_t start = ++pos_;
        int depth = 1;
        while (pos_ < text_.size()) {
            const char16_t c = text_[pos_++];
            if (c == u'{') {
                ++depth;
            } else if (c == u'}' && --depth == 0) {
                // pos_ has already moved past the closing brace, hence the 1 taken off the length.
                return std::u16string(text_.substr(start, pos_ - 1 - start));
            }
        }
        syntaxError("unbalanced '{'");
    }

    // Adds one Word, or for a length-prefixed value the same three tokens that "key={...}" gives,
    // so parse needs no case for it. In "k[3]={a}b}" the count 3 makes the value "a}b", though its
    // brace is unbalanced.
    void readWordOrPrefixed(std::vector<Token>& tokens)
    {
        const size_t start = pos_;
        while (pos_ < text_.size() && !isBlank(text_[pos_]) && text_[pos_] != u'=' &&
               text_[pos_] != u'{' && text_[pos_] != u'}') {
            ++pos_;
        }
        std::u16string word(text_.substr(start, pos_ - start));
        const size_t open = word.find(u'[');
        // The word is never empty here, because run() has already handled blanks, braces and "=",
        // so back() is valid. A word that starts with "[" has no key before the prefix and stays
        // an ordinary word.
        if (open == std::u16string::npos || word.back() != u']' || open == 0) {
            tokens.push_back({TokenKind::Word, std::move(word)});
            return;
        }
        // key[n]={...}: exactly n units of value, whatever they are.
        if (text_.substr(pos_, 2) != u"={") {
            syntaxError("length-prefixed value must follow as '={'");
        }
        const size_t value_start = pos_ + 2;
        const size_t count = prefixLength(std::u16string_view(word).substr(open + 1, word.size() - open - 2),
                                          text_.size() - value_start);
        // The index is inside the text because prefixLength only returns counts below the units
        // available.
        if (text_[value_start + count] != u'}') {
            syntaxError("length-prefixed value does not end with '}' after its length");
        }
        tokens.push_back({TokenKind::Word, word.substr(0, open)});
        tokens.push_back({TokenKind::Equals, {}});
        tokens.push_back({TokenKind::Group, std::u16string(text_.substr(value_start, count))});
        pos_ = value_start + count + 1;
    }

    // The decimal digits of a length prefix as a count of units, which must leave room for the
    // closing brace among the `available` units behind "={". Checked digit by digit, so no prefix
    // can overflow or point outside the text.
    static size_t prefixLength(std::u16string_view digits, size_t available)
    {
        if (digits.empty()) {
            syntaxError("bad length prefix");
        }
        size_t count = 0;
        for (const char16_t c : digits) {
            if (c < u'0' || c > u'9') {
                syntaxError("bad length prefix");
            }
            count = count * 10 + static_cast<size_t>(c - u'0');
            // Equality fails too, since one unit must remain for the brace: "k[3]={abc" has 3
            // units left and is refused.
            if (count >= available) {
                syntaxError("length-prefixed value does not end with '}' after its length");
            }
        }
        return count;
    }

    std::u16string_view text_;
    size_t pos_ = 0;
};

bool isBooleanWord(const Token& token)
{
    return token.kind == TokenKind::Word &&
           (equalsIgnoreCase(token.text, u"true") || equalsIgnoreCase(token.text, u"false"));
}

bool isNumberWord(const Token& token)
{
    return token.kind == TokenKind::Word && parseNumber(token.text).has_value();
}

[[noreturn]] void valueError(std::u16string_view key, const char* expected)
{
    throw KitError(kErrOptionValue, "Option '" + toUtf8(key) + "' needs " + expected);
}

} // namespace

OptionList OptionList::parse(std::u16string_view text)
{
    // Most calls pass no options: they need no tokenizer.
    if (text.empty()) {
        return {};
    }
    const std::vector<Token> tokens = Tokenizer(text).run();
    OptionList result;
    size_t i = 0;
    while (i < tokens.size()) {
        const Token& key = tokens[i++];
        if (key.kind == TokenKind::Equals) {
            syntaxError("'=' without a key");
        }
        // A key with nothing after it keeps "true", whether or not it is a known flag.
        Entry entry{.key = key.text, .value = u"true", .braced = false};
        const bool has_next = i < tokens.size();
        if (has_next && tokens[i].kind == TokenKind::Equals) {
            if (i + 1 >= tokens.size() || tokens[i + 1].kind == TokenKind::Equals) {
                syntaxError("'" + toUtf8(key.text) + "=' without a value");
            }
            entry.value = tokens[i + 1].text;
            entry.braced = tokens[i + 1].kind == TokenKind::Group;
            // Skips both the equals sign and the value.
            i += 2;
        } else if (has_next && (!isBareFlag(key.text) || isBooleanWord(tokens[i]) || isNumberWord(tokens[i]))) {
            // A bare flag takes the next token only if it is a boolean or number word. "linearize
            // optimize" therefore gives two flags, but "linearize false" gives one entry with the
            // value "false".
            entry.value = tokens[i].text;
            entry.braced = tokens[i].kind == TokenKind::Group;
            ++i;
        }
        result.entries_.push_back(std::move(entry));
    }
    return result;
}

// Groups lose their outer braces, so "a {b c}" gives "a" and "b c".
std::vector<std::u16string> OptionList::splitWords(std::u16string_view text)
{
    std::vector<std::u16string> words;
    for (Token& token : Tokenizer(text).run()) {
        if (token.kind == TokenKind::Equals) {
            words.push_back(u"=");
        } else {
            words.push_back(std::move(token.text));
        }
    }
    return words;
}

// Searches from the back so that the last of repeated keys wins. The pointer refers into entries_
// and lasts only while that vector is unchanged.
const OptionList::Entry* OptionList::find(std::u16string_view key) const
{
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        if (equalsIgnoreCase(it->key, key)) {
            return &*it;
        }
    }
    return nullptr;
}

std::optional<std::u16string> OptionList::text(std::u16string_view key) const
{
    const Entry* entry = find(key);
    return entry ? std::optional<std::u16string>(entry->value) : std::nullopt;
}

std::optional<double> OptionList::number(std::u16string_view key) const
{
    const Entry* entry = find(key);
    if (!entry) {
        return std::nullopt;
    }
    const auto value = parseNumber(entry->value);
    if (!value) {
        valueError(key, "a number");
    }
    return value;
}

// Accepts only the two words, in either case; a number such as "1" throws.
std::optional<bool> OptionList::boolean(std::u16string_view key) const
{
    const Entry* entry = find(key);
    if (!entry) {
        return std::nullopt;
    }
    if (equalsIgnoreCase(entry->value, u"true")) {
        return true;
    }
    if (equalsIgnoreCase(entry->value, u"false")) {
        return false;
    }
    valueError(key, "true or false");
}

// A syntax error inside the nested text surfaces here, not when the outer list was parsed.
std::optional<OptionList> OptionList::list(std::u16string_view key) const
{
    const Entry* entry = find(key);
    return entry ? std::optional<OptionList>(parse(entry->value)) : std::nullopt;
}

std::optional<std::vector<std::u16string>> OptionList::words(std::u16string_view key) const
{
    const Entry* entry = find(key);
    return entry ? std::optional<std::vector<std::u16string>>(splitWords(entry->value)) : std::nullopt;
}

} // namespace pdfkit
