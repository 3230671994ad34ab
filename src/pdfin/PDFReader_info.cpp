// Document-level facts of the open PDF: the information dictionary with its dates in the reader's
// fixed form, the digital signatures of the document's form, the permission restrictions, and the
// diagnostic information file. Also the conversion of PDF text strings to UTF-8 that every text
// the reader reads from a document goes through.
#include "pdfin/PDFReader.h"

#include "pdfin/GlobalParamsWrapper.h"

#include "pdfin/PDFReaderImpl.h"

#include <poppler/Catalog.h>
#include <poppler/Error.h>
#include <poppler/GlobalParams.h>
#include <poppler/PDFDocEncoding.h>
#include <poppler/UnicodeMap.h>
#include <poppler/XRef.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// ---- text strings ---------------------------------------------------------------------------

constexpr std::string_view utf16Mark = "\xFE\xFF";
constexpr std::string_view utf8Mark = "\xEF\xBB\xBF";

// The kit's encoders write at most this many bytes for one character.
constexpr int maxEncodedCharBytes = 8;

constexpr Unicode replacementCharacter = 0xFFFD;

bool isHighSurrogate(Unicode u)
{
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(Unicode u)
{
    return u >= 0xDC00 && u <= 0xDFFF;
}

void appendEncoded(Unicode u, const UnicodeMap& map, std::string& out)
{
    char buffer[maxEncodedCharBytes];
    const int length = map.mapUnicode(u, buffer, maxEncodedCharBytes);
    out.append(buffer, static_cast<std::size_t>(length));
}

// UTF-16BE after its byte order mark. A trailing odd byte counts as a unit with a zero low byte.
// Surrogate pairs are joined, so that characters beyond the basic plane arrive as one character;
// a lone surrogate cannot be encoded and becomes the replacement character.
void appendUtf16(std::string_view bytes, const UnicodeMap& map, std::string& out)
{
    std::vector<Unicode> units;
    units.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        const auto high = static_cast<unsigned char>(bytes[i]);
        const auto low = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0u;
        units.push_back(static_cast<Unicode>(high << 8 | low));
    }
    for (std::size_t i = 0; i < units.size(); ++i) {
        const Unicode unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            appendEncoded(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00), map, out);
            ++i;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            appendEncoded(replacementCharacter, map, out);
        } else {
            appendEncoded(unit, map, out);
        }
    }
}

// The length of the UTF-8 sequence that `lead` starts, 0 for a byte that cannot start one.
std::size_t utf8SequenceLength(unsigned char lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

// The code point of a complete sequence, or none when it is malformed (a bad continuation byte,
// an overlong form, a surrogate, beyond U+10FFFF).
std::optional<Unicode> decodeUtf8Sequence(std::string_view sequence)
{
    static constexpr unsigned char leadMasks[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    static constexpr Unicode smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    Unicode u = static_cast<unsigned char>(sequence[0]) & leadMasks[sequence.size()];
    for (std::size_t i = 1; i < sequence.size(); ++i) {
        const auto byte = static_cast<unsigned char>(sequence[i]);
        if ((byte & 0xC0) != 0x80)
            return std::nullopt;
        u = u << 6 | (byte & 0x3F);
    }
    if (u < smallest[sequence.size()] || u > 0x10FFFF || isHighSurrogate(u) || isLowSurrogate(u))
        return std::nullopt;
    return u;
}

// UTF-8 after its byte order mark, checked: every malformed byte becomes the replacement
// character, so that what the reader hands out is always well-formed UTF-8.
void appendUtf8(std::string_view bytes, const UnicodeMap& map, std::string& out)
{
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::size_t length = utf8SequenceLength(static_cast<unsigned char>(bytes[i]));
        const auto u =
            length && i + length <= bytes.size() ? decodeUtf8Sequence(bytes.substr(i, length)) : std::nullopt;
        appendEncoded(u.value_or(replacementCharacter), map, out);
        i += u ? length : 1;
    }
}

// Single bytes are PDFDocEncoding, which agrees with Latin-1 but for a few typographic characters
// (dashes, quotes, bullet, ligatures, the euro sign); bytes it leaves undefined keep their value.
void appendPdfDoc(std::string_view bytes, const UnicodeMap& map, std::string& out)
{
    for (const char byte : bytes) {
        const auto code = static_cast<unsigned char>(byte);
        appendEncoded(pdfDocEncoding[code] ? pdfDocEncoding[code] : code, map, out);
    }
}

// ---- dates ----------------------------------------------------------------------------------

// Fields of a PDF date, each with room for its widest reading and its terminating zero, and the
// default a missing field keeps.
struct DateFields
{
    char year[5] = "0000";
    char month[3] = "01";
    char day[3] = "01";
    char hour[3] = "00";
    char minute[3] = "00";
    char second[3] = "00";
    char zone_sign[2] = "+";
    char zone_hour[4] = "00'";
    char zone_minute[4] = "00'";
};

// The first two bytes of a zone field, ending early at its end.
void appendZonePart(const char* field, std::string& out)
{
    out.append(field, strnlen(field, 2));
}

// ---- permissions ----------------------------------------------------------------------------

struct PermissionQuery
{
    const char* name;
    bool (XRef::*allowed)(bool ignoreOwnerPW) const;
};

// The restriction names and the kit's question for each; the kit reads the permission bits of
// the standard security handler (print 3, modify 4, copy 5, annotate 6, forms 9, accessibility 10,
// assemble 11, high-quality print 12).
constexpr std::array<PermissionQuery, 8> permissionQueries{{
    {.name = "NoPrint", .allowed = &XRef::okToPrint},
    {.name = "NoModify", .allowed = &XRef::okToChange},
    {.name = "NoCopy", .allowed = &XRef::okToCopy},
    {.name = "NoAnnots", .allowed = &XRef::okToAddNotes},
    {.name = "NoForms", .allowed = &XRef::okToFillForm},
    {.name = "NoAccessible", .allowed = &XRef::okToAccessibility},
    {.name = "NoAssemble", .allowed = &XRef::okToAssemble},
    {.name = "NoHiResPrint", .allowed = &XRef::okToPrintHighRes},
}};

// ---- signatures -----------------------------------------------------------------------------

bool referencesDocMDP(const Object& references)
{
    if (!references.isArray())
        return false;
    for (int i = 0; i < references.arrayGetLength(); ++i) {
        const Object reference = references.arrayGet(i);
        if (reference.isDict() && reference.dictLookup("TransformMethod").isName("DocMDP"))
            return true;
    }
    return false;
}

std::string convertedString(const Object& value)
{
    std::string out;
    if (value.isString())
        PDFReader::convertPDFTextStringToDocTextEncoding(value.getString()->toStr(), out);
    return out;
}

std::string convertedName(const Object& value)
{
    std::string out;
    if (value.isName())
        PDFReader::convertPDFTextStringToDocTextEncoding(value.getName(), out);
    return out;
}

pdfin::SignatureInfo signatureRecord(const Object& signature)
{
    pdfin::SignatureInfo record;
    record.docMDP = referencesDocMDP(signature.dictLookup("Reference")) ? 1 : 0;
    const Object ranges = signature.dictLookup("ByteRange");
    if (ranges.isArray()) {
        record.byteRangeCount = ranges.arrayGetLength();
        // A longer array keeps its first values; a range that is not an integer reads as 0.
        const int kept = std::min(record.byteRangeCount, pdfin::SignatureInfo::byteRangeSlots);
        for (int i = 0; i < kept; ++i) {
            const Object value = ranges.arrayGet(i);
            record.byteRange[static_cast<std::size_t>(i)] = value.isInt() ? value.getInt() : 0;
        }
    }
    const Object contents = signature.dictLookup("Contents");
    if (contents.isString())
        record.contents = contents.getString()->toStr();
    record.filter = convertedName(signature.dictLookup("Filter"));
    record.subFilter = convertedName(signature.dictLookup("SubFilter"));
    record.name = convertedString(signature.dictLookup("Name"));
    const Object time = signature.dictLookup("M");
    if (time.isString())
        record.signingTime = PDFReader::createFormatDate(time.getString()->toStr());
    record.location = convertedString(signature.dictLookup("Location"));
    record.reason = convertedString(signature.dictLookup("Reason"));
    return record;
}

// ---- the information file -------------------------------------------------------------------

constexpr const char* infoFileName = "AllDocInfo.txt";

struct InfoStringLine
{
    const char* key;
    const char* before;
    const char* after;
};

constexpr std::array<InfoStringLine, 6> infoStringLines{{
    {.key = "Title", .before = "<title>", .after = "</title>\n"},
    {.key = "Subject", .before = "<meta name=\"Subject\" content=\"", .after = "\">\n"},
    {.key = "Keywords", .before = "<meta name=\"Keywords\" content=\"", .after = "\">\n"},
    {.key = "Author", .before = "<meta name=\"Author\" content=\"", .after = "\">\n"},
    {.key = "Creator", .before = "<meta name=\"Creator\" content=\"", .after = "\">\n"},
    {.key = "Producer", .before = "<meta name=\"Producer\" content=\"", .after = "\">\n"},
}};

struct InfoDateLine
{
    const char* key;
    const char* name;
};

constexpr std::array<InfoDateLine, 2> infoDateLines{{
    {.key = "CreationDate", .name = "CreationDate"},
    {.key = "ModDate", .name = "ModDate"},
}};

void printInfoString(std::string& out, const Dict& info, const InfoStringLine& line)
{
    const Object value = info.lookup(line.key);
    if (!value.isString())
        return;
    out += line.before;
    PDFReader::convertPDFTextStringToDocTextEncoding(value.getString()->toStr(), out);
    out += line.after;
}

// Dates are written as the document stores them, without the "D:" prefix.
void printInfoDate(std::string& out, const Dict& info, const InfoDateLine& line)
{
    const Object value = info.lookup(line.key);
    if (!value.isString())
        return;
    std::string_view date = value.getString()->toStr();
    if (date.starts_with("D:"))
        date.remove_prefix(2);
    out += "<meta name=\"";
    out += line.name;
    out += "\" content=\"";
    out += date;
    out += "\">\n";
}

} // namespace

// ---- text strings and dates -----------------------------------------------------------------

void PDFReader::convertPDFTextStringToDocTextEncoding(std::string_view in, std::string& out)
{
    ensureGlobalParams();
    const UnicodeMap& map = *globalParams->getTextEncoding();
    if (in.starts_with(utf16Mark))
        appendUtf16(in.substr(utf16Mark.size()), map, out);
    else if (in.starts_with(utf8Mark))
        appendUtf8(in.substr(utf8Mark.size()), map, out);
    else
        appendPdfDoc(in, map, out);
}

// Reads the date as "%4s%2s%2s%2s%2s%2s%1s%3s%3s" reads it: each field skips white space before
// it and ends early at white space; fields after the end of the text keep their defaults. A date
// stored as UTF-16 is read from its characters. A date holds ASCII only, so any other byte of a
// damaged date is written as '?': the result is always plain text.
std::string PDFReader::createFormatDate(std::string_view date)
{
    std::string text;
    if (date.starts_with(utf16Mark))
        convertPDFTextStringToDocTextEncoding(date, text);
    else
        text = date;
    if (text.starts_with("D:"))
        text.erase(0, 2);
    DateFields f;
    std::sscanf(text.c_str(), "%4s%2s%2s%2s%2s%2s%1s%3s%3s", f.year, f.month, f.day, f.hour, f.minute,
                f.second, f.zone_sign, f.zone_hour, f.zone_minute);
    // "Z" (universal time) is written as the offset +00:00, so that every date has one form.
    if (f.zone_sign[0] == 'Z')
        f.zone_sign[0] = '+';

    std::string out;
    out.reserve(32);
    out.append(f.year).append("-").append(f.month).append("-").append(f.day);
    out.append("T").append(f.hour).append(":").append(f.minute).append(":").append(f.second);
    out.append(f.zone_sign);
    appendZonePart(f.zone_hour, out);
    // A zone hour shorter than two characters ends the text.
    if (strnlen(f.zone_hour, 2) >= 2) {
        out.append(":");
        appendZonePart(f.zone_minute, out);
    }
    for (char& byte : out) {
        if (static_cast<unsigned char>(byte) >= 0x80)
            byte = '?';
    }
    return out;
}

// ---- document information -------------------------------------------------------------------

std::string PDFReader::getDocInfo(const char* key)
{
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3), std::string();
    const Object info = impl_->document->getDocInfo();
    if (!info.isDict())
        return {};
    const std::string_view name = key ? key : "";
    if (name == "CreationDate" || name == "ModDate")
        return createInfoDate(*info.getDict(), key);
    return createInfoString(*info.getDict(), key ? key : "");
}

std::string PDFReader::createInfoString(const Dict& info, const char* key)
{
    const Object value = info.lookup(key);
    if (!value.isString())
        return fail("Information not found", -10), std::string();
    std::string out;
    convertPDFTextStringToDocTextEncoding(value.getString()->toStr(), out);
    return out;
}

std::string PDFReader::createInfoDate(const Dict& info, const char* key)
{
    const Object value = info.lookup(key);
    if (!value.isString())
        return fail("Information not found", -10), std::string();
    return createFormatDate(value.getString()->toStr());
}

// ---- signatures -----------------------------------------------------------------------------

void PDFReader::checkSignatures()
{
    signature_count_ = 0;
    signatures_.clear();
    signatures_.reserve(20);
    if (!open_)
        return;
    const Object* form = impl_->document->getCatalog()->getAcroForm();
    if (!form || !form->isDict())
        return;
    const Object flags = form->dictLookup("SigFlags");
    if (!flags.isInt() || flags.getInt() <= 0)
        return;
    const Object fields = form->dictLookup("Fields");
    if (!fields.isArray())
        return;
    // Only the top-level fields are looked at; signature fields below "Kids" are not followed.
    for (int i = 0; i < fields.arrayGetLength(); ++i) {
        const Object field = fields.arrayGet(i);
        if (!field.isDict() || !field.dictLookup("FT").isName("Sig"))
            continue;
        const Object signature = field.dictLookup("V");
        if (!signature.isDict())
            continue;
        signatures_.push_back(signatureRecord(signature));
    }
    signature_count_ = static_cast<int>(signatures_.size());
}

int PDFReader::getSignaturesNo()
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), signature_count_;
    if (signature_count_ == -1)
        checkSignatures();
    return signature_count_;
}

pdfin::SignatureInfo PDFReader::getSignatureInfo(int n)
{
    beginOperation();
    if (!open_)
        return fail("No PDF file is open", -3), pdfin::SignatureInfo();
    if (signature_count_ == -1)
        checkSignatures();
    if (n > signature_count_)
        return fail("Wrong signature number", -5), pdfin::SignatureInfo();
    if (n < 1)
        return fail("Wrong signature number; first signature has number 1", -5), pdfin::SignatureInfo();
    return signatures_[static_cast<std::size_t>(n - 1)];
}

// ---- permissions ----------------------------------------------------------------------------

// True means the action is not allowed. The owner password does not lift a restriction here:
// the answer is what the document's permission bits say, whichever password opened it.
bool PDFReader::getDocPermissions(const char* name)
{
    beginOperation();
    if (!open_)
        return fail("No PDF file was open", -3), true;
    const std::string_view wanted = name ? name : "";
    for (const auto& query : permissionQueries) {
        if (wanted == query.name)
            return !(impl_->document->getXRef()->*query.allowed)(/*ignoreOwnerPW=*/true);
    }
    return fail("Unknown permission name", -10), true;
}

// ---- the information file -------------------------------------------------------------------

// Writes the whole text under a temporary name beside the file and renames it into place, so
// that the file is never seen half written. A failure is reported through the kit's channel in
// its input/output category, where the reader's caller finds it as the kit message.
bool PDFReader::writeInfoFile(const std::string& text)
{
    const std::string temporary = std::string(infoFileName) + ".tmp" + std::to_string(::getpid());
    bool written = false;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        written = out && out.write(text.data(), static_cast<std::streamsize>(text.size())) && out.flush();
    }
    std::error_code ignored;
    if (written) {
        std::filesystem::rename(temporary, infoFileName, ignored);
        written = !ignored;
    }
    if (!written) {
        std::filesystem::remove(temporary, ignored);
        error(errIO, -1, "Couldn't open text file \"AllDocInfo.txt\"");
    }
    return written;
}

void PDFReader::printDocInfo(const char* text)
{
    beginOperation();
    writeInfoFile(text ? text : "");
}

void PDFReader::printAllDocInfo()
{
    beginOperation();
    if (!open_) {
        fail("No PDF file was open", -3);
        return;
    }
    std::string text;
    const Object info = impl_->document->getDocInfo();
    if (info.isDict()) {
        for (const auto& line : infoStringLines)
            printInfoString(text, *info.getDict(), line);
        for (const auto& line : infoDateLines)
            printInfoDate(text, *info.getDict(), line);
    }
    writeInfoFile(text);
}
