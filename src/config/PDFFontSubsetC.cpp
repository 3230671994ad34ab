/*
 * Parses Unicode ranges out of profile text and writes the valid ones back as one option. The list
 * splits the text and hands each piece to a range object, which corrects or empties itself; the
 * list then keeps the piece only if it is valid.
 */
#include "config/PDFFontSubsetC.h"

#include "core/EventLogC.h"

namespace {

constexpr uint32_t kFirstDisplayable = 0x20;

// Pads to four digits: 0x20 becomes "0020", while 0x1F600 keeps its five.
StringC hexCodePoint(uint32_t value)
{
    StringC text(static_cast<long long>(value), 16);
    text.to_upper();
    while (text.length() < 4)
        text.prepend(u'0');
    return text;
}

} // namespace

void PDFFontSubsetC::set(const StringC& text)
{
    StringC range(text);
    range.to_upper();
    // Separators become blanks before "U+" goes: "U+0020-U+00FF" turns into "U+0020 U+00FF", then
    // "0020 00FF", which splits into two pieces. Pieces after the second are ignored.
    range.replace_all(u':', u' ');
    range.replace_all(u'-', u' ');
    range.replace_all(u'/', u' ');
    range.remove_all(StringC(u"U+"));
    range.trim();
    ListT<StringC> pieces;
    range.tokenizer(u' ', pieces, true);
    first_ = 0;
    last_ = 0;
    if (pieces.count() == 1) {
        first_ = kFirstDisplayable;
        last_ = pieces[0].convertFromHex();
    } else if (pieces.count() >= 2) {
        first_ = pieces[0].convertFromHex();
        last_ = pieces[1].convertFromHex();
    }
    if (first_ > last_) {
        SysLog.Error2(StringC(u"FontSubset from-to correction"), StringC(u"FontSubset From-To Korrektur"), StringC(),
                      StringC(), StringC(), StringC());
        std::swap(first_, last_);
    }
    // Tested after the swap, so last_ is the upper bound. Equal bounds are emptied too, in line
    // with isValid, which wants first_ below last_.
    if (last_ < kFirstDisplayable || first_ == last_) {
        SysLog.Error2(StringC(u"FontSubset contains no displayable character"),
                      StringC(u"FontSubset enthaelt kein darstellbares Zeichen"), StringC(), StringC(), StringC(),
                      StringC());
        first_ = 0;
        last_ = 0;
    }
}

StringC PDFFontSubsetC::toString() const
{
    if (!isValid())
        return StringC();
    StringC text(u"U+");
    text += hexCodePoint(first_);
    text += u"-U+";
    text += hexCodePoint(last_);
    text += u' ';
    return text;
}

void PDFFontSubsetsC::set(const StringC& text)
{
    StringC list(text);
    list.to_upper();
    list.replace_all(u';', u',');
    ListT<StringC> pieces;
    list.tokenizer(u',', pieces, true);
    for (int i = 0; i < pieces.count(); ++i) {
        PDFFontSubsetC range;
        range.set(pieces[i]);
        if (range.isValid())
            Add(range);
    }
}

StringC PDFFontSubsetsC::toString() const
{
    StringC ranges;
    for (int i = 0; i < count(); ++i) {
        if ((*this)[i].isValid()) {
            ranges += (*this)[i].toString();
            // A second blank after the range's own; only those at the very end are trimmed.
            ranges += u' ';
        }
    }
    ranges.trimTrailing();
    if (ranges.is_null())
        return ranges;
    return StringC(u"initialsubset={") + ranges + StringC(u"} ");
}
