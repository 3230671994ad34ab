// The counter fields of header, trailer and indicant documents: files inside and outside a
// series, material numbering and the counters taken before header and trailer pages.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "OutfilesTesting.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVField.h"
#include "outdoc/PaperTypeList.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileSeriesCounter.h"

namespace {

// "NAME=value" per field, in list order.
std::string linesOf(const BVFieldList& fields)
{
    std::string lines;
    for (int i = 0; i < fields.count(); ++i)
        lines += utf8(fields[i].Name) + "=" + utf8(fields[i].Value) + "\n";
    return lines;
}

// An absent field reads as "<missing>", so an expectation can tell it from a field whose value is
// empty. Of two fields with the same name the first one counts.
std::string valueOf(const BVFieldList& fields, const std::string& name)
{
    for (int i = 0; i < fields.count(); ++i) {
        if (utf8(fields[i].Name) == name)
            return utf8(fields[i].Value);
    }
    return "<missing>";
}

std::string counterFieldsOf(const FileDescriptor& file, const ListT<FileSeriesCounter>& counters,
                            int seriesIndex)
{
    BVFieldList fields;
    file.BuildHeaderOrTrailerCounter(counters, seriesIndex, fields);
    return linesOf(fields);
}

// The ten rows of the file's own counters, all zero, that open the list. The series test also uses
// the length of this text as an offset, so a change to the first rows of
// BuildHeaderOrTrailerCounter has to be followed here.
constexpr const char* kNoOwnCounters =
    "NO_FILLPAGES=0\nNO_PAGES=0\nNO_SHEETS=0\nNO_PAGES_FILL=0\nNO_SHEETS_FILL=0\n"
    "NO_FILLPAGES_ONLYDOCS=0\nNO_PAGES_ONLYDOCS=0\nNO_SHEETS_ONLYDOCS=0\n"
    "NO_PAGES_FILL_ONLYDOCS=0\nNO_SHEETS_FILL_ONLYDOCS=0\n";

} // namespace

TEST(HeaderTrailerCounterTest, AFileOutsideASeriesCountsItselfAndItsPartner)
{
    const ListT<FileSeriesCounter> none;
    // Nothing is set: the start values are one more than the zero counts before the file, and the
    // file still counts itself as one channel 1 file.
    FileDescriptor alone;
    EXPECT_EQ(counterFieldsOf(alone, none, -1),
              std::string(kNoOwnCounters) +
                  "FILESERIALNO=1\nSTARTPAGEINSERIES=1\nSTARTSHEETINSERIES=1\nSTARTDOCINSERIES=1\n"
                  "NO_CHANNEL1FILESINSERIES=1\nNO_CHANNEL2FILESINSERIES=0\nNO_FILESINSERIES=1\n"
                  "NO_CHANNEL1PAGESINSERIES=0\nNO_CHANNEL1PAGESINSERIES_FILL=0\n"
                  "NO_CHANNEL2PAGESINSERIES=0\nNO_CHANNEL2PAGESINSERIES_FILL=0\n"
                  "NO_PAGESINSERIES=0\nNO_PAGESINSERIES_FILL=0\n"
                  "NO_CHANNEL1SHEETSINSERIES=0\nNO_CHANNEL1SHEETSINSERIES_FILL=0\n"
                  "NO_CHANNEL2SHEETSINSERIES=0\nNO_CHANNEL2SHEETSINSERIES_FILL=0\n"
                  "NO_SHEETSINSERIES=0\nNO_SHEETSINSERIES_FILL=0\nNO_DOCSINSERIES=0\n")
        << "no fill start rows, no materials and no paper types outside a series";

    // Channel2File only points to the partner, which the test keeps alive. The expected sums are
    // pages 10 + 12 = 22, filled pages 11 + 13 = 24, sheets 5 + 6 = 11 and files 1 + 1 = 2.
    FileDescriptor partner;
    partner.NoPages = 12;
    partner.NoPagesFill = 13;
    partner.NoSheets = 6;
    FileDescriptor file;
    file.NoPages = 10;
    file.NoPagesFill = 11;
    file.NoSheets = 5;
    file.NoDocs = 4;
    file.Channel2File = &partner;
    BVFieldList fields;
    file.BuildHeaderOrTrailerCounter(none, -1, fields);
    EXPECT_EQ(valueOf(fields, "NO_PAGESINSERIES"), "22");
    EXPECT_EQ(valueOf(fields, "NO_PAGESINSERIES_FILL"), "24");
    EXPECT_EQ(valueOf(fields, "NO_SHEETSINSERIES"), "11");
    EXPECT_EQ(valueOf(fields, "NO_CHANNEL2FILESINSERIES"), "1");
    EXPECT_EQ(valueOf(fields, "NO_FILESINSERIES"), "2");
    EXPECT_EQ(valueOf(fields, "NO_DOCSINSERIES"), "4");
}

TEST(HeaderTrailerCounterTest, AFileOfASeriesTakesItsPlaceAndTheSeriesTotals)
{
    ListT<FileSeriesCounter> counters;
    counters.AddNew(); // another series before this one
    // Only some totals are set, and the channel sums are built from them: pages 105 + 7 = 112,
    // filled sheets 60 + 4 = 64, files 3 + 1 = 4. The pairs left alone come out as 0, so filled
    // and unfilled totals are not derived from each other.
    FileSeriesCounter& series = counters.AddNew();
    series.NoChannel1PagesInSeries = 105;
    series.NoChannel2PagesInSeries = 7;
    series.NoChannel1SheetsInSeriesFill = 60;
    series.NoChannel2SheetsInSeriesFill = 4;
    series.NoDocsInSeries = 9;
    series.NoChannel1FilesInSeries = 3;
    series.NoChannel2FilesInSeries = 1;
    series.LetterMaterials.insertions.AddNew().MaterialID = u"INS7";

    FileDescriptor third;
    // The start rows are the counts before this file plus one: page 75 + 1 = 76, sheet 38 + 1 =
    // 39, filled page 77, filled sheet 40, document 7. Unlike a file outside a series, this one
    // also gets the two _FILL start rows.
    third.FileSerialNo = 3;
    third.PagesBeforeInSeries = 40 + 35;
    third.SheetsBeforeInSeries = 38;
    third.PagesFillBeforeInSeries = 76;
    third.SheetsFillBeforeInSeries = 39;
    third.DocsBeforeInSeries = 6;
    const std::string lines = counterFieldsOf(third, counters, 1);
    // Skips the own counter rows by length, without comparing them. They have the length of
    // kNoOwnCounters because the file's own counters are left at zero.
    EXPECT_EQ(
        lines.substr(std::string(kNoOwnCounters).size()),
        "FILESERIALNO=3\nSTARTPAGEINSERIES=76\nSTARTSHEETINSERIES=39\n"
        "STARTPAGEINSERIES_FILL=77\nSTARTSHEETINSERIES_FILL=40\nSTARTDOCINSERIES=7\n"
        "NO_CHANNEL1FILESINSERIES=3\nNO_CHANNEL2FILESINSERIES=1\nNO_FILESINSERIES=4\n"
        "NO_CHANNEL1PAGESINSERIES=105\nNO_CHANNEL2PAGESINSERIES=7\nNO_PAGESINSERIES=112\n"
        "NO_CHANNEL1PAGESINSERIES_FILL=0\nNO_CHANNEL2PAGESINSERIES_FILL=0\nNO_PAGESINSERIES_FILL=0\n"
        "NO_CHANNEL1SHEETSINSERIES=0\nNO_CHANNEL2SHEETSINSERIES=0\nNO_SHEETSINSERIES=0\n"
        "NO_CHANNEL1SHEETSINSERIES_FILL=60\nNO_CHANNEL2SHEETSINSERIES_FILL=4\nNO_SHEETSINSERIES_FILL=64\n"
        "NO_DOCSINSERIES=9\n"
        "INSERTION1_ID_INSERIES=INS7\nINSERTION1_NO_INSERIES=1\n")
        << "the series' materials, not the file's own, carry the _INSERIES suffix";
}

TEST(HeaderTrailerCounterTest, MaterialsKeepTheirNumbersAndPaperTypesFollow)
{
    FileDescriptor file;
    file.NoPages = 7; // five document pages and a two-page trailer
    file.NoPagesOnlyDocs = 5;
    file.NoFillPagesOnlyDocs = 1;
    file.EnvelopeMaterials = makeOpaque(std::make_unique<MaterialsC>());
    MaterialC& envelope = file.EnvelopeMaterials->AddNew();
    envelope.MaterialID = u"C4";
    envelope.Description = u"window";
    envelope.Tray = u"E1";
    file.LetterMaterials = makeOpaque(std::make_unique<MaterialTypsC>());
    // The first sheet lacks an id but still takes number 1, so the A4W sheet becomes MATERIAL2.
    // Numbers follow the position in the list, and a missing text drops its own row only.
    file.LetterMaterials->sheets.AddNew().No = 2; // no id, description or tray
    MaterialC& second = file.LetterMaterials->sheets.AddNew();
    second.MaterialID = u"A4W";
    second.Tray = u"2";
    second.No = 3;
    file.PaperTypes = makeOpaque(std::make_unique<PaperTypeList>());
    PaperType& paper = file.PaperTypes->AddNew();
    paper.Paper = u"plain";
    paper.Intray = u"1";
    paper.Count = 5;

    BVFieldList fields;
    file.BuildHeaderOrTrailerCounter(ListT<FileSeriesCounter>(), -1, fields);
    EXPECT_EQ(valueOf(fields, "NO_PAGES"), "7");
    EXPECT_EQ(valueOf(fields, "NO_PAGES_ONLYDOCS"), "5");
    EXPECT_EQ(valueOf(fields, "NO_FILLPAGES_ONLYDOCS"), "1");
    const std::string lines = linesOf(fields);
    const std::string fileMaterials =
        "ENVELOPE1_ID=C4\nENVELOPE1_DESCRIPTION=window\nENVELOPE1_TRAY=E1\nENVELOPE1_NO=1\n"
        "MATERIAL1_NO=2\n"
        "MATERIAL2_ID=A4W\nMATERIAL2_TRAY=2\nMATERIAL2_NO=3\n";
    const std::string paperTypes = "PAPERTYPE1_NAME=plain\nPAPERTYPE1_TRAY=1\nPAPERTYPE1_NO=5\n";
    // The subtraction below is unsigned: with a shorter text it would wrap to a huge offset, and
    // substr would throw instead of giving a readable failure.
    ASSERT_GE(lines.size(), fileMaterials.size() + paperTypes.size());
    EXPECT_EQ(lines.substr(lines.size() - fileMaterials.size() - paperTypes.size()),
              fileMaterials + paperTypes);
    EXPECT_NE(lines.find("MATERIAL2_ID_INSERIES=A4W\n"), std::string::npos)
        << "outside a series the file's own materials stand for the series";
    // The searched text is also the start of MATERIAL1_ID_INSERIES, so this rules out both fields.
    EXPECT_EQ(lines.find("MATERIAL1_ID"), std::string::npos) << "a material without id gives no _ID field";
}
