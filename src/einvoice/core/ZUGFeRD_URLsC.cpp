#include "einvoice/core/ZUGFeRD_URLsC.h"

#include "einvoice/core/ZUGFeRD_ExceptionC.h"

#include <memory>

namespace {

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The index text between the brackets, which must be decimal digits only and stay below the list
// bound; the digits are counted against the bound as they are read, so no length of text overflows.
bool readIndex(std::u16string_view digits, int& index)
{
    long long value = 0;
    for (char16_t digit : digits) {
        if (!isAsciiDigit(digit))
            return false;
        value = value * 10 + (digit - u'0');
        if (value >= ZUGFeRD_URLsC::kMaxListEntries)
            return false;
    }
    index = static_cast<int>(value);
    return true;
}

// The name as components are compared. Element names are ASCII, and a path is parsed for every
// Calc call, so ASCII letters take the short way; every other unit goes through StringC's fold.
StringC upperCased(const StringC& name)
{
    StringC upper = name;
    for (int i = 0; i < upper.length(); ++i) {
        const char16_t c = upper[i];
        if (c >= u'a' && c <= u'z')
            upper[i] = static_cast<char16_t>(c - (u'a' - u'A'));
        else if (c >= 0x80)
            upper[i] = StringC::to_upper(c);
    }
    return upper;
}

// The piece without the blanks, TABs, line feeds, form feeds and carriage returns around it, as
// StringC::trim takes them away.
std::u16string_view trimmed(std::u16string_view piece)
{
    auto isTrimmed = [](char16_t c) {
        return c == u' ' || c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r';
    };
    while (!piece.empty() && isTrimmed(piece.front()))
        piece.remove_prefix(1);
    while (!piece.empty() && isTrimmed(piece.back()))
        piece.remove_suffix(1);
    return piece;
}

} // namespace

int ZUGFeRD_URLC::set(const StringC& givenName, int givenIndex)
{
    return set(StringC(givenName), givenIndex);
}

int ZUGFeRD_URLC::set(StringC&& givenName, int givenIndex)
{
    StringC upper = upperCased(givenName);
    if (upper.is_null() || givenIndex < 0)
        throw ZUGFeRD_ExceptionC(EInvoiceError::IncorrectLocationBare);
    name = std::move(givenName);
    nameUpper = std::move(upper);
    index = givenIndex;
    command = nameUpper.contains(u'(') && nameUpper.contains(u')');
    return index;
}

void ZUGFeRD_URLsC::set(const StringC& path)
{
    path_ = path;
    // A "." inside square brackets belongs to its component; a stray "]" never takes the depth
    // below zero.
    const std::u16string_view text = path.view();
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'[')
            ++depth;
        else if (c == u']' && depth > 0)
            --depth;
        else if (c == u'.' && depth == 0) {
            appendPiece(text.substr(start, i - start));
            start = i + 1;
        }
    }
    appendPiece(text.substr(start));
}

void ZUGFeRD_URLsC::appendPiece(std::u16string_view piece)
{
    piece = trimmed(piece);
    if (piece.empty())
        throw ZUGFeRD_ExceptionC(EInvoiceError::IncorrectLocation, path_);
    const size_t open = piece.find(u'[');
    int index = 0;
    if (open != std::u16string_view::npos) {
        // Only the first bracket counts: 'Name[3][4]' is entry 3.
        std::u16string_view digits = piece.substr(open + 1);
        digits = digits.substr(0, digits.find(u'['));
        if (!digits.empty() && digits.back() == u']')
            digits.remove_suffix(1);
        if (!readIndex(digits, index))
            throw ZUGFeRD_ExceptionC(EInvoiceError::IncorrectLocation, path_);
        piece = piece.substr(0, open);
    }
    auto component = std::make_unique<ZUGFeRD_URLC>();
    component->set(StringC(piece), index);
    components_.AddAsPointer(std::move(component));
}

ZUGFeRD_URLsC ZUGFeRD_URLsC::slice(int first, int length) const
{
    ZUGFeRD_URLsC rest;
    rest.path_ = path_;
    for (int i = first; i < first + length && i < components_.count(); ++i)
        rest.components_.Add(components_[i]);
    return rest;
}

ZUGFeRD_URLsC ZUGFeRD_URLsC::without(int position, int firstIndex) const
{
    ZUGFeRD_URLsC copy;
    copy.path_ = path_;
    for (int i = 0; i < components_.count(); ++i) {
        if (i != position)
            copy.components_.Add(components_[i]);
    }
    if (firstIndex >= 0 && copy.count() > 0)
        copy.components_[0].index = firstIndex;
    return copy;
}
