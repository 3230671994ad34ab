/*
 * Checks how StringC is taken apart and converted: tokens, numbers, truth values, lengths and
 * weights, escapes, Base64, UTF-8 and stream text. Many tests keep a local table of inputs and
 * expected results and run each row in a loop under SCOPED_TRACE, so that a failure names its row.
 * String results go through text(), which turns them into standard strings for comparison. The
 * tokenizer stores its position in the string between calls, so the order of calls in a token test
 * matters, and several conversions are also checked for whether they leave that position alone.
 * The stream tests depend on the process-wide character-type locale and set it themselves.
 */
#include "core/StringC.h"

#include <climits>
#include <clocale>
#include <cmath>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/BytestringC.h"
#include "core/ListT.h"

namespace {

// Copies the viewed units into an owning string, so the result stays valid when the argument is a
// temporary, as in text(StringC(702, 26)).
std::u16string text(const StringC& s)
{
    return std::u16string(s.view());
}
std::u16string text(const SubstringC& s)
{
    return std::u16string(s.view());
}

TEST(StringCTokens, StatefulTokenizerSkipsSeparatorRunsAndRestarts)
{
    // The separators lie at 0, 2, 3 and 5. The first call skips index 0, returns "a" and stores 2,
    // the separator that ended it. The second skips 2 and 3 and returns "b". The third finds
    // nothing behind index 5, so it returns an empty token and sets the position to -1, from which
    // the next call starts at the front.
    StringC s(u",a,,b,");
    EXPECT_EQ(text(s.token(u',')), u"a");
    EXPECT_EQ(s.get_last_token(), 2);
    EXPECT_EQ(text(s.token(u',')), u"b");
    EXPECT_EQ(text(s.token(u',')), u"");
    EXPECT_EQ(s.get_last_token(), -1);
    EXPECT_EQ(text(s.token(u',')), u"a") << "exhausted tokens start again";
    // The preceding call left the position at 2. Without the reset the next token would be "b",
    // not "a".
    EXPECT_EQ(s.reset_last_token(), -1);
    EXPECT_EQ(text(s.token(u",")), u"a") << "one-unit separator string";

    // A separator text is a set of units, not a sequence: ";" and the blank behind it are skipped
    // one by one. The last token "c" ends at the end of the text, so the stored position is the
    // length, 6, and not the index of a separator. The call after that gives the empty token.
    StringC set(u"a; b,c");
    EXPECT_EQ(text(set.token(u"; ,")), u"a");
    EXPECT_EQ(text(set.token(StringC(u"; ,"))), u"b");
    EXPECT_EQ(text(set.token(u"; ,")), u"c");
    EXPECT_EQ(set.get_last_token(), 6);
    EXPECT_EQ(text(set.token(u"; ,")), u"");

    StringC empty;
    EXPECT_EQ(text(empty.token(u',')), u"");
    // A text of separators alone looks just like an exhausted one: an empty token and position -1
    // on the very first call.
    StringC only(u",,,");
    EXPECT_EQ(text(only.token(u',')), u"");
    EXPECT_EQ(only.get_last_token(), -1);
}

TEST(StringCTokens, StatefulTokenizerEndsOnTextsBeyondItsPosition)
{
    // 20,000 units "a", a comma, 20,000 units "b", a comma, "c": the second comma lies beyond
    // what the 16-bit position can hold.
    StringC s = StringC(u'a', 20000) + u"," + StringC(u'b', 20000) + u",c";
    // The first comma lies at 20000, which still fits a signed 16-bit position. The second lies at
    // 40001, above 32767. The token in front of it is still returned in full; the call after it
    // reports the end.
    EXPECT_EQ(s.token(u',').length(), 20000);
    EXPECT_EQ(s.token(u',').length(), 20000);
    EXPECT_EQ(s.token(u',').length(), 0) << "the sequence ends instead of starting over";
    EXPECT_EQ(s.token(u',').length(), 20000) << "and then starts over";
}

TEST(StringCTokens, SplitKeepsEmptyPieces)
{
    // Unlike token(), split() cuts at each separator and does not merge runs: between the two
    // commas of "a;b,,c" lies an empty piece, which makes four pieces with the letters.
    std::vector<StringC> pieces = StringC(u"a;b,,c").split(StringC(u",;"));
    ASSERT_EQ(pieces.size(), 4u);
    EXPECT_EQ(text(pieces[0]), u"a");
    EXPECT_EQ(text(pieces[1]), u"b");
    EXPECT_EQ(text(pieces[2]), u"");
    EXPECT_EQ(text(pieces[3]), u"c");
    // There is at least one piece even without text or without separators, so a caller may read
    // pieces[0] in both cases.
    EXPECT_EQ(StringC().split(StringC(u",")).size(), 1u);
    EXPECT_EQ(StringC(u"abc").split(StringC()).size(), 1u);
}

TEST(StringCTokens, ListTokenizerReplacesTheListContent)
{
    // With skipEmpty off, n separators give n + 1 pieces, so "a,,b," gives four and the empty text
    // gives one empty piece. With skipEmpty on, the empty pieces drop out, and the empty text
    // leaves an empty list.
    struct
    {
        const char16_t* input;
        bool skipEmpty;
        std::vector<std::u16string> pieces;
    } const cases[] = {
        {u"a,,b,", false, {u"a", u"", u"b", u""}},
        {u"a,,b,", true, {u"a", u"b"}},
        {u"", false, {u""}},
        {u"", true, {}},
        {u"abc", false, {u"abc"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringC(c.input).toStdUtf8String());
        ListT<StringC> list;
        // An entry already in the list shows that tokenizer() clears it first; if it appended,
        // each count below would be one too high.
        list.Add(StringC(u"old"));
        StringC(c.input).tokenizer(u',', list, c.skipEmpty);
        // Must be an ASSERT: the loop indexes c.pieces by the list's count and would read past its
        // end if the list were longer.
        ASSERT_EQ(list.count(), static_cast<int>(c.pieces.size()));
        for (int i = 0; i < list.count(); ++i)
            EXPECT_EQ(text(list[i]), c.pieces[static_cast<std::size_t>(i)]);
    }

    ListT<StringC> list;
    StringC s(u"a;b c");
    // Starts a stateful token run that ends at index 1. The three tokenizer() calls that follow
    // must not disturb it, which the last check confirms.
    s.token(u';');
    s.tokenizer(u"; ", list, false);
    EXPECT_EQ(list.count(), 3);
    s.tokenizer(StringC(u";"), list, false);
    EXPECT_EQ(list.count(), 2);
    s.tokenizer(StringC(), list, false);
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(text(list[0]), u"a;b c") << "no separators: the whole string";
    EXPECT_EQ(s.get_last_token(), 1) << "the token position is not touched";
}

TEST(StringCNumbers, ToIntReadsTheLeadingInteger)
{
    // Reading goes from the front: blanks, an optional sign, then digits up to the first other
    // unit. Values that are too large wrap instead of saturating: 4294967297 is 2^32 + 1 and
    // leaves 1, and 2147483648 is 2^31 and becomes INT_MIN.
    struct
    {
        const char16_t* input;
        int expected;
        const char* why;
    } const cases[] = {
        {u" -42abc", -42, "blanks, sign, trailing letters"},
        {u"abc", 0, "no digits"},
        {u"+17", 17, "plus sign"},
        {u"4294967297", 1, "beyond 32 bits only the low bits count"},
        {u"2147483648", INT_MIN, "one past the largest int wraps"},
        {u"\t 12 34", 12, "reading stops at the blank"},
        {u"", 0, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(StringC(c.input).to_int(), c.expected);
    }
}

TEST(StringCNumbers, LongNumberTextsReadWhole)
{
    // The digits that count stand behind 100 blanks or zeros, so a conversion that looked at only
    // a short, fixed part of the text would return 0.
    EXPECT_EQ((StringC(u' ', 100) + u"42").to_int(), 42);
    EXPECT_DOUBLE_EQ((StringC(u'0', 100) + u"1.5").to_double(), 1.5);
    EXPECT_EQ((StringC(u'0', 100) + u"7").to_longdouble(), 7.0L);
}

TEST(StringCNumbers, ToLongLongReadsDigitsFromTheEnd)
{
    // Digits are weighted by their distance from the end, and a foreign unit still takes up a
    // place: in "12a3" the 3 counts 1, "a" fills the tens, 2 counts 100 and 1 counts 1000, giving
    // 1203. A minus ends the reading and negates what was read so far: "1-2" gives -2, and "5-"
    // gives 0 because nothing was read before the sign. to_int() reads such texts differently.
    struct
    {
        const char16_t* input;
        long long expected;
    } const cases[] = {
        {u"12a3", 1203}, {u"4 2", 402}, {u"+7", 7},
        {u"-15", -15},   {u"5-", 0},    {u"9223372036854775807", LLONG_MAX},
        {u"", 0},        {u"1-2", -2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringC(c.input).toStdUtf8String());
        EXPECT_EQ(StringC(c.input).to_longlong(), c.expected);
    }
}

TEST(StringCNumbers, IntegerTextsInAnyBase)
{
    // A token run is started first so that the check after the first set() can show that writing a
    // number restarts it.
    StringC s(u"token,position");
    s.token(u',');
    EXPECT_EQ(text(s.set(255, 16)), u"ff");
    EXPECT_EQ(s.get_last_token(), -1);
    EXPECT_EQ(text(s.set(35, 36)), u"z");
    EXPECT_EQ(text(s.set(36, 40)), u"10") << "bases above 36 count as 36";
    EXPECT_EQ(text(s.set(-7, 10)), u"-7");
    EXPECT_EQ(text(s.set(0, 2)), u"0");
    EXPECT_EQ(text(s.set(5, 2)), u"101");
    // The smallest value of a signed type has no positive counterpart in that type, so a plain
    // negation before the digits are made would overflow. The text expected for LONG_MIN also
    // takes long to be 64 bits wide.
    EXPECT_EQ(text(s.set(INT_MIN, 10)), u"-2147483648");
    EXPECT_EQ(text(s.set(LONG_MIN, 10)), u"-9223372036854775808");
    EXPECT_EQ(text(s.set(LLONG_MAX, 16)), u"7fffffffffffffff");
    // 702 is 26 * 26 + 26, hence the digits 1, 1, 0.
    EXPECT_EQ(text(StringC(702, 26)), u"110");
    EXPECT_EQ(text(StringC(-123L, 10)), u"-123");
    EXPECT_EQ(text(StringC(1LL << 40, 10)), u"1099511627776");
}

TEST(StringCNumbers, HexadecimalText)
{
    EXPECT_EQ(StringC(u"ff").convertFromHex(), 255u);
    EXPECT_EQ(StringC(u" 1\u00a0F ").convertFromHex(), 31u) << "white space anywhere";
    EXPECT_EQ(StringC(u"1g").convertFromHex(), 0u) << "a foreign unit makes it 0";
    EXPECT_EQ(StringC(u"123456789").convertFromHex(), 0x23456789u) << "only the last eight digits stay";

    // With a width, each group of that many digits becomes one unit. A width of 9 acts as 4; taken
    // literally, "00e4" would be an incomplete group and would be dropped like the last digit of
    // "414".
    StringC s;
    EXPECT_EQ(text(s.convertFromHex(StringC(u"0041 0042"), 4)), u"AB");
    EXPECT_EQ(text(s.convertFromHex(StringC(u"41G42"), 2)), u"A") << "stops at the foreign unit";
    EXPECT_EQ(text(s.convertFromHex(StringC(u"414"), 2)), u"A") << "an incomplete group is dropped";
    EXPECT_EQ(text(s.convertFromHex(StringC(u"00e4"), 9)), u"\u00e4") << "groups are at most four digits";
    EXPECT_EQ(text(s.convertFromHex(StringC(u"4"), 1)), u"\u0004");
}

TEST(StringCNumbers, FloatingPointReading)
{
    EXPECT_DOUBLE_EQ(StringC(u" 1.5e3x").to_double(), 1500.0);
    EXPECT_DOUBLE_EQ(StringC(u"-0.25").to_double(), -0.25);
    EXPECT_DOUBLE_EQ(StringC(u"1,5").to_double(), 1.0) << "a comma is no decimal separator";
    EXPECT_DOUBLE_EQ(StringC(u"abc").to_double(), 0.0);
    EXPECT_TRUE(std::isinf(StringC(u"inf").to_double()));
    EXPECT_FLOAT_EQ(StringC(u"0.1").to_float(), 0.1f);
    // Compares with the long double constant. Where long double is wider than double, a detour
    // through double would give a different value and fail here.
    EXPECT_EQ(StringC(u"0.1").to_longdouble(), 0.1L);
}

TEST(StringCNumbers, FloatingPointTexts)
{
    // At least one decimal stays, so whole numbers end in ".0", while other trailing zeros are
    // cut. A value too small for the decimals written, such as 1e-7, becomes "0.0", and negative
    // zero keeps its sign.
    struct
    {
        StringC made;
        const char16_t* expected;
    } const cases[] = {
        {StringC(2.0), u"2.0"},   {StringC(0.5f), u"0.5"},      {StringC(100.25), u"100.25"},
        {StringC(1.5), u"1.5"},   {StringC(0.1f), u"0.1"},      {StringC(1e-7), u"0.0"},
        {StringC(-0.0), u"-0.0"}, {StringC(1234.5), u"1234.5"}, {StringC(12.0L), u"12.0"},
        {StringC(-3.0), u"-3.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(StringC(c.expected).toStdUtf8String());
        EXPECT_EQ(text(c.made), c.expected);
    }
    StringC s;
    // The format follows printf. A long double needs the L modifier, as in the second call, which
    // also shows the padding to a width of six.
    EXPECT_EQ(text(s.set(3.14159, StringC(u"%.2f"))), u"3.14");
    EXPECT_EQ(text(s.set(2.5L, StringC(u"[%6.1Lf]"))), u"[   2.5]");
    // 1e300 has 301 digits in front of the point, so with ".0" the text has 303 units and the
    // fraction starts at index 301.
    std::u16string large = text(s.set(1e300, StringC()));
    EXPECT_EQ(large.size(), 303u) << "long texts are not cut";
    EXPECT_EQ(large.substr(301), u".0");
}

TEST(StringCBooleans, ToBool)
{
    // White space around the word and the case of its letters do not matter in these inputs, but
    // the word must match as a whole: "11" and "jaa" are false although they begin with an
    // accepted word. "on" and "y" are not accepted words.
    for (const char16_t* yes : {u" yes ", u"ja", u"Ja", u"x", u"1", u"True", u"\tTRUE\n"})
        EXPECT_TRUE(StringC(yes).to_bool()) << StringC(yes).toStdUtf8String();
    for (const char16_t* no : {u"0", u"no", u"on", u"y", u"", u"11", u"jaa"})
        EXPECT_FALSE(StringC(no).to_bool()) << StringC(no).toStdUtf8String();
}

TEST(StringCUnits, LengthsToMillimetresAndPoints)
{
    // One inch is 25.4 mm or 72 points, and a twip is a twentieth of a point, so 20tw gives 1 pt
    // or 25.4 / 72 = 0.35278 mm. The unit argument applies when the text names no known unit,
    // which is why "1 Cm" counts as 1 mm. In "1in 1mm" the number comes from the front and the
    // unit from the last match.
    struct
    {
        const char16_t* input;
        StringC::MeasureLengthType unit;
        float mm;
        float pt;
        const char* why;
    } const cases[] = {
        {u"1in", StringC::MeasureMillimetre, 25.4f, 72.0f, "inch"},
        {u"2,5 cm", StringC::MeasureMillimetre, 25.0f, 70.866142f, "decimal comma and centimetres"},
        {u"10", StringC::MeasureMillimetre, 10.0f, 28.346457f, "the default unit"},
        {u"72PT", StringC::MeasureMillimetre, 25.4f, 72.0f, "upper-case points"},
        {u"20tw", StringC::MeasureMillimetre, 0.35277776f, 1.0f, "twips"},
        {u"1 Cm", StringC::MeasureMillimetre, 1.0f, 2.8346457f, "mixed case is no unit"},
        {u"3", StringC::MeasureInch, 76.2f, 216.0f, "another default"},
        {u"cm 5", StringC::MeasureMillimetre, 0.0f, 0.0f, "a unit in front leaves no number"},
        {u"1in 1mm", StringC::MeasureCentimetre, 1.0f, 2.8346457f, "the last unit wins"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // Each conversion gets a fresh StringC, because it may rewrite a decimal comma in the
        // string it is called on.
        EXPECT_NEAR(StringC(c.input).convert2mm(c.unit), c.mm, 1e-4f);
        EXPECT_NEAR(StringC(c.input).convert2pt(c.unit), c.pt, 1e-4f);
    }
    // The comma is overwritten by a point of the same width, so the stored position 3 still points
    // at the blank.
    StringC comma(u"2,5 cm");
    comma.token(u' ');
    comma.convert2mm(StringC::MeasureMillimetre);
    EXPECT_EQ(text(comma), u"2.5 cm") << "the comma is changed in the string";
    EXPECT_EQ(comma.get_last_token(), 3) << "the token position stays";
}

TEST(StringCUnits, WeightsToGramsAndKilograms)
{
    // Two-letter units depend on case. K counts as kilogram when its second letter matches in
    // case, as in "kg"; in "5 Kg" the K is skipped and the g alone gives 5 g. S needs a lower-case
    // t for stones, so "3 St" is 3 * 6350.293 g, while in "2 ST" the T alone is read as tonnes.
    struct
    {
        const char16_t* input;
        float grams;
        const char* why;
    } const cases[] = {
        {u"1,5 kg", 1500.0f, "kilograms with a decimal comma"},
        {u"2 t", 2000000.0f, "tonnes"},
        {u"1 lb", 453.59238f, "pounds"},
        {u"1 LB", 453.59238f, "upper-case pounds"},
        {u"3 St", 19050.879f, "stones"},
        {u"3 st", 19050.879f, "stones in lower case"},
        {u"5 Kg", 5.0f, "K without G is passed over; g alone is gram"},
        {u"2 KT", 2000000.0f, "K without G; T is tonne"},
        {u"2 ST", 2000000.0f, "only a lower-case t completes the stone"},
        {u"2 OZ", 56.699048f, "ounces"},
        {u"500", 500.0f, "the default unit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        // The tolerance grows with the value, since the rows run from 5 to 2,000,000 grams and a
        // float's rounding error grows with its size.
        EXPECT_NEAR(StringC(c.input).convert2gram(StringC::WeightGram), c.grams, c.grams * 1e-6f);
    }
    EXPECT_NEAR(StringC(u"500").convert2kgram(StringC::WeightGram), 0.5f, 1e-7f);
    EXPECT_NEAR(StringC(u"1 oz").convert2kgram(StringC::WeightGram), 0.028349524f, 1e-8f);
    EXPECT_NEAR(StringC(u"2").convert2kgram(StringC::WeightTonne), 2000.0f, 1e-3f);
}

TEST(StringCEscapes, CharacterReferences)
{
    // The scan runs once from left to right and does not read its own output again, so "&amp;lt;"
    // ends as "&lt;" and not as "<". A complete reference without a usable value is removed,
    // whereas text that does not form a reference stays. Values above 0x10FFFF are cut to 16 bits:
    // 0x110041 leaves 0x0041, an "A", and 0x110000 leaves 0, which is removed.
    struct
    {
        const char16_t* input;
        const char16_t* expected;
        const char* why;
    } const cases[] = {
        {u"a&amp;b", u"a&b", "a named reference"},
        {u"&#x41;&#66;", u"AB", "hexadecimal and decimal references"},
        {u"&#X61;", u"a", "upper-case X"},
        {u"&#\t65x;", u"A", "a decimal reference reads like to_int"},
        {u"&amp;lt;", u"&lt;", "a resolved ampersand starts no reference"},
        {u"x&unknown;y", u"xy", "an unknown name is removed"},
        {u"x&#0;y", u"xy", "a zero value is removed"},
        {u"x&;y", u"xy", "the empty name is removed"},
        {u"a& b;", u"a& b;", "a blank in the name: no reference"},
        {u"a&b", u"a&b", "no semicolon behind"},
        {u"&a&amp;", u"&a&", "an ampersand in the name: the scan goes on behind it"},
        {u"&Auml;&euro;&szlig;", u"\u00c4\u20ac\u00df", "entity table"},
        {u"&Amp;", u"", "names are case-sensitive"},
        {u"&#x1F600;", u"\U0001F600", "beyond U+FFFF: a surrogate pair"},
        {u"&#128512;!", u"\U0001F600!", "the same in decimal"},
        {u"&#x110041;", u"A", "beyond Unicode only the low 16 bits stay"},
        {u"&#x110000;", u"", "low 16 bits of 0 are no character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        StringC s(c.input);
        EXPECT_EQ(text(s.resolveEntitys()), c.expected);
    }
}

TEST(StringCEscapes, FormTextEscapes)
{
    // An escape is a backslash, a name and something that closes it. A closing point is swallowed;
    // a blank or line feed stays, and a backslash goes on to open the next escape. If the name is
    // unknown, the whole escape is left as written, its point included. In these literals "\\"
    // stands for one backslash in the text.
    struct
    {
        const char16_t* input;
        const char16_t* expected;
        const char* why;
    } const cases[] = {
        {u"a\\u+0041.b", u"aAb", "unit by hex value, the point is removed"},
        {u"a\\\\nb", u"a\\\\nb", "a doubled backslash is kept"},
        {u"one\\n.two", u"one\ntwo", "line feed"},
        {u"a\\t b", u"a\t b", "TAB; the blank stays"},
        {u"x\\nabc", u"x\\nabc", "the name runs to the end"},
        {u"\\N.", u"\\N.", "names are case-sensitive"},
        {u"a\\n\\t.b", u"a\n\tb", "a backslash closes one escape and opens the next"},
        {u"a\\n\nb", u"a\n\nb", "a line feed closes and stays"},
        {u"\"\\n\"x", u"\"\\n\"x", "a quote makes the name unknown"},
        {u"\\\"n. x\".", u"\\\"n. x\".", "quoted blanks and points belong to the name"},
        {u"\\u+00e4", u"\u00e4", "the end of the text closes"},
        {u"\\u+zz.", u"\\u+zz.", "hex with a foreign unit gives nothing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        StringC s(c.input);
        EXPECT_EQ(text(s.resolveJetformInlineEntitys()), c.expected);
    }

    // Starts with a visible unit so that the checks on `out` prove that the function wrote to it.
    // Result and `out` carry the same unit, and an unknown name sets both to 0, replacing the "A"
    // left by the call before.
    char16_t out = u'?';
    StringC name(u"t");
    EXPECT_EQ(setJetformInline(name, out), u'\t');
    EXPECT_EQ(out, u'\t');
    name = u"u+ 4 1";
    EXPECT_EQ(setJetformInline(name, out), u'A');
    name = u"x";
    EXPECT_EQ(setJetformInline(name, out), 0);
    EXPECT_EQ(out, 0);
}

TEST(StringCBase64, EncodesBytes)
{
    // Three bytes make four units; a rest of one byte is padded with "==" and a rest of two with
    // "=".
    StringC s;
    EXPECT_EQ(text(s.encodeBase64("Man", 3, false)), u"TWFu");
    EXPECT_EQ(text(s.encodeBase64("M", 1, false)), u"TQ==");
    EXPECT_EQ(text(s.encodeBase64("Ma", 2, false)), u"TWE=");
    EXPECT_EQ(text(s.encodeBase64("", 0, true)), u"");
    // Bytes above 0x7F must be taken as unsigned: FF FE gives the six-bit values 63, 63 and 56,
    // hence "//4". A sign-extended char would spill set bits into its neighbours.
    EXPECT_EQ(text(s.encodeBase64("\xff\xfe", 2, false)), u"//4=");

    // 57 bytes are 19 groups and fill one line of 76 units exactly, with no line feed behind it.
    // One byte more makes 20 groups, 80 units, plus one line feed at index 76, so 81. Line feeds
    // thus stand between lines and not at the end.
    std::string bytes(58, 'x');
    s.encodeBase64(bytes.data(), 57, true);
    EXPECT_EQ(s.length(), 76);
    EXPECT_FALSE(s.contains(u'\n'));
    s.encodeBase64(bytes.data(), 58, true);
    EXPECT_EQ(s.length(), 81);
    EXPECT_EQ(s[76], u'\n');
    s.encodeBase64(bytes.data(), 58, false);
    EXPECT_EQ(s.length(), 80);
}

TEST(StringCBase64, EncodesByteStrings)
{
    // The old text is longer than the result and a token run is under way, so leftovers of either
    // would show.
    StringC s(u"previous text that is longer than the result");
    s.token(u' ');
    // The length is passed because the data holds a NUL byte, at which a C string would end.
    EXPECT_EQ(text(s.encodeBase64(BytestringC("Man\0Ma", 6), false)), u"TWFuAE1h") << "NUL bytes included";
    EXPECT_EQ(s.get_last_token(), -1);
}

TEST(StringCBase64, RecognisesBase64Text)
{
    // "TQ=" uses fitting units but is no complete group of four. White space between the units is
    // passed over, while "-" and units beyond ASCII are refused.
    EXPECT_FALSE(StringC(u"TQ=").isBase64());
    EXPECT_TRUE(StringC(u"TWFu").isBase64());
    EXPECT_TRUE(StringC(u"TW Fu").isBase64());
    EXPECT_TRUE(StringC(u"TWFu\r\nTQ==").isBase64());
    EXPECT_FALSE(StringC(u"TW-u").isBase64());
    EXPECT_FALSE(StringC(u"TWF\u00e4").isBase64());
}

TEST(StringCStandardStrings, Utf8BothWays)
{
    // A surrogate pair is joined into one code point and gives a single four-byte sequence. Broken
    // pairs are treated by place: a high surrogate at the very end is dropped, but one followed by
    // an ordinary unit, or a low one on its own, throws.
    EXPECT_EQ(StringC(u"\u00e4").toStdUtf8String(), "\xc3\xa4");
    EXPECT_EQ(StringC(u"\U0001F600").toStdUtf8String(), "\xf0\x9f\x98\x80");
    EXPECT_EQ(StringC(u"a\xd83d").toStdUtf8String(), "a") << "a high surrogate at the end is dropped";
    EXPECT_THROW(StringC(u"\xdc00").toStdUtf8String(), std::range_error);
    EXPECT_THROW(StringC(u"\xd83dx").toStdUtf8String(), std::range_error);
    // The check above already demands the throw; this block pins the message, so rewording it
    // breaks the test.
    try {
        StringC(u"\xdc00").toStdUtf8String();
    } catch (const std::range_error& error) {
        EXPECT_STREQ(error.what(), "wstring_convert::to_bytes");
    }

    EXPECT_EQ(text(StringC::fromUtf8String("\xc3\xa4\xf0\x9f\x98\x80")), u"\u00e4\U0001F600");
    // The literal is split because a hexadecimal escape takes in as many hex digits as follow, and
    // "A" is one.
    EXPECT_EQ(text(StringC::fromUtf8String("\xef\xbb\xbf"
                                           "A")),
              u"\ufeffA")
        << "the mark is not skipped";
    EXPECT_EQ(text(StringC::fromUtf8String("a\xe2\x82")), u"a") << "an incomplete end is dropped";
    // In order: an overlong zero, an encoded surrogate, a value above U+10FFFF, a continuation
    // byte without a lead, and a lead byte followed by a letter. In contrast to a sequence cut off
    // by the end of the text, these throw.
    for (const char* bad : {"\xc0\x80", "\xed\xa0\x80", "\xf4\x90\x80\x80", "\x80",
                            "a\xc3"
                            "b"}) {
        try {
            StringC::fromUtf8String(bad);
            // Reached only if decoding returned; without it, input that is wrongly accepted would
            // pass unnoticed.
            ADD_FAILURE() << "accepted";
        } catch (const std::range_error& error) {
            EXPECT_STREQ(error.what(), "wstring_convert::from_bytes");
        }
    }
}

TEST(StringCStandardStrings, OtherStandardForms)
{
    StringC s(u"a\U0001F600");
    EXPECT_EQ(s.toStdUtf16String(), u"a\U0001F600");
    EXPECT_EQ(s.toWString(), L"a\U0001F600");
    EXPECT_THROW(StringC(u"\xdc00").toWString(), std::range_error);
    // Each unit becomes two bytes, the low one first. The explicit length 4 keeps the zero bytes
    // in the expected string.
    EXPECT_EQ(StringC(u"A\u00e4").pdflibstring(), std::string("A\0\xe4\0", 4));
}

TEST(StringCStandardStrings, WritesToAStreamInTheLocalCodePage)
{
    // Narrow output follows LC_CTYPE, so the test sets a UTF-8 locale itself instead of relying on
    // the order in which tests run.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::ostringstream out;
    out << StringC(u"gr\u00fc\u00df") << StringC() << StringC(u"!");
    EXPECT_EQ(out.str(), "gr\xc3\xbc\xc3\x9f!");
    EXPECT_TRUE(out.good()) << "an empty text writes nothing and is no failure";
}

TEST(StringCStandardStrings, ReadsOneWordFromAStream)
{
    // Words are read in the character-type locale of the environment, which start-up installs.
    std::setlocale(LC_CTYPE, "C.UTF-8");
    std::istringstream in("  hello world");
    StringC word(u"old");
    in >> word;
    EXPECT_EQ(text(word), u"hello");
    in >> word;
    EXPECT_EQ(text(word), u"world");
    in >> word;
    EXPECT_EQ(text(word), u"") << "nothing left: emptied";

    std::istringstream utf8("gr\xc3\xbc\xc3\x9f");
    utf8 >> word;
    EXPECT_EQ(text(word), u"gr\u00fc\u00df");

    // 0xFC cannot start a UTF-8 sequence, so each byte becomes the unit of the same value.
    std::istringstream latin1("gr\xfc\xdf");
    latin1 >> word;
    EXPECT_EQ(text(word), u"gr\u00fc\u00df") << "bytes that are not UTF-8 are kept as Latin-1";
}

} // namespace
