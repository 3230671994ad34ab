/*
 * Pins the text records in which fields, field lists, subforms, content areas and pages are
 * stored, and the number format used inside them. The usual path is to write an object with
 * ToSerialized, take the opening line off the text, let FromSerialized read up to the matching end
 * line and compare the result. Where text follows the record, the tests also check that the reader
 * leaves it in the stream for the next one. Hand-written, damaged and cut-off records fix what the
 * readers tolerate. The number tests compare the quick conversions with those of StringC, which
 * serve as the reference.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <sstream>
#include <stdexcept>
#include <streambuf>
#include <string>
#include <utility>

#include "RecordTesting.h"
#include "outdoc/BVDocPage.h"
#include "outdoc/BVField.h"
#include "outdoc/BVSubForm.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

// Reads one field record, its first line taken off first as the program's readers do.
BVField readField(std::istream& stream)
{
    std::string first;
    std::getline(stream, first);
    // The name and value start as "keep" so that a reader that returns without reading anything
    // can be told from one that stored empty texts.
    BVField field(text("keep"), text("keep"));
    field.FromSerialized(stream, text(first.c_str()));
    return field;
}

BVField readField(std::string const& record)
{
    std::stringstream stream(record);
    return readField(stream);
}

TEST(FieldRecord, ValuesRoundTripUnchanged)
{
    // Value lines that look like record structure are escaped and read back as they were.
    char const* const values[] = {"", "plain", "a\n\nb", "x\n^EUR 12", "^E", "^DF PDFProfile\n^F x\n^E\nend",
                                  "^^two", "line\n"};
    for (char const* value : values) {
        SCOPED_TRACE(value);
        BVField field(text("Name"), text(value));
        StringC out(u"junk");
        field.ToSerialized(out);
        BVField back = readField(utf8(out));
        EXPECT_EQ(back.Name, text("Name"));
        EXPECT_EQ(back.Value, text(value));
    }
    StringC out;
    // The line break after "b" belongs to the record, not to the value. The reader puts line
    // breaks only between value lines, which is why the empty middle line survives.
    BVField(text("N"), text("a\n\nb")).ToSerialized(out);
    EXPECT_EQ(utf8(out), "^DF N\na\n\nb\n^E\n");
}

TEST(FieldRecord, LinesOfAnyLengthReadBackWhole)
{
    // Long values (Base64 payloads, joined texts) must not be cut where a line reader has a limit.
    const std::string longLine = std::string(600000, 'v') + "\xC3\xA4";
    // The long line ends in a two-byte character, so it is not plain ASCII, and the second line
    // shows that reading goes on properly after it.
    BVField field(text("Long"), text((longLine + "\nsecond").c_str()));
    StringC out;
    field.ToSerialized(out);
    BVField back = readField(utf8(out));
    EXPECT_EQ(back.Value.length(), field.Value.length());
    EXPECT_EQ(back.Value, field.Value);
}

// A value ends at the first line that starts with ^E, not just at a line that equals it: "^EVI"
// closes the value "a" and leaves "b" and the real end line unread. This is why the writer must
// escape such lines. The last row shows that a final line without a line break is dropped,
// although the name has already been stored by then.
TEST(FieldRecord, HandWrittenRecordsReadAsBefore)
{
    struct Case
    {
        char const* record;
        char const* name;
        char const* value;
        char const* rest; // what the reader leaves in the stream
    };
    Case const cases[] = {
        {"^F A B\nv\n^E\nafter", "A", "v", "after"},            // the name is the second word only
        {"^F   spaced\nv\n^E\n", "spaced", "v", ""},           // runs of blanks are one separator
        {"^F X\na\n^EVI\nb\n^E\n", "X", "a", "b\n^E\n"},       // an unescaped ^E line ends the value
        {"^F X\na\n^DF inner\nb\n^E\n", "X", "a\nb", ""},      // ^DF and ^DG value lines are dropped
        {"^F\nv\n^E\n", "keep", "keep", "v\n^E\n"},            // no name: nothing read
        {"^F name%20with%25\nv\n^E\n", "name with%", "v", ""}, // escaped names
        {"^F X\nunfinished", "X", "", ""},                     // the stream ends inside the value
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.record);
        std::stringstream stream(c.record);
        BVField const field = readField(stream);
        EXPECT_EQ(field.Name, text(c.name));
        EXPECT_EQ(field.Value, text(c.value));
        EXPECT_EQ(restOf(stream), c.rest);
    }
}

TEST(FieldRecord, LineBytesBeyondPlainAscii)
{
    // Most lines are plain ASCII and take a short way; every other line reads as UTF-8 always did.
    struct Case
    {
        // A std::string, because one row contains a NUL byte and a plain character pointer would
        // end there.
        std::string record;
        char const* value; // UTF-8
        bool good;         // damaged bytes fail the stream
    };
    Case const cases[] = {
        {"^F X\nva\rl\r\n^E\r\n", "val", true},                             // carriage returns are dropped
        {std::string("^F X\nab\0cd\nz\n^E\n", 17), "ab\nz", true},          // a NUL byte ends its line
        {"^F X\n\xEF\xBB\xBFzz\n^E\n", "zz", true},                         // a byte-order mark is skipped
        {"^F X\n\xC3\xA4\xE2\x82\xAC\n^E\n", "\xC3\xA4\xE2\x82\xAC", true}, // UTF-8 text
        {"^F X\nok\n\xFF\n^E\n", "ok", false},                              // no UTF-8: the record ends
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.record);
        std::stringstream stream(c.record);
        BVField const field = readField(stream);
        EXPECT_EQ(field.Name, text("X"));
        EXPECT_EQ(field.Value, text(c.value));
        // good() is also false once the end of the stream has been hit, so the records end in a
        // line break; the reader then finishes on ^E without touching the end.
        EXPECT_EQ(stream.good(), c.good);
    }
}

// A stream buffer that fails with an error after its first bytes, as a failing read of a store
// file may.
class FailingBuffer : public std::streambuf
{
  public:
    // The get area points into bytes_, the buffer's own copy. Pointers into the parameter would
    // dangle after the constructor, and bytes_ must not change while a stream reads from it.
    explicit FailingBuffer(std::string bytes) : bytes_(std::move(bytes))
    {
        setg(bytes_.data(), bytes_.data(), bytes_.data() + bytes_.size());
    }

  protected:
    // Called only when the get area is used up, so the bytes given are delivered first and the
    // error comes in the middle of the last line.
    int_type underflow() override { throw std::runtime_error("read failed"); }

  private:
    std::string bytes_;
};

TEST(FieldRecord, AFailingStreamBufferEndsTheRecordAsTheStreamsOwnReadersDo)
{
    FailingBuffer failing("^F X\nfirst\nsec");
    std::istream stream(&failing);
    std::string first;
    std::getline(stream, first);
    BVField field(text("keep"), text("keep"));
    // By default a stream catches an exception from its buffer and sets badbit instead. The reader
    // has to behave the same way: "first" is kept, while the unfinished "sec" is lost.
    EXPECT_NO_THROW(field.FromSerialized(stream, text(first.c_str())));
    EXPECT_EQ(field.Value, text("first"));
    EXPECT_TRUE(stream.bad());

    FailingBuffer throwing("^F X\nfirst\nsec");
    std::istream asking(&throwing);
    // With badbit in the exception mask, the stream passes the buffer's exception on, and the
    // record reader must not swallow it. The header line is still read without trouble, since it
    // lies wholly in the buffer.
    asking.exceptions(std::ios::badbit);
    std::getline(asking, first);
    EXPECT_THROW(field.FromSerialized(asking, text(first.c_str())), std::runtime_error);
}

// A single empty list still writes its two lines, but an empty list of lists writes nothing at
// all. The empty list in the middle must be written, or the third one would read back as the
// second and page references by index would shift.
TEST(FieldListRecords, EmptyListsAndNesting)
{
    BVFieldList empty;
    EXPECT_EQ(utf8(empty.ToSerialized()), "^L\n^LE\n");
    BVFieldLists none;
    EXPECT_EQ(utf8(none.ToSerialized()), "");

    BVFieldLists lists;
    lists.AddNew().Add(BVField(text("A"), text("1")));
    lists.AddNew();
    lists.AddNew().Add(BVField(text("B"), text("x y\nz")));
    std::string const record = utf8(lists.ToSerialized());
    EXPECT_EQ(record, "^K\n^L\n^DF A\n1\n^E\n^LE\n^L\n^LE\n^L\n^DF B\nx y\nz\n^E\n^LE\n^KE\n");

    // Readers of lists start behind the opening line, which holds no data for them. Field and
    // subform readers are handed that line as well, because it carries the name and, for subforms,
    // the measures.
    auto stream = afterOpeningLine(record + "next\n");
    BVFieldLists back;
    back.FromSerialized(stream);
    ASSERT_EQ(back.count(), 3);
    EXPECT_EQ(back[0].count(), 1);
    EXPECT_EQ(back[1].count(), 0);
    EXPECT_EQ(back[2][0].Value, text("x y\nz"));
    // Only one field is in the list, but the reader leaves it with room for 20.
    EXPECT_EQ(back[0].capacity(), 20);
    EXPECT_EQ(restOf(stream), "next\n");
}

// Besides what the record carries, this sets the three table row flags, which it does not carry,
// and Data with a line break, which writing removes.
BVSubForm sampleSubForm()
{
    BVSubForm form;
    form.Name = text("Row");
    form.Height = 12.5;
    form.Width = 210;
    form.OffsetMode = 2;
    form.Offset = 3.25;
    form.Data = text("a\nb");
    form.TPC = text("tpc");
    form.TPOpt = true;
    form.FirstTableRow = form.TableRow = form.LastTableRow = true;
    form.Fields.Add(BVField(text("F1"), text("v1")));
    form.TPResults.Add(TP_ResourceResultC(4, text("c"), text("p")));
    return form;
}

TEST(SubFormRecord, HeaderDataAndRoundTrip)
{
    BVSubForm empty;
    empty.Height = 12.5;
    empty.Width = 210;
    // An empty name leaves two blanks in a row. The subform reader must take each blank as a
    // separator, unlike the field reader, which joins runs of them; otherwise 12.5 would become
    // the name.
    EXPECT_EQ(utf8(empty.ToSerialized()), "^S  12.5 210.0 0 0.0\n^SE\n");

    BVSubForm form = sampleSubForm();
    std::string const record = utf8(form.ToSerialized());
    EXPECT_EQ(record, "^S Row 12.5 210.0 2 3.25\n^F TPC\ntpc\n^E\n^F TPOpt\n1\n^E\n^DD ab\n^DF F1\nv1\n^E\n"
                      "^RF 4 Yw== cA==\n^SE\n");
    EXPECT_EQ(form.Data, text("ab")); // the member loses its line feeds too

    for (BVSubForm const* written : {&empty, &form}) {
        // ToSerialized is not const because it strips the line breaks from Data. The cast is
        // allowed since both forms are declared non-const, and writing form again changes nothing
        // more.
        std::stringstream stream(utf8(const_cast<BVSubForm*>(written)->ToSerialized()) + "after\n");
        std::string header;
        std::getline(stream, header);
        BVSubForm back;
        back.FromSerialized(stream, text(header.c_str()));
        EXPECT_EQ(back.Name, written->Name);
        EXPECT_EQ(back.Height, written->Height);
        EXPECT_EQ(back.Width, written->Width);
        EXPECT_EQ(back.OffsetMode, written->OffsetMode);
        EXPECT_EQ(back.Offset, written->Offset);
        EXPECT_EQ(back.Data, written->Data);
        EXPECT_EQ(back.TPC, written->TPC);
        EXPECT_EQ(back.TPOpt, written->TPOpt);
        EXPECT_EQ(back.Fields.count(), written->Fields.count());
        EXPECT_EQ(back.TPResults.count(), written->TPResults.count());
        // All three flags are true in the sample but have no place in the record, so they come
        // back with the value a new subform has.
        EXPECT_FALSE(back.FirstTableRow || back.TableRow || back.LastTableRow);
        EXPECT_EQ(restOf(stream), "after\n");
    }
}

TEST(SubFormRecord, NamesWithBlanksAndOddLines)
{
    BVSubForm form;
    // The percent sign has to be escaped along with the blank. Otherwise a name that really
    // contains "%20" would read back with a blank in it.
    form.Name = text("two words%");
    std::stringstream stream(utf8(form.ToSerialized()));
    std::string header;
    std::getline(stream, header);
    EXPECT_EQ(header, "^S two%20words%25 0.0 0.0 0 0.0");
    BVSubForm back;
    back.FromSerialized(stream, text(header.c_str()));
    EXPECT_EQ(back.Name, form.Name);

    // A TPOpt other than "1" is false; a short header reads nothing more.
    std::stringstream odd("^F TPOpt\ntrue\n^E\n^SE\n");
    BVSubForm opt;
    opt.FromSerialized(odd, text("^S n 1 2 3 4"));
    EXPECT_FALSE(opt.TPOpt);
    std::stringstream shortHeader("^F TPC\nx\n^E\n^SE\n");
    BVSubForm none;
    // The header needs four numbers after the name and has only two here. The reader gives up
    // before touching the stream, so even the TPC field stays there for the caller.
    none.FromSerialized(shortHeader, text("^S n 1 2"));
    EXPECT_FALSE(none.TPC.is_used());
    EXPECT_EQ(restOf(shortHeader), "^F TPC\nx\n^E\n^SE\n");
}

TEST(ContentAreaRecords, ListsRoundTrip)
{
    BVContentAreaList empty;
    EXPECT_EQ(utf8(empty.ToSerialized()), "^CAS\n^CASE\n");

    BVContentAreaList areas;
    BVContentArea& first = areas.AddNew();
    first.Name = text("Body");
    first.SubForms.Add(sampleSubForm());
    first.SubForms.AddNew();
    areas.AddNew(); // no name: no Name field
    std::string const record = utf8(areas.ToSerialized());
    EXPECT_NE(record.find("^CAL\n^F Name\nBody\n^E\n^SL\n^S Row"), std::string::npos);
    // The second area shows the least an area writes: no Name field, but still the lines around
    // its empty subform list.
    EXPECT_NE(record.find("^CALE\n^CAL\n^SL\n^SLE\n^CALE\n^CASE\n"), std::string::npos);

    auto stream = afterOpeningLine(record);
    BVContentAreaList back;
    back.FromSerialized(stream);
    ASSERT_EQ(back.count(), 2);
    EXPECT_EQ(back[0].Name, text("Body"));
    ASSERT_EQ(back[0].SubForms.count(), 2);
    EXPECT_EQ(back[0].SubForms[0].Fields[0].Value, text("v1"));
    EXPECT_EQ(back[0].SubForms.capacity(), 10);
    // Writing the list again covers the members not compared one by one above.
    EXPECT_EQ(utf8(back.ToSerialized()), record);
}

std::string pageRecord(BVDocPage& page)
{
    return utf8(page.ToSerialized());
}

BVDocPage readPage(std::string const& record)
{
    auto stream = afterOpeningLine(record);
    BVDocPage page;
    page.FromSerialized(stream);
    return page;
}

// The back page, duplex mode, front flag and other members that still have their starting values
// are left out of the record. On reading they come from the constructor, so changing a default
// there would also change what stored pages mean.
TEST(PageRecord, NewPage)
{
    BVDocPage page;
    std::string const record = pageRecord(page);
    EXPECT_EQ(record, "^PAG\n^F PageName\n1\n^E\n^L\n^LE\n^CAS\n^CASE\n"
                      "^MATER\n^F Format\nA4\n^E\n^F Grammage\n80.0\n^E\n^MATERE\n^PAGE\n");
    BVDocPage back = readPage(record);
    EXPECT_EQ(pageRecord(back), record);
    EXPECT_EQ(back.Duplex, -1);
    EXPECT_EQ(back.FrontPage, 1);
}

TEST(PageRecord, FieldConditions)
{
    struct Case
    {
        void (*change)(BVDocPage&);
        char const* present; // a text the record holds, or null
        char const* absent;  // a text the record does not hold, or null
    };
    // Being left out depends on a member's starting value, not on zero: Duplex 0 is written
    // because a new page has -1. DimW brings DimH along even when that is 0. A Gutter of 0.001 is
    // still too small to be written, while 0.0011 is.
    Case const cases[] = {
        {[](BVDocPage& p) { p.PageName = StringC(); }, nullptr, "PageName"},
        {[](BVDocPage& p) { p.Duplex = 0; }, "^F Duplex\n0\n^E\n", nullptr},
        {[](BVDocPage& p) { p.FrontPage = 0; }, "^F FrontPage\n0\n^E\n", nullptr},
        {[](BVDocPage& p) { p.DimW = 210; }, "^F DimW\n210.0\n^E\n^F DimH\n0.0\n^E\n", nullptr},
        {[](BVDocPage& p) { p.Gutter = 0.001f; }, nullptr, "Gutter"},
        {[](BVDocPage& p) { p.Gutter = 0.0011f; }, "^F Gutter\n0.0011\n^E\n", nullptr},
        {[](BVDocPage& p) { p.GDDP = {3, 0, 12}; }, "^F GDDP\n3,0,12\n^E\n", nullptr},
        {[](BVDocPage& p) { p.JoinBefore = true; }, "^F JoinBefore\n1\n^E\n", nullptr},
    };
    for (Case const& c : cases) {
        BVDocPage page;
        c.change(page);
        std::string const record = pageRecord(page);
        SCOPED_TRACE(record);
        if (c.present) {
            EXPECT_NE(record.find(c.present), std::string::npos);
        }
        if (c.absent) {
            EXPECT_EQ(record.find(c.absent), std::string::npos);
        }
    }
    BVDocPage unnamed;
    unnamed.PageName = StringC();
    // A page without a name does not keep that state. The field is missing from the record, so the
    // reader leaves the "1" of a new page.
    EXPECT_EQ(readPage(pageRecord(unnamed)).PageName, text("1"));
}

TEST(PageRecord, FullPageWithNestedContentPagesRoundTrips)
{
    BVDocPage page;
    page.MDFFileName = text("a.mdf");
    page.Design = text("Design 1");
    page.BackPage = text("back");
    page.WorkItemName = text("wi");
    page.IsFirstPage = 1;
    page.Duplex = 1;
    page.SheetNo = 4;
    page.RotateTo = 90;
    page.Label = text("iv");
    page.DimW = 210;
    page.DimH = 297;
    page.DoArchive = true;
    page.GDDP = {1, 2};
    page.TPResults.Add(TP_ResourceResultC(1, text("c"), text("p")));
    page.TPContents.Add(TP_LAContentC(2, 3, text("t")));
    // The second line of this value starts with ^E and would end the field early if it were not
    // escaped.
    page.Fields.Add(BVField(text("F"), text("x\n^EUR 12")));
    page.ContentAreas.AddNew().SubForms.Add(sampleSubForm());
    page.ArchivInfo.Add(InfoVar(u"KEY", text("v")));
    page.Material.MaterialID = text("SHEET1");
    page.Material.No = 2;
    BVDocPage& inner = page.ContentPages.AddNew();
    inner.Design = text("inner");
    // Content pages are pages themselves and use the same record. With three levels, an end line
    // taken for the wrong level would attach "second" to the wrong page or cut the outer one
    // short.
    inner.ContentPages.AddNew().Design = text("innermost");
    page.ContentPages.AddNew().Design = text("second");
    page.PageVars.AddVarAsFIELD(text("V"), text("1"));
    page.SequenceNo = 7;

    std::string const record = pageRecord(page);
    // The extra opening line stands for a following page. The reader has to stop at the end line
    // of the outermost page and not take it in.
    BVDocPage back = readPage(record + "^PAG\n");
    EXPECT_EQ(pageRecord(back), record);
    EXPECT_EQ(back.Fields[0].Value, text("x\n^EUR 12"));
    ASSERT_EQ(back.ContentPages.count(), 2);
    ASSERT_EQ(back.ContentPages[0].ContentPages.count(), 1);
    EXPECT_EQ(back.ContentPages[0].ContentPages[0].Design, text("innermost"));
    EXPECT_EQ(back.ContentPages[1].Design, text("second"));
    EXPECT_EQ(back.ArchivInfo.count(), 1);
    EXPECT_EQ(back.Material.No, 2);
    EXPECT_EQ(back.PageVars.Size(), 0); // not in the record
    EXPECT_EQ(back.SequenceNo, 0);
    EXPECT_EQ(back.GDDP, (std::vector<int32_t>{1, 2}));
}

TEST(PageRecord, ReaderStopsQuietlyAtTheEndOfTheStream)
{
    // The cuts fall at the start, inside a field, three levels down in a subform and inside a
    // nested page. Each level must give up at the end of the stream; a loop that waits only for
    // its end line would never finish.
    char const* const cuts[] = {"", "^F Design\nd", "^CAS\n^CAL\n^SL\n^S x 1 2 3 4\n^DF a\n", "^CPS\n^PAG\n"};
    for (char const* cut : cuts) {
        SCOPED_TRACE(cut);
        std::stringstream stream(cut);
        BVDocPage page;
        page.FromSerialized(stream);
        EXPECT_TRUE(stream.eof() || stream.fail());
    }
}

} // namespace

namespace {

TEST(RecordNumbers, WrittenAsStringCWritesThem)
{
    double const values[] = {0,     -0.0,   210,         12.5,     0.0011,   1e-7,     -3.25, 123456789.125,
                             1e300, 0.1f,   215.899994f, 0.000005, 0.0000049, 2.5e-6,   99.99999951};
    for (double value : values) {
        // The text starts with "x" to show that appendNumber adds to what is there instead of
        // replacing it.
        StringC out(u"x");
        postproc::appendNumber(out, value);
        EXPECT_EQ(out, StringC(u"x") + StringC(value)) << value;
    }
    // Whole millionths take a shorter way than other values; both write what StringC writes.
    std::mt19937_64 random(7);
    // Up to 2^53, each whole number has an exact double, so the conversion below loses nothing
    // before the division. The fixed seed repeats the same numbers on each run.
    std::uniform_int_distribution<std::int64_t> millionths(-(std::int64_t{1} << 53), std::int64_t{1} << 53);
    std::uniform_real_distribution<double> spread(-1e9, 1e9);
    for (int i = 0; i < 20000; ++i) {
        // The values take turns: whole millionths, eighths such as 100 / 8 = 12.5, which are exact
        // in binary, and arbitrary doubles that usually have more digits than six decimals can
        // hold.
        double const value = i % 3 == 0   ? static_cast<double>(millionths(random)) / 1e6
                             : i % 3 == 1 ? static_cast<double>(millionths(random) % 100000000) / 8
                                          : spread(random);
        StringC out;
        postproc::appendNumber(out, value);
        ASSERT_EQ(out, StringC(value)) << value;
    }
}

// Record numbers are read back straight when they are plain decimals: to the same bits as the
// general reader, and anything else is left to it.
TEST(RecordNumbers, PlainDecimalsReadAsStringCReadsThem)
{
    char const* const plain[] = {"12.5",
                                 "-3.0625",
                                 "0",
                                 "-0",
                                 "007",
                                 "12.",
                                 ".5",
                                 "0.1",
                                 "215.899994",
                                 "0.30000000000000004",
                                 "99999999999999999999999999999999999999999.5",
                                 "0.0000000000000000000000000000000000000000000000000000001"};
    for (char const* text : plain) {
        double value = -1;
        ASSERT_TRUE(postproc::readPlainNumber(StringC::fromUtf8String(text).view(), value)) << text;
        // -0 and 0 compare equal, so only the sign bit shows whether the minus of "-0" was kept.
        EXPECT_EQ(std::signbit(value), std::signbit(StringC::fromUtf8String(text).to_double())) << text;
        EXPECT_EQ(value, StringC::fromUtf8String(text).to_double()) << text;
    }
    // At least one digit is needed, and a sign other than a leading minus, an exponent, a blank or
    // a comma makes the quick reader refuse the text.
    char const* const other[] = {"",   "-",   ".",     "-.",   "1e5", "+1", " 1",
                                 "1 ", "1,5", "1.2.3", "0x10", "inf", "1-", "12%20"};
    for (char const* text : other) {
        double value = -1;
        EXPECT_FALSE(postproc::readPlainNumber(StringC::fromUtf8String(text).view(), value)) << text;
        // A refusal must leave the caller's value alone, here still -1.
        EXPECT_EQ(value, -1) << text;
    }
    // Length alone is enough for a refusal: these 65 characters are all digits.
    std::string const tooLong(65, '1');
    double value = -1;
    EXPECT_FALSE(postproc::readPlainNumber(StringC::fromUtf8String(tooLong).view(), value));

    // Every number as the writers write it reads back to what the general reader gives.
    std::mt19937_64 random(61);
    std::uniform_real_distribution<double> spread(-1e7, 1e7);
    for (int i = 0; i < 20000; ++i) {
        // Half of the numbers are scaled down by 2^30, which brings them below about 0.0094 and
        // tests texts with few or no significant digits before the decimals end.
        double const written = i % 2 == 0 ? spread(random) : std::ldexp(spread(random), -30);
        StringC text;
        postproc::appendNumber(text, written);
        double read = 0;
        ASSERT_TRUE(postproc::readPlainNumber(text.view(), read)) << text.toStdUtf8String();
        // The comparison is with the general reader's result and not with the number written,
        // because writing may already have rounded it.
        ASSERT_EQ(read, text.to_double()) << text.toStdUtf8String();
    }
}

} // namespace
