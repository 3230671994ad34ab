// The inserters fed by a data file: the work-item fields of each envelope (routing-region change
// flag, running number, address data, routing-region groups) and the file state they run on.
#include "postproc/DataFileEnvelopeMarks.h"

#include <string>
#include <vector>

#include "MarkBuilderTesting.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/PostageRecordFields.h"

namespace {

using namespace mark_testing;
using Values = std::vector<std::string>;

class DataFileMarksTest : public MarkBuilderTest
{
  protected:
    void TearDown() override
    {
        FileDescriptorList.reset();
        MarkBuilderTest::TearDown();
    }

    // "name=value" of the envelope's work-item fields, joined by "|".
    std::string workItemFields()
    {
        const JFStatementList& fields = envelope().WorkItemData;
        std::string out;
        for (int i = 0; i < fields.Size(); ++i)
            out += (out.empty() ? "" : "|") + fields[i].name.toStdUtf8String() + "=" +
                   fields[i].value.toStdUtf8String();
        return out;
    }
    std::string field(const char16_t* name)
    {
        const JFStatement* statement = envelope().WorkItemData.FindData(StringC(name), 0);
        return statement == nullptr ? "-" : statement->value.toStdUtf8String();
    }
    // One single-sheet letter after the other in the fixture's file, each with its postcode;
    // the change flag of each.
    Values changeFlags(const char16_t* keyword, std::initializer_list<const char16_t*> postcodes)
    {
        Values flags;
        for (const char16_t* postcode : postcodes) {
            newLetter();
            pages("F");
            document_->DPDVInfo.PLZ = StringC(postcode);
            mark(keyword);
            flags.push_back(field(u"lrw"));
            fileWritten();
        }
        return flags;
    }
    void consolidated(const char16_t* region, int number, int size)
    {
        postage_fields::RoutingRegion(document_->DPDVInfo) = StringC(region);
        postage_fields::RoutingGroupNumber(document_->DPDVInfo) = number;
        postage_fields::RoutingGroupSize(document_->DPDVInfo) = size;
    }
};

TEST_F(DataFileMarksTest, EachKeywordHandsItsFieldsForItsChannel)
{
    struct Case
    {
        const char16_t* keyword;
        int channel;
        const char* fields;
    };
    const Case cases[] = {
        {u"VELDRAWQS", 1, "lrw=0|lfnr=0000001"},
        {u"VELDRAWQS", 0, "lrw=0|lfnr=0000001"},
        {u"VELDRAWQS", 2, "lfnr=0000001"},
        {u"VELDRAWQS", 3, ""},
        {u"ORVANTTIVORMERIDO", 1, "lrw=0|lfnr=0000001|PLZ=53113|LKZ=DE"},
        {u"ORVANTTIVORMERIDO", 2, "lfnr=0000001|PLZ=53113|LKZ=DE"},
        {u"RICOHMERIDO", 1, "lrw=0|lfnr=0000001|PLZ=53113|LKZ=DE|LR_NO=2|LR_NA=3"},
        {u"RICOHMERIDO", 2, "lfnr=0000001|PLZ=53113|LKZ=DE|LR_NO=2|LR_NA=3"},
        {u"RICOHMERIDO", -1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(StringC(c.keyword).toStdUtf8String() + " channel " + std::to_string(c.channel));
        file_ = FileDescriptor();
        newLetter();
        pages("FBF");
        envelope().Channel = c.channel;
        document_->DPDVInfo.PLZ = StringC(u"53113");
        document_->DPDVInfo.LKZ = StringC(u"DE");
        consolidated(u"53", 2, 3);
        info().OMRDesign1 = StringC(u"OMR1");
        info().OMRDesign2 = StringC(u"OMR2");
        mark(c.keyword);
        EXPECT_EQ(workItemFields(), c.fields);
        // No printed marks; the design goes on every front page of channels 1 and 2.
        EXPECT_EQ(page(0).Fields.count(), 0);
        const std::string design = c.channel == 1 ? "OMR1" : c.channel == 2 ? "OMR2" : "";
        EXPECT_EQ(page(0).Design.toStdUtf8String(), design);
        EXPECT_EQ(page(1).Design.toStdUtf8String(), "");
        EXPECT_EQ(page(2).Design.toStdUtf8String(), design);
    }

    // Without postcode and country code those fields are left out; without a routing region or a
    // group size, so are the group fields.
    file_ = FileDescriptor();
    newLetter();
    pages("F");
    consolidated(u"", 1, 1);
    mark(u"RICOHMERIDO");
    EXPECT_EQ(workItemFields(), "lrw=0|lfnr=0000001");
    newLetter();
    pages("F");
    consolidated(u"53", 1, 0);
    mark(u"RICOHMERIDO");
    EXPECT_EQ(workItemFields(), "lrw=0|lfnr=0000001");
}

TEST_F(DataFileMarksTest, TheFirstLetterOfAFileDecidesHowTheChangeFlagIsSet)
{
    // Letters from the container production: set at every container's first letter.
    for (bool first : {true, false, true}) {
        newLetter();
        pages("F");
        postage_fields::FirstInContainer(document_->DPDVInfo) = first;
        mark(u"VELDRAWQS");
        EXPECT_EQ(field(u"lrw"), first ? "1" : "0");
        fileWritten();
    }
    EXPECT_EQ(file_.EnvelopeSortState, 1);

    // Letters of no consolidator: never, whatever their postcodes.
    file_ = FileDescriptor();
    EXPECT_EQ(changeFlags(u"ORVANTTIVORMERIDO", {u"12345", u"20095", u"30159"}), (Values{"0", "0", "0"}));
    EXPECT_EQ(file_.EnvelopeSortState, -1);

    // Consolidated letters: at every change of routing region, the file's first letter included.
    for (const bool external : {true, false}) {
        SCOPED_TRACE(external);
        file_ = FileDescriptor();
        Values flags;
        for (const char16_t* postcode : {u"12345", u"12999", u"13000"}) {
            newLetter();
            pages("F");
            document_->DPDVInfo.PLZ = StringC(postcode);
            (external ? postage_fields::ExternalConsolidator(document_->DPDVInfo)
                      : postage_fields::SoftwareConsolidator(document_->DPDVInfo)) = 1;
            mark(u"RICOHMERIDO");
            flags.push_back(field(u"lrw"));
            fileWritten();
        }
        EXPECT_EQ(flags, (Values{"1", "0", "1"}));
        EXPECT_EQ(file_.EnvelopeSortState, 0);
        EXPECT_EQ(file_.EnvelopeSortCounter, 13);
    }
}

TEST_F(DataFileMarksTest, PostcodeRuleComparesTheRoutingRegionWithTheLastLetters)
{
    file_.NoPages = 1;
    file_.EnvelopeSortState = 0;
    file_.EnvelopeSortCounter = 0;
    EXPECT_EQ(changeFlags(u"VELDRAWQS", {u"12345", u"12999", u"13000"}), (Values{"1", "0", "1"}));
    // Characters 3 to 6 are left out: "1234567" is region 127, a short postcode counts whole.
    EXPECT_EQ(changeFlags(u"VELDRAWQS", {u"1234567", u"1299997", u"1", u"1"}), (Values{"1", "0", "1", "0"}));
    // Any state but 0 and 1 never sets it.
    file_.EnvelopeSortState = 8;
    EXPECT_EQ(changeFlags(u"VELDRAWQS", {u"20095", u"30159"}), (Values{"0", "0"}));
}

TEST_F(DataFileMarksTest, ALaterFileOfASeriesGoesOnWhereTheFirstFileStands)
{
    FileDescriptor& first = FileDescriptorList.AddNew();
    first.EnvelopeSortState = 0;
    first.EnvelopeSortCounter = 12;
    FileDescriptor& later = FileDescriptorList.AddNew();
    later.FileSerialNo = 2;
    later.SeriesIndex = 0;
    later.DocsBeforeInSeries = 100;
    later.NoDocs = 4;
    newLetter();
    pages("F");
    envelope().OutputFile = &later;
    document_->DPDVInfo.PLZ = StringC(u"12000");
    mark(u"VELDRAWQS");
    EXPECT_EQ(workItemFields(), "lrw=0|lfnr=0000105");
    EXPECT_EQ(later.EnvelopeSortState, 0);
    EXPECT_EQ(later.EnvelopeSortCounter, 12);
}

TEST_F(DataFileMarksTest, HeaderAndTrailerTakeTheLowestAndHighestRunningNumbers)
{
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"Header", "0000000"}, {u"Trailer", "9999999"}, {u"header", "0000043"}};
    for (const auto& [name, number] : cases) {
        file_.NoDocs = 42;
        newLetter();
        pages("F");
        document_->DocRef = StringC(name);
        mark(u"VELDRAWQS");
        EXPECT_EQ(field(u"lfnr"), number) << number;
    }
    // Numbers beyond seven digits are not cut.
    file_.NoDocs = 12345678;
    newLetter();
    pages("F");
    mark(u"VELDRAWQS");
    EXPECT_EQ(field(u"lfnr"), "12345679");
}

TEST_F(DataFileMarksTest, GroupEndsOpenOrJoinABundleOfTheBundleSize)
{
    // Groups of 3, 4 and 5 letters, then one of 12, bundle size 10.
    std::vector<std::string> groupEnds;
    std::vector<int> running;
    for (int size : {3, 4, 5, 12}) {
        for (int number = 1; number <= size; ++number) {
            newLetter();
            pages("F");
            info().Feature1 = 10;
            consolidated(u"53", number, size);
            mark(u"RICOHMERIDO");
            const std::string bundle = field(u"VGR1") == "1" ? "VGR1" : field(u"VGR2") == "1" ? "VGR2" : "";
            if (number < size)
                EXPECT_EQ(bundle, "") << "only the group's last letter";
            else
                groupEnds.push_back(bundle);
            fileWritten();
        }
        running.push_back(file_.EnvelopeSortCounter2);
    }
    EXPECT_EQ(groupEnds, (std::vector<std::string>{"", "VGR2", "VGR1", "VGR1"}));
    EXPECT_EQ(running, (std::vector<int>{3, 7, 5, 11}));

    // A first group end of a file at least as large as the bundle starts it full.
    file_ = FileDescriptor();
    newLetter();
    pages("F");
    info().Feature1 = 2;
    consolidated(u"53", 2, 2);
    mark(u"RICOHMERIDO");
    EXPECT_EQ(file_.EnvelopeSortCounter2, 3);
    EXPECT_EQ(field(u"VGR1"), "-");

    // Only RICOHMERIDO restarts the bundle in a new file; a running size of 0 opens a new bundle.
    file_ = FileDescriptor();
    newLetter();
    pages("F");
    mark(u"VELDRAWQS");
    EXPECT_EQ(file_.EnvelopeSortCounter2, 0);
    fileWritten();
    newLetter();
    pages("F");
    info().Feature1 = 10;
    consolidated(u"53", 1, 1);
    mark(u"RICOHMERIDO");
    EXPECT_EQ(field(u"VGR1"), "1");
    EXPECT_EQ(file_.EnvelopeSortCounter2, 1);
}

} // namespace
