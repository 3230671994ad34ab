#include "xfa/charts/KVBarcodeDefinitionC.h"

#include <algorithm>

#include "xfa/charts/KVBarcodeDefinitionTables.h"

namespace {

using kvbarcode::NamedValue;

// Largest DataMatrix file id plus 1: the structured-append file id is two code words of 1..254.
constexpr int kDMFileIDLimit = 64517;
// Most DataMatrix symbols one structured-append sequence may hold.
constexpr int kDMSymbolsMax = 16;
// The Aztec error correction is a percentage of the symbol; 89 is the most the kit accepts.
constexpr int kAztecErrorCorrectionMax = 89;
// Bar and space widths below this many points are noise from the text, not widths.
constexpr float kMinimalWidth = 0.00001f;
// QR Code versions: the symbol of version v is 17 + 4v modules wide.
constexpr int kQRVersionMax = 40;
constexpr int kQRModulesBase = 17;
constexpr int kQRModulesStep = 4;

// Removes the separators people write inside names ("Code 128", "code-128", "CODE_128") and,
// unless the slash is kept, "/" as well; then trims and upper-cases.
StringC normalised(const StringC& value, bool removeSlash)
{
    StringC text(value);
    text.remove_all(u'_');
    text.remove_all(u' ');
    text.remove_all(u'-');
    if (removeSlash)
        text.remove_all(u'/');
    text.trim();
    text.to_upper();
    return text;
}
StringC n4(const StringC& value)
{
    return normalised(value, /*removeSlash=*/true);
}
StringC n3(const StringC& value)
{
    return normalised(value, /*removeSlash=*/false);
}

bool switchValue(const StringC& value)
{
    const StringC text = n4(value);
    return text == "1" || text == "TRUE";
}

// Size texts such as '16 x 48', '16_X_48' and '16/48' all read as "16X48" (with `x` the letter of
// the size list's case).
StringC sizeText(const StringC& value, bool lowerCase)
{
    const char16_t x = lowerCase ? u'x' : u'X';
    StringC text(value);
    if (lowerCase)
        text.to_lower();
    else
        text.to_upper();
    text.trim();
    text.replace_all(u'_', x);
    text.replace_all(u'/', x);
    text.replace_all(u' ', x);
    for (int run : {4, 3, 2})
        text.replace_all(StringC(x, run), StringC(x));
    return text;
}

// The value of the name in the table; `fallback` when it is not listed.
int lookUp(std::span<const NamedValue> table, const StringC& name, int fallback)
{
    const auto row =
        std::find_if(table.begin(), table.end(), [&](const NamedValue& r) { return name.view() == r.name; });
    return row == table.end() ? fallback : row->value;
}

void readWidths(const StringC& value, ListT<float>& widths)
{
    widths.Flush();
    ListT<StringC> pieces;
    value.tokenizer(u' ', pieces, true);
    for (int i = 0; i < pieces.count(); ++i) {
        const float width = pieces[i].convert2pt(StringC::MeasureInch);
        if (width >= kMinimalWidth)
            widths.Add(width);
    }
}

// The first unit of the text as one byte when it is one of `allowed`, else the fallback.
BytestringC firstOf(const StringC& value, std::u16string_view allowed, char fallback)
{
    StringC text(value);
    text.to_upper();
    if (text.is_used() && allowed.find(text[0]) != std::u16string_view::npos)
        return BytestringC(static_cast<char>(text[0]));
    return BytestringC(fallback);
}

} // namespace

StringC KVBarcodeDefinitionC::getTypeName() const
{
    const auto names = kvbarcode::typeNames();
    if (type < 0 || type > kvbarcode::kLastType)
        return StringC();
    return StringC(names[static_cast<std::size_t>(type)]);
}

KVBarcodeDefinitionC::KVBarcodeDefinitionC(TypeE typeNumber, CheckDigitE method)
{
    type = typeNumber;
    checkDigit = method;
}

KVBarcodeDefinitionC::KVBarcodeDefinitionC(const StringC& typeName, const StringC& method)
{
    setType(typeName);
    setCheckDigit(method);
}

int KVBarcodeDefinitionC::init()
{
    // The members that init keeps are those a definition's owner sets once for all its uses.
    KVBarcodeDefinitionC initial;
    initial.name = std::move(name);
    initial.qrCharset = qrCharset;
    initial.stringFormat = std::move(stringFormat);
    initial.startChar = std::move(startChar);
    initial.endChar = std::move(endChar);
    initial.errorCorrectionLevel = std::move(errorCorrectionLevel);
    initial.maxiCodePreamble = std::move(maxiCodePreamble);
    initial.maxiCodeSCMServiceClass = std::move(maxiCodeSCMServiceClass);
    initial.maxiCodeSCMCountryCode = std::move(maxiCodeSCMCountryCode);
    initial.maxiCodeSCMPostalCode = std::move(maxiCodeSCMPostalCode);
    initial.aztecFormatSpecifier = std::move(aztecFormatSpecifier);
    *this = std::move(initial);
    return 0;
}

int KVBarcodeDefinitionC::set(TypeE typeNumber, CheckDigitE method)
{
    init();
    type = typeNumber;
    checkDigit = method;
    return 0;
}

KVBarcodeDefinitionC::TypeE KVBarcodeDefinitionC::set(const StringC& typeName, const StringC& method)
{
    init();
    setType(typeName);
    setCheckDigit(method);
    return type;
}

void KVBarcodeDefinitionC::setDataMatrix(DMSizesE size, FormatE dataFormat)
{
    // The type's number in the type table, and "no check digit" of the check-digit table.
    constexpr TypeE kDataMatrix = 71;
    constexpr CheckDigitE kNoCheckDigit = 1;
    init();
    dmSize = size;
    format = dataFormat;
    type = kDataMatrix;
    checkDigit = kNoCheckDigit;
}

KVBarcodeDefinitionC::TypeE KVBarcodeDefinitionC::setType(const StringC& value)
{
    completion.done = false;
    type = 0;
    const StringC text = n3(value);
    if (text.is_used()) {
        const auto names = kvbarcode::typeNames();
        const auto own = std::find(names.begin(), names.end(), text.view());
        type = own != names.end() ? static_cast<int>(own - names.begin())
                                  : lookUp(kvbarcode::typeAliases(), text, 0);
    }
    // An unnamed definition is known by its symbology's name.
    if (name.is_null())
        name = getTypeName();
    return type;
}

KVBarcodeDefinitionC::CheckDigitE KVBarcodeDefinitionC::setCheckDigit(const StringC& value)
{
    return checkDigit = lookUp(kvbarcode::checkDigitNames(), n3(value), 1);
}

int KVBarcodeDefinitionC::setTextPlace(const StringC& value)
{
    return textPlace = lookUp(kvbarcode::textPlaceNames(), n3(value), 1);
}

KVBarcodeDefinitionC::FormatE KVBarcodeDefinitionC::setFormat(const StringC& value)
{
    static constexpr NamedValue kFormats[] = {{u"UCCEAN", 1}, {u"INDUSTRY", 2}, {u"MACRO05", 3}};
    return format = lookUp(kFormats, n4(value), 0);
}

void KVBarcodeDefinitionC::setDMSize(const StringC& value)
{
    const auto sizes = kvbarcode::dataMatrixSizes();
    const StringC text = sizeText(value, /*lowerCase=*/false);
    const auto size = std::find(sizes.begin(), sizes.end(), text.view());
    dmSize = size == sizes.end() ? 0 : static_cast<int>(size - sizes.begin()) + 1;
}

void KVBarcodeDefinitionC::setAztecSize(const StringC& value)
{
    aztecSize = lookUp(kvbarcode::aztecSizes(), sizeText(value, /*lowerCase=*/false), 0);
}

void KVBarcodeDefinitionC::setQRVersion(const StringC& value)
{
    const StringC text = sizeText(value, /*lowerCase=*/true);
    qrVersion = 0;
    for (int version = 1; version <= kQRVersionMax; ++version) {
        StringC modules(kQRModulesBase + kQRModulesStep * version, 10);
        if (text == modules + u"x" + modules) {
            qrVersion = version;
            return;
        }
    }
}

void KVBarcodeDefinitionC::setQRMask(const StringC& value)
{
    const StringC text = n4(value);
    qrMask = text.length() == 1 && text[0] >= u'0' && text[0] <= u'7' ? text[0] - u'0' : -1;
}

void KVBarcodeDefinitionC::setQRCharset(StringC value)
{
    value.trim();
    value.to_upper();
    if (value == "UTF8")
        qrCharset = 1;
}

void KVBarcodeDefinitionC::setEsc(const StringC& value)
{
    static constexpr NamedValue kEsc[] = {{u"NO", 1}, {u"YES", 2}};
    esc = lookUp(kEsc, n4(value), 0);
}

void KVBarcodeDefinitionC::setAddOnFormat(const StringC& value)
{
    static constexpr NamedValue kAddOns[] = {
        {u"FULL", 0}, {u"PART", 1}, {u"FULLTOP", 2}, {u"PARTTOP", 3}, {u"PARTBOTTOM", 1}};
    addOnFormat = lookUp(kAddOns, n4(value), 0);
}

void KVBarcodeDefinitionC::setMaxiCodeMode(const StringC& value)
{
    static constexpr NamedValue kModes[] = {{u"2", 0}, {u"3", 1}, {u"4", 2}, {u"5", 3}};
    maxiCodeMode = lookUp(kModes, n4(value), 2);
}

void KVBarcodeDefinitionC::setAztecErrorCorrection(const StringC& value)
{
    if (n4(value).is_null()) {
        aztecErrorCorrection = -1;
        return;
    }
    // The sign counts here: a negative percentage asks for the automatic one.
    StringC text(value);
    const int percent = text.trim().to_int();
    aztecErrorCorrection = percent < 0 ? -1 : std::min(percent, kAztecErrorCorrectionMax);
}

void KVBarcodeDefinitionC::setAztecFormatSpecifier(const StringC& value)
{
    aztecFormatSpecifier = value;
    for (char16_t c : {u'_', u' ', u'/', u'-'})
        aztecFormatSpecifier.remove_all(c);
    aztecFormatSpecifier.trim();
}

void KVBarcodeDefinitionC::setAztecBinaryEncoding(const StringC& value)
{
    aztecBinaryEncoding = switchValue(value);
}
void KVBarcodeDefinitionC::setAztecRuneMode(const StringC& value)
{
    aztecRuneMode = switchValue(value);
}
void KVBarcodeDefinitionC::setISO15434(const StringC& value)
{
    iso15434 = switchValue(value);
}
void KVBarcodeDefinitionC::setMaxiCodeUsePreamble(const StringC& value)
{
    maxiCodeUsePreamble = switchValue(value);
}
void KVBarcodeDefinitionC::setAllignBottomText(const StringC& value)
{
    allignBottomText = switchValue(value);
}
void KVBarcodeDefinitionC::setLink(const StringC& value)
{
    link = switchValue(value);
}

void KVBarcodeDefinitionC::setFixStrokeWidth(const StringC& value)
{
    fixStrokeWidth = value.to_int() > 0;
}
void KVBarcodeDefinitionC::setDataLength(const StringC& value)
{
    dataLength = value.to_int();
}
void KVBarcodeDefinitionC::setRows(const StringC& value)
{
    rows = value.to_int();
}
void KVBarcodeDefinitionC::setColumns(const StringC& value)
{
    columns = value.to_int();
}
void KVBarcodeDefinitionC::setRatio(const StringC& value)
{
    ratio = value.to_float();
}
void KVBarcodeDefinitionC::setFixHeight(const StringC& value)
{
    fixHeight = value.convert2pt(StringC::MeasureInch);
}
void KVBarcodeDefinitionC::setFixWidth(const StringC& value)
{
    fixWidth = value.convert2pt(StringC::MeasureInch);
}

int KVBarcodeDefinitionC::setBlackWidths(const StringC& value)
{
    readWidths(value, blackWidths);
    return blackWidths.count();
}

int KVBarcodeDefinitionC::setWhiteWidths(const StringC& value)
{
    readWidths(value, whiteWidths);
    return whiteWidths.count();
}

// The format template and the start and end characters are two ways of framing the data; the
// last one set wins.
void KVBarcodeDefinitionC::setStringFormat(const StringC& value)
{
    startChar = BytestringC();
    endChar = BytestringC();
    stringFormat = value.to_Latin1();
}

void KVBarcodeDefinitionC::setStartChar(const StringC& value)
{
    stringFormat = BytestringC();
    startChar = firstOf(value, u"ABCDETN*", 'A');
}

void KVBarcodeDefinitionC::setEndChar(const StringC& value)
{
    stringFormat = BytestringC();
    endChar = firstOf(value, u"ABCD", 'A');
}

void KVBarcodeDefinitionC::setErrorCorrectionLevel(const StringC& value)
{
    errorCorrectionLevel = BytestringC();
    if (value.is_used())
        errorCorrectionLevel = StringC(value[0]).to_Latin1();
}

void KVBarcodeDefinitionC::setMaxiCodePreamble(const StringC& value)
{
    maxiCodePreamble = value.to_Latin1();
}
void KVBarcodeDefinitionC::setMaxiCodeSCMServiceClass(const StringC& value)
{
    maxiCodeSCMServiceClass = value.to_Latin1();
}
void KVBarcodeDefinitionC::setMaxiCodeSCMCountryCode(const StringC& value)
{
    maxiCodeSCMCountryCode = value.to_Latin1();
}
void KVBarcodeDefinitionC::setMaxiCodeSCMPostalCode(const StringC& value)
{
    maxiCodeSCMPostalCode = value.to_Latin1();
}
void KVBarcodeDefinitionC::setAI(const StringC& value)
{
    ai = value;
}

void KVBarcodeDefinitionC::setDMSymbolsNo(const StringC& value)
{
    const int count = value.to_int();
    dmSymbolsNo = count >= 1 && count <= kDMSymbolsMax ? count : 1;
}

void KVBarcodeDefinitionC::setDMFileID(const StringC& value)
{
    const int id = value.to_int();
    dmFileID = id >= 0 && id < kDMFileIDLimit ? id : 0;
}
