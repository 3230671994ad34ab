/*
 * Reads the nested blocks of the PDF configuration into the global GlPDFSettings and works out
 * from them how a font is placed in the output. Read_PDF picks a reader by sub-block keyword, and
 * most readers hand a keyword table to readBlock, which runs the function stored beside the
 * matching keyword. These functions reach the shared settings through g(), and a few font values
 * go to pGlFontSettings instead. COMMON and PROFILES both change the same list of profiles, so
 * their order in the configuration affects the result. fontPlacement combines profile and global
 * values and therefore belongs after the reading.
 */
#include "config/PDFSettingsC.h"

#include <functional>
#include <initializer_list>

#include "config/FontSettingsI.h"
#include "config/IniBlock.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

PDFSettingsC GlPDFSettings;

namespace {

constexpr unsigned kReportTCI = 0x01;

using Apply = std::function<void(const IniLineC&, LineReaderC&)>;

// One row of a keyword table. The keyword is compared as it stands, without case folding here, and
// apply also gets the reader so that a row can consume a nested block of its own.
struct Setting
{
    const char16_t* keyword;
    Apply apply;
};

PDFSettingsC& g() { return GlPDFSettings; }

// Captures the pointer to member, not an address inside the settings; the target is looked up
// through g() when the keyword is applied, so building a table touches no setting.
Apply switchOf(bool PDFSettingsC::*field)
{
    return [field](const IniLineC& l, LineReaderC&) { g().*field = IniSwitch(l.word); };
}

Apply numberOf(double PDFSettingsC::*field)
{
    return [field](const IniLineC& l, LineReaderC&) { g().*field = IniNumber(l.word); };
}

// Reads a block with the settings of a table; an unlisted keyword ends the run.
void readBlock(LineReaderC& reader, std::initializer_list<Setting> table, const LogMessage& unexpected)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        const Setting* found = nullptr;
        for (const Setting& setting : table) {
            if (line.keyword == setting.keyword) {
                found = &setting;
                break;
            }
        }
        if (found == nullptr)
            IniUnexpectedKeyword(reader, unexpected, line.keyword);
        // Reached only with a match, because an unlisted keyword has ended the run in the branch
        // above; found would be null otherwise. The reader is passed on so that the function can
        // read further lines before the loop takes the next one.
        found->apply(line, reader);
    }
}

// Keeps configurations with retired font keywords readable: the keyword is listed, so it does not
// count as unexpected, but its value is ignored and no setting changes.
void obsoleteFontKeyword(const IniLineC& line, LineReaderC&)
{
    SysLog.Error2(kReportTCI, StringC(u"key word %1% is no longer supported"),
                  StringC(u"Das Schluesselwort %1% wird nicht mehr unterstuetzt"), line.keyword, StringC(), StringC(),
                  StringC());
}

struct NamedValue
{
    const char16_t* name;
    int value;
};

// The index is what lands in xdpPlacingMethod. A name outside this table keeps the method already
// set, since the caller passes the current value as the fallback.
constexpr NamedValue kPlacingMethods[] = {{u"FOVRA52", 0}, {u"ADOBE6", 1}, {u"ADOBE7", 2}, {u"QOLM", 3}};
// Long and short spellings share a code, so TRIMBOX and TRIM both give 4. Code 0 is left out of
// the table because it is the result for an unknown name.
constexpr NamedValue kBoxes[] = {{u"MEDIABOX", 1}, {u"MEDIA", 1}, {u"CROPBOX", 2},  {u"CROP", 2},
                                 {u"BLEEDBOX", 3}, {u"BLEED", 3}, {u"TRIMBOX", 4},  {u"TRIM", 4},
                                 {u"ARTBOX", 5},   {u"ART", 5}};

// Matches without regard to case or outer blanks by normalising a copy of the word, so the names
// in a table must be upper case to be found at all. With kBoxes, " Trim " becomes "TRIM" and gives
// 4, while an unknown word gives the caller's fallback.
template <std::size_t N> int lookup(const NamedValue (&table)[N], const StringC& word, int otherwise)
{
    StringC upper(word);
    upper.trim();
    upper.to_upper();
    for (const NamedValue& entry : table) {
        if (upper == entry.name)
            return entry.value;
    }
    return otherwise;
}

// Each message holds the English text first and the German second. %1% takes the keyword and %2%
// the line, so both languages need the same placeholders.
constexpr LogMessage kUnexpectedPdf{u"unexpected key word '%1%' in PDF object at line %2%",
                                    u"Unerwartetes Schluesselwort '%1%' im PDF-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedFonts{u"unexpected key word '%1%' in PDF-Fonts object auf Zeile %2%",
                                      u"Unerwartetes Schluesselwort '%1%' im PDF-Fonts-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedPattern{u"unexpected key word '%1%' in PDF-Pattern object at line %2%",
                                        u"Unerwartetes Schluesselwort '%1%' im PDF-Pattern-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedStrokes{u"unexpected key word '%1%' in PDF-Strokes object at line %2%",
                                        u"Unerwartetes Schluesselwort '%1%' im PDF-Strokes-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedFields{u"unexpected key word '%1%' in PDF-Fields object at line %2%",
                                       u"Unerwartetes Schluesselwort '%1%' im PDF-Fields-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedTexts{u"unexpected key word '%1%' in PDF-Texts object at line %2%",
                                      u"Unerwartetes Schluesselwort '%1%' im PDF-Texts-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedImages{u"unexpected key word '%1%' in PDF-Images object at line %2%",
                                       u"Unerwartetes Schluesselwort '%1%' im PDF-Images-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedSubforms{u"unexpected key word '%1%' in PDF-Subforms object at line %2%",
                                         u"Unerwartetes Schluesselwort '%1%' im PDF-Subforms-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedSubstitutions{
    u"unexpected key word '%1%' in PDF-Substitutions object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im PDF-Substitutions-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedImports{u"unexpected key word '%1%' in PDF-PDFImports object at line %2%",
                                        u"Unerwartetes Schluesselwort '%1%' im PDF-PDFImports-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedCommon{u"unexpected key word '%1%' in PDF-Common object at line %2%",
                                       u"Unerwartetes Schluesselwort '%1%' im PDF-Common-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedProfiles{u"unexpected key word '%1%' in PDF-Profiles object at line %2% ",
                                         u"Unerwartetes Schluesselwort '%1%' im PDF-Profiles-Objekt auf Zeile %2%"};
// Has no line placeholder, unlike the messages above, because it is reported directly with the
// keyword as its one argument and reading then goes on.
constexpr LogMessage kDeprecatedCommon{
    u"key word '%1%' in pdf/common is deprecated - please use pdf/profiles",
    u"Das Schluesselwort '%1%' in pdf/common ist veraltet - pdf/profiles uebernimmt diese Funktionalitaet"};

// A deprecated COMMON keyword: reported, then applied to the profile DEFAULT.
Apply deprecated(std::function<void(PDFProfileC&, const IniLineC&, LineReaderC&)> apply)
{
    // The function is captured by value because the returned closure is stored in a table and
    // outlives the parameter.
    return [apply](const IniLineC& line, LineReaderC& reader) {
        SysLog.Error2(StringC(kDeprecatedCommon.english), StringC(kDeprecatedCommon.german), line.keyword, StringC(),
                      StringC(), StringC());
        // Creates the profile DEFAULT if it is not there yet, so a COMMON block alone is enough to
        // bring it into being. It is looked up for each keyword rather than once when the table is
        // built.
        apply(g().profile(StringC(u"DEFAULT")), line, reader);
    };
}

Apply deprecatedText(StringC PDFProfileC::*field)
{
    return deprecated([field](PDFProfileC& p, const IniLineC& l, LineReaderC&) { p.*field = l.word; });
}

} // namespace

PDFSettingsC::PDFSettingsC() : profiles(8, 4)
{
    searchDirectories.Add(StringC(u"."));
    searchDirectories.Add(StringC(u"/usr/local/lib/fonts"));
}

// Finds a profile or creates it, so the caller always gets a usable reference. The upper-cased key
// makes "Archive" and "ARCHIVE" the same profile, and a new profile carries the upper-cased name.
// Use findProfile where a missing profile must not be added.
PDFProfileC& PDFSettingsC::profile(const StringC& name)
{
    StringC key(name);
    key.to_upper();
    if (PDFProfileC* found = profiles.Find(key))
        return *found;
    return profiles[profiles.AddAsPointer(std::make_unique<PDFProfileC>(key))];
}

// Decides embedding first, since encoding and subsetting depend on it. The profile may be null, in
// which case the global values apply. A font that is not embedded returns early with an encoding
// and without subset options.
PDFFontPlacementC PDFSettingsC::fontPlacement(const PDFProfileC* profile, const StringC& fontName) const
{
    // The two groups of embedding settings are not merged: once the profile's group is in use, it
    // replaces the global one entirely, including its list of standard fonts.
    const PDFGFontEmbeddingSettingsC& embedding =
        profile != nullptr && profile->fontEmbedding.IsUsed() ? profile->fontEmbedding : fontEmbedding;
    PDFFontPlacementC placement;
    // Turning standard-font embedding on does not embed anything while embedding itself is off;
    // turning it off keeps the standard fonts out even when embedding is on.
    const bool standard_kept_out =
        embedding.IsFontStandard(fontName) && !embedding.IsStandardFontEmbeddingEnabled();
    // With embedding on and standard fonts off, a standard font gives true && !true, so it stays
    // out, while another font gives true && !false and is embedded.
    placement.embed = embedding.IsEmbeddingEnabled() && !standard_kept_out;
    if (!placement.embed) {
        // The first encoding that is set wins: the profile's, then the global one, then "unicode".
        placement.encoding = profile != nullptr && profile->externalEncoding.is_used() ? profile->externalEncoding
                             : externalEncoding.is_used()                              ? externalEncoding
                                                                                       : StringC(u"unicode");
        return placement;
    }
    // An embedded font takes this encoding whatever external encoding is configured; that setting
    // counts only for fonts left out of the file.
    placement.encoding = u"unicode";
    // subsettingGiven is needed because a profile's subsetting starts as true. Without the flag, a
    // profile that says nothing about subsetting would override a global setting of off.
    placement.subsetting = profile != nullptr && profile->subsettingGiven ? profile->subsetting : subsetting;
    if (!placement.subsetting)
        return placement;
    // The minimum size comes from the global settings even when a profile is given. Each option
    // ends with a blank so that the next can be appended directly: a size of 100 gives
    // "subsetminsize=100 ".
    placement.subsetOptions = StringC(u"subsetminsize=") + StringC(subsetMinSize, 10) + StringC(u" ");
    // The profile's initial subsets replace the global one and are not added to it. The global
    // text loses its trailing blanks before the closing brace, and the blank after the brace keeps
    // the options apart.
    if (profile != nullptr && profile->initialSubsets.count() > 0)
        placement.subsetOptions += profile->initialSubsets.toString();
    else if (initialSubset.isValid())
        placement.subsetOptions += StringC(u"initialsubset={") + StringC(initialSubset.toString()).trimTrailing() + StringC(u"} ");
    return placement;
}

// Hands each sub-block to its reader and goes on when that returns, so a reader must consume its
// block up to and including the closing brace. A sub-block may appear more than once; later values
// then act on what the earlier ones left.
void Read_PDF(LineReaderC& reader)
{
    static const struct
    {
        const char16_t* keyword;
        void (*read)(LineReaderC&);
    } kSubObjects[] = {{u"FONTS", Read_PDFFonts},
                       {u"PATTERN", Read_PDFPattern},
                       {u"STROKES", Read_PDFStrokes},
                       {u"FIELDS", Read_PDFFields},
                       {u"TEXTS", Read_PDFTexts},
                       {u"IMAGES", Read_PDFImages},
                       {u"SUBFORMS", Read_PDFSubforms},
                       {u"COMMON", Read_PDFCommon},
                       {u"PROFILES", Read_PDFProfiles},
                       {u"SUBSTITUTIONS", Read_PDFSubstitutions},
                       {u"PDFIMPORTS", Read_PDFImports}};
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        void (*read)(LineReaderC&) = nullptr;
        for (const auto& entry : kSubObjects) {
            if (line.keyword == entry.keyword)
                read = entry.read;
        }
        // An unknown keyword and a missing opening brace are treated alike and end the run, so
        // read is not null below. The brace has to be the value on the keyword's own line.
        if (read == nullptr || line.word != "{")
            IniUnexpectedKeyword(reader, kUnexpectedPdf, line.keyword);
        read(reader);
    }
}

// EMBEDDING and EMBEDFONTS are two spellings of one setting, and whichever comes last decides.
void Read_PDFFonts(LineReaderC& reader)
{
    readBlock(
        reader,
        {{u"EMBEDDING", [](const IniLineC& l, LineReaderC&) { g().fontEmbedding.SetEmbeddingEnabled(IniSwitch(l.word)); }},
         {u"EMBEDFONTS", [](const IniLineC& l, LineReaderC&) { g().fontEmbedding.SetEmbeddingEnabled(IniSwitch(l.word)); }},
         {u"EMBEDSTANDARDFONTS",
          [](const IniLineC& l, LineReaderC&) { g().fontEmbedding.SetStandardFontEmbeddingEnabled(IniSwitch(l.word)); }},
         {u"STANDARDFONTS",
          [](const IniLineC& l, LineReaderC&) { g().fontEmbedding.AddStandardFontsFromDelimitedString(l.word); }},
         {u"ADDSTANDARDFONTS", [](const IniLineC& l, LineReaderC&) { g().fontEmbedding.AddStandardFontsFromList(l.word); }},
         {u"EXTERNALENCODING", [](const IniLineC& l, LineReaderC&) { g().externalEncoding = l.word; }},
         {u"DEFAULTFONT",
          [](const IniLineC& l, LineReaderC&) {
              // Without a font settings object the keyword is accepted but has no effect, so that
              // object must exist before the configuration is read for the value to count.
              if (pGlFontSettings != nullptr)
                  pGlFontSettings->SetDefaultFont(l.word);
          }},
         {u"IGNORENONEXISTINGRESOURCES",
          [](const IniLineC& l, LineReaderC&) {
              // Concerns fonts only. The same keyword in the IMAGES block sets a separate switch
              // in GlPDFSettings.
              if (pGlFontSettings != nullptr)
                  pGlFontSettings->SetIgnoreNonExistingResources(IniSwitch(l.word));
          }},
         {u"SUBSETTING", switchOf(&PDFSettingsC::subsetting)},
         {u"SUBSETMINSIZE", [](const IniLineC& l, LineReaderC&) { g().subsetMinSize = std::max(l.word.to_int(), 0); }},
         {u"INITIALSUBSET", [](const IniLineC& l, LineReaderC&) { g().initialSubset.set(l.word); }},
         {u"XFTSTANDARDLPIFACTOR", numberOf(&PDFSettingsC::xftStandardLpiFactor)},
         {u"XDPSTANDARDLPIFACTOR",
          [](const IniLineC& l, LineReaderC&) {
              g().xdpStandardLpiFactor = IniNumber(l.word);
              // Giving this factor also resets the placing method to 0, so XDPPLACINGMETHOD has to
              // follow it to last: ADOBE7 sets 2, and a later XDPSTANDARDLPIFACTOR puts it back to
              // 0.
              g().xdpPlacingMethod = 0;
          }},
         // The number is read but the factor is set to 1.0, as installations have relied on.
         {u"XDPLINEHEIGHTFACTOR",
          [](const IniLineC& l, LineReaderC&) {
              (void)IniNumber(l.word);
              g().xdpLineHeightFactor = 1.0;
          }},
         {u"XDPPLACINGMETHOD",
          [](const IniLineC& l, LineReaderC&) { g().xdpPlacingMethod = lookup(kPlacingMethods, l.word, g().xdpPlacingMethod); }},
         {u"REPLACEMENTS",
          [](const IniLineC& l, LineReaderC& r) {
              // The brace is checked first because the nested reader takes raw lines until a
              // closing one; without an opening brace it would swallow the rest of the FONTS
              // block.
              if (l.word != "{")
                  IniUnexpectedKeyword(r, kUnexpectedFonts, l.keyword);
              Read_FontReplacements(r);
          }},
         {u"ALLOWMORPHING", obsoleteFontKeyword},
         {u"KERNING", obsoleteFontKeyword}},
        kUnexpectedFonts);
}

// Reads pairs of the form "name", "replacement", one to a line. It takes lines straight from the
// reader, as they hold no keyword, and stops at the closing brace or at the end of the input.
void Read_FontReplacements(LineReaderC& reader)
{
    while (!reader.eof()) {
        const StringC line = reader.read_line();
        // The length test guards the access to the first character on an empty line. Only a brace
        // in first position closes the block.
        if (line.is_used() && line[0] == u'}')
            return;
        ListT<StringC> pieces;
        line.tokenizer(u',', pieces, true);
        // Lines that do not split into two pieces, such as blank ones, are skipped without a
        // message. Pieces after the second are ignored.
        if (pieces.count() < 2)
            continue;
        StringC name(pieces[0]);
        StringC replacement(pieces[1]);
        // Quotes go first and blanks second, so blanks just inside the quotes are trimmed as well:
        // both "Arial" and " Arial " give Arial.
        name.remove_all(u'"').trim();
        replacement.remove_all(u'"').trim();
        // A pair with an empty side is dropped, since it would name no font to replace or nothing
        // to replace it with.
        if (pGlFontSettings != nullptr && name.is_used() && replacement.is_used())
            pGlFontSettings->AddReplacement(name, replacement);
    }
}

void Read_PDFPattern(LineReaderC& reader)
{
    // STIPPLEWEIGHT is written as a percentage and stored as a fraction, so 50 becomes 0.5; the
    // other numbers are stored as given.
    readBlock(reader,
              {{u"STIPPLEPOINTSIZE", numberOf(&PDFSettingsC::stipplePointSize)},
               {u"PATTERNSIZE", numberOf(&PDFSettingsC::patternSize)},
               {u"PATTERNSTROKETHICKNESS", numberOf(&PDFSettingsC::patternStrokeThickness)},
               {u"STIPPLEWEIGHT", [](const IniLineC& l, LineReaderC&) { g().stippleWeight = IniNumber(l.word) / 100.0; }},
               {u"STIPPLEASMIXEDCOLOR", switchOf(&PDFSettingsC::stippleAsMixedColor)}},
              kUnexpectedPattern);
}

void Read_PDFStrokes(LineReaderC& reader)
{
    readBlock(reader, {{u"STROKETHICKNESS", numberOf(&PDFSettingsC::strokeThickness)}}, kUnexpectedStrokes);
}

void Read_PDFFields(LineReaderC& reader)
{
    // The two ALLOW keywords also occur in the TEXTS block but are stored separately, so fields
    // and texts can differ.
    readBlock(reader,
              {{u"XFTIGNOREBOUNDARIES", switchOf(&PDFSettingsC::xftIgnoreBoundaries)},
               {u"ALLOWINLINECOMMANDS", switchOf(&PDFSettingsC::fieldsAllowInlineCommands)},
               {u"ALLOWFIELDSUBSTITUTIONS", switchOf(&PDFSettingsC::fieldsAllowFieldSubstitutions)}},
              kUnexpectedFields);
}

void Read_PDFTexts(LineReaderC& reader)
{
    readBlock(reader,
              {{u"ALLOWINLINECOMMANDS", switchOf(&PDFSettingsC::textsAllowInlineCommands)},
               {u"ALLOWFIELDSUBSTITUTIONS", switchOf(&PDFSettingsC::textsAllowFieldSubstitutions)},
               {u"XFTRESOLVEENTITIES", switchOf(&PDFSettingsC::xftResolveEntities)},
               {u"XFTCORRECTLABELPOSITION", switchOf(&PDFSettingsC::xftCorrectLabelPosition)},
               {u"LINKUNDERLINE", switchOf(&PDFSettingsC::linkUnderline)},
               {u"LINKBORDER", switchOf(&PDFSettingsC::linkBorder)},
               {u"LINKCOLOR", [](const IniLineC& l, LineReaderC&) { g().linkColor = l.word; }},
               {u"TABINTERVAL",
                [](const IniLineC& l, LineReaderC&) {
                    // Works on a copy because the line is const. A decimal comma is turned into a
                    // point before the conversion to points, so "0,5" is read as "0.5".
                    StringC value(l.word);
                    value.replace_all(u',', u'.');
                    g().tabInterval = value.convert2pt(StringC::MeasureInch);
                }}},
              kUnexpectedTexts);
}

void Read_PDFImages(LineReaderC& reader)
{
    readBlock(reader,
              {{u"IGNORENONEXISTINGRESOURCES", switchOf(&PDFSettingsC::ignoreNonExistingImages)},
               {u"HONORICCPROFILE", switchOf(&PDFSettingsC::honorICCProfile)}},
              kUnexpectedImages);
}

void Read_PDFSubforms(LineReaderC& reader)
{
    readBlock(reader,
              {{u"XFTESTIMATEXPOSITIONONCALL", switchOf(&PDFSettingsC::xftEstimateXPositionOnCall)},
               {u"XDPESTIMATEXPOSITIONONCALL", switchOf(&PDFSettingsC::xdpEstimateXPositionOnCall)},
               {u"ESTIMATEWIDTHFORPAGEBREAK", switchOf(&PDFSettingsC::estimateWidthForPageBreak)},
               {u"EXPANDOBJECTSTOMAXAVAILABLEWIDTH", switchOf(&PDFSettingsC::expandObjectsToMaxAvailableWidth)}},
              kUnexpectedSubforms);
}

void Read_PDFSubstitutions(LineReaderC& reader)
{
    readBlock(reader,
              {{u"STEPIN",
                [](const IniLineC& l, LineReaderC& r) {
                    // The marker must have a value: its absence ends the run before stepIn is
                    // overwritten.
                    if (l.word.is_null())
                        IniUnexpectedKeyword(r, kUnexpectedSubstitutions, l.keyword);
                    g().stepIn = l.word;
                }},
               {u"STEPOUT",
                [](const IniLineC& l, LineReaderC& r) {
                    if (l.word.is_null())
                        IniUnexpectedKeyword(r, kUnexpectedSubstitutions, l.keyword);
                    g().stepOut = l.word;
                }},
               {u"REPLACEALL", switchOf(&PDFSettingsC::replaceAll)},
               {u"ALLOWMISSINGSTEPOUT", switchOf(&PDFSettingsC::allowMissingStepOut)}},
              kUnexpectedSubstitutions);
}

void Read_PDFImports(LineReaderC& reader)
{
    // NOOFOPENFILES is raised to at least 2, so 1 is stored as 2. An unknown BOX name stores 0 and
    // thereby discards a box set earlier, unlike an unknown placing method, which leaves the
    // setting alone.
    readBlock(reader,
              {{u"AUTOROTATE", switchOf(&PDFSettingsC::autoRotate)},
               {u"AUTOSHRINK", switchOf(&PDFSettingsC::autoShrink)},
               {u"TRANSPARENCYGROUP", switchOf(&PDFSettingsC::transparencyGroup)},
               {u"ANNOTATIONS", switchOf(&PDFSettingsC::importAnnotations)},
               {u"NOOFOPENFILES", [](const IniLineC& l, LineReaderC&) { g().noOfOpenFiles = std::max(l.word.to_int(), 2); }},
               {u"BOX", [](const IniLineC& l, LineReaderC&) { g().importBox = lookup(kBoxes, l.word, 0); }}},
              kUnexpectedImports);
}

// Does not use readBlock, because here an unlisted keyword is passed over silently instead of
// ending the run.
void Read_PDFCommon(LineReaderC& reader)
{
    // Built once, on the first call. That is possible because the functions get line and reader as
    // arguments and keep nothing of an earlier read.
    static const Setting kCommon[] = {
        {u"TRACEFILE", [](const IniLineC& l, LineReaderC&) { g().traceFile = l.word; }},
        {u"RESOURCEFILE",
         [](const IniLineC& l, LineReaderC&) {
             // An empty value keeps the file name already set. TRACEFILE has no such test, so an
             // empty value there clears the name.
             if (l.word.is_used())
                 g().resourceFile = l.word;
         }},
        {u"FONTSINIFILE",
         [](const IniLineC& l, LineReaderC&) {
             if (l.word.is_used())
                 g().fontIniFile = l.word;
         }},
        {u"AUTHOR", deprecatedText(&PDFProfileC::author)},
        {u"TITLE", deprecatedText(&PDFProfileC::title)},
        {u"SUBJECT", deprecatedText(&PDFProfileC::subject)},
        {u"KEYWORDS", deprecatedText(&PDFProfileC::keywords)},
        {u"MASTERPASSWORD", deprecatedText(&PDFProfileC::masterPassword)},
        {u"USERPASSWORD", deprecatedText(&PDFProfileC::userPassword)},
        {u"SYSTEMPASSWORD", deprecated([](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
             // Only the exact value 1 acts; others are still reported as deprecated but leave the
             // password alone. MASTERPASSWORD writes the same field, so the later of the two wins.
             // SystemPasswordS is read at this moment and must have its configured value by then.
             if (l.word == "1")
                 p.masterPassword = SystemPasswordS;
         })},
        {u"COMPRESSION", deprecated([](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
             // Values outside 0 to 9 are pulled to the nearer end: 12 gives 9 and -3 gives 0.
             p.compression = std::clamp(l.word.to_int(), 0, 9);
         })},
        {u"PERMISSIONS", [](const IniLineC& l, LineReaderC& r) {
             if (l.word != "{")
                 IniUnexpectedKeyword(r, kUnexpectedCommon, l.keyword);
             // The wrapper is built and called on the spot so that the brace is checked before the
             // deprecation is reported. The permissions block is then read from the same reader,
             // which leaves the loop below at the line after it.
             deprecated([](PDFProfileC& p, const IniLineC&, LineReaderC& rr) { p.permissions.Read_PDFPermissions(rr); })(l, r);
         }}};
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        for (const Setting& setting : kCommon) {
            if (line.keyword == setting.keyword) {
                setting.apply(line, reader);
                break;
            }
        }
    }
}

// The keyword of each line is the profile's name, so any name is accepted and only a missing
// opening brace is an error.
void Read_PDFProfiles(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        if (line.word != "{")
            IniUnexpectedKeyword(reader, kUnexpectedProfiles, line.keyword);
        // Looked up before profile() is called, because that would create a missing entry and hide
        // whether the profile already held values.
        PDFProfileC* existing = GlPDFSettings.findProfile(line.keyword);
        PDFProfileC& profile = existing != nullptr ? *existing : GlPDFSettings.profile(line.keyword);
        // A repeated name starts again from the defaults instead of adding to the earlier block.
        // This also hits a DEFAULT filled by deprecated COMMON keywords: an author set there is
        // lost if a DEFAULT block follows, while permissions survive because Flush keeps them.
        // With COMMON after PROFILES, its values overwrite those of the block.
        if (existing != nullptr)
            profile.Flush();
        profile.Read_PDFProfile(reader);
    }
}
