// The vocabularies of the barcode definition's setters, as installed control files and templates
// spell them. Data only; the setters in KVBarcodeDefinitionC.cpp normalise a value before they
// look it up here.
#include "xfa/charts/KVBarcodeDefinitionTables.h"

#include <array>

namespace kvbarcode {

namespace {

using namespace std::string_view_literals;

// Indexed by type number. The Codabar variants 19..26 have no name of their own: they are read
// only through their further spellings and become type 18 when the definition is completed.
constexpr std::array<std::u16string_view, kLastType + 1> kTypeNames = {
    u""sv,                 // 0
    u"CODE11"sv,           // 1
    u"2OF5"sv,             // 2
    u"2OF5IL"sv,           // 3
    u"2OF5IATA"sv,         // 4
    u"2OF5M"sv,            // 5
    u"2OF5DL"sv,           // 6
    u"2OF5IND"sv,          // 7
    u"3OF9"sv,             // 8
    u"3OF9A"sv,            // 9
    u"EAN8"sv,             // 10
    u"EAN8P2"sv,           // 11
    u"EAN8P5"sv,           // 12
    u"EAN13"sv,            // 13
    u"EAN13P2"sv,          // 14
    u"EAN13P5"sv,          // 15
    u"EAN128"sv,           // 16
    u"UPC12"sv,            // 17
    u"CODABAR2"sv,         // 18
    u""sv,                 // 19
    u""sv,                 // 20
    u""sv,                 // 21
    u""sv,                 // 22
    u""sv,                 // 23
    u""sv,                 // 24
    u""sv,                 // 25
    u""sv,                 // 26
    u"CODE128"sv,          // 27
    u"DPLEIT"sv,           // 28
    u"DPIDENT"sv,          // 29
    u"9OF3"sv,             // 30
    u"FLATTERMARKEN"sv,    // 31
    u"RSS14"sv,            // 32
    u"UCC128"sv,           // 33
    u"UPCA"sv,             // 34
    u"UPCAP2"sv,           // 35
    u"UPCAP5"sv,           // 36
    u"UPCE"sv,             // 37
    u"UPCEP2"sv,           // 38
    u"UPCEP5"sv,           // 39
    u"POSTNET5"sv,         // 40
    u"POSTNET6"sv,         // 41
    u"POSTNET9"sv,         // 42
    u"POSTNET10"sv,        // 43
    u"POSTNET11"sv,        // 44
    u"POSTNET12"sv,        // 45
    u"PLESSEY"sv,          // 46
    u"MSI"sv,              // 47
    u"SSCC18"sv,           // 48
    u"LOGMARS"sv,          // 49
    u"PHARMA1"sv,          // 50
    u"PZN7"sv,             // 51
    u"PZN8"sv,             // 52
    u"PHARMA2"sv,          // 53
    u"PDF417"sv,           // 54
    u"PDF417TRUNC"sv,      // 55
    u"MAXICODE"sv,         // 56
    u"QRCODE"sv,           // 57
    u"CODE128A"sv,         // 58
    u"CODE128B"sv,         // 59
    u"CODE128C"sv,         // 60
    u"9OF3A"sv,            // 61
    u"AUSPOSTCUSTOM"sv,    // 62
    u"AUSPOSTCUSTOM2"sv,   // 63
    u"AUSPOSTCUSTOM3"sv,   // 64
    u"AUSPOSTREPLYPAID"sv, // 65
    u"AUSPOSTROUTING"sv,   // 66
    u"AUSPOSTREDIRECT"sv,  // 67
    u"ISBN13"sv,           // 68
    u"ISBN13P5"sv,         // 69
    u"RM4SCC"sv,           // 70
    u"DATAMATRIX"sv,       // 71
    u"EAN14"sv,            // 72
    u"CODABLOCKF"sv,       // 73
    u"NVE18"sv,            // 74
    u"AZTEC"sv,            // 75
    u"OMR"sv,              // 76
    u"RFID"sv,             // 77
};

// No spelling here repeats one in kTypeNames, so the two lists cannot disagree about a name.
// Several rows may share a number, but it must stay within 0..kLastType, because kTypeNames and
// kTypeDefaults are indexed with it. A short spelling picks one member of a family: "PZN" gives
// 52, whose own name is PZN8 and not PZN7, and "ISBN" gives 69, which is ISBN13P5. The rows for
// 19..26 are the only way to those numbers, since kTypeNames is empty there.
constexpr NamedValue kTypeAliases[] = {
    {u"CODE2OF5", 2},
    {u"2OF5INTERLEAVED", 3},
    {u"2OF5INTER", 3},
    {u"CODE2OF5INTERLEAVED", 3},
    {u"CODE2OF5INTER", 3},
    {u"2OF5MATRIX", 5},
    {u"CODE2OF5MATRIX", 5},
    {u"2OF5INDUSTRIAL", 7},
    {u"CODE2OF5INDUSTRIAL", 7},
    {u"CODE2OF5IND", 7},
    {u"CODE39", 8},
    {u"CODE3OF9", 8},
    {u"CODE3OF9A", 9},
    {u"CODE39A", 9},
    {u"CODABAR", 18},
    {u"CODABARA", 19},
    {u"CODABARB", 20},
    {u"CODABARC", 21},
    {u"CODABARD", 22},
    {u"CODABARE", 23},
    {u"CODABART", 24},
    {u"CODABARN", 25},
    {u"CODABARASTERIX", 26},
    {u"CODE93", 30},
    {u"CODE9OF3", 30},
    {u"UPC25", 34},
    {u"UPCEAN2", 38},
    {u"UPCEAN5", 39},
    {u"USPSPOSTNET5", 40},
    {u"USPSPOSTNET6", 41},
    {u"POSTUS5ZIP", 41},
    {u"USPSPOSTNET9", 42},
    {u"USPSPOSTNET10", 43},
    {u"POSTUSSTANDARD", 43},
    {u"USPSPOSTNET11", 44},
    {u"USPSPOSTNET12", 45},
    {u"POSTUSDPBC", 45},
    {u"CODE128SSCC", 48},
    {u"PZN", 52},
    {u"UPSMAXICODE", 56},
    {u"UPS", 56},
    {u"CODEQR", 57},
    {u"CODE93A", 61},
    {u"CODE9OF3A", 61},
    {u"POSTAUSSTANDARD", 62},
    {u"POSTAUSCUST2", 63},
    {u"POSTAUSCUST3", 64},
    {u"POSTAUSREPLYPAID", 65},
    {u"ISBN", 69},
    {u"UKRM4SCC", 70},
    {u"POSTUKRM4SCC", 70},
};

// The numbers are the methods that the autoCheckDigit column of kTypeDefaults refers to, so
// renumbering a row here means changing that column too: type 1 has 8 there, which is "1CODE11",
// and type 8 has 4, "MOD43". They are not type numbers even where the names agree: "EAN13" is
// method 15 but type 13. 0 means left open and differs from 1, the explicit "NONE"; a JetForm
// barcode replaces a 0 with 1 or 2.
constexpr NamedValue kCheckDigitNames[] = {
    {u"", 0},         {u"DEFAULT", 0}, {u"NONE", 1},    {u"AUTO", 2},     {u"STANDARD", 2}, {u"MOD10", 3},
    {u"MOD43", 4},    {u"2MOD47", 5},  {u"DPLEIT", 6},  {u"DPIDENT", 7},  {u"1CODE11", 8},  {u"2CODE11", 9},
    {u"POSTNET", 10}, {u"MSI1", 11},   {u"MSI2", 12},   {u"PLESSEY", 13}, {u"EAN8", 14},    {u"EAN13", 15},
    {u"UPCA", 16},    {u"UPCE", 17},   {u"EAN128", 18}, {u"CODE128", 19}, {u"CRM4SCC", 20}, {u"PZN", 21},
    {u"MOD11W7", 22}, {u"EAN14", 23},
};

// 1 is missing on purpose from the values, as it is what an unlisted name becomes; a row added for
// it would change nothing. 0 is the open placement, which a JetForm barcode may still replace. The
// JetForm reader writes 3, 5 and 7 as plain numbers, so these rows must keep their values.
constexpr NamedValue kTextPlaceNames[] = {
    {u"", 0},
    {u"STANDARD", 0},
    {u"FULL", 2},
    {u"BELOW", 3},
    {u"ABOVE", 4},
    {u"BELOWEMBEDDED", 5},
    {u"ABOVEEMBEDDED", 6},
    {u"BELOWPARTIALLYEMBEDDED", 7},
    {u"ABOVEPARTIALLYEMBEDDED", 8},
    {u"LEFT", 9},
    {u"RIGHT", 10},
};

// Values 1..24 the square sizes, 25..30 the rectangular ones.
constexpr std::u16string_view kDataMatrixSizes[] = {
    u"10X10"sv, u"12X12"sv, u"14X14"sv, u"16X16"sv, u"18X18"sv,   u"20X20"sv,   u"22X22"sv,   u"24X24"sv,
    u"26X26"sv, u"32X32"sv, u"36X36"sv, u"40X40"sv, u"44X44"sv,   u"48X48"sv,   u"52X52"sv,   u"64X64"sv,
    u"72X72"sv, u"80X80"sv, u"88X88"sv, u"96X96"sv, u"104X104"sv, u"120X120"sv, u"132X132"sv, u"144X144"sv,
    u"8X18"sv,  u"8X32"sv,  u"12X26"sv, u"12X36"sv, u"16X36"sv,   u"16X48"sv,
};

// No name selects 31: the list skips it.
constexpr NamedValue kAztecSizes[] = {
    {u"15X15", 1},    {u"19X19", 2},    {u"23X23", 3},    {u"27X27", 4},    {u"31X31", 5},
    {u"37X37", 6},    {u"41X41", 7},    {u"45X45", 8},    {u"49X49", 9},    {u"53X53", 10},
    {u"57X57", 11},   {u"61X61", 12},   {u"67X67", 13},   {u"71X71", 14},   {u"75X75", 15},
    {u"79X79", 16},   {u"83X83", 17},   {u"87X87", 18},   {u"91X91", 19},   {u"95X95", 20},
    {u"101X101", 21}, {u"105X105", 22}, {u"109X109", 23}, {u"113X113", 24}, {u"117X117", 25},
    {u"121X121", 26}, {u"125X125", 27}, {u"131X131", 28}, {u"135X135", 29}, {u"139X139", 30},
    {u"147X147", 32}, {u"151X151", 33}, {u"19X19RD", 34}, {u"23X23RD", 35}, {u"27X27RD", 36},
};

// A negative marker cannot be mistaken for a real ratio, since every ratio written out below is
// positive. The rows given as {} carry it too, through the default member initializer of
// TypeDefaults.
constexpr float kNoRatio = TypeDefaults::kNoRatio;

// Indexed by type number: ratio, escape handling, the AUTO check digit's replacement, the bar and
// space widths explicit lists are extended to. The Codabar variants 19..26 become 18 before
// anything reads them; RFID has no ratio.
constexpr std::array<TypeDefaults, kLastType + 1> kTypeDefaults = {{
    {},                         // 0
    {2.24f, 1, 8, 3, 2},        // 1
    {3.0f, 1, 2, 3, 2},         // 2
    {3.0f, 1, 3, 2, 2},         // 3
    {3.0f, 1, 3, 2, 2},         // 4
    {3.0f, 1, 3, 2, 2},         // 5
    {3.0f, 1, 3, 2, 2},         // 6
    {3.0f, 1, 3, 2, 2},         // 7
    {3.0f, 1, 4, 2, 2},         // 8
    {3.0f, 1, 4, 2, 2},         // 9
    {2.0f, 1, 2, 4, 4},         // 10
    {2.0f, 1, 2, 4, 4},         // 11
    {2.0f, 1, 2, 4, 4},         // 12
    {2.0f, 1, 2, 4, 4},         // 13
    {2.0f, 1, 2, 4, 4},         // 14
    {2.0f, 1, 2, 4, 4},         // 15
    {2.0f, 2, 19, 0, 0},        // 16
    {2.0f, 1, 2, 4, 4},         // 17
    {3.0f, 1, 2, 2, 2},         // 18
    {},                         // 19
    {},                         // 20
    {},                         // 21
    {},                         // 22
    {},                         // 23
    {},                         // 24
    {},                         // 25
    {},                         // 26
    {2.0f, 2, 3, 4, 4},         // 27
    {3.0f, 1, 2, 2, 2},         // 28
    {3.0f, 1, 2, 2, 2},         // 29
    {2.0f, 1, 5, 4, 4},         // 30
    {1.0f, 1, 2, 0, 0},         // 31
    {2.0f, 1, 2, 0, 0},         // 32
    {2.0f, 2, 19, 0, 0},        // 33
    {2.0f, 1, 2, 4, 4},         // 34
    {2.0f, 1, 2, 4, 4},         // 35
    {2.0f, 1, 2, 4, 4},         // 36
    {2.0f, 1, 2, 4, 4},         // 37
    {2.0f, 1, 2, 4, 4},         // 38
    {2.0f, 1, 2, 4, 4},         // 39
    {1.0f, 1, 2, 0, 0},         // 40
    {1.0f, 1, 2, 0, 0},         // 41
    {1.0f, 1, 2, 0, 0},         // 42
    {1.0f, 1, 2, 0, 0},         // 43
    {1.0f, 1, 2, 0, 0},         // 44
    {1.0f, 1, 2, 0, 0},         // 45
    {2.0f, 1, 13, 2, 2},        // 46
    {2.0f, 1, 11, 0, 0},        // 47
    {2.0f, 1, 3, 4, 4},         // 48
    {3.0f, 1, 4, 4, 4},         // 49
    {3.0f, 1, 2, 0, 0},         // 50
    {2.5f, 1, 2, 0, 0},         // 51
    {2.5f, 1, 2, 0, 0},         // 52
    {1.0f, 1, 2, 0, 0},         // 53
    {10.0f / 3.0f, 2, 2, 0, 0}, // 54
    {10.0f / 3.0f, 2, 2, 0, 0}, // 55
    {0.75f, 2, 2, 0, 0},        // 56
    {1.0f, 2, 2, 0, 0},         // 57
    {2.0f, 2, 3, 4, 4},         // 58
    {2.0f, 2, 3, 4, 4},         // 59
    {2.0f, 2, 2, 0, 0},         // 60
    {2.0f, 1, 5, 4, 4},         // 61
    {1.0f, 1, 2, 0, 0},         // 62
    {1.0f, 1, 2, 0, 0},         // 63
    {1.0f, 1, 2, 0, 0},         // 64
    {1.0f, 1, 2, 0, 0},         // 65
    {1.0f, 1, 2, 0, 0},         // 66
    {1.0f, 1, 2, 0, 0},         // 67
    {2.0f, 1, 2, 4, 4},         // 68
    {2.0f, 1, 2, 4, 4},         // 69
    {1.0f, 1, 2, 0, 0},         // 70
    {1.0f, 2, 2, 0, 0},         // 71
    {2.0f, 1, 2, 0, 0},         // 72
    {2.0f, 1, 2, 0, 0},         // 73
    {2.0f, 1, 2, 0, 0},         // 74
    {1.0f, 2, 2, 0, 0},         // 75
    {6.0f, 1, 2, 0, 0},         // 76
    {kNoRatio, 1, 2, 0, 0},     // 77
}};

} // namespace

// The reference points to static data, so it stays valid for the whole run and a caller may keep
// it. Numbers without a symbology of their own, 0 and 19..26, need no special case: their {} rows
// equal the plain defaults returned for numbers outside the table.
const TypeDefaults& typeDefaults(int type)
{
    // Static because a reference to it leaves the function; its values are the member
    // initializers: no ratio, escapes off, AUTO kept, no list extended.
    static constexpr TypeDefaults kOutsideTheTable;
    // Both ends are checked before the cast below, which would turn -1 into a huge index.
    // kLastType itself is valid, as the table has kLastType + 1 rows.
    if (type < 0 || type > kLastType)
        return kOutsideTheTable;
    // Type 1, for example, gives ratio 2.24, escapes off, method 8 in place of AUTO, and lists
    // extended to 3 bar widths and 2 space widths.
    return kTypeDefaults[static_cast<std::size_t>(type)];
}

// The position in the span is the type number, so the empty entries at 0 and 19..26 have to stay
// in place. An empty search text would match index 0 first.
std::span<const std::u16string_view> typeNames()
{
    // The span only views the static array: nothing is copied, and the length follows from the
    // array.
    return kTypeNames;
}
std::span<const NamedValue> typeAliases()
{
    return kTypeAliases;
}
// Two rows may carry the same value, so a number does not lead back to one spelling: "AUTO" and
// "STANDARD" are both 2.
std::span<const NamedValue> checkDigitNames()
{
    return kCheckDigitNames;
}
std::span<const NamedValue> textPlaceNames()
{
    return kTextPlaceNames;
}
// The value comes from the position alone: "10X10" at index 0 is 1, "144X144" at index 23 is 24,
// and "8X18" at index 24 is 25. A size inserted in the middle would shift the value of every later
// one.
std::span<const std::u16string_view> dataMatrixSizes()
{
    return kDataMatrixSizes;
}
// Unlike the DataMatrix list, the value must be read from the row and not from its position:
// "147X147" stands at index 30 but has the value 32. Names have to be compared whole, because
// "19X19" is 2 and "19X19RD" is 34.
std::span<const NamedValue> aztecSizes()
{
    return kAztecSizes;
}

} // namespace kvbarcode
