/*
 * Turns code points into bytes of the output encoding. encodeFragment picks the path: a map that
 * doesn't write Unicode gets the characters one by one in the given order, a Unicode map gets runs
 * split by direction and wrapped in embedding marks. Every path ends in appendEncoded, which adds
 * to the caller's string without clearing it.
 */
#include "pdfin/TextEncoding.h"

#include <poppler/GlobalParams.h>
#include <poppler/UnicodeMap.h>

namespace pdfin {
namespace {

// The longest byte sequence the kit's maps write for one code point.
constexpr int maxEncodedBytes = 8;

} // namespace

const UnicodeMap* textEncoding()
{
    return globalParams ? globalParams->getTextEncoding() : nullptr;
}

void appendEncoded(const UnicodeMap& map, char32_t c, std::string& out)
{
    char buffer[maxEncodedBytes];
    const int n = map.mapUnicode(static_cast<Unicode>(c), buffer, maxEncodedBytes);
    // A count of zero or less appends nothing, so an unmappable character drops out without a
    // trace.
    out.append(buffer, static_cast<std::size_t>(n > 0 ? n : 0));
}

} // namespace pdfin

#include "pdfin/UnicodeTypes.h"

namespace pdfin {
namespace {

constexpr char32_t rightToLeftEmbedding = 0x202B;
constexpr char32_t leftToRightEmbedding = 0x202A;
constexpr char32_t popDirectionalFormatting = 0x202C;

bool isRightToLeft(char32_t c)
{
    return unicodeTypeR(c);
}

// Neither left to right nor a digit: runs of these are shown right to left.
bool isReversible(char32_t c)
{
    return !unicodeTypeL(c) && !unicodeTypeNum(c);
}

// Copies text up to the first right-to-left character, then writes the reversible run that follows
// back to front between marks. With R1 to R3 as right-to-left letters, a b R1 R2 R3 becomes a b
// 202B R3 R2 R1 202C.
void encodePrimaryLR(const char32_t* text, int len, const UnicodeMap& map, std::string& out)
{
    int i = 0;
    while (i < len) {
        const int run_start = i;
        while (i < len && !isRightToLeft(text[i]))
            appendEncoded(map, text[i++], out);
        const int reversed_start = i;
        while (i < len && isReversible(text[i]))
            ++i;
        if (i > reversed_start) {
            appendEncoded(map, rightToLeftEmbedding, out);
            for (int k = i - 1; k >= reversed_start; --k)
                appendEncoded(map, text[k], out);
            appendEncoded(map, popDirectionalFormatting, out);
        }
        // A right-to-left digit belongs to neither run: pass it on as it stands.
        if (i == run_start)
            appendEncoded(map, text[i++], out);
    }
}

// Walks from the end to the start, so right-to-left letters come out reversed, while the other
// runs are found backwards but written forwards. R1 1 2 R2 becomes 202B R2 202A 1 2 202C R1 202C.
void encodePrimaryRL(const char32_t* text, int len, const UnicodeMap& map, std::string& out)
{
    // The outer pair of marks is written even when len is 0, unlike in encodePrimaryLR.
    appendEncoded(map, rightToLeftEmbedding, out);
    int i = len;
    while (i > 0) {
        const int run_end = i;
        while (i > 0 && isReversible(text[i - 1]))
            appendEncoded(map, text[--i], out);
        const int forward_end = i;
        while (i > 0 && !isRightToLeft(text[i - 1]))
            --i;
        if (i < forward_end) {
            appendEncoded(map, leftToRightEmbedding, out);
            for (int k = i; k < forward_end; ++k)
                appendEncoded(map, text[k], out);
            appendEncoded(map, popDirectionalFormatting, out);
        }
        // Neither loop moved, so the character is right-to-left but not reversible. Passing it on
        // alone keeps the outer loop advancing.
        if (i == run_end)
            appendEncoded(map, text[--i], out);
    }
    appendEncoded(map, popDirectionalFormatting, out);
}

} // namespace

void encodeFragment(const char32_t* text, int len, const UnicodeMap& map, bool primaryLR, std::string& out)
{
    if (!map.isUnicode()) {
        for (int i = 0; i < len; ++i)
            appendEncoded(map, text[i], out);
    } else if (primaryLR) {
        encodePrimaryLR(text, len, map, out);
    } else {
        encodePrimaryRL(text, len, map, out);
    }
}

} // namespace pdfin
