// The caret-tag records of statements, statement lists, position lists and groups: the line format
// in which documents are parked in the sort file and the document store and read back later in the
// same run. A record opens with a tag line ("^F", "^G", "^L", "^P", "^R" and a name) and closes
// with the tag plus "E" ("^E" for a statement). Records nest to any depth.
//
// Two things are escaped so that every value and name reads back as it was written, while all
// other text is written unchanged:
// - a value line that begins with "^" gets one more "^" in front; otherwise a line such as "^EUR 12"
//   would end the value early, and "^F..." or "^G..." lines would be dropped;
// - a name holding a blank or a "%" is written with "%20" for each blank and "%25" for each "%";
//   otherwise the reader, which takes the name as the header's second blank-separated word, would
//   cut it at the first blank.
// The reader undoes both; a line of an unescaped record is read as before.
#include <istream>

#include "core/BytestringC.h"
#include "statements/GroupsType.h"
#include "statements/JFStatementList.h"

namespace {

constexpr char16_t kCaret = u'^';
constexpr char16_t kNameEscape = u'%';

// Lines that end a statement-list body: its own end tag and the end tags of the blocks of bare
// statement records in the output selection and output document records.
constexpr char16_t const* kListEndTags[] = {
    u"^LE",     u"^VOLE", u"^AVOLE", u"^PDFDE", u"^DPDFE", u"^WIDFE",
    u"^ESSDFE", u"^HDAE", u"^TDAE",  u"^IDAE",  u"^DRFE",
};

// --- writing ---

void appendName(StringC& out, StringC const& name)
{
    if (!name.contains(u' ') && !name.contains(kNameEscape)) {
        out += name;
        return;
    }
    for (char16_t c : name.view()) {
        if (c == u' ')
            out += u"%20";
        else if (c == kNameEscape)
            out += u"%25";
        else
            out += c;
    }
}

void appendHeader(StringC& out, char16_t const* tag, StringC const& name)
{
    out += tag;
    out += u' ';
    appendName(out, name);
    out += u'\n';
}

void appendValueLines(StringC& out, StringC const& value)
{
    std::u16string_view rest = value.view();
    for (;;) {
        size_t end = rest.find(u'\n');
        std::u16string_view line = rest.substr(0, end);
        if (!line.empty() && line.front() == kCaret)
            out += kCaret;
        out.append(line.data(), static_cast<int>(line.size()));
        out += u'\n';
        if (end == std::u16string_view::npos)
            return;
        rest.remove_prefix(end + 1);
    }
}

// --- reading ---

// The next line of the stream into `line`; false at the end of the stream (or when it fails). A
// last line without a line feed is not used: it is the cut-off end of a file being written.
bool nextLine(std::istream& stream, BytestringC& buffer, StringC& line)
{
    if (!stream.good())
        return false;
    buffer.read_line(stream);
    if (!stream.good())
        return false;
    line.from_UTF8(buffer);
    return true;
}

bool startsWithAnyOf(StringC const& line, auto const& tags)
{
    for (char16_t const* tag : tags)
        if (line.startsWith(tag))
            return true;
    return false;
}

StringC unescapedName(std::u16string_view word)
{
    StringC name;
    for (size_t i = 0; i < word.size(); ++i) {
        if (word[i] == kNameEscape && i + 2 < word.size() && word[i + 1] == u'2' &&
            (word[i + 2] == u'0' || word[i + 2] == u'5')) {
            name += word[i + 2] == u'0' ? u' ' : kNameEscape;
            i += 2;
        } else {
            name += word[i];
        }
    }
    return name;
}

// The name of a header line: its second blank-separated word, unescaped and upper-cased; empty when
// the line has no second word.
StringC headerName(StringC const& line)
{
    std::u16string_view rest = line.view();
    auto skip = [&](bool blanks) {
        while (!rest.empty() && (rest.front() == u' ') == blanks)
            rest.remove_prefix(1);
    };
    skip(true);
    skip(false); // the tag
    skip(true);
    size_t end = rest.find(u' ');
    StringC name = unescapedName(rest.substr(0, end));
    name.to_upper();
    return name;
}

} // namespace

// --- statements ---

void JFStatement::appendSerialized(StringC& out) const
{
    if (!isData())
        return;
    appendHeader(out, type == jfGlobal ? u"^G" : u"^F", name);
    appendValueLines(out, value);
    out += u"^E\n";
}

StringC JFStatement::ToSerialized() const
{
    StringC out;
    appendSerialized(out);
    return out;
}

void JFStatement::FromSerialized(std::istream& stream, int isGlobal, StringC const& statementName,
                                 BytestringC& lineBuffer)
{
    name = statementName;
    type = isGlobal != 0 ? jfGlobal : jfField;
    bool first = true;
    StringC line;
    while (nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^F") || line.startsWith(u"^G"))
            continue;
        if (line.startsWith(u"^E"))
            return;
        if (!first)
            value += u'\n';
        // An escaped line: the writer put one caret more in front.
        if (line.startsWith(u"^^"))
            value.append(line.wc_str() + 1, line.length() - 1);
        else
            value += line;
        first = false;
    }
}

// --- statement lists ---

void JFStatementList::appendSerialized(StringC& out) const
{
    appendHeader(out, u"^L", name);
    for (int i = 0; i < Size(); ++i)
        statements[i].appendSerialized(out);
    if (positions.Size() > 0)
        positions.appendSerialized(out);
    out += u"^LE\n";
}

StringC JFStatementList::ToSerialized() const
{
    StringC out;
    appendSerialized(out);
    return out;
}

void JFStatementList::FromSerialized(std::istream& stream, StringC const& listName, BytestringC& lineBuffer)
{
    name = listName;
    StringC line;
    while (nextLine(stream, lineBuffer, line)) {
        if (startsWithAnyOf(line, kListEndTags))
            return;
        if (line.startsWith(u"^L"))
            continue;
        if (line.startsWith(u"^F") || line.startsWith(u"^G")) {
            auto statement = std::make_unique<JFStatement>();
            statement->FromSerialized(stream, line.startsWith(u"^G") ? 1 : 0, headerName(line), lineBuffer);
            AddAsPointer(std::move(statement));
        } else if (line.startsWith(u"^P")) {
            positions.FromSerialized(stream, headerName(line), lineBuffer);
        }
    }
}

// --- position lists ---

void PositionsType::appendSerialized(StringC& out) const
{
    appendHeader(out, u"^P", name);
    for (int i = 0; i < Size(); ++i)
        (*entries)[i].appendSerialized(out);
    out += u"^PE\n";
}

StringC PositionsType::ToSerialized() const
{
    StringC out;
    appendSerialized(out);
    return out;
}

void PositionsType::FromSerialized(std::istream& stream, StringC const& listName, BytestringC& lineBuffer)
{
    name = listName;
    StringC line;
    while (nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^PE"))
            return;
        if (line.startsWith(u"^P") || !line.startsWith(u"^L"))
            continue;
        StringC entryName = headerName(line);
        AddNew(entryName).FromSerialized(stream, entryName, lineBuffer);
    }
}

// --- groups ---

StringC GroupsType::ToSerialized() const
{
    StringC out;
    if (count() == 0)
        return out;
    out += u"^R\n";
    for (int i = 0; i < count(); ++i)
        (*this)[i].appendSerialized(out);
    out += u"^RE\n";
    return out;
}

void GroupsType::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line;
    while (nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^RE"))
            return;
        if (line.startsWith(u"^R") || !line.startsWith(u"^P"))
            continue;
        AddNew().FromSerialized(stream, headerName(line), lineBuffer);
    }
}
