#include "app/JSONInput.h"

#include <cmath>
#include <fstream>
#include <limits>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/XMLDataStream.h"
#include "app/XMLReadHandle.h"
#include "core/BytestringC.h"
#include "core/DecimalFloat.h"
#include "core/EventLogC.h"
#include "core/XML_Parser.h"
#include "core/XmlCharacters.h"

namespace {

constexpr int kInputFileExitCode = -4;
constexpr int kJSONExitCode = -3000;

// Objects and arrays nested deeper than this are refused: the XML made of them could not be read
// back, and the document conversion walks its tree recursively.
constexpr std::size_t kMaxNesting = 1000;
// Numbers with a fraction are written with this many decimals, as the program writes a double.
constexpr int kDecimals = 6;

constexpr const char* kRootElement = "Document";
constexpr const char* kParseErrorPrefix = "error parsing XML file ";

using json = nlohmann::json;

// A JSON string can hold any character ("\u0001", "\uffff"); what XML cannot hold is a blank.
std::string escapedText(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : XmlCleanedUtf8ForWriting(text)) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '\r':
            // Kept as written: the XML reader would turn a bare CR into a line feed.
            out += "&#13;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A name is written as the element's name as it is; one that would change the markup around it
// (blanks, quotes, brackets, '=', '/', '!', '?', '&') or that XML cannot hold is refused instead.
void checkName(const std::string& name)
{
    if (name.find_first_of(" \t\r\n<>&\"'=/!?") != std::string::npos || XmlNeedsCleaningUtf8(name))
        throw std::runtime_error("member name '" + name + "' is no XML element name");
}

// Every element ends its line inside its closing tag ("</name\n>", "<name\n/>"), where the break is
// no text: the XML reader holds a whole line at a time, two bytes a character, and a JSON file
// written without line breaks would otherwise be one line of many megabytes.
void appendEmptyElement(std::string& out, const std::string& name)
{
    out += '<';
    out += name;
    out += "\n/>";
}

void appendStartTag(std::string& out, const std::string& name)
{
    out += '<';
    out += name;
    out += '>';
}

void appendEndTag(std::string& out, const std::string& name)
{
    out += "</";
    out += name;
    out += "\n>";
}

std::string element(const std::string& name, const std::string& content)
{
    std::string xml;
    if (content.empty()) {
        appendEmptyElement(xml, name);
        return xml;
    }
    xml.reserve(2 * name.size() + content.size() + 6);
    appendStartTag(xml, name);
    xml += content;
    appendEndTag(xml, name);
    return xml;
}

// A number in fixed notation as the program writes a double: rounded to kDecimals decimals (half
// away from zero), trailing zeros dropped but one digit kept after the point.
std::string doubleStyleText(std::string fixed)
{
    const bool negative = !fixed.empty() && fixed[0] == '-';
    if (negative)
        fixed.erase(0, 1);
    std::size_t point = fixed.find('.');
    if (point == std::string::npos) {
        point = fixed.size();
        fixed += '.';
    }
    std::string digits = fixed.substr(0, point) + fixed.substr(point + 1);
    const std::size_t kept = point + kDecimals;
    digits.resize(std::max(digits.size(), kept + 1), '0');
    bool carry = digits[kept] >= '5';
    digits.resize(kept);
    for (std::size_t i = digits.size(); carry && i-- > 0;) {
        carry = digits[i] == '9';
        digits[i] = carry ? '0' : static_cast<char>(digits[i] + 1);
    }
    if (carry)
        digits.insert(digits.begin(), '1');
    std::string fraction = digits.substr(digits.size() - kDecimals);
    fraction.erase(std::max<std::size_t>(1, fraction.find_last_not_of('0') + 1));
    std::string text = digits.substr(0, digits.size() - kDecimals) + "." + fraction;
    if (negative && text != "0.0")
        text.insert(text.begin(), '-');
    return text;
}

// Numbers written in plain notation up to this length are their own fixed text: the decimal type
// holds far more digits, so it would only give the same digits back.
constexpr std::size_t kPlainDecimalLength = 40;

// A number written as digits with a point and no exponent ("-12.50"), short enough to be exact.
bool isShortPlainDecimal(const std::string& written)
{
    if (written.empty() || written.size() > kPlainDecimalLength)
        return false;
    const std::size_t first = written[0] == '-' ? 1 : 0;
    return written.find_first_not_of("0123456789.", first) == std::string::npos;
}

// A number with a fraction or exponent, from its digits as written: a double would lose digits of a
// long amount (12345678901234567.89 must not become ...568.0).
std::string decimalText(double value, const std::string& written)
{
    // Beyond the range of a double, or below the last decimal, the double's own text serves and
    // keeps the output short.
    if (!std::isfinite(value) || std::fabs(value) < 1e-6)
        return StringC(value).toStdUtf8String();
    // Amounts are mostly written plainly; only an exponent needs the decimal type to place the point.
    if (isShortPlainDecimal(written))
        return doubleStyleText(written);
    return doubleStyleText(DecimalFloat(StringC::fromUtf8String(written)).toString().toStdUtf8String());
}

// Builds the XML text from the parser's events. Each open object keeps its members' XML by name
// until it closes, so that they come out sorted and a repeated name keeps its last value.
class JsonToXMLBuilder : public nlohmann::json_sax<json>
{
  public:
    std::string result;

    bool null() override { return noValue(); }
    bool boolean(bool) override { return noValue(); }
    bool number_integer(number_integer_t value) override { return leaf(std::to_string(value)); }
    bool number_unsigned(number_unsigned_t value) override { return leaf(std::to_string(value)); }
    bool number_float(number_float_t value, const string_t& written) override
    {
        return leaf(decimalText(value, written));
    }
    bool string(string_t& value) override { return leaf(escapedText(value)); }
    bool binary(binary_t&) override { return noValue(); }

    bool start_object(std::size_t) override
    {
        if (frames_.empty()) {
            frames_.emplace_back();
            return true;
        }
        // In an array the object is one element of the array's name.
        open(/*isArray=*/false);
        return true;
    }
    bool key(string_t& name) override
    {
        checkName(name);
        current().key = name;
        return true;
    }
    bool end_object() override
    {
        Frame closed = std::move(current());
        frames_.pop_back();
        if (frames_.empty()) {
            closed.appendAsElement(result, kRootElement);
        } else if (current().isArray) {
            // An item goes straight behind the items before it: the XML of a long array is copied
            // once, not once more for every level it is handed up.
            closed.appendAsElement(current().items, current().key);
        } else {
            std::string xml;
            closed.appendAsElement(xml, current().key);
            current().setMember(std::move(xml));
        }
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (frames_.empty())
            throw std::runtime_error("top-level value is not an object");
        if (current().isArray)
            throw itemError();
        open(/*isArray=*/true);
        return true;
    }
    bool end_array() override
    {
        std::string items = std::move(current().items);
        frames_.pop_back();
        current().setMember(std::move(items));
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& failure) override
    {
        throw std::runtime_error(failure.what());
    }

  private:
    struct Frame
    {
        bool isArray = false;
        std::string key; // object: the member being read; array: its member's name
        // Object: the XML of each member in the order read; an empty text stands for a member that
        // gives nothing (true, false, null, an empty array).
        std::vector<std::pair<std::string, std::string>> members;
        std::string items; // array: XML of its items

        void setMember(std::string xml) { members.emplace_back(key, std::move(xml)); }

        // The object as the element `name` appended to `out`: its members sorted by name, a name
        // given twice keeping its last value; an empty element when they give nothing.
        void appendAsElement(std::string& out, const std::string& name)
        {
            std::stable_sort(members.begin(), members.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::size_t size = 0;
            for (std::size_t i = 0; i < members.size(); ++i)
                if (isKept(i))
                    size += members[i].second.size();
            if (size == 0) {
                appendEmptyElement(out, name);
                return;
            }
            out.reserve(out.size() + size + 2 * name.size() + 6);
            appendStartTag(out, name);
            for (std::size_t i = 0; i < members.size(); ++i)
                if (isKept(i))
                    out += members[i].second;
            appendEndTag(out, name);
        }

      private:
        // Sorted members: the last of a name is the one kept.
        bool isKept(std::size_t i) const
        {
            return i + 1 == members.size() || members[i + 1].first != members[i].first;
        }
    };

    Frame& current() { return frames_.back(); }

    std::runtime_error itemError() const
    {
        return std::runtime_error("an item of the array '" + frames_.back().key +
                                  "' is a string, a number or an array");
    }

    void open(bool isArray)
    {
        if (frames_.size() >= kMaxNesting)
            throw std::runtime_error("nested deeper than " + std::to_string(kMaxNesting) + " levels");
        const std::string name = current().key;
        frames_.emplace_back();
        current().isArray = isArray;
        current().key = name;
    }

    bool leaf(const std::string& text)
    {
        if (frames_.empty())
            throw std::runtime_error("top-level value is not an object");
        if (current().isArray)
            throw itemError();
        current().setMember(element(current().key, text));
        return true;
    }

    // true, false and null: an empty element as an array item, nothing as a member.
    bool noValue()
    {
        if (frames_.empty())
            throw std::runtime_error("top-level value is not an object");
        Frame& owner = current();
        if (owner.isArray)
            appendEmptyElement(owner.items, owner.key);
        else
            owner.setMember(std::string());
        return true;
    }

    std::vector<Frame> frames_;
};

} // namespace

bool ReadFileAsBytes(const StringC& fileName, std::string& bytes)
{
    std::ifstream in(BytestringC(fileName).c_str(), std::ios::binary | std::ios::ate);
    if (!in.is_open())
        return false;
    const std::streamoff size = in.tellg();
    in.seekg(0);
    bytes.resize(size > 0 ? static_cast<std::size_t>(size) : 0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return true;
}

std::string JsonToXML(const std::string& json)
{
    if (json.empty())
        return std::string();
    JsonToXMLBuilder builder;
    json::sax_parse(json, &builder, json::input_format_t::json, /*strict=*/true, /*ignore_comments=*/false);
    return builder.result;
}

bool ConvertJson2Fld(const StringC& fileName, bool listMode, StringC& error)
{
    std::string bytes;
    if (!ReadFileAsBytes(fileName, bytes))
        SysLog.Exit2(kInputFileExitCode, StringC(u"error opening input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der Input-Datei '%1%'"), fileName, StringC(), StringC(),
                     StringC());
    std::string xml;
    try {
        xml = JsonToXML(bytes);
    } catch (const std::exception& failure) {
        // The parser's message quotes the bytes it stopped at, which need not be UTF-8.
        const std::string message = failure.what();
        bool replaced = false;
        error.from_UTF8(BytestringC(message.data(), static_cast<int>(message.size())), replaced);
        return false;
    }
    // The bytes are not needed once converted; assigning an empty string would keep their buffer.
    std::string().swap(bytes);
    if (xml.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        error = StringC(u"the XML made of the JSON is too large");
        return false;
    }
    cXML_ReadHandle* handle = nullptr;
    if (!cXML_OpenEstablishmentFromString(xml.data(), static_cast<int>(xml.size()), handle)) {
        const XMLReadHandleOwner failed(handle);
        error = StringC();
        error.set(handle->errorText != nullptr ? handle->errorText : "");
        return false;
    }
    if (ConvertXMLEstablishment2Fld(handle, listMode, error))
        return true;
    // The XML was made here: any failure to read it back is a failure to parse it.
    if (!error.startsWith(kParseErrorPrefix))
        error = StringC(kParseErrorPrefix) + error;
    return false;
}

void ProcessJSONFile(StringC& fileName)
{
    StringC error;
    if (!ConvertJson2Fld(fileName, /*listMode=*/false, error))
        SysLog.Exit2(kJSONExitCode, StringC(u"JSON '%1%'"), StringC(u"JSON '%1%'"), error, StringC(), StringC(),
                     StringC());
}
