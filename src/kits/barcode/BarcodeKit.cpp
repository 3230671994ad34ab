// The encoding of one request: the symbology's row of the table below decides who encodes (zint
// or our Code 128 encoder), how zint's modules become run letters and which check-digit method
// is the symbology's own. The steps: decode the escapes, frame the data with the format template,
// settle the check digits, encode, then read the rows, the text and the check digits back.
#include "kits/barcode/BarcodeKit.h"

#include <zint.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "kits/barcode/BarcodeKitErrors.h"
#include "kits/barcode/CheckDigits.h"
#include "kits/barcode/Code128Encoder.h"
#include "kits/barcode/GS1Brackets.h"
#include "kits/barcode/KitEscapes.h"
#include "kits/barcode/SymbolRows.h"

namespace barcodekit {

namespace {

using namespace checkmethod;

enum class Encoder {
    Zint,
    Code128, // ours
    Ean,     // zint, with our gaps and quiet zones
    Missing, // no encoder for it
};

struct Symbology
{
    int kit;
    Encoder encoder;
    int zint;
    RowStyle style;
    int ownMethod; // the check-digit method the symbology computes itself; kNone for none
    int maxLength; // 0: none of its own
    Code128Subset subset = Code128Subset::Automatic;
    EanKind ean = EanKind::Ean13;
    int mainDigits = 0; // EAN/UPC: the digits before the add-on
};

constexpr Symbology kSymbologies[] = {
    {1, Encoder::Zint, BARCODE_CODE11, RowStyle::TwoWidths, kCode11Two, 0},
    // The "standard" 2 of 5 is the industrial code's pattern: bars carry the data, spaces are narrow.
    {2, Encoder::Zint, BARCODE_C25IND, RowStyle::TwoWidths, kMod10, 0},
    {3, Encoder::Zint, BARCODE_C25INTER, RowStyle::TwoWidths, kMod10, 0},
    {4, Encoder::Zint, BARCODE_C25IATA, RowStyle::TwoWidths, kMod10, 0},
    {5, Encoder::Zint, BARCODE_C25STANDARD, RowStyle::TwoWidths, kMod10, 0},
    {6, Encoder::Zint, BARCODE_C25LOGIC, RowStyle::TwoWidths, kMod10, 0},
    {7, Encoder::Zint, BARCODE_C25IND, RowStyle::TwoWidths, kMod10, 0},
    {8, Encoder::Zint, BARCODE_CODE39, RowStyle::TwoWidths, kMod43, 0},
    {9, Encoder::Zint, BARCODE_EXCODE39, RowStyle::TwoWidths, kMod43, 0},
    {10, Encoder::Ean, BARCODE_EANX, RowStyle::Modules, kEan8, 7, {}, EanKind::Ean8, 7},
    {11, Encoder::Ean, BARCODE_EANX, RowStyle::Modules, kEan8, 9, {}, EanKind::Ean8, 7},
    {12, Encoder::Ean, BARCODE_EANX, RowStyle::Modules, kEan8, 12, {}, EanKind::Ean8, 7},
    {13, Encoder::Ean, BARCODE_EANX, RowStyle::Modules, kEan13, 12, {}, EanKind::Ean13, 12},
    {14, Encoder::Ean, BARCODE_EANX, RowStyle::Modules, kEan13, 14, {}, EanKind::Ean13, 12},
    {15, Encoder::Ean, BARCODE_EANX, RowStyle::Modules, kEan13, 17, {}, EanKind::Ean13, 12},
    {16, Encoder::Code128, 0, RowStyle::Modules, kEan128, 0, Code128Subset::GS1},
    {17, Encoder::Ean, BARCODE_UPCA, RowStyle::Modules, kUpcA, 11, {}, EanKind::UpcA, 11},
    {18, Encoder::Zint, BARCODE_CODABAR, RowStyle::TwoWidths, kNone, 0},
    {20, Encoder::Code128, 0, RowStyle::Modules, kCode128, 0, Code128Subset::Automatic},
    {21, Encoder::Zint, BARCODE_DPLEIT, RowStyle::TwoWidths, kLeitcode, 13},
    {22, Encoder::Zint, BARCODE_DPIDENT, RowStyle::TwoWidths, kIdentcode, 11},
    {23, Encoder::Ean, BARCODE_EANX, RowStyle::Modules, kEan13, 17, {}, EanKind::Ean13, 12},
    {25, Encoder::Zint, BARCODE_CODE93, RowStyle::Modules, kTwoMod47, 0},
    {28, Encoder::Zint, BARCODE_FLAT, RowStyle::Modules, kNone, 128},
    {29, Encoder::Zint, BARCODE_DBAR_OMN, RowStyle::Modules, kNone, 13},
    {33, Encoder::Code128, 0, RowStyle::Modules, kEan128, 0, Code128Subset::GS1},
    {34, Encoder::Ean, BARCODE_UPCA, RowStyle::Modules, kUpcA, 11, {}, EanKind::UpcA, 11},
    {35, Encoder::Ean, BARCODE_UPCA, RowStyle::Modules, kUpcA, 13, {}, EanKind::UpcA, 11},
    {36, Encoder::Ean, BARCODE_UPCA, RowStyle::Modules, kUpcA, 16, {}, EanKind::UpcA, 11},
    {37, Encoder::Ean, BARCODE_UPCE, RowStyle::Modules, kUpcE, 7, {}, EanKind::UpcE, 7},
    {38, Encoder::Ean, BARCODE_UPCE, RowStyle::Modules, kUpcE, 9, {}, EanKind::UpcE, 7},
    {39, Encoder::Ean, BARCODE_UPCE, RowStyle::Modules, kUpcE, 12, {}, EanKind::UpcE, 7},
    {40, Encoder::Zint, BARCODE_POSTNET, RowStyle::PerModule, kPostnet, 5},
    {41, Encoder::Zint, BARCODE_POSTNET, RowStyle::PerModule, kPostnet, 6},
    {42, Encoder::Zint, BARCODE_POSTNET, RowStyle::PerModule, kPostnet, 9},
    {43, Encoder::Zint, BARCODE_POSTNET, RowStyle::PerModule, kPostnet, 10},
    {44, Encoder::Zint, BARCODE_POSTNET, RowStyle::PerModule, kPostnet, 11},
    {45, Encoder::Zint, BARCODE_POSTNET, RowStyle::PerModule, kPostnet, 12},
    {46, Encoder::Zint, BARCODE_PLESSEY, RowStyle::TwoWidths, kPlessey, 65},
    {47, Encoder::Zint, BARCODE_MSI_PLESSEY, RowStyle::TwoWidths, kNone, 92},
    {48, Encoder::Zint, BARCODE_NVE18, RowStyle::Modules, kMod10, 18},
    {50, Encoder::Zint, BARCODE_LOGMARS, RowStyle::TwoWidths, kMod43, 30},
    {51, Encoder::Zint, BARCODE_PHARMA, RowStyle::TwoWidths, kNone, 6},
    {52, Encoder::Missing, 0, RowStyle::TwoWidths, kPzn, 6},
    {53, Encoder::Zint, BARCODE_PHARMA_TWO, RowStyle::PerModule, kNone, 8},
    {55, Encoder::Zint, BARCODE_PDF417, RowStyle::Modules, kNone, 2710},
    {56, Encoder::Zint, BARCODE_PDF417COMP, RowStyle::Modules, kNone, 2710},
    {57, Encoder::Zint, BARCODE_MAXICODE, RowStyle::PerModule, kNone, 138},
    {58, Encoder::Zint, BARCODE_QRCODE, RowStyle::PerModule, kNone, 7089},
    {59, Encoder::Code128, 0, RowStyle::Modules, kCode128, 0, Code128Subset::A},
    {60, Encoder::Code128, 0, RowStyle::Modules, kCode128, 0, Code128Subset::B},
    {61, Encoder::Code128, 0, RowStyle::Modules, kCode128, 0, Code128Subset::C},
    {62, Encoder::Zint, BARCODE_CODE93, RowStyle::Modules, kTwoMod47, 0},
    {63, Encoder::Zint, BARCODE_AUSPOST, RowStyle::PerModule, kNone, 8},
    {64, Encoder::Zint, BARCODE_AUSPOST, RowStyle::PerModule, kNone, 16},
    {65, Encoder::Zint, BARCODE_AUSPOST, RowStyle::PerModule, kNone, 23},
    {66, Encoder::Zint, BARCODE_AUSREPLY, RowStyle::PerModule, kNone, 8},
    {67, Encoder::Zint, BARCODE_AUSROUTE, RowStyle::PerModule, kNone, 8},
    {68, Encoder::Zint, BARCODE_AUSREDIRECT, RowStyle::PerModule, kNone, 8},
    {69, Encoder::Ean, BARCODE_EANX, RowStyle::Modules, kEan13, 12, {}, EanKind::Ean13, 12},
    {70, Encoder::Zint, BARCODE_RM4SCC, RowStyle::PerModule, kRm4scc, 50},
    {71, Encoder::Zint, BARCODE_DATAMATRIX, RowStyle::PerModule, kNone, 3116},
    {72, Encoder::Zint, BARCODE_EAN14, RowStyle::Modules, kEan14, 13},
    {74, Encoder::Zint, BARCODE_CODABLOCKF, RowStyle::Modules, kNone, 2725},
    {75, Encoder::Zint, BARCODE_NVE18, RowStyle::Modules, kMod10, 17},
    {92, Encoder::Zint, BARCODE_AZTEC, RowStyle::PerModule, kNone, 3832},
    {113, Encoder::Zint, BARCODE_PZN, RowStyle::TwoWidths, kPzn, 7},
};

// The kit numbers of the ISBN symbols, whose data must begin with a Bookland prefix.
constexpr int kIsbn13 = 69;
constexpr int kIsbn13P5 = 23;
constexpr int kSSCC18 = 48;
constexpr std::size_t kSSCC18Digits = 17;
// The UCC/EAN data-format version of the MaxiCode preamble that carriers use when none is given.
constexpr std::string_view kDefaultMaxiCodeYear = "96";
// zint numbers its QR Code mask from 1 in the bits above the low byte of option 3.
constexpr int kQRMaskShift = 8;
// The extended channel interpretation of UTF-8.
constexpr int kEciUtf8 = 26;
// The error-correction percentages of zint's four Aztec levels.
constexpr std::array<int, 4> kAztecLevels = {10, 23, 36, 50};
// The first full-range size among the Aztec sizes; the three compact sizes after 33 follow.
constexpr int kAztecLastFullRange = 33;
constexpr int kAztecFullRangeOffset = 3;
constexpr int kAztecCompactOffset = 32;
// The envelope of ISO/IEC 15434 that DataMatrix macros 05 and 06 abbreviate.
constexpr std::string_view kMacroHeader = "[)>\x1e";
constexpr std::string_view kMacroTrailer = "\x1e\x04";
constexpr int kMacro05 = 3;
constexpr int kMacro06 = 4;
constexpr int kFormatGS1 = 1;
constexpr int kFormatIndustry = 2;

const Symbology* symbologyOf(int kit)
{
    const auto row = std::find_if(std::begin(kSymbologies), std::end(kSymbologies),
                                  [kit](const Symbology& s) { return s.kit == kit; });
    return row == std::end(kSymbologies) ? nullptr : row;
}

struct ZintDeleter
{
    void operator()(zint_symbol* symbol) const { ZBarcode_Delete(symbol); }
};
using ZintSymbol = std::unique_ptr<zint_symbol, ZintDeleter>;

// One zint symbol for every encoding of the run. A new symbol per value would be zeroed whole
// (some 60 kB), which costs more than most encodings; reusing one needs only the rows the last
// encoding wrote cleared, and the options this layer sets put back to zint's defaults.
ZintSymbol& keptSymbol()
{
    static ZintSymbol symbol;
    return symbol;
}

zint_symbol* freshSymbol()
{
    ZintSymbol& kept = keptSymbol();
    if (!kept) {
        kept.reset(ZBarcode_Create());
        return kept.get();
    }
    zint_symbol& symbol = *kept;
    for (int row = 0; row < symbol.rows; ++row) {
        std::memset(symbol.encoded_data[row], 0, sizeof(symbol.encoded_data[row]));
        symbol.row_height[row] = 0;
    }
    symbol.rows = 0;
    symbol.width = 0;
    symbol.text[0] = 0;
    symbol.errtxt[0] = 0;
    symbol.height = 0;
    symbol.option_1 = -1;
    symbol.option_2 = 0;
    symbol.option_3 = 0;
    symbol.eci = 0;
    symbol.primary[0] = 0;
    symbol.input_mode = DATA_MODE;
    return &symbol;
}

// After a failed encoding zint may have written modules anywhere: the next one starts from a
// symbol cleared whole.
void discardSymbol()
{
    if (keptSymbol())
        ZBarcode_Clear(keptSymbol().get());
}

std::string bytesOf(const Units& units)
{
    std::string bytes;
    bytes.reserve(units.size());
    for (int unit : units)
        if (isByte(unit))
            bytes += static_cast<char>(unit);
    return bytes;
}

bool hasFunctions(const Units& units)
{
    return std::any_of(units.begin(), units.end(),
                       [](int unit) { return unit == kFNC1 || unit >= kEciBase; });
}

// zint's UTF-8 text as Latin-1, without the start and stop asterisks of Code 39 and the plus
// sign before an add-on.
std::string displayTextOf(const zint_symbol& symbol, bool ean)
{
    std::string text;
    const auto* in = symbol.text;
    for (std::size_t i = 0; i < sizeof(symbol.text) && in[i] != 0; ++i) {
        unsigned value = in[i];
        if ((value & 0xE0) == 0xC0 && i + 1 < sizeof(symbol.text) && in[i + 1] != 0)
            value = ((value & 0x1F) << 6) | (in[++i] & 0x3F);
        else if (value >= 0x80)
            value = '?';
        text += static_cast<char>(value);
    }
    switch (symbol.symbology) {
    case BARCODE_CODE39:
    case BARCODE_EXCODE39:
    case BARCODE_LOGMARS:
    case BARCODE_PZN:
        std::erase(text, '*');
        break;
    default:
        break;
    }
    if (ean)
        std::erase(text, '+');
    return text;
}

std::int64_t errorOfZint(int code, const zint_symbol& symbol)
{
    switch (code) {
    case ZINT_ERROR_TOO_LONG:
        // zint reports a wrong length of fixed-length codes the same way as data that is too long.
        return std::strstr(symbol.errtxt, "too long") || std::strstr(symbol.errtxt, "Too long") ? kTooLong
                                                                                                : kWrongCount;
    case ZINT_ERROR_INVALID_DATA:
        return kWrongCharacters;
    case ZINT_ERROR_INVALID_CHECK:
        return kWrongCheckDigit;
    case ZINT_ERROR_INVALID_OPTION:
        return kInvalidParameter;
    case ZINT_ERROR_ENCODING_PROBLEM:
        return kInvalidDataFormat;
    default:
        return code;
    }
}

// The zint error texts of the codes that are zint's own, kept for errorText.
std::string& lastZintText()
{
    static std::string text;
    return text;
}

// The data units of the encoding under way, kept with their room for the next one.
Units& keptUnits()
{
    static Units units;
    return units;
}

class Encoding
{
  public:
    Encoding(const Request& request, const Symbology& symbology, Result& result)
        : request_(request), symbology_(symbology), result_(result)
    {
    }
    std::int64_t run();

  private:
    std::int64_t frame();
    std::int64_t settleCheckDigits();
    std::int64_t encodeCode128();
    std::int64_t encodeWithZint();
    std::int64_t setOptions(zint_symbol& symbol, std::string& data);
    std::int64_t setQROptions(zint_symbol& symbol, std::string& data);
    std::int64_t setAztecOptions(zint_symbol& symbol, std::string& data);
    std::int64_t setDataMatrixOptions(zint_symbol& symbol, std::string& data);
    std::int64_t setMaxiCodeOptions(zint_symbol& symbol);
    std::int64_t eanData(std::string& data) const;
    std::int64_t checkSSCC18(std::string& data);
    int zintCheckOption() const;

    const Request& request_;
    const Symbology& symbology_;
    Result& result_;
    Units& units_ = keptUnits();
    int method_ = kNoMethodSet; // the method in effect: kNoMethodSet, kNone, or a method number
    bool gs1_ = false;
};

std::int64_t Encoding::run()
{
    if (symbology_.encoder == Encoder::Missing)
        return kNotImplemented;
    if (const std::int64_t error = decodeEscapes(request_.data, request_.translateEscapes, units_))
        return error;
    if (const std::int64_t error = frame())
        return error;
    if (const std::int64_t error = settleCheckDigits())
        return error;
    if (std::none_of(units_.begin(), units_.end(), isByte))
        return kEmpty;
    return symbology_.encoder == Encoder::Code128 ? encodeCode128() : encodeWithZint();
}

// The format template around the data; Codabar's alternative start and stop names become the
// letters A to D that zint knows. MaxiCode's template "S" selects the structured carrier
// message, which the options carry, and frames nothing.
std::int64_t Encoding::frame()
{
    const std::string& format = request_.format;
    if (format.empty() || (symbology_.zint == BARCODE_MAXICODE && format == "S"))
        return 0;
    const auto at = format.find('&');
    const std::string before = at == std::string::npos ? format : format.substr(0, at);
    const std::string after = at == std::string::npos ? std::string() : format.substr(at + 1);
    units_.insert(units_.begin(), before.begin(), before.end());
    units_.insert(units_.end(), after.begin(), after.end());
    if (symbology_.zint == BARCODE_CODABAR && !units_.empty()) {
        for (int* end : {&units_.front(), &units_.back()}) {
            constexpr std::string_view kAlternative = "TN*E";
            const auto alternative = kAlternative.find(static_cast<char>(*end));
            if (isByte(*end) && alternative != std::string_view::npos)
                *end = 'A' + static_cast<int>(alternative);
        }
    }
    return 0;
}

// A method that is not the symbology's own is ours: its digits are appended to the data, and the
// symbology encodes without a check digit of its own.
std::int64_t Encoding::settleCheckDigits()
{
    const int method = request_.checkDigitMethod;
    const int own = symbology_.ownMethod;
    if (method == kNoMethodSet || method == kStandard || method == kNone || method == own ||
        (symbology_.zint == BARCODE_MSI_PLESSEY &&
         (method == kMsiOne || method == kMsiTwo || method == kMod10))) {
        method_ = method;
        const int reported = method == kNoMethodSet || method == kStandard ? own : method;
        if (reported != kNone) {
            std::string digits;
            const std::string data = bytesOf(units_);
            if (computeCheckDigits(reported,
                                   std::string_view(data).substr(
                                       0, symbology_.mainDigits
                                              ? std::min<std::size_t>(data.size(), static_cast<std::size_t>(
                                                                                       symbology_.mainDigits))
                                              : data.size()),
                                   digits) == 0)
                result_.checkDigits = digits;
        }
        return 0;
    }
    std::string digits;
    if (const std::int64_t error = computeCheckDigits(method, bytesOf(units_), digits))
        return error;
    units_.insert(units_.end(), digits.begin(), digits.end());
    result_.checkDigits = digits;
    method_ = kNone;
    return 0;
}

std::int64_t Encoding::encodeCode128()
{
    Code128Symbol symbol;
    if (const std::int64_t error = barcodekit::encodeCode128(units_, symbology_.subset, symbol))
        return error;
    result_.rows.push_back(std::move(symbol.row));
    result_.displayText = std::move(symbol.displayText);
    if (result_.checkDigits.empty())
        result_.checkDigits = std::move(symbol.checkDigits);
    return 0;
}

// zint's option 2 for the check digit, by the method in effect.
int Encoding::zintCheckOption() const
{
    const bool own = method_ != kNone && method_ != kNoMethodSet && method_ != kStandard;
    switch (symbology_.zint) {
    case BARCODE_CODE11:
        if (method_ == kNone)
            return 2;
        return method_ == kCode11One ? 1 : 0;
    case BARCODE_C25IND:
    case BARCODE_C25INTER:
    case BARCODE_C25IATA:
    case BARCODE_C25STANDARD:
    case BARCODE_C25LOGIC:
    case BARCODE_CODE39:
    case BARCODE_EXCODE39:
    case BARCODE_LOGMARS:
        return own ? 1 : 0;
    case BARCODE_MSI_PLESSEY:
        return method_ == kMsiTwo ? 2 : own ? 1 : 0;
    default:
        return 0;
    }
}

std::int64_t Encoding::encodeWithZint()
{
    zint_symbol* symbol = freshSymbol();
    if (!symbol)
        return kInvalidParameter;
    symbol->symbology = symbology_.zint;
    symbol->input_mode = DATA_MODE;
    symbol->option_2 = zintCheckOption();
    std::string data = bytesOf(units_);
    if (const std::int64_t error = setOptions(*symbol, data))
        return error;
    if (data.empty())
        return kEmpty;

    int code = 0;
    const bool segmented =
        !gs1_ && std::any_of(units_.begin(), units_.end(), [](int u) { return u >= kEciBase; });
    if (segmented) {
        std::vector<std::string> parts(1);
        std::vector<int> ecis(1, symbol->eci);
        for (int unit : units_) {
            if (unit >= kEciBase) {
                parts.emplace_back();
                ecis.push_back(unit - kEciBase);
            } else if (isByte(unit)) {
                parts.back() += static_cast<char>(unit);
            }
        }
        std::vector<zint_seg> segments;
        for (std::size_t i = 0; i < parts.size(); ++i)
            if (!parts[i].empty())
                segments.push_back({reinterpret_cast<unsigned char*>(parts[i].data()),
                                    static_cast<int>(parts[i].size()), ecis[i]});
        if (segments.empty())
            return kEmpty;
        code = ZBarcode_Encode_Segs(symbol, segments.data(), static_cast<int>(segments.size()));
    } else {
        code = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(data.data()),
                               static_cast<int>(data.size()));
    }
    if (code >= ZINT_ERROR) {
        lastZintText() = symbol->errtxt;
        const std::int64_t error = errorOfZint(code, *symbol);
        discardSymbol();
        return error;
    }
    if (symbology_.encoder == Encoder::Ean)
        result_.rows.push_back(eanRow(*symbol, symbology_.ean));
    else
        appendRows(*symbol, symbology_.style, result_.rows);
    result_.displayText = displayTextOf(*symbol, symbology_.encoder == Encoder::Ean);
    return 0;
}

std::int64_t Encoding::setOptions(zint_symbol& symbol, std::string& data)
{
    if (hasFunctions(units_) && symbology_.zint != BARCODE_QRCODE && symbology_.zint != BARCODE_DATAMATRIX &&
        symbology_.zint != BARCODE_AZTEC && symbology_.zint != BARCODE_MAXICODE &&
        symbology_.zint != BARCODE_PDF417 && symbology_.zint != BARCODE_PDF417COMP)
        return kInvalidDataFormat;
    if (symbology_.encoder == Encoder::Ean)
        return eanData(data);
    if (symbology_.kit == kSSCC18)
        return checkSSCC18(data);
    switch (symbology_.zint) {
    case BARCODE_QRCODE:
        return setQROptions(symbol, data);
    case BARCODE_AZTEC:
        return setAztecOptions(symbol, data);
    case BARCODE_DATAMATRIX:
        return setDataMatrixOptions(symbol, data);
    case BARCODE_MAXICODE:
        return setMaxiCodeOptions(symbol);
    case BARCODE_PDF417:
    case BARCODE_PDF417COMP:
        symbol.option_1 = request_.pdf417.ecLevel;
        symbol.option_2 = request_.pdf417.columns;
        symbol.option_3 = request_.pdf417.rows;
        return 0;
    default:
        return 0;
    }
}

// GS1 data given with FNC1 separators becomes zint's bracketed application identifiers.
std::int64_t gs1Data(const Units& units, zint_symbol& symbol, std::string& data)
{
    std::string bracketed;
    if (!bracketGS1(units, bracketed))
        return kInvalidDataFormat;
    symbol.input_mode = GS1_MODE;
    data = std::move(bracketed);
    return 0;
}

std::int64_t Encoding::setQROptions(zint_symbol& symbol, std::string& data)
{
    const QROptions& qr = request_.qr;
    if (qr.format == kFormatIndustry)
        return kNotImplemented;
    symbol.option_1 = qr.ecLevel >= 0 && qr.ecLevel <= 3 ? qr.ecLevel + 1 : 1;
    symbol.option_2 = qr.version;
    if (qr.mask >= 0)
        symbol.option_3 = (qr.mask + 1) << kQRMaskShift;
    if (qr.utf8)
        symbol.eci = kEciUtf8;
    if (qr.format == kFormatGS1) {
        gs1_ = true;
        return gs1Data(units_, symbol, data);
    }
    return 0;
}

std::int64_t Encoding::setAztecOptions(zint_symbol& symbol, std::string& data)
{
    const AztecOptions& aztec = request_.aztec;
    if (aztec.enforceBinary || aztec.format == kFormatIndustry || !aztec.formatSpecifier.empty())
        return kNotImplemented;
    if (aztec.runeMode) {
        symbol.symbology = BARCODE_AZRUNE;
        return 0;
    }
    if (aztec.size > 0)
        symbol.option_2 = aztec.size == 1                     ? 1
                          : aztec.size <= kAztecLastFullRange ? aztec.size + kAztecFullRangeOffset
                                                              : aztec.size - kAztecCompactOffset;
    if (aztec.errorCorrection >= 0) {
        const auto level = std::find(kAztecLevels.begin(), kAztecLevels.end(), aztec.errorCorrection);
        if (level == kAztecLevels.end())
            return kNotImplemented;
        symbol.option_1 = static_cast<int>(level - kAztecLevels.begin()) + 1;
    }
    if (aztec.format == kFormatGS1) {
        gs1_ = true;
        return gs1Data(units_, symbol, data);
    }
    return 0;
}

std::int64_t Encoding::setDataMatrixOptions(zint_symbol& symbol, std::string& data)
{
    const DataMatrixOptions& dm = request_.dataMatrix;
    symbol.option_2 = dm.size;
    switch (dm.format) {
    case kFormatIndustry:
        return kNotImplemented;
    case kFormatGS1:
        gs1_ = true;
        return gs1Data(units_, symbol, data);
    case kMacro05:
    case kMacro06: {
        // zint abbreviates the envelope to one macro code word when it finds it around the data.
        std::string wrapped(kMacroHeader);
        wrapped += dm.format == kMacro05 ? "05\x1d" : "06\x1d";
        wrapped += data;
        wrapped += kMacroTrailer;
        data = std::move(wrapped);
        return 0;
    }
    default:
        return 0;
    }
}

std::int64_t Encoding::setMaxiCodeOptions(zint_symbol& symbol)
{
    const MaxiCodeOptions& maxi = request_.maxiCode;
    if (maxi.mode >= 2 && maxi.mode <= 5)
        symbol.option_1 = maxi.mode;
    if (maxi.usePreamble || !maxi.preamble.empty()) {
        const std::string year = maxi.preamble.empty() ? std::string(kDefaultMaxiCodeYear) : maxi.preamble;
        if (year.size() != 2 ||
            !std::all_of(year.begin(), year.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return kInvalidParameter;
        symbol.option_2 = (year[0] - '0') * 10 + (year[1] - '0') + 1;
    }
    if (maxi.structuredCarrier) {
        const std::string primary = maxi.postalCode + maxi.countryCode + maxi.serviceClass;
        if (primary.size() >= sizeof(symbol.primary))
            return kTooLong;
        std::memcpy(symbol.primary, primary.c_str(), primary.size() + 1);
    }
    return 0;
}

// EAN and UPC data are the main digits and, for the add-on types, the add-on digits after them.
std::int64_t Encoding::eanData(std::string& data) const
{
    if (symbology_.kit == kIsbn13 || symbology_.kit == kIsbn13P5) {
        if (data.compare(0, 3, "978") != 0 && data.compare(0, 3, "979") != 0)
            return kWrongCharacters;
    }
    const std::size_t main = static_cast<std::size_t>(symbology_.mainDigits);
    if (data.size() > main)
        data.insert(main, 1, '+');
    return 0;
}

// SSCC-18: 17 digits and the check digit computed, or all 18 digits given without a method.
std::int64_t Encoding::checkSSCC18(std::string& data)
{
    if (method_ == kNone) {
        if (data.size() != kSSCC18Digits + 1)
            return kSSCC18Length;
        std::string digits;
        if (const std::int64_t error = computeCheckDigits(kMod10, data.substr(0, kSSCC18Digits), digits))
            return error;
        if (digits[0] != data.back())
            return kWrongCheckDigit;
        data.pop_back();
        return 0;
    }
    return data.size() == kSSCC18Digits ? 0 : kSSCC18WithCheckLength;
}

// The first zint version whose symbol layout this layer reads: 2.11.0.
constexpr int kFirstReadableZint = 21100;

bool& zintReadable()
{
    static bool readable = ZBarcode_Version() >= kFirstReadableZint;
    return readable;
}

} // namespace

void startUp()
{
    zintReadable() = ZBarcode_Version() >= kFirstReadableZint;
    lastZintText().clear();
    // Made here, before the kit's lifetime object is complete, the kept symbol outlives it: its
    // shutDown at exit then finds the symbol still there instead of one already destroyed.
    keptSymbol();
}

void shutDown()
{
    std::string().swap(lastZintText());
    keptSymbol().reset();
}

void encode(const Request& request, Result& result)
{
    result.rows.clear();
    result.displayText.clear();
    result.checkDigits.clear();
    result.error = 0;
    result.errorText.clear();
    const Symbology* symbology = symbologyOf(request.symbology);
    result.error =
        symbology && zintReadable() ? Encoding(request, *symbology, result).run() : kNotImplemented;
    if (result.error == 0)
        return;
    result.rows.clear();
    result.displayText.clear();
    result.checkDigits.clear();
    result.errorText = errorText(result.error);
}

int maxLenOfData(int symbology)
{
    const Symbology* row = symbologyOf(symbology);
    return row ? row->maxLength : 0;
}

std::string errorText(std::int64_t code)
{
    if (code >= ZINT_ERROR && code < ZINT_ERROR + 20 && !lastZintText().empty())
        return lastZintText();
    return "unknown error code";
}

} // namespace barcodekit
