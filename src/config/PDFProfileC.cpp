/*
 * Reads a PDF profile block into a PDFProfileC and derives from it the PDF version and the need
 * for tickets, XMP and document parts. Read_PDFProfile looks up the keyword of each line in a
 * table and calls the handler stored there; handlers for nested blocks move the same reader on.
 * Names of standards become codes: the 100s are PDF/A, the 200s PDF/X, the 300s PDF/VT and 400
 * PDF/UA. After the last line the profile is first adjusted to its standards and then given its
 * version, so the queries that depend on majorVersion are meaningful only after that.
 */
#include "config/PDFProfileC.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "config/IniBlock.h"
#include "core/BytestringC.h"
#include "config/PDFSettingsC.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

StringC systemPasswordSetting(const char* configuredValue)
{
    // The shipped value stays the default so that files protected by earlier runs still open.
    if (configuredValue == nullptr || *configuredValue == '\0')
        return StringC(u"QUIRN_Velmost4.2");
    // Environment values are local text: UTF-8, with Latin-1 for bytes that are not.
    StringC password;
    password.from_local(BytestringC(configuredValue));
    return password;
}

// Evaluated once, while the globals are initialised; a later change of the environment variable
// has no effect on it.
StringC SystemPasswordS = systemPasswordSetting(std::getenv(kSystemPasswordVariable));

// Declared ahead of its definition because colorReplacements, inside the unnamed namespace,
// already calls it.
[[noreturn]] void IniUnexpectedKeywordOfProfile(LineReaderC& reader, const StringC& keyword, const StringC& profile);

namespace {

constexpr unsigned kReportTCI = 0x01;
constexpr int kBadVersionExit = -105;

// The placeholders follow the argument order of the Exit2 calls: keyword or version first, then
// the profile name, then the reader position.
constexpr LogMessage kUnexpectedProfileKeyword{u"unexpected key word '%1%' in PDF-Profile object '%2%' at line %3%",
                                               u"Unerwartetes Schluesselwort '%1%' im PDF-Profile-Objekt '%2%' auf Zeile %3%"};
constexpr LogMessage kUnknownVersion{u"unknown PDFVersion '%1%' in PDF-Profile object '%2%' at line %3%",
                                     u"Unbekannte PDFVersion '%1%' im PDF-Profile-Objekt '%2%' auf Zeile %3%"};
constexpr LogMessage kUnexpectedPermission{u"unexpected key word '%1%' in PDF-Permissions object at line %2%",
                                           u"Unerwartetes Schluesselwort '%1%' im PDF-Permissions-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedViewerPreference{
    u"unexpected key word '%1%' in PDF-ViewerPreferences object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im PDF-ViewerPreferences-Objekt auf Zeile %2%"};
constexpr LogMessage kUnknownRotateTo{u"unknown RotateTo value '%1%'", u"unbekannter RotateTo-Wert '%1%'"};
constexpr LogMessage kJdfObsolete{u"key word JDF is no longer supported, setting will be mapped to TICKETING",
                                  u"Das Schluesselwort JDF wird nicht mehr unterstuetzt. Die Einstellung werden auf "
                                  u"TICKETING angewendet"};

// Names are written in upper case without exception, since lookup compares exactly and its callers
// upper-case the word beforehand.
struct NamedValue
{
    const char16_t* name;
    int value;
};

// The value of an upper-cased word in a table, or `otherwise`.
template <std::size_t N> int lookup(const NamedValue (&table)[N], const StringC& word, int otherwise)
{
    // The first match wins. A caller that passes the field's present value as `otherwise` gets
    // "unknown word changes nothing"; one that passes 0 or -1 gets a marker for it.
    for (const NamedValue& entry : table) {
        if (word == entry.name)
            return entry.value;
    }
    return otherwise;
}

// Names in the form NormalisePDFStandardName produces. The hundred of a code selects the profile
// field in setStandardCode, and analyseVersion tests the codes as ranges, so a new code has to fit
// its range. A name without a conformance level shares the code of level B: PDFA2 and PDFA2B are
// both 103.
constexpr NamedValue kStandardCodes[] = {
    {u"PDFA1A2005", 100}, {u"PDFA1A", 100}, {u"PDFA1B2005", 101}, {u"PDFA1B", 101}, {u"PDFA1", 101},
    {u"PDFA2A", 102},     {u"PDFA2B", 103}, {u"PDFA2", 103},      {u"PDFA2U", 104}, {u"PDFA3A", 105},
    {u"PDFA3B", 106},     {u"PDFA3", 106},  {u"PDFA3U", 107},     {u"PDFX4", 200},  {u"PDFX4P", 201},
    {u"PDFX5G", 202},     {u"PDFX5PG", 203}, {u"PDFVT1", 300},    {u"PDFVT2", 301}, {u"PDFUA1", 400}};
// Serves the PDFA keyword, while kStandardCodes serves PDFVERSION. A name that is to work with
// both keywords has to stand in both tables. The same holds for the PDF/X and PDF/VT tables.
constexpr NamedValue kPdfaValues[] = {{u"1", 101},      {u"PDFA1B2005", 101}, {u"PDFA1A2005", 100},
                                      {u"PDFA2A", 102}, {u"PDFA2B", 103},     {u"PDFA2U", 104},
                                      {u"PDFA3A", 105}, {u"PDFA3B", 106},     {u"PDFA3U", 107}};
constexpr NamedValue kPdfxValues[] = {{u"1", 200}, {u"PDFX4", 200}, {u"PDFX4P", 201}, {u"PDFX5G", 202}, {u"PDFX5PG", 203}};
constexpr NamedValue kPdfvtValues[] = {{u"1", 300}, {u"PDFVT1", 300}, {u"PDFVT2", 301}};
constexpr NamedValue kRotateTo[] = {{u"NONE", 0}, {u"PORTRAIT", 1}, {u"LANDSCAPE", 2},
                                    {u"LEFT", 3}, {u"RIGHT", 4},    {u"HEADSTAND", 5}};
constexpr NamedValue kOutputTypes[] = {{u"MIME", 1},    {u"XML", 2},       {u"SINGLEDOCPDF", 3},
                                       {u"DOCPDF", 3},  {u"SINGLEPDF", 3}, {u"SINGLEDOC", 3}};
// needTickets, needXMP and needDParts test these codes by number. HIGHEST, 5, is the default and
// is resolved by version: without PDF/VT it asks for tickets and XMP under major version 1 and for
// document parts from 2 on.
constexpr NamedValue kTicketing[] = {{u"ANNOTATION", 1}, {u"ANNOTATIONS", 1}, {u"XMP", 2}, {u"XMPS", 2},
                                     {u"BOTH", 3},       {u"DPART", 4},       {u"DPARTS", 4}, {u"HIGHEST", 5},
                                     {u"ALL", 6},        {u"NONE", 0},        {u"NOT", 0}};

// The position in this list is also the index into switches_ and kPermissionOptions, so all of
// them must keep one order, with PLAINMETADATA at PDFPermissionsC::PlainMetadata.
constexpr const char16_t* kPermissionKeywords[] = {u"NOPRINT",      u"NOMODIFY",   u"NOCOPY",
                                                   u"NOANNOTS",     u"NOFORMS",    u"NOACCESSIBLE",
                                                   u"NOASSEMBLE",   u"NOHIRESPRINT", u"PLAINMETADATA"};
// Each text ends with a blank, which lets get_PDFPermissions join them by plain appending.
constexpr const char16_t* kPermissionOptions[] = {u"noprint ",      u"nomodify ",   u"nocopy ",
                                                  u"noannots ",     u"noforms ",    u"noaccessible ",
                                                  u"noassemble ",   u"nohiresprint ", u"plainmetadata "};
// Positions index switches_ and kViewerOptions as well; CENTERWINDOW and DISPLAYDOCTITLE must
// match the enumerators get_PDFViewerPreferences uses.
constexpr const char16_t* kViewerKeywords[] = {u"CENTERWINDOW", u"DISPLAYDOCTITLE", u"FITWINDOW",
                                               u"HIDEMENUBAR",  u"HIDETOOLBAR",     u"HIDEWINDOWUI"};
constexpr const char16_t* kViewerOptions[] = {u"centerwindow=true ", u"displaydoctitle=true ", u"fitwindow=true ",
                                              u"hidemenubar=true ",  u"hidetoolbar=true ",     u"hidewindowui=true "};

// Index of an upper-cased word in a keyword list, or -1.
template <std::size_t N> int indexOf(const char16_t* const (&words)[N], const StringC& word)
{
    for (std::size_t i = 0; i < N; ++i) {
        if (word == words[i])
            return static_cast<int>(i);
    }
    return -1;
}

bool isDigitsOnly(const StringC& text)
{
    for (int i = 0; i < text.length(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return false;
    }
    return true;
}

// Accepts pieces of digits separated by dots. The number of pieces is not checked: "2" and "1.7"
// pass, "1.x" does not.
bool isVersionNumber(const StringC& piece)
{
    ListT<StringC> parts;
    piece.tokenizer(u'.', parts, true);
    for (int i = 0; i < parts.count(); ++i) {
        if (!isDigitsOnly(parts[i]))
            return false;
    }
    return true;
}

// Upper-cases a copy and drops empty words, so repeated blanks between words do no harm.
ListT<StringC> upperWords(const StringC& text)
{
    StringC upper(text);
    upper.to_upper();
    ListT<StringC> words;
    upper.tokenizer(u' ', words, true);
    return words;
}

// "1" and "0" switch; any other value leaves the switch alone.
void setIfBinary(bool& field, const StringC& value)
{
    if (value == "1")
        field = true;
    else if (value == "0")
        field = false;
}

// A profile can hold one code of each family at the same time, for example PDF/A 103 together with
// PDF/UA 400. A second code of the same family replaces the first.
void setStandardCode(PDFProfileC& profile, int code)
{
    if (code >= 100 && code < 200)
        profile.pdfa = code;
    else if (code >= 200 && code < 300)
        profile.pdfx = code;
    else if (code >= 300 && code < 400)
        profile.pdfvt = code;
    else if (code >= 400)
        profile.pdfua = code;
}

// Splits a value such as "PDF/A-2b; 1.7" at its separators: the first piece sets pdfa to 103, the
// second is merely checked as a version number. The number is worked out later, by analyseVersion
// from versionText. A colon separates as well, so "PDF/A-1b:2005" gives 101 from its first piece,
// and "2005" passes as a number.
void readVersionList(PDFProfileC& profile, const StringC& value, LineReaderC& reader)
{
    profile.versionText = value;
    profile.versionText.replace_all(u';', u',');
    profile.versionText.replace_all(u':', u',');
    ListT<StringC> pieces;
    profile.versionText.tokenizer(u',', pieces, true);
    for (int i = 0; i < pieces.count(); ++i) {
        const int code = PDFStandardCode(NormalisePDFStandardName(pieces[i]));
        if (code != 0) {
            setStandardCode(profile, code);
            continue;
        }
        StringC number(pieces[i]);
        number.trim();
        // Blank pieces are ignored; a piece that is neither a known standard nor a number ends the
        // run.
        if (number.is_used() && !isVersionNumber(number))
            SysLog.Exit2(kBadVersionExit, StringC(kUnknownVersion.english), StringC(kUnknownVersion.german), number,
                         profile.name, reader.getPosition(), StringC());
    }
}

using ProfileKeyword = std::function<void(PDFProfileC&, const IniLineC&, LineReaderC&)>;

// Handlers get the reader as well as the line because some read a nested block or report a
// position.
struct ProfileKeywordEntry
{
    const char16_t* keyword;
    ProfileKeyword apply;
};

// Stores the rest of the line unchanged, so a keyword without a value empties the field.
ProfileKeyword textField(StringC PDFProfileC::*field)
{
    return [field](PDFProfileC& p, const IniLineC& l, LineReaderC&) { p.*field = l.rest; };
}

ProfileKeyword binaryField(bool PDFProfileC::*field)
{
    return [field](PDFProfileC& p, const IniLineC& l, LineReaderC&) { setIfBinary(p.*field, l.rest); };
}

// The table is captured by reference, which works because the tables live at namespace scope. A
// name the table lacks keeps the field's value, as the present one is passed as the fallback.
template <std::size_t N> ProfileKeyword standardField(int PDFProfileC::*field, const NamedValue (&table)[N])
{
    return [field, &table](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
        p.*field = lookup(table, NormalisePDFStandardName(l.rest), p.*field);
    };
}

// The settings are marked as used even if the value equals the present one: it is the line in the
// profile that counts, not a change.
ProfileKeyword embeddingSwitch(void (PDFGFontEmbeddingSettingsC::*setter)(bool))
{
    return [setter](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
        (p.fontEmbedding.*setter)(IniSwitch(l.rest));
        p.fontEmbedding.MarkAsUsed();
    };
}

// An empty value is ignored without a message, an unknown one with a warning; both keep the
// earlier rotation. -1 can stand for "unknown" because the table's values start at 0.
void rotateTo(PDFProfileC& profile, const IniLineC& line, LineReaderC&)
{
    if (line.rest.is_null())
        return;
    StringC upper(line.rest);
    upper.to_upper();
    const int value = lookup(kRotateTo, upper, -1);
    if (value < 0)
        SysLog.Warn2(StringC(kUnknownRotateTo.english), StringC(kUnknownRotateTo.german), line.rest, StringC(),
                     StringC(), StringC());
    else
        profile.rotateTo = value;
}

// Maps 1 to annotation tickets and 0 to none; other values change nothing but are still reported.
// Lines take effect in file order, so a TICKETING line further down overrides this one.
void jdf(PDFProfileC& profile, const IniLineC& line, LineReaderC&)
{
    if (line.rest == "1")
        profile.ticketing = 1;
    else if (line.rest == "0")
        profile.ticketing = 0;
    SysLog.Error2NotRepeat(kReportTCI, StringC(kJdfObsolete.english), StringC(kJdfObsolete.german), StringC(),
                           StringC(), StringC(), StringC());
}

// A lone "{" opens a nested block, which is read from the following lines; any other value is the
// inline word list. The copy is needed because set_PDFPermissions takes a non-const reference.
void permissions(PDFProfileC& profile, const IniLineC& line, LineReaderC& reader)
{
    StringC value(line.rest);
    if (value == "{")
        profile.permissions.Read_PDFPermissions(reader);
    else
        profile.permissions.set_PDFPermissions(value);
}

void viewerPreferences(PDFProfileC& profile, const IniLineC& line, LineReaderC& reader)
{
    StringC value(line.rest);
    if (value == "{")
        profile.viewerPreferences.Read_PDFViewerPreferences(reader);
    else
        profile.viewerPreferences.set_PDFViewerPreferences(value);
}

void colorReplacements(PDFProfileC& profile, const IniLineC& line, LineReaderC& reader)
{
    // There is no inline form, so a value other than "{" ends the run like an unknown keyword.
    if (line.rest != "{")
        IniUnexpectedKeywordOfProfile(reader, line.keyword, profile.name);
    profile.colorReplacements.Read_ColorReplacements(reader);
}

// Searched from the top with exact comparison. Aliases such as COMPRESSXMP and XMPCOMPRESSION are
// rows of their own that fill the same field, so whichever line comes last in the profile decides.
// A new keyword needs a row here and, if it has a field of its own, a default in Flush.
const ProfileKeywordEntry kProfileKeywords[] = {
    {u"SUPPRESSOUTPUT", [](PDFProfileC& p, const IniLineC& l, LineReaderC&) { p.suppressOutput = l.rest.to_int() > 0; }},
    {u"AUTHOR", textField(&PDFProfileC::author)},
    {u"TITLE", textField(&PDFProfileC::title)},
    {u"SUBJECT", textField(&PDFProfileC::subject)},
    {u"KEYWORDS", textField(&PDFProfileC::keywords)},
    {u"MASTERPASSWORD", textField(&PDFProfileC::masterPassword)},
    {u"USERPASSWORD", textField(&PDFProfileC::userPassword)},
    {u"SYSTEMPASSWORD",
     [](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
         // Shares its field with MASTERPASSWORD, so the later of the two lines wins. Values other
         // than 1 leave the field alone.
         if (l.rest == "1")
             p.masterPassword = SystemPasswordS;
     }},
    {u"ROTATETO", rotateTo},
    {u"PDFVERSION", [](PDFProfileC& p, const IniLineC& l, LineReaderC& r) { readVersionList(p, l.rest, r); }},
    {u"OUTPUTTYPE",
     [](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
         StringC upper(l.rest);
         // An unknown word sets the type back to 0, whereas ROTATETO and TICKETING keep the
         // earlier value.
         p.outputType = lookup(kOutputTypes, upper.to_upper(), 0);
     }},
    {u"PDFA", standardField(&PDFProfileC::pdfa, kPdfaValues)},
    {u"PDF/A", standardField(&PDFProfileC::pdfa, kPdfaValues)},
    {u"PDFX", standardField(&PDFProfileC::pdfx, kPdfxValues)},
    {u"PDF/X", standardField(&PDFProfileC::pdfx, kPdfxValues)},
    {u"PDFVT", standardField(&PDFProfileC::pdfvt, kPdfvtValues)},
    {u"PDF/VT", standardField(&PDFProfileC::pdfvt, kPdfvtValues)},
    {u"FILEEMBEDDING", binaryField(&PDFProfileC::fileEmbedding)},
    {u"COMPRESSXMP", binaryField(&PDFProfileC::compressXMP)},
    {u"XMPCOMPRESSION", binaryField(&PDFProfileC::compressXMP)},
    {u"MATERIALREPORT", binaryField(&PDFProfileC::materialReport)},
    {u"LINEARIZE", binaryField(&PDFProfileC::linearize)},
    {u"OPTIMIZE", binaryField(&PDFProfileC::optimize)},
    {u"INMEMORY", binaryField(&PDFProfileC::inMemory)},
    {u"USETRANSPARENCY", binaryField(&PDFProfileC::useTransparency)},
    {u"LOADSTATICPARTASMACRO",
     [](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
         // Three states: 0 from Flush means the profile said nothing, 1 is an explicit off and 2
         // an explicit on.
         if (l.rest == "1")
             p.loadStaticPartAsMacro = 2;
         else if (l.rest == "0")
             p.loadStaticPartAsMacro = 1;
     }},
    {u"JDF", jdf},
    {u"TICKETING",
     [](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
         StringC upper(l.rest);
         p.ticketing = lookup(kTicketing, upper.to_upper(), p.ticketing);
     }},
    {u"METADATA", [](PDFProfileC& p, const IniLineC& l, LineReaderC&) { p.metadata = IniSwitch(l.rest); }},
    {u"COMPRESSION",
     [](PDFProfileC& p, const IniLineC& l, LineReaderC&) { p.compression = std::clamp(l.rest.to_int(), 0, 9); }},
    {u"PERMISSIONS", permissions},
    {u"VIEWERPREFERENCES", viewerPreferences},
    {u"STANDARDFONTS",
     [](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
         // Discards the names collected so far, including those taken over from the global
         // settings, so an ADDSTANDARDFONTS line has to follow this one to have an effect.
         p.fontEmbedding.AddStandardFontsFromDelimitedString(l.rest);
         p.fontEmbedding.MarkAsUsed();
     }},
    {u"ADDSTANDARDFONTS",
     [](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
         p.fontEmbedding.AddStandardFontsFromList(l.rest);
         p.fontEmbedding.MarkAsUsed();
     }},
    {u"EMBEDSTANDARDFONTS", embeddingSwitch(&PDFGFontEmbeddingSettingsC::SetStandardFontEmbeddingEnabled)},
    {u"EMBEDDING", embeddingSwitch(&PDFGFontEmbeddingSettingsC::SetEmbeddingEnabled)},
    {u"EMBEDFONTS", embeddingSwitch(&PDFGFontEmbeddingSettingsC::SetEmbeddingEnabled)},
    {u"EXTERNALENCODING", textField(&PDFProfileC::externalEncoding)},
    {u"SUBSETTING",
     [](PDFProfileC& p, const IniLineC& l, LineReaderC&) {
         p.subsetting = IniSwitch(l.rest);
         // Subsetting is on by default, so the value alone would not show whether the profile
         // asked for it.
         p.subsettingGiven = true;
     }},
    {u"INITIALSUBSET", [](PDFProfileC& p, const IniLineC& l, LineReaderC&) { p.initialSubsets.set(l.rest); }},
    {u"DEFAULTRGB", textField(&PDFProfileC::defaultRGB)},
    {u"DEFAULTCMYK", textField(&PDFProfileC::defaultCMYK)},
    {u"DEFAULTGRAY", textField(&PDFProfileC::defaultGray)},
    {u"OUTPUTINTENT", textField(&PDFProfileC::outputIntent)},
    {u"COLORREPLACEMENTS", colorReplacements},
};

// Standards fix passwords, metadata, fonts and ticketing.
void completeStandard(PDFProfileC& profile)
{
    // Looks at the codes as they were read: a profile that names just PDF/VT still has pdfx 0 here
    // and is left as it is, because analyseVersion derives the PDF/X code afterwards.
    if (profile.pdfa == 0 && profile.pdfx == 0)
        return;
    profile.masterPassword.flush();
    profile.userPassword.flush();
    // The codes have already been taken from this text. Without it, no version number from the
    // profile competes with the one the standard fixes.
    profile.versionText.flush();
    profile.metadata = true;
    profile.fontEmbedding.FlushStandardFonts();
    // Stops before PlainMetadata, which therefore keeps the profile's setting while the switches
    // ahead of it are cleared.
    for (int i = 0; i < PDFPermissionsC::PlainMetadata; ++i)
        profile.permissions.put(static_cast<PDFPermissionsC::Switch>(i), false);
    profile.fontEmbedding.SetEmbeddingEnabled(true);
    profile.fontEmbedding.SetStandardFontEmbeddingEnabled(true);
    profile.fontEmbedding.MarkAsUsed();
    // Ticketing that is on in any form, the default 5 included, becomes XMP; 0 stays off.
    if (profile.ticketing != 0)
        profile.ticketing = 2;
}

} // namespace

// Callers carry on without a branch of their own, and Read_PDFProfile even dereferences its row
// pointer right after the call, so this must not return.
[[noreturn]] void IniUnexpectedKeywordOfProfile(LineReaderC& reader, const StringC& keyword, const StringC& profile)
{
    SysLog.Exit2(-104, StringC(kUnexpectedProfileKeyword.english), StringC(kUnexpectedProfileKeyword.german), keyword,
                 profile, reader.getPosition(), StringC());
}

// Removes the characters wherever they stand, so different spellings meet in one table entry:
// "PDF/A-1b:2005" becomes "PDFA1B2005" and "pdf/x-5pg" becomes "PDFX5PG".
StringC NormalisePDFStandardName(const StringC& name)
{
    StringC normal(name);
    normal.to_upper();
    for (char16_t c : {u' ', u'/', u':', u'\\', u'-'})
        normal.remove_all(c);
    return normal;
}

// Expects a normalised name. 0 means "no known standard" and cannot clash with a code, since those
// start at 100.
int PDFStandardCode(const StringC& normalisedName) { return lookup(kStandardCodes, normalisedName, 0); }

// ---- permissions ----

void PDFPermissionsC::Read_PDFPermissions(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        // In a block each keyword has its own on/off value, so NOPRINT can be switched off by that
        // value. The positive words of the inline form, such as PRINT, are unexpected keywords
        // here.
        const int index = indexOf(kPermissionKeywords, line.keyword);
        if (index < 0)
            IniUnexpectedKeyword(reader, kUnexpectedPermission, line.keyword);
        switches_[index] = IniSwitch(line.word);
    }
}

void PDFPermissionsC::set_PDFPermissions(StringC& text)
{
    // A value starting with "@" is kept as an upper-cased reference, and the switches stay as they
    // are.
    if (text.startsWith(u"@")) {
        reference_ = text;
        reference_.to_upper();
        return;
    }
    const ListT<StringC> words = upperWords(text);
    for (int i = 0; i < words.count(); ++i) {
        const StringC& word = words[i];
        // The keywords are mostly negative, so a positive word clears its switch: NOPRINT is found
        // directly and sets it, PRINT is found only with "NO" put in front and clears the same
        // one. PLAINMETADATA has no "NO" in its name, hence the separate test for its negation.
        // Unknown words are ignored, and of two contradicting words the later wins.
        const int on = indexOf(kPermissionKeywords, word);
        if (on >= 0) {
            switches_[on] = true;
        } else if (word == "NOPLAINMETADATA") {
            switches_[PlainMetadata] = false;
        } else if (word != "PLAINMETADATA") {
            const int off = indexOf(kPermissionKeywords, StringC(u"NO") + word);
            if (off >= 0 && off != PlainMetadata)
                switches_[off] = false;
        }
    }
}

// The options come out in list order, whatever the order of the input. The result ends with a
// blank, or is empty when no switch is set.
StringC PDFPermissionsC::get_PDFPermissions() const
{
    StringC text;
    for (int i = 0; i < kSwitches; ++i) {
        if (switches_[i])
            text += kPermissionOptions[i];
    }
    return text;
}

// ---- viewer preferences ----

void PDFViewerPreferencesC::Read_PDFViewerPreferences(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        // Handled before the lookup because it is no on/off switch and kViewerKeywords does not
        // list it. Values other than L2R and R2L keep the earlier direction.
        if (line.keyword == "DIRECTION") {
            StringC value(line.word);
            value.to_upper();
            if (value == "L2R")
                direction_ = 0;
            else if (value == "R2L")
                direction_ = 1;
            continue;
        }
        const int index = indexOf(kViewerKeywords, line.keyword);
        if (index < 0)
            IniUnexpectedKeyword(reader, kUnexpectedViewerPreference, line.keyword);
        switches_[index] = IniSwitch(line.word);
    }
}

void PDFViewerPreferencesC::set_PDFViewerPreferences(StringC& text)
{
    if (text.startsWith(u"@")) {
        reference_ = text;
        reference_.to_upper();
        return;
    }
    const ListT<StringC> words = upperWords(text);
    for (int i = 0; i < words.count(); ++i) {
        const StringC& word = words[i];
        // Blanks separate the words of the inline form, so keyword and direction are written as
        // one word here.
        if (word == "DIRECTIONL2R") {
            direction_ = 0;
        } else if (word == "DIRECTIONR2L") {
            direction_ = 1;
        } else {
            // These keywords are positive, the reverse of the permissions: the word itself sets
            // its switch and a leading "NO" clears it. NOFITWINDOW loses two characters, and
            // FITWINDOW is then found at index 2.
            const int on = indexOf(kViewerKeywords, word);
            if (on >= 0)
                switches_[on] = true;
            else if (word.startsWith(u"NO")) {
                StringC rest;
                rest.substring(word, 2, word.length() - 2);
                const int off = indexOf(kViewerKeywords, rest);
                if (off >= 0)
                    switches_[off] = false;
            }
        }
    }
}

StringC PDFViewerPreferencesC::get_PDFViewerPreferences() const
{
    StringC text;
    // The centre switch is written ahead of the direction and the others after it, so the loop
    // below starts at DisplayDocTitle to avoid writing it twice. Left-to-right writes nothing.
    if (switches_[CenterWindow])
        text += kViewerOptions[CenterWindow];
    if (direction_ == 1)
        text += u"direction=r2l ";
    for (int i = DisplayDocTitle; i < kSwitches; ++i) {
        if (switches_[i])
            text += kViewerOptions[i];
    }
    return text;
}

// ---- profile ----

PDFProfileC::PDFProfileC() { Flush(); }

// Flush keeps the name, so it can be set and upper-cased beforehand.
PDFProfileC::PDFProfileC(const StringC& profileName) : name(profileName)
{
    name.to_upper();
    Flush();
}

// Both constructors take their starting values from here, so a new field needs its default in this
// method. A field that should outlast a repeated block belongs in the group saved first and
// restored last.
void PDFProfileC::Flush()
{
    // Everything but the fields a repeated profile block keeps.
    const StringC keptName = name;
    const StringC keptVersion = versionText;
    const StringC keptEncoding = externalEncoding;
    const PDFPermissionsC keptPermissions = permissions;
    const PDFViewerPreferencesC keptViewer = viewerPreferences;
    const PDFGFontEmbeddingSettingsC keptEmbedding = fontEmbedding;
    compression = 9;
    majorVersion = 1;
    minorVersion = 7;
    metadata = true;
    author.flush();
    title.flush();
    subject.flush();
    keywords.flush();
    masterPassword.flush();
    userPassword.flush();
    subsetting = true;
    subsettingGiven = false;
    initialSubsets.Flush();
    optimize = false;
    linearize = false;
    inMemory = false;
    useTransparency = true;
    suppressOutput = false;
    compressXMP = true;
    materialReport = false;
    rotateTo = 0;
    fileEmbedding = true;
    outputType = 0;
    loadStaticPartAsMacro = 0;
    pdfa = 0;
    pdfx = 0;
    pdfvt = 0;
    pdfua = 0;
    ticketing = 5;
    defaultRGB.flush();
    defaultCMYK.flush();
    defaultGray.flush();
    outputIntent.flush();
    colorReplacements.Flush();
    name = keptName;
    versionText = keptVersion;
    externalEncoding = keptEncoding;
    permissions = keptPermissions;
    viewerPreferences = keptViewer;
    fontEmbedding = keptEmbedding;
}

void PDFProfileC::Read_PDFProfile(LineReaderC& reader)
{
    // Copied before the first line is read, so font keywords modify the global settings rather
    // than the built-in ones, and ADDSTANDARDFONTS extends the global list. It also replaces the
    // embedding settings that Flush kept.
    fontEmbedding = GlPDFSettings.fontEmbedding;
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        const ProfileKeywordEntry* found = nullptr;
        for (const ProfileKeywordEntry& entry : kProfileKeywords) {
            if (line.keyword == entry.keyword) {
                found = &entry;
                break;
            }
        }
        if (found == nullptr)
            IniUnexpectedKeywordOfProfile(reader, line.keyword, name);
        // A handler that reads a nested block leaves the reader behind that block, and this loop
        // goes on with the next line of the profile.
        found->apply(*this, line, reader);
    }
    // This order matters: completeStandard empties versionText, which analyseVersion parses, and
    // tests pdfx before analyseVersion may set it.
    completeStandard(*this);
    analyseVersion();
}

// Settles the version by precedence: PDF/A first, then PDF/X, then the profile's version text, and
// 1.7 when there is none.
void PDFProfileC::analyseVersion()
{
    const bool xStandard = pdfx >= 200 && pdfx <= 203;
    // Code 300 forces pdfx to 200, even over another PDF/X code. Code 301 keeps one that is
    // already given, such as 203, and falls back to 200 without one.
    if (pdfvt == 300 || (pdfvt == 301 && !xStandard))
        pdfx = 200;
    const bool fixedByX = pdfx >= 200 && pdfx <= 203;
    // No return yet, because a PDF/A code has the last word: pdfx 200 together with pdfa 103 ends
    // at 1.7, not 1.6.
    if (fixedByX) {
        majorVersion = 1;
        minorVersion = 6;
    }
    if (pdfa == 100 || pdfa == 101) {
        majorVersion = 1;
        minorVersion = 4;
        return;
    }
    if (pdfa >= 102 && pdfa <= 107) {
        majorVersion = 1;
        minorVersion = 7;
        return;
    }
    // PDF/X without PDF/A stays at 1.6, whatever the version text says.
    if (fixedByX)
        return;
    StringC text(versionText);
    text.trim();
    if (text.is_null()) {
        majorVersion = 1;
        minorVersion = 7;
        return;
    }
    ListT<StringC> parts;
    text.tokenizer(u'.', parts, false);
    const int major = parts.count() > 0 ? parts[0].to_int() : 0;
    const int minor = parts.count() > 1 ? parts[1].to_int() : 0;
    // Missing or non-positive parts fall back: "2" gives 2.0, and "0.5" gives 1.5. A plain "1"
    // first gives 1.0, which the last step turns into 1.7.
    majorVersion = major > 0 ? static_cast<unsigned>(major) : 1;
    minorVersion = minor > 0 ? static_cast<unsigned>(minor) : 0;
    if (majorVersion == 1 && minorVersion == 0)
        minorVersion = 7;
}

bool PDFProfileC::NotA_NotX_NotVT_NotUA_ButWithPDFVersion() const
{
    // The text is tested because the numbers cannot tell a version of 1.7 that was given from one
    // that was assumed.
    return pdfa == 0 && pdfx == 0 && pdfvt == 0 && pdfua == 0 && versionText.is_used();
}

bool PDFProfileC::allowAssociatedFiles() const
{
    // Codes 105 to 107 are the PDF/A-3 levels. The other test goes by the profile's text, not
    // majorVersion; the limit just below 2 admits "2.0" even if the conversion comes out slightly
    // low.
    return (pdfa >= 105 && pdfa <= 107) || versionText.to_double() >= 1.999;
}

bool PDFProfileC::isPDFVersionGreaterOrEqualThan(unsigned major, unsigned minor) const
{
    // The minor number counts only when the major ones are equal, so 2.0 ranks above 1.7.
    return majorVersion > major || (majorVersion == major && minorVersion >= minor);
}

bool PDFProfileC::needDParts() const
{
    // PDF/VT needs document parts whatever the ticketing says. Otherwise it takes major version 2
    // or later and one of the codes DPART, HIGHEST or ALL.
    if (pdfvt != 0)
        return true;
    return majorVersion > 1 && (ticketing == 4 || ticketing == 5 || ticketing == 6);
}

bool PDFProfileC::needTickets() const
{
    if (ticketing == 1 || ticketing == 2 || ticketing == 3 || ticketing == 6)
        return true;
    // With HIGHEST this is the exact opposite of needDParts, so such a profile gets either tickets
    // or document parts. A change to one condition has to be mirrored in the other.
    return pdfvt == 0 && majorVersion <= 1 && ticketing == 5;
}

bool PDFProfileC::needXMP() const
{
    // Differs from needTickets just in code 1, annotation tickets, which do without XMP.
    if (ticketing == 2 || ticketing == 3 || ticketing == 6)
        return true;
    return pdfvt == 0 && majorVersion <= 1 && ticketing == 5;
}

// Writes the value's length ahead of it: key "title" and value "Plan" give "title[4]={Plan} ". The
// length has to be that of the very text appended, so any change to the value must come before
// this call. The closing blank lets options be strung together.
StringC PDFProfileC::optionText(const StringC& key, const StringC& value)
{
    StringC text(key);
    text += u'[';
    text += StringC(value.length(), 10);
    text += u"]={";
    text += value;
    text += u"} ";
    return text;
}
