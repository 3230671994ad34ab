// A font entry: its ini line, its files, its registration with a kit instance and its measuring.
// Files are resolved once, when the entry is first registered; the widths of the codes up to 255
// are measured once, when the look-up first returns the entry, so that measuring text needs no
// kit call for them afterwards.
#include "text/XFE_FontC.h"

#include "core/SystemServices.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontAlternativesC.h"
#include "text/XFE_FontEnquireC.h"

#include <cmath>

namespace {

// Field numbers (from 1) of a font ini line.
enum IniFieldE : int {
    // Fields 4, 10 and 11 have no name here, and setFromLine passes over them.
    FieldName = 1,
    FieldBold = 2,
    FieldItalic = 3,
    FieldFile = 5,
    FieldType = 6,
    FieldAscender = 7,
    FieldDescender = 8,
    FieldLineGap = 9,
    FieldAlternatives = 12
};

// Codes below this are control codes: width 0, never measured.
constexpr int kFirstMeasuredCode = 32;
// Equals the size of the widths table; units from 256 up are measured by a kit call each time.
constexpr int kCodeCount = 256;

// The first code point of the Basic Multilingual Plane's surrogate area and the end of the high
// surrogates: a unit in this range starts a pair.
constexpr char16_t kHighSurrogateFirst = 0xD800;
constexpr char16_t kHighSurrogateLast = 0xDBFF;

// Asks the registry at the moment of the call, so a message follows the language set at that time.
StringC inLanguage(const char16_t* english, const char16_t* german)
{
    return StringC(FontEnquire.IsReportingLanguageEnglish() ? english : german);
}

StringC kitText(const pdfkit::KitError& error)
{
    return StringC(error.get_errmsg());
}

// The match is exact: "TTF" is known, but "ttf" gives TypeNone and makes setFromLine reject the
// line.
int typeOfKeyword(const StringC& word)
{
    if (word == u"TTF")
        return XFE_FontC::TypeTrueType;
    if (word == u"OTF")
        return XFE_FontC::TypeOpenType;
    if (word == u"TYPE1")
        return XFE_FontC::TypeType1;
    return XFE_FontC::TypeNone;
}

// The first of directory + base name + each extension that exists; empty when none does.
StringC firstExisting(const StringC& stem, std::initializer_list<const char16_t*> extensions, const char16_t** found)
{
    // The order of the list is the order of preference. The extension is handed out only on a hit,
    // so a caller that starts with null can tell a miss.
    for (const char16_t* extension : extensions) {
        const StringC candidate = stem + extension;
        if (FileExists(candidate)) {
            if (found != nullptr)
                *found = extension;
            return candidate;
        }
    }
    return StringC();
}

bool oneOf(const StringC& text, std::initializer_list<const char16_t*> words)
{
    for (const char16_t* word : words)
        if (text == word)
            return true;
    return false;
}

} // namespace

XFE_FontC::XFE_FontC(const ListT<StringC>& paths)
{
    // init leaves searchPaths alone, so the paths copied here outlast any later init.
    for (int i = 0; i < paths.count(); ++i)
        searchPaths.Add(paths[i]);
    init();
}

void XFE_FontC::init()
{
    name.flush();
    pdfName.flush();
    fontFile.flush();
    metricFile.flush();
    alternatives.Flush();
    metricIsPFM = bold = italic = symbolFont = metricsDone = false;
    lineGap = ascender = descender = leading = 0;
    fontType = TypeNone;
    kitHandle = -1;
    adapter = nullptr;
    // Only the control codes are set to 0 again; the widths from 32 up keep their values until
    // calculateMetric overwrites them.
    for (int code = 0; code < kFirstMeasuredCode; ++code)
        widths[code] = 0;
}

bool XFE_FontC::setFromLine(const StringC& line, PDFlibAdapter* scratch)
{
    ListT<StringC> fields;
    line.tokenizer(u',', fields, false);
    for (int i = 0; i < fields.count() && i < FieldAlternatives; ++i) {
        StringC field(fields[i]);
        // Quotes turn into blanks and the trim then drops them at the ends: "Arial" in quotes
        // becomes Arial, while a quote inside a field leaves a blank there.
        field.replace_all(u'"', u' ');
        field.trim();
        // The loop counts from 0 and the field numbers from 1. A line with fewer than twelve
        // fields leaves the remaining members as they were.
        switch (i + 1) {
        case FieldName:
            name = field;
            break;
        case FieldBold:
            bold = field == u"1";
            break;
        case FieldItalic:
            italic = field == u"1";
            break;
        case FieldFile:
            fontFile = field;
            break;
        case FieldType:
            fontType = typeOfKeyword(field);
            break;
        case FieldAscender:
            ascender = field.to_float();
            break;
        case FieldDescender:
            descender = field.to_float();
            break;
        case FieldLineGap:
            lineGap = field.to_float();
            break;
        case FieldAlternatives:
            field.tokenizer(u';', alternatives, true);
            break;
        default:
            break;
        }
    }
    // Waits until all fields are read. A name of nothing but blanks and hyphens normalises to an
    // empty key and is not registered.
    for (int i = 0; i < alternatives.count(); ++i) {
        alternatives[i] = XFE_FontAlternativesC::normalise(alternatives[i]);
        if (alternatives[i].is_used())
            FontAlternatives.findOrCreate(alternatives[i], name);
    }
    // The sign in the ini line does not matter: -0.21 and 0.21 both mean a descender of 0.21,
    // which the leading later adds to the ascender.
    lineGap = std::fabs(lineGap);
    descender = std::fabs(descender);
    // Name, file and a known type are the least an entry needs. Resetting the type makes
    // annonceFont refuse the entry even if its type keyword was valid.
    if (name.is_null() || fontFile.is_null() || fontType == TypeNone) {
        fontType = TypeNone;
        return false;
    }
    // May be null when no scratch instance exists yet; the registry's look-up then supplies one
    // before it measures.
    adapter = scratch;
    return true;
}

bool XFE_FontC::checkFiles()
{
    if (fontFile.is_null())
        return false;
    // A path that exists is taken as it stands. Otherwise its directory is dropped and the file
    // name is tried in each search path in order: /x/a.ttf with the search path /f/ is looked for
    // as /f/a.ttf.
    if ((fontType == TypeTrueType || fontType == TypeType1) && !FileExists(fontFile)) {
        StringC directory, base, extension;
        SplitFileName(fontFile, directory, base, extension);
        StringC found;
        for (int i = 0; i < searchPaths.count() && found.is_null(); ++i) {
            const StringC candidate = searchPaths[i] + base + extension;
            if (FileExists(candidate))
                found = candidate;
        }
        if (found.is_null())
            throw XFE_FontExceptionC(kFontErrFileMissing,
                                     inLanguage(u"font resource file '", u"Font Resource File '") + fontFile +
                                         inLanguage(u"' don't exists", u"' konnte nicht gefunden werden"));
        // The path found replaces the one from the ini line, so the companion search below looks
        // in the directory where the file really is.
        fontFile = found;
    }
    if (fontType == TypeType1)
        resolveType1Companion();
    // Set only after the steps that can throw. A failed check leaves it empty on a fresh entry,
    // and annonceFont takes an empty pdfName as the sign to check again.
    pdfName = name;
    if (bold || italic) {
        // The style becomes part of the name, so the faces of a family stay apart in one kit
        // instance: Arial, bold and italic, is Arial-BoldOblique.
        pdfName += u"-";
        if (bold)
            pdfName += u"Bold";
        if (italic)
            pdfName += u"Oblique";
    }
    return true;
}

// A Type 1 font comes as an outline file and a metrics file of the same base name; the ini line
// names either.
void XFE_FontC::resolveType1Companion()
{
    StringC directory, base, extension;
    SplitFileName(fontFile, directory, base, extension);
    const StringC stem = directory + base;
    if (oneOf(extension, {u".afm", u".AFM", u".pfm", u".PFM"})) {
        metricFile = fontFile;
        // annonceFont registers PFM and AFM files through different kit calls and chooses by this
        // flag.
        metricIsPFM = extension == u".pfm" || extension == u".PFM";
        fontFile = firstExisting(stem, {u".pfb", u".PFB", u".pfa", u".PFA"}, nullptr);
    } else if (oneOf(extension, {u".pfb", u".PFB", u".pfa", u".PFA"})) {
        const char16_t* found = nullptr;
        // AFM comes before PFM, so a font that has both is registered with its AFM file.
        metricFile = firstExisting(stem, {u".afm", u".AFM", u".pfm", u".PFM"}, &found);
        // Once the search has reached the PFM names the flag is set, found or not.
        metricIsPFM = found == nullptr || StringC(found) == u".pfm" || StringC(found) == u".PFM";
    }
    // Metrics without an outline are accepted, and annonceFont then registers the metrics alone. A
    // file whose extension is in neither list also ends here, because metricFile is still empty.
    if (fontFile.is_used() && metricFile.is_null())
        throw XFE_FontExceptionC(kFontErrMetricFileMissing,
                                 inLanguage(u"missing font metric file for PostScript font outline file '",
                                            u"fuer den PostScript Font Outline File '") +
                                     fontFile +
                                     inLanguage(u"'", u"' wird der Font Metric File vermisst"));
}

bool XFE_FontC::annonceFont(PDFlibAdapter& kit)
{
    if (fontType != TypeTrueType && fontType != TypeOpenType && fontType != TypeType1)
        return false;
    // The files are resolved for the first kit instance only; later instances reuse the stored
    // paths and name.
    if (pdfName.is_null())
        checkFiles();
    try {
        if (fontType == TypeTrueType) {
            // Ties the file to pdfName. Loading must ask for exactly this name, as calculateMetric
            // does, or the kit does not connect the two.
            kit.set_FontOutline(pdfName.view(), fontFile.view());
        } else if (fontType == TypeType1) {
            if (metricFile.is_used()) {
                if (metricIsPFM)
                    kit.set_FontPFM(pdfName.view(), metricFile.view());
                else
                    kit.set_FontAFM(pdfName.view(), metricFile.view());
            }
            if (fontFile.is_used())
                kit.set_FontOutline(pdfName.view(), fontFile.view());
        }
    } catch (const pdfkit::KitError& error) {
        throw XFE_FontExceptionC(kFontErrRegister, kitText(error));
    }
    return true;
}

bool XFE_FontC::calculateMetric()
{
    if (adapter == nullptr)
        return false;
    try {
        // A host font arrives with the handle its look-up obtained and goes straight to measuring;
        // an ini entry must be registered before it can be loaded.
        if (kitHandle == -1) {
            annonceFont(*adapter);
            kitHandle = adapter->load_font_no_except(pdfName.view(), u"unicode", u"embedding=false");
            if (kitHandle == -1)
                return false;
        }
        // The kit answers with a floating-point number, so the flag is compared with the middle
        // between 0 and 1.
        symbolFont = adapter->info_font(kitHandle, u"symbolfont", u"") > 0.5;
        for (int code = kFirstMeasuredCode; code < kCodeCount; ++code) {
            const char16_t unit = static_cast<char16_t>(code);
            // Measured at size 1, so the stored value is a factor: 0.5 gives 6 points at size 12.
            widths[code] = static_cast<float>(adapter->stringwidth(std::u16string_view(&unit, 1), kitHandle, 1.0));
        }
        // Values from the ini line take precedence and the kit fills in zeros. If the line gives
        // an ascender but no descender, the descender stays 0.
        if (descender == 0 && ascender == 0) {
            descender = static_cast<float>(adapter->get_descender(kitHandle));
            ascender = static_cast<float>(adapter->get_ascender(kitHandle));
        } else if (descender != 0 && ascender == 0) {
            ascender = static_cast<float>(adapter->get_ascender(kitHandle));
        }
        // The kit's figure is in thousandths of the font size: 33 becomes 0.033.
        if (lineGap == 0)
            lineGap = static_cast<float>(adapter->info_font(kitHandle, u"linegap", u"") / 1000.0);
    } catch (const pdfkit::KitError& error) {
        throw XFE_FontExceptionC(kFontErrMeasure, kitText(error));
    }
    // The kit's descender can be negative, while the leading needs a positive depth: ascender 0.9
    // and descender -0.2 give 0.9 + 0.2 - 1 = 0.1.
    descender = std::fabs(descender);
    leading = ascender + descender - 1.0f;
    // Set last, so an entry whose measuring failed with an exception is measured again when it is
    // next asked for.
    metricsDone = true;
    return true;
}

float XFE_FontC::utf16CodePointWidth(std::u16string_view codePoint, float size) const
{
    if (codePoint.size() == 1) {
        char16_t unit = codePoint[0];
        if (symbolFont && unit > 0x20 && unit <= 0xFF && kitHandle >= 0) {
            // A symbol font keeps its glyphs at codes of its own: measure the character the
            // font shows at that code.
            const StringC option = StringC(u"code=0x") + StringC(static_cast<int>(unit), 16);
            const double unicode = adapter->info_font(kitHandle, u"unicode", option.view());
            // An answer outside the 16-bit range leaves the unit as it was, and its own code is
            // measured.
            if (unicode >= 0 && unicode <= 0xFFFF)
                unit = static_cast<char16_t>(unicode);
        }
        // Tested after the mapping, which can move a unit out of the table: code 0x61 mapped to
        // 0x03B1 is measured by the kit, not read from widths[0x61].
        if (unit <= 0xFF)
            return size * widths[unit];
        // Without a loaded font the kit cannot be asked, so the character counts as 0 wide.
        if (kitHandle < 0)
            return 0;
        return static_cast<float>(adapter->stringwidth(std::u16string_view(&unit, 1), kitHandle, size));
    }
    if (kitHandle < 0)
        return 0;
    return static_cast<float>(adapter->stringwidth(codePoint, kitHandle, size));
}

float XFE_FontC::stringWidth(std::u16string_view text, float size) const
{
    float width = 0;
    for (size_t i = 0; i < text.size();) {
        // A high surrogate takes the following unit with it, so D83D DE00 is measured once as two
        // units. At the very end of the text it has no partner and is measured alone.
        const bool pair = text[i] >= kHighSurrogateFirst && text[i] <= kHighSurrogateLast && i + 1 < text.size();
        const size_t units = pair ? 2 : 1;
        width += utf16CodePointWidth(text.substr(i, units), size);
        i += units;
    }
    return width;
}
