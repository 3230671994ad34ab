/*
 * Reads the barcode part of the configuration into one global settings object and answers lookups
 * on it. Read_Barcodes stores the cast tags and hands nested blocks to their own readers;
 * standards and casts share one routine, which lets Read_Barcode fill a definition line by line
 * through a keyword table. The JetForm links start from built-in defaults that the configuration
 * can rename or extend. The lookups find a definition by name, a link by design type, and the cast
 * hidden in a field name. They see only what has been read before they are called, so reading
 * comes first.
 */
#include "xfa/charts/BarcodeSettingsC.h"

#include <memory>

#include "config/IniBlock.h"
#include "config/KeywordTable.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

// The block readers write straight into this object. Its JetForm links hold the built-in defaults
// as soon as it is constructed; the table behind them is a compile-time constant and so is ready
// by then.
BarcodeSettingsC GlBarcodeSettings;

namespace {

constexpr int kUnexpectedKeywordExit = -104;

constexpr LogMessage kUnexpectedBarcodes{
    u"unexpected key word '%1%' in Barcodes object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im Barcodes-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedStandards{
    u"unexpected key word '%1%' in BarcodeStandards object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im BarcodeStandards-Objekt auf Zeile %2%"};
constexpr LogMessage kUnexpectedCasts{
    u"unexpected key word '%1%' in BarcodeCasts object at line %2%",
    u"Unerwartetes Schluesselwort '%1%' im BarcodeCasts-Objekt auf Zeile %2%"};
// The placeholders follow the argument order in Read_Barcode: keyword, name of the definition,
// position of the reader.
constexpr LogMessage kUnexpectedBarcode{
    u"unexpected key word '%1%' in Barcode object '%2%' at line %3%",
    u"Unerwartetes Schluesselwort '%1%' im Barcode-Objekt '%2%' auf Zeile %3%"};

// The barcodes of the JetForm design types 1..17, in the order JetForm numbers them.
constexpr struct
{
    // Types 1 to 8 form pairs that name the same barcode and differ only in the text flag, so the
    // flag cannot be derived from the name.
    int type;
    int textFlag;
    const char16_t* name;
} kJetFormDefaults[] = {
    {1, 0, u"2OF5IND"},    {2, 1, u"2OF5IND"},    {3, 0, u"2OF5IL"},    {4, 1, u"2OF5IL"},
    {5, 0, u"2OF5M"},      {6, 1, u"2OF5M"},      {7, 0, u"3OF9"},      {8, 1, u"3OF9"},
    {9, 1, u"EAN8"},       {10, 1, u"EAN13"},     {11, 1, u"UPCA"},     {12, 1, u"POSTNET6"},
    {13, 1, u"POSTNET10"}, {14, 1, u"POSTNET12"}, {15, 0, u"CODE128A"}, {16, 0, u"CODE128B"},
    {17, 0, u"CODE128C"},
};

using Setter = void (*)(KVBarcodeDefinitionC&, const StringC&);

// Ties a keyword to the function that stores its value. The setters are lambdas without captures,
// which convert to plain function pointers and let the table be constexpr. Two spellings of a
// keyword are two rows with the same setter, such as DATAMATRIXSIZE and DMSIZE.
struct BarcodeKeyword
{
    const char16_t* keyword;
    Setter set;
};

// Each keyword of a BARCODE block hands the trimmed rest of its line to one setter, which parses it.
constexpr BarcodeKeyword kBarcodeKeywords[] = {
    {u"NAME",
     [](KVBarcodeDefinitionC& d, const StringC& v) {
         // Names are kept in upper case, as are the names in the JetForm links, so a link finds
         // its definition however the two were typed.
         d.name = v;
         d.name.to_upper();
     }},
    {u"TYPE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setType(v); }},
    {u"CHECKDIGIT", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setCheckDigit(v); }},
    {u"TEXTPLACE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setTextPlace(v); }},
    {u"FORMAT", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setFormat(v); }},
    {u"DATAMATRIXSIZE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setDMSize(v); }},
    {u"DMSIZE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setDMSize(v); }},
    {u"AZTECSIZE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAztecSize(v); }},
    {u"AZTECBINARYENCODING", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAztecBinaryEncoding(v); }},
    {u"AZTECRUNEMODE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAztecRuneMode(v); }},
    {u"AZTECERRORCORRECTION",
     [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAztecErrorCorrection(v); }},
    {u"AZTECFORMATSPECIFIER",
     [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAztecFormatSpecifier(v); }},
    {u"RATIO", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setRatio(v); }},
    {u"WIDENARROWRATIO", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setRatio(v); }},
    {u"BLACKWIDTHS", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setBlackWidths(v); }},
    {u"WHITEWIDTHS", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setWhiteWidths(v); }},
    {u"FIXHEIGHT", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setFixHeight(v); }},
    {u"FIXWIDTH", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setFixWidth(v); }},
    {u"ESC", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setEsc(v); }},
    {u"DATALENGTH", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setDataLength(v); }},
    {u"STARTCHAR", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setStartChar(v); }},
    {u"ENDCHAR", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setEndChar(v); }},
    {u"ERRORCORRECTIONLEVEL",
     [](KVBarcodeDefinitionC& d, const StringC& v) { d.setErrorCorrectionLevel(v); }},
    {u"ADDONFORMAT", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAddOnFormat(v); }},
    {u"ROWS", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setRows(v); }},
    {u"COLUMNS", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setColumns(v); }},
    {u"FIXSTROKEWIDTH", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setFixStrokeWidth(v); }},
    {u"STRINGFORMAT", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setStringFormat(v); }},
    {u"MAXICODEMODE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setMaxiCodeMode(v); }},
    {u"MAXICODEUSEPREAMBLE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setMaxiCodeUsePreamble(v); }},
    {u"MAXICODEPREAMBLE", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setMaxiCodePreamble(v); }},
    {u"MAXICODESCMSERVICECLASS",
     [](KVBarcodeDefinitionC& d, const StringC& v) { d.setMaxiCodeSCMServiceClass(v); }},
    {u"MAXICODESCMCOUNTRYCODE",
     [](KVBarcodeDefinitionC& d, const StringC& v) { d.setMaxiCodeSCMCountryCode(v); }},
    {u"MAXICODESCMPOSTALCODE",
     [](KVBarcodeDefinitionC& d, const StringC& v) { d.setMaxiCodeSCMPostalCode(v); }},
    {u"ALLIGNBOTTOMTEXT", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAllignBottomText(v); }},
    {u"TEXTFORMAT", [](KVBarcodeDefinitionC& d, const StringC& v) { d.textFormat = v; }},
    {u"DATAMATRIXSYMBOLSNO", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setDMSymbolsNo(v); }},
    {u"DMSYMBOLSNO", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setDMSymbolsNo(v); }},
    {u"DATAMATRIXFILEID", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setDMFileID(v); }},
    {u"DMFILEID", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setDMFileID(v); }},
    {u"QRCODEVERSION", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setQRVersion(v); }},
    {u"QRCODEMASK", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setQRMask(v); }},
    {u"QRCODECHARSET", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setQRCharset(v); }},
    {u"AI", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAI(v); }},
    {u"APPLICATIONIDENTIFIER", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setAI(v); }},
    {u"ISO15434", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setISO15434(v); }},
    {u"LINK", [](KVBarcodeDefinitionC& d, const StringC& v) { d.setLink(v); }},
};

// Reads the BARCODE blocks of a STANDARDS or CASTS block into the list. A definition without a
// symbology or a name could never be used, so it is left out.
void readDefinitions(LineReaderC& reader, HashListT<StringC, KVBarcodeDefinitionC>& list,
                     const LogMessage& unexpected)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        // The blocks read here may hold nothing but nested BARCODE blocks with the opening brace
        // on the same line.
        if (line.keyword != "BARCODE" || line.word != "{")
            IniUnexpectedKeyword(reader, unexpected, line.keyword);
        // A fresh object per block keeps settings of one barcode from leaking into the next.
        auto definition = std::make_unique<KVBarcodeDefinitionC>();
        // The nested block is read to its end before the definition is judged, so the reader
        // stands behind it even when the definition is dropped.
        Read_Barcode(reader, *definition);
        // Ownership passes to the list here; a definition that is left out is freed at the end of
        // the loop body.
        if (definition->type != 0 && definition->name.is_used())
            list.AddAsPointer(std::move(definition));
    }
}

} // namespace

// The defaults are entered before any configuration is read. Read_BarcodesJetForm relies on this
// when it looks for an existing link to rename.
BarcodeJetFormLinks::BarcodeJetFormLinks() : ListT<BarcodeJetFormLinkC>(kInitialCapacity, kDefaultGrowthStep)
{
    for (const auto& link : kJetFormDefaults)
        AddNew() = BarcodeJetFormLinkC{link.type, link.textFlag, StringC(link.name)};
}

// Casts are searched first, so a cast hides a standard barcode of the same name. The result points
// to an entry of the settings and is not a copy.
const KVBarcodeDefinitionC* BarcodeSettingsC::findBarcode(const StringC& name) const
{
    if (const KVBarcodeDefinitionC* cast = casts.Find(name))
        return cast;
    return standards.Find(name);
}

// The result is a copy, and an unknown type is no error: it comes back with the type asked for,
// text flag 0 and an empty name, which the caller can test.
BarcodeJetFormLinkC BarcodeSettingsC::jetFormBarcode(int type) const
{
    for (int i = 0; i < jetFormLinks.count(); ++i) {
        if (jetFormLinks[i].type == type)
            return jetFormLinks[i];
    }
    return BarcodeJetFormLinkC{type, 0, StringC()};
}

// Splits a field name into the real name and the cast between the tags. With the tags #B and #E,
// TOTAL#BQR#ESUM gives the cast QR and the field TOTALSUM. When false is returned, the result is
// left untouched.
bool BarcodeSettingsC::castField(const StringC& fieldName, BarcodeCastFieldC& result) const
{
    // A file that clears the start tag has no cast fields; an empty tag would match every name.
    if (startCastTag.is_null())
        return false;
    const int start = fieldName.find(startCastTag);
    if (start < 0)
        return false;
    const int castBegin = start + startCastTag.length();
    // The search begins behind the start tag, so a stop tag earlier in the name is ignored. With
    // no stop tag configured the outcome is the same as when none is found.
    const int stop = stopCastTag.is_used() ? fieldName.find(stopCastTag, castBegin) : -1;
    // The part before the start tag belongs to the field in both outcomes; text behind a stop tag
    // is added to it further down.
    result.field.substring(fieldName, 0, start);
    // Without a stop tag the cast takes the rest of the name: TOTAL#BQR gives the field TOTAL and
    // the cast QR.
    if (stop < 0) {
        result.cast.substring(fieldName, castBegin, fieldName.length() - castBegin);
        return true;
    }
    result.cast.substring(fieldName, castBegin, stop - castBegin);
    // For TOTAL#BQR#ESUM the stop tag is found at 9 and is 2 long, so the tail starts at 11 and is
    // SUM.
    const int tailBegin = stop + stopCastTag.length();
    StringC tail;
    result.field += tail.substring(fieldName, tailBegin, fieldName.length() - tailBegin);
    return true;
}

// Handles two kinds of line: tag lines, which carry their value themselves, and lines that open a
// nested block. The reader of a nested block consumes its lines, so this loop goes on behind it.
void Read_Barcodes(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        // Tag lines have no brace and must be dealt with before the brace check below. The tag is
        // stored in upper case, and a later line for the same tag replaces the earlier one.
        if (line.keyword == "STARTCAST" || line.keyword == "STOPCAST") {
            StringC tag(line.word);
            tag.to_upper();
            (line.keyword == "STARTCAST" ? GlBarcodeSettings.startCastTag : GlBarcodeSettings.stopCastTag) =
                tag;
            continue;
        }
        // The brace is checked before the keyword is looked at, so that no block reader starts on
        // a line that opens no block.
        if (line.word != "{")
            IniUnexpectedKeyword(reader, kUnexpectedBarcodes, line.keyword);
        if (line.keyword == "STANDARDS")
            Read_BarcodesStandards(reader);
        else if (line.keyword == "CASTS")
            Read_BarcodesCasts(reader);
        else if (line.keyword == "JETFORM")
            Read_BarcodesJetForm(reader);
        else
            IniUnexpectedKeyword(reader, kUnexpectedBarcodes, line.keyword);
    }
}

// Standards and casts have the same syntax; the two readers differ in the list they fill and in
// the message for a wrong keyword.
void Read_BarcodesStandards(LineReaderC& reader)
{
    readDefinitions(reader, GlBarcodeSettings.standards, kUnexpectedStandards);
}

void Read_BarcodesCasts(LineReaderC& reader)
{
    readDefinitions(reader, GlBarcodeSettings.casts, kUnexpectedCasts);
}

// These lines start with a number instead of a keyword, so they are read raw and the closing brace
// is recognised here. The end of the input also ends the block.
void Read_BarcodesJetForm(LineReaderC& reader)
{
    // Lines of "type text-flag name"; anything shorter, or type 0, is not a link.
    constexpr int kLinkPieces = 3;
    BarcodeJetFormLinks& links = GlBarcodeSettings.jetFormLinks;
    while (!reader.eof()) {
        StringC text = reader.read_line();
        text.trim();
        // Only the first character counts, so anything behind the brace on that line is ignored.
        if (text.is_used() && text[0] == u'}')
            return;
        ListT<StringC> pieces;
        text.tokenizer(u' ', pieces, true);
        if (pieces.count() < kLinkPieces)
            continue;
        const int type = pieces[0].to_int();
        StringC name(pieces[2]);
        // Upper case matches the form in which Read_Barcode stores the names of definitions.
        name.to_upper();
        if (type == 0)
            continue;
        // The loop below stops at the first link with this type. Since such a link is renamed and
        // not added again, types stay unique and jetFormBarcode can return its first match.
        BarcodeJetFormLinkC* existing = nullptr;
        for (int i = 0; i < links.count() && existing == nullptr; ++i) {
            if (links[i].type == type)
                existing = &links[i];
        }
        if (existing != nullptr)
            existing->name = name; // the design's text flag stays
        else
            links.AddNew() = BarcodeJetFormLinkC{type, pieces[1].to_int(), name};
    }
}

// Fills the definition in the order of the lines; when a keyword occurs twice, its setter runs
// twice. What the block does not mention keeps the value the caller's object came with.
void Read_Barcode(LineReaderC& reader, KVBarcodeDefinitionC& definition)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        // An unknown keyword ends in Exit2, and the setter call behind it needs a row that was
        // found. The message shows the definition's name, which is still empty if the NAME line
        // comes later in the block.
        const BarcodeKeyword* row = findKeywordRow(kBarcodeKeywords, line.keyword);
        if (row == nullptr)
            SysLog.Exit2(kUnexpectedKeywordExit, StringC(kUnexpectedBarcode.english),
                         StringC(kUnexpectedBarcode.german), line.keyword, definition.name,
                         reader.getPosition(), StringC());
        // The setter gets the rest of the line and not just its first word, so a value may contain
        // blanks.
        row->set(definition, line.rest);
    }
}
