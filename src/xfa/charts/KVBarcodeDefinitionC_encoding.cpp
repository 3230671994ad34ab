// Encoding a value by a completed definition. buildMetaText reads as its steps: the two types
// without the kit (OMR marks, RFID), the kit symbology and check-digit method, the escape
// decision, the length limit, the data restrictions (or QR Code's escape coding), the symbology
// options, the encoding itself and the EAN quiet zones the renderers do not want.
#include <array>
#include <string>

#include "core/EventLogC.h"
#include "core/TextCodecs.h"
#include "kits/barcode/BarcodeKit.h"
#include "kits/barcode/BarcodeKitErrors.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeEscapes.h"
#include "xfa/charts/KVBarcodeInitC.h"
#include "xfa/charts/KVBarcodeResultC.h"

namespace {

constexpr int kOMR = 76;
constexpr int kRFID = 77;
constexpr int kLastType = 77;
constexpr int kQRCode = 57;
constexpr int kAztec = 75;
constexpr int kDataMatrix = 71;
constexpr int kPDF417 = 54;
constexpr int kPDF417Truncated = 55;
constexpr int kMaxiCode = 56;
constexpr int kISBN13 = 68;
// The MaxiCode mode values 0 and 1 (modes 2 and 3) carry a structured carrier message.
constexpr int kLastCarrierMode = 1;
// Turns the stored value into the mode number the kit is given: 0 becomes 2 and 3 becomes 5.
constexpr int kMaxiCodeModeBase = 2;
// Check-digit methods: 0 leaves the kit's default, 1 is none, 2..23 map to the kit's 1..22.
constexpr int kNoCheckDigit = 1;
constexpr int kLastCheckDigit = 23;
// The QR Code character set UTF-8.
constexpr int kQRUtf8 = 1;

// The kit symbology of a type; 0 for the types without one.
int kitSymbology(int type)
{
    // These types share their number with the kit's symbology, so the value passes straight
    // through; the switch below lists the numbers that differ irregularly.
    if ((type >= 1 && type <= 18) || (type >= 33 && type <= 48) || type == 53 || type == 70 || type == 71 ||
        type == 72)
        return type;
    switch (type) {
    case 27:
        return 20;
    case 28:
        return 21;
    case 29:
        return 22;
    case 30:
        return 25;
    case 31:
        return 28;
    case 32:
        return 29;
    case 49:
        return 50;
    case 50:
        return 51;
    case 51:
        return 52;
    case 52:
        return 113;
    case 69:
        return 23;
    case 73:
        return 74;
    case 74:
        return 75;
    case 75:
        return 92;
    default:
        break;
    }
    // This block sits one higher in the kit's numbering: QR Code's 57 becomes 58 and ISBN-13's 68
    // becomes 69.
    if (type >= 54 && type <= 68)
        return type + 1;
    // Types 0, 19 to 26, 76 and 77 end up here. buildMetaText answers each of them without calling
    // the kit, so the 0 is not encoded for them.
    return 0;
}

// The fixed data length (without check digit, add-on digits included) of the EAN/UPC types; 0
// for every other type.
int eanLength(int type)
{
    // The add-on variants count their extra digits: type 10 takes 7, type 11 takes 7 + 2 = 9 and
    // type 12 takes 7 + 5 = 12. buildMetaText uses the value both as the cut-off and as the width
    // for zero padding.
    switch (type) {
    case 10:
    case 37:
        return 7;
    case 11:
    case 38:
        return 9;
    case 17:
    case 34:
        return 11;
    case 12:
    case 13:
    case 39:
    case 68:
        return 12;
    case 35:
        return 13;
    case 14:
        return 14;
    case 36:
        return 16;
    case 15:
    case 69:
        return 17;
    default:
        return 0;
    }
}

std::string bytesOf(const BytestringC& bytes)
{
    // The length is passed explicitly so that a zero byte inside the data does not end the copy
    // early.
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

// The data buffer between the restrictions and the kit, made once and reused by every encoding.
BytestringC& dataBuffer()
{
    // Each call hands out the same object, so a second encoding started before the first has
    // copied its bytes into the request would overwrite them.
    static BytestringC buffer;
    return buffer;
}

// The first `count` units of the text.
StringC leftPart(const StringC& text, int count)
{
    StringC part;
    part.substring(text, 0, count);
    return part;
}

} // namespace

KVBarcodeResultC& KVBarcodeDefinitionC::buildMetaText(const StringC& data, KVBarcodeResultC& result)
{
    // This test has to come before the flush: OMR marks are appended to the rows the result
    // already holds, and flushing first would lose them.
    if (type == kOMR)
        return buildOMRText(data, result);
    result.flush();
    // RFID data is not drawn as bars, so the text itself becomes the single item. It is cut to
    // dataLength when that is positive, but neither filtered nor escaped.
    if (type == kRFID) {
        result.addMetaDataItem(dataLength > 0 && data.length() > dataLength ? leftPart(data, dataLength)
                                                                            : data);
        return result;
    }
    const int kit = kitSymbology(type);
    // The Codabar variants 19 to 26 are folded into type 18 by completeDefinition. A definition
    // that skipped completion therefore yields an empty result here, without an exception.
    if (type == 0 || (type >= 19 && type <= 26) || type > kLastType)
        return result;

    barcodekit::Request request;
    request.symbology = kit;
    request.format = bytesOf(stringFormat);
    // Method 1 switches the check digit off, and 2 to 23 shift down by one to the kit's 1 to 22.
    // For 0 or a number out of range neither branch runs, and the request keeps its initial
    // method.
    if (checkDigit == kNoCheckDigit)
        request.checkDigitMethod = 0;
    else if (checkDigit > kNoCheckDigit && checkDigit <= kLastCheckDigit)
        request.checkDigitMethod = checkDigit - 1;
    // Escape handling 0 takes the kit's own setting, which is off.
    const bool escapes = esc == 2;
    request.translateEscapes = escapes;

    // A kit limit of 0 means it has none. Otherwise it only lowers a dataLength that is set: a kit
    // limit of 50 with a dataLength of 80 gives 50, while a dataLength of 0 stays 0, which
    // applyRestrictions reads as unlimited.
    const int kitLimit = barcodekit::maxLenOfData(kit);
    const int fixedLength = eanLength(type);
    int limit = kitLimit != 0 && kitLimit < dataLength ? kitLimit : dataLength;
    // For EAN/UPC the fixed length replaces both the kit's limit and the configured one, because
    // the number of digits belongs to the symbology.
    if (fixedLength != 0)
        limit = fixedLength;
    // Works on a copy, since the cut below must not touch the caller's data. That cut counts raw
    // characters before filtering: with a dataLength of 5, type 2 turns "12-345" into "12-34" and
    // the filter then leaves "1234".
    StringC text(data);
    if ((fixedLength == 0 || type == kISBN13) && dataLength > 0 && text.length() > dataLength)
        text = leftPart(text, dataLength);

    BytestringC& buffer = dataBuffer();
    if (type == kQRCode) {
        // QR Code bypasses applyRestrictions. Its text is first unescaped and then escaped again
        // as a whole, so input that mixes escapes and plain characters reaches the kit in one
        // uniform notation.
        const auto mode =
            qrCharset == kQRUtf8 ? EscapeSequenceStringEncoder::Utf8 : EscapeSequenceStringEncoder::CodeUnits;
        request.qr.utf8 = qrCharset == kQRUtf8;
        bool replaced = false;
        buffer = EscapeSequenceStringEncoder::encode(InputStringEscapeSequenceDecoder::unescape(text), mode,
                                                     replaced);
        if (replaced)
            SysLog.Warn2NotRepeat(
                StringC(u"unpaired surrogate in the data of a UTF-8 QR code encoded as U+FFFD"),
                StringC(u"ungepaartes Surrogat in den Daten eines UTF-8-QR-Codes als U+FFFD kodiert"),
                StringC(), StringC(), StringC(), StringC());
    } else {
        // The filter empties the shared buffer before writing, so nothing of the previous value
        // can remain in it.
        applyRestrictions(text, buffer, escapes, limit);
        if (fixedLength != 0) {
            // Encoding changes the definition here: later readers of dataLength see the
            // symbology's length instead of the configured one. This is why the method is not
            // const.
            dataLength = fixedLength;
            // Short values are filled with zeros on the left, which keeps the digits in their
            // final places. Unescaped "123" for type 10 becomes "0000123", and data without any
            // digit becomes seven zeros.
            if (buffer.length() < fixedLength)
                buffer.prepend(
                    BytestringC(std::string(static_cast<std::size_t>(fixedLength - buffer.length()), '0')));
        }
    }
    request.data = bytesOf(buffer);
    setKitOptions(request);

    // Encoding is not reentrant; the kit's result keeps its room from value to value.
    static barcodekit::Result encoded;
    // The kit reports failure through the error member, so it must be checked before the rows or
    // check digits are read.
    barcodekit::encode(request, encoded);
    if (encoded.error != 0) {
        // A symbol cut short could scan as other data: an error never leaves rows to draw.
        result.flush();
        throw Exception(encoded.error, BCGetError_Text(encoded.error));
    }
    // Runs only when the kit returned check digits; otherwise the result's check digit text is
    // left alone.
    if (!encoded.checkDigits.empty())
        result.checkDigitText = StringC(encoded.checkDigits);
    // Quiet zones are trimmed only in one-row symbols. The row is edited inside the kit's result,
    // before it is copied into ours.
    if (encoded.rows.size() == 1)
        trimEanQuietZones(encoded.rows.front());
    result.resizeMetaData(static_cast<int>(encoded.rows.size()));
    for (const std::string& row : encoded.rows)
        result.addMetaDataItem(StringC(row));
    // A display text that the result already carries takes precedence over the one the kit
    // derived.
    if (result.getDisplayText().is_null())
        result.setDisplayText(encoded.displayText.c_str());
    return result;
}

// The options of the matrix, stacked and carrier symbologies, each only when the definition
// sets it.
void KVBarcodeDefinitionC::setKitOptions(barcodekit::Request& request) const
{
    // Only the first character of the level is looked at, and an empty level becomes a zero
    // character that fails the digit test below. PDF417 does not use this value; it converts the
    // complete text to a number.
    const char level = errorCorrectionLevel.is_used() ? errorCorrectionLevel.c_str()[0] : '\0';
    switch (type) {
    case kQRCode:
        request.qr.version = qrVersion;
        request.qr.mask = qrMask;
        // "2" selects level 2; a letter, a digit above 3 or no level at all selects 0.
        request.qr.ecLevel = level >= '0' && level <= '3' ? level - '0' : 0;
        // Formats 1 and 2 are passed on for QR Code. Any other value, such as 3 for MACRO05,
        // leaves the request's own format in place.
        if (format == 1 || format == 2)
            request.qr.format = format;
        // The application indicator accompanies the INDUSTRY format alone; with another format the
        // ai member has no effect.
        if (format == 2)
            request.qr.applicationIndicator = bytesOf(ai.to_Latin1());
        break;
    case kAztec:
        request.aztec.runeMode = aztecRuneMode;
        request.aztec.size = aztecSize;
        request.aztec.enforceBinary = aztecBinaryEncoding;
        request.aztec.errorCorrection = aztecErrorCorrection;
        // A format specifier implies format 2 and overrides the format member, which counts only
        // when the specifier is empty.
        if (aztecFormatSpecifier.is_used()) {
            request.aztec.format = 2;
            request.aztec.formatSpecifier = bytesOf(BytestringC(aztecFormatSpecifier));
        } else if (format == 1 || format == 2) {
            request.aztec.format = format;
        }
        break;
    case kDataMatrix:
        request.dataMatrix.size = dmSize;
        if (format >= 1 && format <= 4)
            request.dataMatrix.format = format;
        break;
    case kPDF417:
    case kPDF417Truncated:
        request.pdf417.rows = rows;
        request.pdf417.columns = columns;
        request.pdf417.ecLevel = StringC(bytesOf(errorCorrectionLevel)).to_int();
        break;
    case kMaxiCode:
        // A mode outside 0 to 3 is not forwarded, so the request keeps its initial mode.
        if (maxiCodeMode >= 0 && maxiCodeMode <= 3)
            request.maxiCode.mode = maxiCodeMode + kMaxiCodeModeBase;
        if (maxiCodeUsePreamble || maxiCodePreamble.is_used()) {
            request.maxiCode.usePreamble = maxiCodeUsePreamble;
            request.maxiCode.preamble = bytesOf(maxiCodePreamble);
        }
        // The carrier block needs a carrier mode and at least one of the three texts. Once it is
        // on, all three are passed, the empty ones included.
        if (maxiCodeMode <= kLastCarrierMode &&
            (maxiCodeSCMServiceClass.is_used() || maxiCodeSCMCountryCode.is_used() ||
             maxiCodeSCMPostalCode.is_used())) {
            request.maxiCode.structuredCarrier = true;
            request.maxiCode.serviceClass = bytesOf(maxiCodeSCMServiceClass);
            request.maxiCode.countryCode = bytesOf(maxiCodeSCMCountryCode);
            request.maxiCode.postalCode = bytesOf(maxiCodeSCMPostalCode);
        }
        break;
    default:
        break;
    }
}

// The renderers place EAN-8 from its first guard bar, and EAN-8 and EAN-13 end at the last one.
void KVBarcodeDefinitionC::trimEanQuietZones(std::string& row) const
{
    // A row is a string of letters in which runs of 'a' at the ends are the quiet zones. Given
    // "aaCbCaa", type 10 keeps "CbC", types 11 and 12 keep "CbCaa", and type 13 keeps "aaCbC".
    constexpr int kEan8 = 10;
    constexpr int kEan8P5 = 12;
    constexpr int kEan13 = 13;
    if (type >= kEan8 && type <= kEan8P5)
        row.erase(0,
                  row.find_first_not_of('a') == std::string::npos ? row.size() : row.find_first_not_of('a'));
    // For a row of nothing but 'a' the search returns npos, and adding 1 wraps it to 0, so the
    // entire row is erased. The leading trim handles that case explicitly.
    if (type == kEan8 || type == kEan13)
        row.erase(row.find_last_not_of('a') + 1);
}

namespace {

// The control characters of ISO/IEC 15434 messages as the data writes them.
struct ControlToken
{
    const char16_t* token;
    char16_t unit;
};
// Matching is exact, so only the spellings listed are recognised; "[rs]" in lower case stays as
// ordinary text. The numbers are the ASCII codes of RS, GS and EOT.
constexpr ControlToken kControlTokens[] = {
    {u"[Rs]", 30}, {u"[RS]", 30}, {u"<Rs>", 30}, {u"<RS>", 30}, {u"[Gs]", 29}, {u"[GS]", 29}, {u"<Gs>", 29},
    {u"<GS>", 29}, {u"[Eot]", 4}, {u"[EOt]", 4}, {u"[EOT]", 4}, {u"<Eot>", 4}, {u"<EOt>", 4}, {u"<EOT>", 4},
};

// Every unit "\\x"-escaped as BytestringC::addHexCodedChar escapes it, built in one buffer: the
// data of a PDF417 or DataMatrix symbol runs to thousands of units.
BytestringC escapedBytes(const StringC& text)
{
    constexpr char kHex[] = "0123456789abcdef";
    constexpr std::size_t kEscapeLength = 4;
    constexpr char16_t kFirstFunction = 0xE000;
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.length()) * kEscapeLength);
    for (int i = 0; i < text.length(); ++i) {
        const char16_t unit = text[i];
        // One byte becomes four characters, a high and a low hex digit after the prefix: 'A' is
        // 0x41 and gives "\x41". Units from 0x100 to 0xDFFF match neither branch and add nothing
        // to the output.
        if (unit <= 0xFF) {
            const char escape[] = {'\\', 'x', kHex[unit >> 4], kHex[unit & 0x0F]};
            bytes.append(escape, kEscapeLength);
        } else if (unit >= kFirstFunction) {
            BytestringC function;
            function.addHexCodedChar(unit);
            bytes.append(function.c_str(), static_cast<std::size_t>(function.length()));
        }
    }
    return BytestringC(bytes);
}

void replaceControlTokens(StringC& text)
{
    // Each token of several characters shrinks to one control character, so the text gets shorter.
    // The replacements contain no brackets, which makes the order of the table irrelevant.
    for (const ControlToken& token : kControlTokens)
        text.replace_all(StringC(token.token), StringC(token.unit));
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}
bool isUpper(char16_t c)
{
    return c >= u'A' && c <= u'Z';
}
bool isLower(char16_t c)
{
    return c >= u'a' && c <= u'z';
}
bool oneOf(char16_t c, std::u16string_view set)
{
    return set.find(c) != std::u16string_view::npos;
}

// What the type's filter keeps of one unit: the unit, upper-cased where the type says so, or 0.
char16_t kept(int type, char16_t c)
{
    // Because 0 means "drop", a zero character in the data never survives this filter. A type with
    // a case here must also be listed in takesWholeData, or applyRestrictions takes its data whole
    // and never asks this function.
    switch (type) {
    case 1:
        return isDigit(c) || c == u'-' ? c : 0;
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 28:
    case 29:
    case 47:
    case 48:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 68:
    case 69:
        return isDigit(c) ? c : 0;
    case 8:
    case 49:
        // Lower-case letters are converted instead of dropped, so "ab1" is kept as "AB1".
        if (isLower(c))
            return static_cast<char16_t>(c - u'a' + u'A');
        return isDigit(c) || isUpper(c) || oneOf(c, u"-. *$/+%") ? c : 0;
    case 9:
    case 61:
        return c >= 1 && c <= 127 ? c : 0;
    case 16:
    case 27:
    case 33:
    case 58:
    case 59:
        // Besides the ASCII range, 210 to 213 and the private-use range have to pass, since
        // function characters travel in the latter.
        return (c >= 1 && c <= 127) || (c >= 210 && c <= 213) || (c >= 0xE000 && c <= 0xF8FF) ? c : 0;
    case 18:
        // Codabar letters are dropped from the data because the start and stop characters come
        // from the format template that completion sets, for example "A&A". "A123B" is reduced to
        // "123".
        return isDigit(c) || oneOf(c, u"-:.$/+") ? c : 0;
    case 30:
        if (isLower(c))
            return static_cast<char16_t>(c - u'a' + u'A');
        return (c >= 17 && c <= 20) || isDigit(c) || isUpper(c) || oneOf(c, u"-. $/+%?") ? c : 0;
    case 46:
        // Hexadecimal data: 'a' to 'f' are raised to upper case, while 'g' and beyond are
        // discarded.
        if (c >= u'a' && c <= u'f')
            return static_cast<char16_t>(c - u'a' + u'A');
        return isDigit(c) || (c >= u'A' && c <= u'F') ? c : 0;
    default:
        return c;
    }
}

// The types whose filter keeps everything, without a length limit.
bool takesWholeData(int type)
{
    // Has to list the same types as the cases in kept. For a type that is absent here the data is
    // neither filtered nor cut, so maxLength has no effect on it.
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 18:
    case 27:
    case 28:
    case 29:
    case 30:
    case 33:
    case 46:
    case 47:
    case 48:
    case 49:
    case 58:
    case 59:
    case 61:
    case 68:
    case 69:
        return false;
    default:
        return true;
    }
}

} // namespace

BytestringC& KVBarcodeDefinitionC::applyRestrictions(const StringC& data, BytestringC& out, bool escapes,
                                                     int maxLength) const
{
    constexpr int kEscapedMinimum = 4;
    out = BytestringC();
    // Data that arrives escaped already is the caller's responsibility.
    if (escapes && data.length() >= kEscapedMinimum && data[0] == u'\\' && data[1] == u'x') {
        // Only the first four characters' worth of length and the leading "\x" decide this. The
        // data is then returned as Latin-1, unfiltered and regardless of maxLength.
        out = data.to_Latin1();
        return out;
    }
    StringC text;
    if (type == kPDF417 || type == kPDF417Truncated || type == kDataMatrix || type == kAztec ||
        type == kMaxiCode) {
        text = data;
        // MaxiCode decides by its mode, since its carrier modes need the control characters; the
        // other four types decide by the iso15434 option.
        const bool tokens = type == kMaxiCode ? maxiCodeMode <= kLastCarrierMode : iso15434;
        if (tokens)
            replaceControlTokens(text);
        // Data with replaced tokens, and MaxiCode data in general, leaves as plain Latin-1 even
        // when escapes is set, so the control characters stay single bytes.
        if (tokens || type == kMaxiCode) {
            out = text.to_Latin1();
            return out;
        }
    } else if (takesWholeData(type)) {
        text = data;
    } else {
        std::u16string filtered;
        filtered.reserve(static_cast<std::size_t>(data.length()));
        // The limit counts the characters kept, not those read. With a limit of 7, type 10 turns
        // "4006-381-3" into "4006381": the hyphens cost nothing and the eighth digit is left out.
        for (int i = 0;
             i < data.length() && (maxLength <= 0 || static_cast<int>(filtered.size()) < maxLength); ++i)
            if (const char16_t c = kept(type, data[i]))
                filtered += c;
        text = StringC(filtered);
    }
    if (!escapes) {
        out = text.to_Latin1();
        return out;
    }
    out = escapedBytes(text);
    return out;
}

BytestringC EscapeSequenceStringEncoder::encode(const StringC& text, Mode mode)
{
    bool replaced = false;
    // For callers that do not need to know whether a surrogate was replaced; the flag is
    // discarded.
    return encode(text, mode, replaced);
}

BytestringC EscapeSequenceStringEncoder::encode(const StringC& text, Mode mode, bool& replaced)
{
    constexpr char kHex[] = "0123456789abcdef";
    // This range ends at 0xE8FF, earlier than the one the type filter lets through, so private-use
    // units above it are encoded as UTF-8 like other text.
    auto isFunctionCharacter = [](char16_t unit) { return unit >= 0xE000 && unit <= 0xE8FF; };
    replaced = false;
    BytestringC out;
    const char16_t* units = text.wc_str();
    const int n = text.length();
    std::string bytes;
    for (int i = 0; i < n;) {
        if (mode == CodeUnits || isFunctionCharacter(units[i])) {
            out.addHexCodedChar(units[i]);
            ++i;
            continue;
        }
        // The characters up to the next function character go to UTF-8 together: a surrogate pair is
        // one character of four bytes, a surrogate without its partner becomes U+FFFD.
        int end = i;
        // The unit at i is known not to be a function character, so end moves at least one step
        // and the outer loop cannot stall.
        while (end < n && !isFunctionCharacter(units[end]))
            ++end;
        const auto count = static_cast<std::size_t>(end - i);
        // A negative strict size signals an unpaired surrogate. The flag stays set once any run
        // had one, even if later runs are well formed.
        replaced = replaced || textcodec::strictUtf8Size(units + i, count) < 0;
        // The encoder writes through a bare pointer without a capacity, so the buffer must have
        // exactly the replacing size first.
        bytes.resize(textcodec::replacingUtf8Size(units + i, count));
        textcodec::encodeReplacingUtf8(units + i, count, reinterpret_cast<unsigned char*>(bytes.data()));
        // Each UTF-8 byte gets its own escape: U+00E9 is the bytes c3 a9 and is written as
        // "\xc3\xa9".
        for (unsigned char byte : bytes) {
            const char escape[] = {'\\', 'x', kHex[byte >> 4], kHex[byte & 0x0F]};
            out.append(escape, 4);
        }
        i = end;
    }
    return out;
}

StringC InputStringEscapeSequenceDecoder::unescape(const StringC& text)
{
    auto hex = [](char16_t c) {
        return c >= u'0' && c <= u'9'   ? c - u'0'
               : c >= u'a' && c <= u'f' ? c - u'a' + 10
               : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                        : -1;
    };
    auto escapeAt = [&](int i) {
        // The length test comes first and guards the three look-ahead reads, so an escape cut off
        // at the end of the text is not taken for one.
        return i + 3 < text.length() && text[i] == u'\\' && text[i + 1] == u'x' && hex(text[i + 2]) >= 0 &&
               hex(text[i + 3]) >= 0;
    };
    // Unescaping is all or nothing, decided by the start of the text. "a\x41" comes back
    // unchanged, and so does a doubled backslash in such a text; an empty text returns here too.
    if (!escapeAt(0))
        return text;
    StringC out;
    for (int i = 0; i < text.length(); ++i) {
        if (escapeAt(i)) {
            // The two hex digits form one unit: "\x41" gives 4 * 16 + 1 = 65, the letter 'A'.
            out += static_cast<char16_t>(hex(text[i + 2]) * 16 + hex(text[i + 3]));
            // Skips three of the escape's four characters; the loop's own increment takes the
            // fourth.
            i += 3;
        } else if (text[i] == u'\\' && i + 1 < text.length() && text[i + 1] == u'\\') {
            // A doubled backslash protects what follows it. After a leading escape, "\\x42" yields
            // a literal "\x42" and not the letter 'B'.
            out += u'\\';
            ++i;
        } else {
            // Malformed escapes such as "\xZZ" also arrive here and are copied character by
            // character.
            out += text[i];
        }
    }
    return out;
}

namespace {

struct KitMessage
{
    std::int64_t code;
    const char16_t* german;
    const char16_t* english;
};

// Log scanners of installations match these texts exactly, their spelling slips included.
constexpr KitMessage kKitMessages[] = {
    {barcodekit::kNotImplemented, u"Der Barcode-Typ ist nicht impementiert",
     u"barcode type is not implemented"},
    {barcodekit::kDoesNotFit, u"Der Barcode passt nicht in das vorgegebene Rechteck",
     u"barcode does not fit into bounding rectangle"},
    {barcodekit::kInvalidDataFormat, u"Das Datenformat ist unguelig", u"Invalid data format"},
    {barcodekit::kWrongCharacters, u"Der Barcode enthaelt nicht erlaubte Zeichen",
     u"barcode contains wrong characters"},
    {barcodekit::kCompositeNotSupported,
     u"Composite Component werden im gewaehlten Barcode Typ nicht unterstuetzt",
     u"Composite Component not supported for selected bar code type"},
    {barcodekit::kInvalidParameter,
     u"Der Barcode-Typ ist nicht unterstuetzt oder es wurde ein ungueltiger Paramter entdeckt",
     u"unsupported bar code or invalid parameter/unsupported value"},
    {barcodekit::kTooLong, u"Der Input String ist zu lang fuer den Barcode-Typ",
     u"barcode input string too long"},
    {barcodekit::kEmpty, u"Der Barcode Input String ist leer",
     u"barcode input string doesn't contains any character"},
    {barcodekit::kQuietZoneTooSmall, u"Die Ruhezohne ist zu klein fuer vertikalen Traegerbalken",
     u"Quiet zone too small for vertical bearer bars"},
    {barcodekit::kInvalidCodePage, u"Die CodePage ist ungueltige oder zuzulaessige Zeichen",
     u"Invalid code page (code page not available) or invalid characters"},
    {barcodekit::kInvalidHexDigit, u"Unzulaessiges Zeichen fuer ein hexadezimales Digit",
     u"Invalid character for hexadecimal digit"},
    {barcodekit::kWrongCount, u"Der Barcode enthaelt nicht die richtige Anzahl an Zeichen",
     u"barcode contains wrong number of input characters"},
    {barcodekit::kWrongCountComposite,
     u"Der Barcode enthaelt nicht die richtige Anzahl an Zeichen in Kombination mit  Composite Component",
     u"barcode contains wrong number of input characters in combination with Composite Component."},
    {barcodekit::kWrongCheckDigit, u"Die Input-Daten besitzen ein ungueltiges Check Digit",
     u"Wrong check digit in input data"},
    {barcodekit::kSSCC18Length, u"Der Barcode-Typ SSCC18 erwartet als Eingabe exakt 18 Stellen",
     u"barcode SSCC18 expects exact 18 digits"},
    {barcodekit::kSSCC18WithCheckLength, u"Der Barcode-Typ SSCC18+CD erwartet als Eingabe exakt 17 Stellen",
     u"barcode SSCC18+CD expects exact 17 digits"},
};

} // namespace

StringC BCGetError_Text(std::int64_t code)
{
    const bool german = SysLog.isLanguageGER();
    // A linear search is enough for a short table that is read only after a failure. The language
    // is asked for on each call, so a change of language applies to the next message.
    for (const KitMessage& message : kKitMessages)
        if (message.code == code)
            return StringC(german ? message.german : message.english);
    // Codes without an entry get a generic text: prefix, number and the kit's own wording. The
    // number is written in decimal, and its 64 bits keep high codes positive: 0x80000001 appears
    // as 2147483649.
    StringC text(german ? u"Barcode Fehler: " : u"barcode error: ");
    text += StringC(static_cast<long long>(code), 10);
    text += u' ';
    text += StringC(barcodekit::errorText(code));
    return text;
}

KVBarcodeInitC::KVBarcodeInitC()
{
    // The kit's running time is tied to the lifetime of this object, so it should exist before the
    // first encoding and outlast the last one.
    barcodekit::startUp();
}

KVBarcodeInitC::~KVBarcodeInitC()
{
    barcodekit::shutDown();
}
