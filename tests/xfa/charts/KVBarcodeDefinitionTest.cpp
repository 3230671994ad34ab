/*
 * Checks how the text setters of a barcode definition translate their input into member values.
 * The first test is a table: SETTER makes a function out of a setter and a member, and that
 * function calls on, which applies the text to a new definition and reads the member back as an
 * int. The table rows therefore share no state. The other tests keep one definition through
 * several calls, because there the effect of one setter on what another left behind is what
 * counts.
 */
#include <gtest/gtest.h>

#include <string>

#include "xfa/charts/KVBarcodeDefinitionC.h"

namespace {

using Setter = int (*)(const char16_t* value);

struct Case
{
    Setter apply;
    const char16_t* value;
    int expected;
};

std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}
std::string bytes(const BytestringC& b)
{
    return std::string(b.c_str(), static_cast<std::size_t>(b.length()));
}

// Each setter runs on a fresh definition and answers the member it sets.
template <class Member, class Set> int on(const char16_t* value, Set set, Member member)
{
    KVBarcodeDefinitionC definition;
    set(definition, StringC(value));
    // Reads the member rather than the setter's return value. The cast lets numbers and switches
    // share one int column, with 0 and 1 for off and on.
    return static_cast<int>(definition.*member);
}

// A macro, because the setter and the member are put in by name. The lambda captures nothing and
// so converts to the plain function pointer in Case. The inner lambda drops the setter's return
// value.
#define SETTER(setter, member)                                                                               \
    [](const char16_t* v) {                                                                                  \
        return on(                                                                                           \
            v, [](KVBarcodeDefinitionC& d, const StringC& s) { d.setter(s); },                               \
            &KVBarcodeDefinitionC::member);                                                                  \
    }

} // namespace

TEST(KVBarcodeDefinitionC, SettersParseTheirVocabularies)
{
    // Names are matched without regard to case. A QR version follows from the side length, 17 plus
    // 4 per version: 25 is version 2, 177 is version 40, and 23 fits none and gives 0. Limits work
    // in two ways. An Aztec error correction of 95 is capped at 89, while 17 DataMatrix symbols,
    // file ID 64517 and QR mask 8 fall back to the defaults 1, 0 and -1.
    const Case cases[] = {
        // Types: separators inside the name do not count; further spellings read as their type.
        {SETTER(setType, type), u"Code-128", 27},
        {SETTER(setType, type), u"code 128", 27},
        {SETTER(setType, type), u"CODE_128", 27},
        {SETTER(setType, type), u"EAN 13 P2", 14},
        {SETTER(setType, type), u"codabar", 18},
        {SETTER(setType, type), u"CodabarAsterix", 26},
        {SETTER(setType, type), u"UPS", 56},
        {SETTER(setType, type), u"rfid", 77},
        {SETTER(setType, type), u"QR", 0},
        {SETTER(setType, type), u"", 0},
        // Check digits: the empty text and DEFAULT leave the kit's, an unknown name is none.
        {SETTER(setCheckDigit, checkDigit), u"mod 10", 3},
        {SETTER(setCheckDigit, checkDigit), u"xyz", 1},
        {SETTER(setCheckDigit, checkDigit), u"Default", 0},
        {SETTER(setCheckDigit, checkDigit), u"", 0},
        {SETTER(setCheckDigit, checkDigit), u"standard", 2},
        {SETTER(setCheckDigit, checkDigit), u"EAN14", 23},
        // Text placement: unknown names hide the text.
        {SETTER(setTextPlace, textPlace), u"", 0},
        {SETTER(setTextPlace, textPlace), u"below partially embedded", 7},
        {SETTER(setTextPlace, textPlace), u"right", 10},
        {SETTER(setTextPlace, textPlace), u"nowhere", 1},
        {SETTER(setFormat, format), u"ucc/ean", 1},
        {SETTER(setFormat, format), u"other", 0},
        // Sizes.
        {SETTER(setQRVersion, qrVersion), u"25 X 25", 2},
        {SETTER(setQRVersion, qrVersion), u"177x177", 40},
        {SETTER(setQRVersion, qrVersion), u"23x23", 0},
        {SETTER(setDMSize, dmSize), u"16x48", 30},
        {SETTER(setDMSize, dmSize), u"10 x 10", 1},
        {SETTER(setDMSize, dmSize), u"144_X_144", 24},
        {SETTER(setAztecSize, aztecSize), u"143X143", 0},
        {SETTER(setAztecSize, aztecSize), u"147/147", 32},
        {SETTER(setAztecSize, aztecSize), u"27x27rd", 36},
        // Numbers with limits.
        {SETTER(setAztecErrorCorrection, aztecErrorCorrection), u"95", 89},
        {SETTER(setAztecErrorCorrection, aztecErrorCorrection), u"-3", -1},
        {SETTER(setAztecErrorCorrection, aztecErrorCorrection), u"", -1},
        {SETTER(setAztecErrorCorrection, aztecErrorCorrection), u"23", 23},
        {SETTER(setDMSymbolsNo, dmSymbolsNo), u"0", 1},
        {SETTER(setDMSymbolsNo, dmSymbolsNo), u"17", 1},
        {SETTER(setDMSymbolsNo, dmSymbolsNo), u"16", 16},
        {SETTER(setDMFileID, dmFileID), u"64517", 0},
        {SETTER(setDMFileID, dmFileID), u"64516", 64516},
        {SETTER(setQRMask, qrMask), u"", -1},
        {SETTER(setQRMask, qrMask), u"5", 5},
        {SETTER(setQRMask, qrMask), u"8", -1},
        {SETTER(setMaxiCodeMode, maxiCodeMode), u"5", 3},
        {SETTER(setMaxiCodeMode, maxiCodeMode), u"6", 2},
        {SETTER(setEsc, esc), u"no", 1},
        {SETTER(setEsc, esc), u"auto", 0},
        {SETTER(setAddOnFormat, addOnFormat), u"full top", 2},
        {SETTER(setAddOnFormat, addOnFormat), u"PARTBOTTOM", 1},
        {SETTER(setFixStrokeWidth, fixStrokeWidth), u"0", 0},
        {SETTER(setFixStrokeWidth, fixStrokeWidth), u"2", 1},
        // Switches are on for 1 and TRUE only.
        {SETTER(setLink, link), u"t-rue", 1},
        {SETTER(setLink, link), u"1", 1},
        {SETTER(setLink, link), u"YES", 0},
        {SETTER(setAllignBottomText, allignBottomText), u"", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8(StringC(c.value)));
        EXPECT_EQ(c.apply(c.value), c.expected);
    }
}

TEST(KVBarcodeDefinitionC, AnUnnamedDefinitionIsNamedAfterItsType)
{
    KVBarcodeDefinitionC definition;
    // setType returns the type number. As the name is still null, it also stores the type's own
    // spelling, EAN13 for the input ean13.
    EXPECT_EQ(definition.setType(StringC(u"ean13")), 13);
    EXPECT_EQ(utf8(definition.GetHashName()), "EAN13");
    definition.setType(StringC(u"code39"));
    EXPECT_EQ(utf8(definition.name), "EAN13"); // a name once given stays

    KVBarcodeDefinitionC codabar;
    codabar.setType(StringC(u"CODABARA"));
    EXPECT_EQ(codabar.type, 19);
    EXPECT_TRUE(codabar.name.is_null()); // the variants have no name of their own
    EXPECT_TRUE(codabar.getTypeName().is_null());
}

TEST(KVBarcodeDefinitionC, WidthsAndFramingCharacters)
{
    KVBarcodeDefinitionC d;
    // Returns the number of widths stored. The 0 and the double blank add none, so 2 remain.
    EXPECT_EQ(d.setBlackWidths(StringC(u"0.3mm 0  0.9mm")), 2);
    EXPECT_EQ(d.setWhiteWidths(StringC(u"0.01")), 1);
    EXPECT_NEAR(d.whiteWidths[0], 0.72f, 1e-5); // inches without a unit
    EXPECT_EQ(d.setBlackWidths(StringC(u"")), 0);

    // The template and the framing characters exclude each other, and the later call wins:
    // setStartChar drops A&B, and a template set further down clears both characters. An x is no
    // Codabar start letter and becomes A.
    d.setStringFormat(StringC(u"A&B"));
    d.setStartChar(StringC(u"x"));
    EXPECT_EQ(bytes(d.startChar), "A");
    EXPECT_TRUE(d.stringFormat.is_null()); // start and end characters replace the template
    d.setStartChar(StringC(u"tab"));
    EXPECT_EQ(bytes(d.startChar), "T");
    d.setEndChar(StringC(u"T"));
    EXPECT_EQ(bytes(d.endChar), "A");
    d.setStringFormat(StringC(u"\u00e4&"));
    EXPECT_TRUE(d.startChar.is_null());
    EXPECT_TRUE(d.endChar.is_null());
    EXPECT_EQ(bytes(d.stringFormat), "\xe4&"); // Latin-1

    d.setErrorCorrectionLevel(StringC(u"High"));
    EXPECT_EQ(bytes(d.errorCorrectionLevel), "H");
    // A null string takes the level back to unset instead of keeping the H.
    d.setErrorCorrectionLevel(StringC());
    EXPECT_TRUE(d.errorCorrectionLevel.is_null());

    d.setQRCharset(StringC(u" utf8 "));
    d.setQRCharset(StringC(u"latin1"));
    EXPECT_EQ(d.qrCharset, 1); // other values leave it
}
