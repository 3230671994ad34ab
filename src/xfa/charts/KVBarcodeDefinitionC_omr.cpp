// The mark language of OMR definitions. A text is a sequence of groups, each introduced by "I":
// an empty group or a number other than 0 is a mark ("A"), 0 an empty position ("a"); "n:v" or
// "n>v" are n positions holding the bits of v, least significant first, "n<v" the same with the
// least significant bit last; "E" and "O" are parity positions that make the number of marks even
// or odd, resolved left to right once every other position is known.
#include "xfa/charts/KVBarcodeDefinitionC.h"

#include <cstdint>
#include <string>

#include "core/EventLogC.h"
#include "xfa/charts/KVBarcodeResultC.h"

namespace {

// Field data writes the counts: a group of more positions than a mark reader has per line, or a
// row longer than any sheet holds, is a slip (a count of two billion would build two billion
// marks). Both are cut with an error.
constexpr std::size_t kMostPositionsPerGroup = 64;
constexpr std::size_t kMostPositionsPerRow = 1024;
// The placeholders of the parity positions while the row is built.
constexpr char16_t kEvenParity = u'?';
constexpr char16_t kOddParity = u'!';

struct MarkRow
{
    std::u16string codes;
    std::size_t cutTo = 0; // the limit the text was cut to; 0 when it was not cut

    void add(char16_t code)
    {
        if (codes.size() >= kMostPositionsPerRow) {
            cutTo = kMostPositionsPerRow;
            return;
        }
        codes += code;
    }
};

char16_t markOf(bool bit)
{
    return bit ? u'A' : u'a';
}

// "count:value" with its direction: the value's bits, least significant bit first, appended or
// (with "<") placed so that the least significant bit ends the group.
void appendBitGroup(StringC piece, MarkRow& row)
{
    const bool lowBitLast = piece.contains(u'<');
    piece.replace_all(u'>', u':');
    piece.replace_all(u'<', u':');
    ListT<StringC> parts;
    piece.tokenizer(u':', parts, /*skipEmpty=*/false);
    int count = 1;
    std::uint32_t value = 1;
    if (parts.count() >= 2) {
        StringC countText = parts[0];
        countText.trim();
        // A count below 1 would drop positions and shift every later mark: it counts as 1.
        count = countText.is_null() ? 1 : countText.to_int();
        if (count < 1)
            count = 1;
        value = countText.is_null() ? 1u : static_cast<std::uint32_t>(parts[1].to_int());
    }
    if (count > static_cast<int>(kMostPositionsPerGroup)) {
        count = static_cast<int>(kMostPositionsPerGroup);
        if (row.cutTo == 0)
            row.cutTo = kMostPositionsPerGroup;
    }
    std::u16string group;
    for (int i = 0; i < count; ++i, value >>= 1) {
        const char16_t mark = markOf((value & 1u) != 0);
        if (lowBitLast)
            group.insert(group.begin(), mark);
        else
            group += mark;
    }
    for (char16_t mark : group)
        row.add(mark);
}

void appendGroup(StringC piece, MarkRow& row)
{
    piece.trim();
    if (piece.contains(u':') || piece.contains(u'>') || piece.contains(u'<')) {
        appendBitGroup(piece, row);
        return;
    }
    if (piece == StringC(kEvenParity) || piece == StringC(kOddParity)) {
        row.add(piece[0]);
        return;
    }
    row.add(markOf(piece.is_null() || piece.to_int() != 0));
}

// Resolves the parity placeholders left to right: each makes the marks so far even or odd.
void resolveParity(std::u16string& codes)
{
    std::size_t marks = 0;
    for (char16_t code : codes)
        marks += code == u'A';
    bool even = marks % 2 == 0;
    for (char16_t& code : codes) {
        if (code == kEvenParity) {
            code = markOf(!even);
            even = true;
        } else if (code == kOddParity) {
            code = markOf(even);
            even = false;
        }
    }
}

} // namespace

KVBarcodeResultC& KVBarcodeDefinitionC::buildOMRText(const StringC& data, KVBarcodeResultC& result) const
{
    StringC text(data);
    text.to_upper();
    text.remove_all(kEvenParity);
    text.remove_all(kOddParity);
    text.replace_all(u'E', StringC(u"I?"));
    text.replace_all(u'O', StringC(u"I!"));
    ListT<StringC> pieces;
    text.tokenizer(u'I', pieces, /*skipEmpty=*/false);

    MarkRow row;
    for (int i = 1; i < pieces.count(); ++i)
        appendGroup(pieces[i], row);
    resolveParity(row.codes);
    if (row.cutTo != 0)
        SysLog.Error2NotRepeat(u"OMR mark text '%1%' cut to %2% positions",
                               u"OMR-Markentext '%1%' auf %2% Positionen gekuerzt", data,
                               StringC(static_cast<int>(row.cutTo), 10), StringC(), StringC());
    if (!row.codes.empty())
        result.addMetaDataItem(StringC(row.codes));
    return result;
}
