// Caret-tag records: the exact lines written, reading them back, the escapes that keep every value
// and name intact, and the readers' stops at end tags and at the end of the stream.
#include <sstream>
#include <vector>

#include "StatementTesting.h"
#include "core/BytestringC.h"
#include "statements/GroupsType.h"

namespace {

using namespace statement_test;

// Writes statement lists and groups as caret-tag text, compares it line by line, and reads it back
// through a byte stream. linesOf() cuts a record into its lines, streamOf() turns it into the
// UTF-8 bytes a reader takes, and readList() plays the caller, who reads the header before handing
// the stream on. An empty record gives no lines, and text behind the last line feed would be lost
// here, which is why the first check insists on a final one.
std::vector<std::u16string> linesOf(StringC const& record)
{
    std::vector<std::u16string> lines;
    std::u16string text(record.view());
    EXPECT_TRUE(text.empty() || text.back() == u'\n') << "every line ends with a line feed";
    size_t start = 0;
    for (size_t end; (end = text.find(u'\n', start)) != std::u16string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// The length is passed explicitly, so the stream holds all the bytes, whatever they are.
std::istringstream streamOf(StringC const& text)
{
    BytestringC bytes = text.to_UTF8();
    return std::istringstream(std::string(bytes.c_str(), static_cast<size_t>(bytes.length())));
}

// Reads a whole statement-list record (the caller's part: the header line, then the body).
JFStatementList readList(StringC const& record)
{
    std::istringstream stream = streamOf(record);
    BytestringC buffer;
    buffer.read_line(stream);
    StringC header;
    header.from_UTF8(buffer);
    EXPECT_TRUE(header.startsWith(u"^L"));
    JFStatementList list;
    // The name starts behind the three characters of "^L ". A header no longer than that has no
    // name, and the list gets an empty one.
    list.FromSerialized(stream, header.length() > 3 ? StringC(header.wc_str() + 3).to_upper() : StringC(),
                        buffer);
    return list;
}

// A small list with one of each kind that is written: a field, a global and a position entry,
// whose value spans two lines.
JFStatementList invoice()
{
    JFStatementList list;
    list.name = StringC(u"INVOICE");
    addField(list, u"NO", u"4711");
    addGlobal(list, u"CUR", u"EUR");
    addField(addEntry(list, u"POS"), u"ART", u"A1\nA2");
    return list;
}

TEST(StatementRecordsTest, TheInvoiceRecordIsWrittenLineByLine)
{
    // The bare "^P " comes from a position list without a name. Tags nest: the entry POS closes
    // with "^LE" inside "^PE", and the last "^LE" belongs to INVOICE.
    std::vector<std::u16string> const expected = {
        u"^L INVOICE", u"^F NO",  u"4711", u"^E", u"^G CUR", u"EUR", u"^E",  u"^P ",
        u"^L POS",     u"^F ART", u"A1",   u"A2", u"^E",     u"^LE", u"^PE", u"^LE",
    };
    EXPECT_EQ(linesOf(invoice().ToSerialized()), expected);
}

TEST(StatementRecordsTest, TheInvoiceRecordReadsBackEqual)
{
    JFStatementList original = invoice();
    JFStatementList read = readList(original.ToSerialized());
    EXPECT_EQ(units(read.ToSerialized()), units(original.ToSerialized()));
    ASSERT_EQ(read.Size(), 2);
    EXPECT_EQ(read[1].type, jfGlobal);
    // The record has no place for the active flag, so a statement comes back as active.
    EXPECT_EQ(read[1].active, 1);
    EXPECT_EQ(units(read.FindField(StringC(u"POS.ART"))), u"A1\nA2");
}

// Values that would end the value early or be dropped if written as they are, and plain values.
TEST(StatementRecordsTest, EveryValueReadsBackAsWritten)
{
    // A value line that begins with a caret is written with one more, and reading takes one away:
    // "^EUR 12" is stored as "^^EUR 12" and "^^z" as "^^^z". Carets further inside the line are
    // left alone, because tags are recognised only at the start of a line.
    struct Row
    {
        char16_t const* value;
        std::vector<std::u16string> valueLines;
        char const* why;
    } const rows[] = {
        {u"", {u""}, "an empty value is one empty line"},
        {u"a\nb", {u"a", u"b"}, "one line per line feed"},
        {u"x^y", {u"x^y"}, "a caret inside a line stays"},
        {u" ^lead", {u" ^lead"}, "a caret after a blank stays"},
        {u"^EUR 12", {u"^^EUR 12"}, "would end the value"},
        {u"^F x", {u"^^F x"}, "would be dropped"},
        {u"^G y", {u"^^G y"}, "would be dropped"},
        {u"line\n^E\nmore", {u"line", u"^^E", u"more"}, "an end tag inside a value"},
        {u"^^z", {u"^^^z"}, "an escape-like line is escaped too"},
        {u"^", {u"^^"}, "a caret alone"},
        {u"\n\n", {u"", u"", u""}, "empty lines"},
    };
    for (Row const& row : rows) {
        SCOPED_TRACE(row.why);
        JFStatementList list;
        addField(list, u"V", row.value);
        // The list has no name, so its header is "^L " with nothing behind the blank.
        std::vector<std::u16string> expected = {u"^L ", u"^F V"};
        expected.insert(expected.end(), row.valueLines.begin(), row.valueLines.end());
        expected.insert(expected.end(), {u"^E", u"^LE"});
        EXPECT_EQ(linesOf(list.ToSerialized()), expected);

        // The second half checks the reader against the same row, so writer and reader cannot
        // drift apart unnoticed.
        JFStatementList read = readList(list.ToSerialized());
        ASSERT_EQ(read.Size(), 1);
        EXPECT_EQ(units(read[0].value), row.value);
    }
}

TEST(StatementRecordsTest, NamesReadBackUpperCasedAndWhole)
{
    struct Row
    {
        char16_t const* name;
        // A header ends its name at a blank, so blanks are written as %20. The percent sign itself
        // becomes %25; otherwise a name that really contains "%20" would come back with a blank.
        char16_t const* header;
        char16_t const* readBack;
    } const rows[] = {
        {u"total", u"^F total", u"TOTAL"}, // written as it is, read upper-cased
        {u"A B", u"^F A%20B", u"A B"},     // a blank would cut the name
        {u"50%", u"^F 50%25", u"50%"},     // the escape character itself
        {u" X", u"^F %20X", u" X"},        {u"", u"^F ", u""},
    };
    for (auto const& row : rows) {
        SCOPED_TRACE(narrow(StringC(row.name)));
        JFStatementList list;
        addField(list, row.name, u"v");
        // Index 1 is the field's header, behind the list's own "^L " line.
        EXPECT_EQ(linesOf(list.ToSerialized())[1], row.header);
        JFStatementList read = readList(list.ToSerialized());
        ASSERT_EQ(read.Size(), 1);
        EXPECT_EQ(units(read[0].name), row.readBack);
    }
}

TEST(StatementRecordsTest, OnlyFieldsAndGlobalsAndNonEmptyPositionListsAreWritten)
{
    JFStatementList list;
    // Three things to tell apart: a job value, which is left out; an inactive global, which is
    // written like an active one; and a position list that has a name but no entries, which is
    // left out.
    list.AddAsPointer(std::make_unique<JFStatement>(StringC(u"J"), StringC(u"x"), jfJob));
    addGlobal(list, u"OFF", u"kept")->active = 0;
    list.positions.name = StringC(u"UNUSED");
    std::vector<std::u16string> const expected = {u"^L ", u"^G OFF", u"kept", u"^E", u"^LE"};
    EXPECT_EQ(linesOf(list.ToSerialized()), expected);
    EXPECT_EQ(units(list[0].ToSerialized()), u"");
}

TEST(StatementRecordsTest, GroupsRecordRoundTrip)
{
    GroupsType groups;
    EXPECT_EQ(units(groups.ToSerialized()), u"") << "no groups, no record";
    groups.AddNew().name = StringC(u"EMPTY");
    PositionsType& items = groups.AddNew();
    items.name = StringC(u"ITEMS");
    addField(items.AddNew(StringC(u"ITEM")), u"N", u"1");
    // Unlike the empty position list of a statement list, an empty group is written, so the number
    // of groups survives.
    std::vector<std::u16string> const expected = {
        u"^R", u"^P EMPTY", u"^PE", u"^P ITEMS", u"^L ITEM", u"^F N", u"1", u"^E", u"^LE", u"^PE", u"^RE"};
    EXPECT_EQ(linesOf(groups.ToSerialized()), expected);

    // The extra line shows whether the reader takes more from the stream than its own record.
    std::istringstream stream = streamOf(groups.ToSerialized() + StringC(u"AFTER\n"));
    BytestringC buffer;
    buffer.read_line(stream); // "^R", read by the caller
    GroupsType read;
    read.FromSerialized(stream, buffer);
    ASSERT_EQ(read.count(), 2);
    EXPECT_EQ(units(read[1][0].FindField(StringC(u"N"))), u"1");
    EXPECT_EQ(units(read.ToSerialized()), units(groups.ToSerialized()));
    buffer.read_line(stream);
    EXPECT_EQ(std::string(buffer.c_str()), "AFTER") << "the reader stops right after \"^RE\"";
}

TEST(StatementRecordsTest, ABareBlockEndsAtItsEndTag)
{
    // No "^L" header here: the caller supplies the name HEAD. "^HDAE" ends the block just as "^LE"
    // ends a list, and field C behind it must stay in the stream.
    StringC block(u"^F A\n1\n^E\n^G B\n2\n^E\n^HDAE\n^F C\n3\n^E\n");
    std::istringstream stream = streamOf(block);
    BytestringC buffer;
    JFStatementList list;
    list.FromSerialized(stream, StringC(u"HEAD"), buffer);
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(units(list.name), u"HEAD");
    EXPECT_EQ(list[1].type, jfGlobal);
    buffer.read_line(stream);
    EXPECT_EQ(std::string(buffer.c_str()), "^F C");
}

TEST(StatementRecordsTest, AnUnfinishedRecordKeepsWhatWasReadButNotACutOffLastLine)
{
    // Field B has no "^E". Its complete line is kept, while "cut off" has no line feed and is
    // dropped, since part of it may be missing.
    JFStatementList list = readList(StringC(u"^L DOC\n^F A\n1\n^E\n^F B\nfull line\ncut off"));
    ASSERT_EQ(list.Size(), 2);
    EXPECT_EQ(units(list[1].value), u"full line");
}

TEST(StatementRecordsTest, HeadersTakeTheSecondWordUpperCased)
{
    // The bare "^L" leaves the list without a name; in the field header the extra blanks and the
    // third word are ignored.
    JFStatementList list = readList(StringC(u"^L\n^F   name   ignored\nv\n^E\n^LE\n"));
    ASSERT_EQ(list.Size(), 1);
    EXPECT_EQ(units(list[0].name), u"NAME");
    EXPECT_EQ(units(list.name), u"") << "the caller's name for the list";
}

// Bytes that are no UTF-8 are damage: the record ends there, and the failed stream tells the
// reader of the whole record.
TEST(StatementRecordsTest, MalformedUtf8EndsTheRecordAndFailsTheStream)
{
    // C0 80 is an overlong form, which UTF-8 forbids. Field A has begun by then and stays with an
    // empty value, and B is not read although its lines are intact.
    std::istringstream stream(std::string("^F A\n\xC0\x80\n^E\n^F B\nb\n^E\n"));
    BytestringC buffer;
    JFStatementList list;
    list.FromSerialized(stream, StringC(), buffer);
    ASSERT_EQ(list.Size(), 1) << "the field the damage cut, none after it";
    EXPECT_EQ(units(list[0].value), u"");
    EXPECT_TRUE(stream.fail());
}

} // namespace
