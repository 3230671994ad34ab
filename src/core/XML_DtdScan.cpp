#include "core/XML_DtdScan.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace xml_limits {

std::int64_t expansionAllowance(std::int64_t inputSize)
{
    // A multiple of the document's own length, at least a megabyte and at most 256 M characters:
    // far more than real documents produce from their entities.
    constexpr std::int64_t factor = 64;
    constexpr std::int64_t floor = std::int64_t{1} << 20;
    constexpr std::int64_t cap = std::int64_t{1} << 28;
    return std::min(std::max(floor, factor * inputSize), cap);
}

} // namespace xml_limits

namespace {

using Text = std::u16string_view;

// The document's characters as 16-bit units. UTF-16 is recognised as the parser does, by its
// byte-order mark or by the zero byte beside the first '<'; every other encoding the parser reads
// is a superset of ASCII, whose markup characters are single bytes, so bytes serve as units.
std::u16string unitsOf(std::string_view bytes)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    std::u16string units;
    if (bytes.size() >= 2 && ((byte(0) == 0xFE && byte(1) == 0xFF) || (byte(0) == 0xFF && byte(1) == 0xFE) ||
                              (byte(0) == 0 && byte(1) != 0) || (byte(0) != 0 && byte(1) == 0))) {
        const bool bigEndian = byte(0) == 0xFE || byte(0) == 0;
        units.reserve(bytes.size() / 2);
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
            units +=
                static_cast<char16_t>(bigEndian ? byte(i) << 8 | byte(i + 1) : byte(i + 1) << 8 | byte(i));
        if (!units.empty() && units[0] == u'\xFEFF')
            units.erase(0, 1);
        return units;
    }
    std::size_t start = 0;
    if (bytes.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF)
        start = 3; // UTF-8 byte-order mark
    units.reserve(bytes.size() - start);
    for (std::size_t i = start; i < bytes.size(); ++i)
        units += static_cast<char16_t>(byte(i));
    return units;
}

bool isSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

bool isQuote(char16_t c)
{
    return c == u'"' || c == u'\'';
}

// Finds the ';' that ends a reference starting at `from`, remembering the last one found so that
// a text full of '&' without ';' is still read in one pass.
class ReferenceEnds
{
  public:
    explicit ReferenceEnds(Text text) : text_(text) {}

    std::size_t after(std::size_t from)
    {
        if (next_ != Text::npos && next_ < from)
            next_ = text_.find(u';', from);
        return next_;
    }

  private:
    Text text_;
    std::size_t next_ = 0;
};

// The replacement text of an entity literal: character references are replaced, general entity
// references stay as written (a reference may also be formed by "&#38;" and a name).
std::u16string replacementText(Text literal)
{
    std::u16string text;
    ReferenceEnds ends(literal);
    std::size_t i = 0;
    while (i < literal.size()) {
        const std::size_t end = literal.substr(i, 2) == u"&#" ? ends.after(i) : Text::npos;
        if (end == Text::npos) {
            text += literal[i++];
            continue;
        }
        const bool hex = i + 2 < end && literal[i + 2] == u'x';
        std::uint32_t value = 0;
        bool valid = end > i + (hex ? 3 : 2);
        for (std::size_t k = i + (hex ? 3 : 2); k < end && valid; ++k) {
            const char16_t c = literal[k];
            const int digit = c >= u'0' && c <= u'9'          ? c - u'0'
                              : hex && c >= u'a' && c <= u'f' ? c - u'a' + 10
                              : hex && c >= u'A' && c <= u'F' ? c - u'A' + 10
                                                              : -1;
            valid = digit >= 0;
            value = std::min<std::uint32_t>(value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit),
                                            0x110000);
        }
        if (!valid) {
            text += literal[i++];
            continue;
        }
        // A character beyond 16 bits is one character here too: only its count matters.
        text += value <= 0xFFFF ? static_cast<char16_t>(value) : u'\xFFFD';
        i = end + 1;
    }
    return text;
}

// One pass over the prolog. Each declaration is checked as it is read, so that a subset cut short
// is refused for what it holds before the cut, as the parser would act on it.
class SubsetScan
{
  public:
    SubsetScan(bool complete, std::int64_t allowance) : complete_(complete), allowance_(allowance) {}

    XML_DtdScanResult run(Text document)
    {
        Cursor cursor{document, 0, true};
        scanProlog(cursor);
        XML_DtdScanResult result;
        result.needMore = outcome_ == Outcome::NeedMore;
        result.refusal = refusal_;
        return result;
    }

  private:
    enum class Outcome { Scanning, Done, NeedMore, Refused };

    struct Cursor
    {
        Text text;
        std::size_t pos = 0;
        bool document = false; // the document itself rather than the text of a parameter entity
    };

    struct Measured
    {
        std::int64_t length = 0; // characters, expanded
        int height = 1;          // 1 for an entity without references, else one more than its deepest
    };

    bool scanning() const { return outcome_ == Outcome::Scanning; }

    void settle(Outcome outcome)
    {
        if (outcome_ == Outcome::Scanning)
            outcome_ = outcome;
    }

    void refuse(const char* message)
    {
        if (outcome_ == Outcome::Scanning)
            refusal_ = message;
        settle(Outcome::Refused);
    }

    // True at the end of the cursor's text. The end of a partial document asks for more of it.
    bool ended(const Cursor& c)
    {
        if (c.pos < c.text.size())
            return false;
        if (c.document)
            settle(complete_ ? Outcome::Done : Outcome::NeedMore);
        return true;
    }

    bool startsWith(const Cursor& c, Text token)
    {
        const Text rest = c.text.substr(c.pos);
        if (rest.size() < token.size() && c.document && !complete_ && token.substr(0, rest.size()) == rest) {
            settle(Outcome::NeedMore);
            return false;
        }
        return rest.substr(0, token.size()) == token;
    }

    void skipSpace(Cursor& c)
    {
        while (c.pos < c.text.size() && isSpace(c.text[c.pos]))
            ++c.pos;
    }

    void skipPast(Cursor& c, Text token)
    {
        const std::size_t end = c.text.find(token, c.pos);
        c.pos = end == Text::npos ? c.text.size() : end + token.size();
    }

    // The quoted literal at the cursor; false when its text ends first.
    bool readLiteral(Cursor& c, Text& literal)
    {
        const std::size_t end = c.text.find(c.text[c.pos], c.pos + 1);
        if (end == Text::npos) {
            c.pos = c.text.size();
            return false;
        }
        literal = c.text.substr(c.pos + 1, end - c.pos - 1);
        c.pos = end + 1;
        return true;
    }

    void scanProlog(Cursor& c)
    {
        while (scanning()) {
            skipSpace(c);
            if (ended(c))
                return;
            if (startsWith(c, u"<?"))
                skipPast(c, u"?>");
            else if (startsWith(c, u"<!--"))
                skipPast(c, u"-->");
            else if (startsWith(c, u"<!DOCTYPE"))
                return scanDoctype(c);
            else
                return settle(Outcome::Done); // the document element: no DTD
        }
    }

    void scanDoctype(Cursor& c)
    {
        Text literal;
        while (scanning() && !ended(c)) {
            const char16_t ch = c.text[c.pos];
            if (isQuote(ch)) {
                readLiteral(c, literal);
            } else if (ch == u'[') {
                ++c.pos;
                return scanDeclarations(c, 0);
            } else if (ch == u'>') {
                return settle(Outcome::Done);
            } else {
                ++c.pos;
            }
        }
    }

    void scanDeclarations(Cursor& c, int depth)
    {
        while (scanning()) {
            skipSpace(c);
            if (ended(c))
                return;
            if (c.text[c.pos] == u'%')
                includeParameterEntity(c, depth);
            else if (startsWith(c, u"<!--"))
                skipPast(c, u"-->");
            else if (startsWith(c, u"<?"))
                skipPast(c, u"?>");
            else if (startsWith(c, u"<!ENTITY"))
                scanEntity(c);
            else if (startsWith(c, u"<!ATTLIST"))
                scanToDeclarationEnd(c, /*measureDefaults=*/true);
            else if (startsWith(c, u"<!"))
                scanToDeclarationEnd(c, /*measureDefaults=*/false);
            else
                return settle(Outcome::Done); // the subset's end, or an error the parser reports
        }
    }

    // Up to the '>' that ends a declaration, past its literals; in an attribute list every literal
    // is a default value, which the parser expands at once.
    void scanToDeclarationEnd(Cursor& c, bool measureDefaults)
    {
        Text literal;
        while (scanning() && !ended(c)) {
            const char16_t ch = c.text[c.pos];
            if (isQuote(ch)) {
                if (readLiteral(c, literal) && measureDefaults)
                    measureDefault(literal);
            } else {
                ++c.pos;
                if (ch == u'>')
                    return;
            }
        }
    }

    void scanEntity(Cursor& c)
    {
        c.pos += 8; // "<!ENTITY"
        skipSpace(c);
        const bool parameter = c.pos < c.text.size() && c.text[c.pos] == u'%';
        if (parameter) {
            ++c.pos;
            skipSpace(c);
        }
        const std::size_t nameStart = c.pos;
        while (c.pos < c.text.size() && !isSpace(c.text[c.pos]) && !isQuote(c.text[c.pos]) &&
               c.text[c.pos] != u'>')
            ++c.pos;
        const std::u16string name(c.text.substr(nameStart, c.pos - nameStart));
        skipSpace(c);
        if (++declarations_ > xml_limits::maxEntityDeclarations)
            return refuse(xml_limits::tooManyEntities);
        Text literal;
        if (c.pos < c.text.size() && isQuote(c.text[c.pos]) && readLiteral(c, literal)) {
            // The first declaration of a name holds; later ones are ignored, as by the parser.
            auto& entities = parameter ? parameterEntities_ : generalEntities_;
            if (entities.emplace(name, replacementText(literal)).second && !parameter)
                measured_.clear(); // measures taken before may have counted it as undeclared
        }
        scanToDeclarationEnd(c, /*measureDefaults=*/false);
    }

    // A parameter entity between declarations: its replacement text is read as declarations.
    void includeParameterEntity(Cursor& c, int depth)
    {
        const std::size_t end = c.text.find(u';', c.pos);
        if (end == Text::npos) {
            c.pos = c.text.size();
            return;
        }
        const std::u16string name(c.text.substr(c.pos + 1, end - c.pos - 1));
        c.pos = end + 1;
        const auto entity = parameterEntities_.find(name);
        if (entity == parameterEntities_.end())
            return; // undeclared or external (read as empty): the parser's affair
        if (depth + 1 > xml_limits::maxEntityNesting)
            return refuse(xml_limits::entitiesTooDeep);
        if (!openParameters_.insert(name).second)
            return settle(Outcome::Done); // recursive: the parser's error
        charge(static_cast<std::int64_t>(entity->second.size()));
        Cursor inner{entity->second, 0, false};
        scanDeclarations(inner, depth + 1);
        openParameters_.erase(name);
    }

    void measureDefault(Text value)
    {
        defaultsExpanded_ += measureText(value, 1).length;
        if (defaultsExpanded_ > allowance_)
            refuse(xml_limits::expansionTooLarge);
    }

    // Expanded length and nesting of a text with general entity references. `depth` counts the
    // entities open around it, so that the recursion itself stays within the nesting limit.
    Measured measureText(Text text, int depth)
    {
        charge(static_cast<std::int64_t>(text.size()));
        Measured result;
        ReferenceEnds ends(text);
        std::size_t i = 0;
        while (i < text.size() && scanning()) {
            const std::size_t end = text[i] == u'&' ? ends.after(i + 1) : Text::npos;
            if (end == Text::npos) {
                ++result.length;
                ++i;
                continue;
            }
            const auto named = text[i + 1] == u'#'
                                   ? generalEntities_.end()
                                   : generalEntities_.find(std::u16string(text.substr(i + 1, end - i - 1)));
            if (named != generalEntities_.end()) {
                const Measured inner = measureEntity(named->first, named->second, depth + 1);
                result.length += inner.length;
                result.height = std::max(result.height, inner.height + 1);
            } else {
                ++result.length; // a character, a predefined entity or one read as empty
            }
            i = end + 1;
            if (result.length > allowance_)
                refuse(xml_limits::expansionTooLarge);
        }
        return result;
    }

    Measured measureEntity(const std::u16string& name, const std::u16string& text, int depth)
    {
        if (const auto known = measured_.find(name); known != measured_.end())
            return known->second;
        if (depth > xml_limits::maxEntityNesting) {
            refuse(xml_limits::entitiesTooDeep);
            return {};
        }
        if (!openGenerals_.insert(name).second)
            return {}; // recursive: the parser's error
        const Measured result = measureText(text, depth);
        openGenerals_.erase(name);
        if (result.length > xml_limits::maxEntityLength)
            refuse(xml_limits::expansionTooLarge);
        else if (result.height > xml_limits::maxEntityNesting)
            refuse(xml_limits::entitiesTooDeep);
        measured_[name] = result;
        return result;
    }

    // Work on replacement texts is bounded like the expansion itself.
    void charge(std::int64_t units)
    {
        work_ += units;
        if (work_ > allowance_)
            refuse(xml_limits::expansionTooLarge);
    }

    const bool complete_;
    const std::int64_t allowance_;
    Outcome outcome_ = Outcome::Scanning;
    const char* refusal_ = nullptr;
    int declarations_ = 0;
    std::int64_t defaultsExpanded_ = 0;
    std::int64_t work_ = 0;
    std::unordered_map<std::u16string, std::u16string> generalEntities_;
    std::unordered_map<std::u16string, std::u16string> parameterEntities_;
    std::unordered_map<std::u16string, Measured> measured_;
    std::unordered_set<std::u16string> openGenerals_;
    std::unordered_set<std::u16string> openParameters_;
};

} // namespace

XML_DtdScanResult XML_ScanInternalSubset(std::string_view bytes, bool complete, std::int64_t allowance)
{
    const std::u16string units = unitsOf(bytes);
    return SubsetScan(complete, allowance).run(units);
}
