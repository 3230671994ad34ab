#include "einvoice/core/ZUGFeRD_URLsC.h"

#include "einvoice/core/ZUGFeRD_ExceptionC.h"

namespace {

bool isAsciiDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

// The index text between the brackets, which must be decimal digits only and stay below the list
// bound; the digits are counted against the bound as they are read, so no length of text overflows.
bool readIndex(const StringC& digits, int& index)
{
    long long value = 0;
    for (int i = 0; i < digits.length(); ++i) {
        if (!isAsciiDigit(digits[i]))
            return false;
        value = value * 10 + (digits[i] - u'0');
        if (value >= ZUGFeRD_URLsC::kMaxListEntries)
            return false;
    }
    index = static_cast<int>(value);
    return true;
}

} // namespace

int ZUGFeRD_URLC::set(const StringC& givenName, int givenIndex)
{
    StringC upper = givenName;
    upper.to_upper();
    if (upper.is_null() || givenIndex < 0)
        throw ZUGFeRD_ExceptionC(EInvoiceError::IncorrectLocationBare);
    name = givenName;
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
    int depth = 0;
    int start = 0;
    for (int i = 0; i < path.length(); ++i) {
        const char16_t c = path[i];
        if (c == u'[')
            ++depth;
        else if (c == u']' && depth > 0)
            --depth;
        else if (c == u'.' && depth == 0) {
            appendPiece(StringC(path.wc_str() + start, path.wc_str() + i));
            start = i + 1;
        }
    }
    appendPiece(StringC(path.wc_str() + start, path.wc_str() + path.length()));
}

void ZUGFeRD_URLsC::appendPiece(StringC piece)
{
    piece.trim();
    if (piece.is_null())
        throw ZUGFeRD_ExceptionC(EInvoiceError::IncorrectLocation, path_);
    const int open = piece.find(u'[');
    ZUGFeRD_URLC component;
    if (open < 0) {
        component.set(piece, 0);
    } else {
        // Only the first bracket counts: 'Name[3][4]' is entry 3.
        const int close = piece.find(u'[', open + 1);
        const int end = close < 0 ? piece.length() : close;
        StringC digits(piece.wc_str() + open + 1, piece.wc_str() + end);
        if (digits.is_used() && digits[digits.length() - 1] == u']')
            digits.remove(digits.length() - 1, 1);
        int index = 0;
        if (!readIndex(digits, index))
            throw ZUGFeRD_ExceptionC(EInvoiceError::IncorrectLocation, path_);
        component.set(StringC(piece.wc_str(), piece.wc_str() + open), index);
    }
    components_.Add(component);
}

ZUGFeRD_URLsC ZUGFeRD_URLsC::surplus() const
{
    ZUGFeRD_URLsC rest;
    rest.path_ = path_;
    for (int i = 1; i < components_.count(); ++i)
        rest.components_.Add(components_[i]);
    return rest;
}
