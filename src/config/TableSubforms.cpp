// TABLE objects: their keyword table and how each value is stored. The body's lines are read
// upper-cased as a whole; the sub-form bodies they open are read by the sub-form reader, as written.
#include "config/TableSubforms.h"

#include <memory>
#include <string_view>

#include "config/ConfigFailures.h"
#include "config/KeywordTable.h"
#include "core/LineReaderC.h"

TableSubformsListType GlTableSubformsList;

namespace {

// One line of a TABLE body, upper-cased and cut into its first three words.
struct TableLine
{
    StringC keyword;
    StringC second;
    StringC third; // only taken after a second word
};

enum class Store {
    Subform, // a sub-form body follows
    Protect, // 0 or 1
    Count,   // a number of rows, never negative
};

using T = TableSubforms;

struct KeywordRow
{
    std::u16string_view keyword;
    Store store;
    FLDSUBFORM T::*subform = nullptr;
    int32_t T::*number = nullptr;
};

constexpr KeywordRow kKeywords[] = {
    {.keyword = u"HEADERSUBFORM", .store = Store::Subform, .subform = &T::headerSubform},
    {.keyword = u"TRAILERSUBFORM", .store = Store::Subform, .subform = &T::trailerSubform},
    {.keyword = u"PAGETOPSUBFORM", .store = Store::Subform, .subform = &T::pageTopSubform},
    {.keyword = u"PAGEBOTTOMSUBFORM", .store = Store::Subform, .subform = &T::pageBottomSubform},
    {.keyword = u"PROTECT", .store = Store::Protect, .number = &T::protect},
    {.keyword = u"PAGEBOTTOMJOINEDPOSITION", .store = Store::Count, .number = &T::pageBottomJoinedPositions},
    {.keyword = u"PAGETOPJOINEDPOSITION", .store = Store::Count, .number = &T::pageTopJoinedPositions},
};

TableLine cutLine(StringC line)
{
    line.to_upper();
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    TableLine cut;
    if (words.count() > 0)
        cut.keyword = words[0];
    if (words.count() > 1)
        cut.second = words[1];
    if (cut.second.is_used() && words.count() > 2)
        cut.third = words[2];
    return cut;
}

[[noreturn]] void unexpectedKeyword(TableLine const& line, LineReaderC& reader, StringC const& name)
{
    // The object's name is misspelt in the English text; log scanners match it as it stands.
    endConfigRun(kUnexpectedKeywordExitCode,
                 u"unexpected key word '%1%' in TableSuform object '%3%' at line %2%",
                 u"Unerwartetes Schluesselwort '%1%' im TableSuform-Objekt '%3%' auf Zeile %2%", line.keyword,
                 reader.getPosition(), name);
}

void readSubform(FLDSUBFORM& subform, TableLine const& line, LineReaderC& reader, StringC const& name)
{
    if (line.second == u"{") {
        subform.Read(reader);
        return;
    }
    if (line.third != u"{")
        unexpectedKeyword(line, reader, name);
    subform.Read(reader);
    // Set after the body, so the header line's name wins over a NAME inside it; stored TCI files
    // rely on this order.
    subform.SetSubformNo(line.second, reader.getPosition());
}

void readLine(TableSubforms& table, TableLine const& line, LineReaderC& reader)
{
    KeywordRow const* row = findKeywordRow(kKeywords, line.keyword);
    if (row == nullptr)
        unexpectedKeyword(line, reader, table.name);
    switch (row->store) {
    case Store::Subform:
        readSubform(table.*row->subform, line, reader, table.name);
        return;
    case Store::Protect: {
        // Negative numbers count as off, any number above 1 as on.
        table.*row->number = line.second.to_int() > 0 ? 1 : 0;
        return;
    }
    case Store::Count: {
        int const value = line.second.to_int();
        table.*row->number = value < 0 ? 0 : value;
        return;
    }
    }
}

} // namespace

void Read_TABLESUBFORMS(LineReaderC& reader, StringC const& name)
{
    // A repeated name is appended unfiled: look-ups find the first table of the name.
    TableSubforms& table =
        GlTableSubformsList[GlTableSubformsList.AddAsPointer(std::make_unique<TableSubforms>(name))];
    while (!reader.eof()) {
        StringC const& text = reader.read_line();
        if (text.is_null())
            continue;
        if (text[0] == u'}')
            return;
        readLine(table, cutLine(text), reader);
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of TableSubform object '%2%' at line %1%",
                 u"Unerwartetes Ende des TableSubform-Objektes '%2%' auf Zeile %1%", reader.getPosition(),
                 name);
}
