// The codes of the inserting lines that bind sheets in groups: the 29- and 32-digit codes with their
// texts, the controlling sheet, binding groups, the back-page and last-page variants and the stroke
// marks of ORVANTTIVOR3.
#include <gtest/gtest.h>

#include "MarkBuilderTesting.h"

namespace {

using namespace mark_testing;

class MarkCodesTest : public MarkBuilderTest
{
  protected:
    void SetUp() override
    {
        MarkBuilderTest::SetUp();
        letterData();
    }
    void letterData()
    {
        info().Mandant = StringC(u"7");
        info().Descriptor = StringC(u"123");
        info().RefFieldValue = 42;
    }
    void boundPages(std::initializer_list<const char16_t*> types)
    {
        envelope().Flush();
        for (const char16_t* type : types)
            envelope().AddNew().RabbetType = StringC(type);
    }
    std::vector<std::string> codes() { return column(u"OMR_BARCODE"); }
    // The control digits at the end of every 29-digit code ("" for the empty code).
    std::vector<std::string> controlDigits()
    {
        std::vector<std::string> out;
        for (const std::string& code : codes())
            out.push_back(code.size() == 29 ? code.substr(24) : code);
        return out;
    }
    // Sheet number and sheet count of every 29-digit code.
    std::vector<std::string> sheets()
    {
        std::vector<std::string> out;
        for (const std::string& code : codes())
            out.push_back(code.size() == 29 ? code.substr(20, 4) : code);
        return out;
    }
};

TEST_F(MarkCodesTest, Tivor1WritesThe29DigitCodeAndItsTextOnBothLists)
{
    boundPages({u"SINGLE"});
    mark(u"ORVANTTIVOR1");
    EXPECT_EQ(fieldsOf(page(0)),
              "BARCODE=07000001230110000042010110000|TEXT=07 00000123 01 10000042 01 01 10000 ");
    EXPECT_EQ(page(0).PageVars.FindField(StringC(u"OMR_BARCODE")).toStdUtf8String(),
              "07000001230110000042010110000");
    EXPECT_EQ(page(0).PageVars.FindField(StringC(u"OMR_TEXT")).toStdUtf8String(),
              "07 00000123 01 10000042 01 01 10000 ");
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);
    EXPECT_EQ(file_.EnvelopeSortState, 8);

    // The counter digit runs 1 to 7 across the letters of the file; a JobID stands in for an empty
    // Descriptor, and long numbers keep their last digits.
    fileWritten();
    file_.EnvelopeSortCounter = 7;
    newLetter();
    boundPages({u"SINGLE"});
    info().Mandant = StringC(u"123");
    info().JobID = StringC(u"4711");
    info().RefFieldValue = 12345678;
    mark(u"ORVANTTIVOR1");
    EXPECT_EQ(codes(), (Pages{"23000047110172345678010110000"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 8);
    newLetter();
    letterData();
    boundPages({u"SINGLE"});
    mark(u"ORVANTTIVOR1");
    EXPECT_EQ(codes(), (Pages{"07000001230110000042010110000"}));
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);
}

TEST_F(MarkCodesTest, Tivor1ControlDigitsCarryTheLetterOnTheControllingSheet)
{
    boundPages({u"X", u"X"});
    trays({1, 1, 1, 1, 1});
    info().Channel2Sheets = 1;
    info().Aussteuern = 1;
    info().EndOfJob = 1;
    info().Feature1 = 1;
    info().Feature2 = 1;
    info().NichtBefeuchten = 1;
    mark(u"ORVANTTIVOR1");
    EXPECT_EQ(controlDigits(), (Pages{"00000", "77374"}));
}

TEST_F(MarkCodesTest, BindingGroupsShowTheirEndAndHowTheyAreBound)
{
    const struct
    {
        const char* what;
        const char16_t* keyword;
        std::initializer_list<const char16_t*> types;
        int sheetsPerGroup;
        Pages control;
    } cases[] = {
        // The last sheet controls and carries the binding of its group.
        {"stapled",
         u"ORVANTTIVOR1",
         {u"A_STAPLE_", u"A_STAPLE_", u"A_STAPLE_"},
         0,
         {"00000", "00000", "10001"}},
        {"eyelet group end", u"ORVANTTIVOR1", {u"A_EYELET_", u"B", u"B"}, 0, {"00402", "00000", "10000"}},
        // Every group holds two sheets, the later ones like the first.
        {"groups of two",
         u"ORVANTTIVOR1",
         {u"X", u"X", u"X", u"X", u"X"},
         2,
         {"00000", "00400", "00000", "00400", "10000"}},
        // The first sheet controls; groups are marked where they begin.
        {"first sheet controls",
         u"ORVANTTIVOR2",
         {u"A_STAPLE_", u"A_STAPLE_", u"A_STAPLE_"},
         0,
         {"10001", "00000", "00000"}},
        {"group starts", u"ORVANTTIVOR2", {u"A", u"B_EYELET_", u"B_EYELET_"}, 0, {"10000", "00402", "00000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        newLetter();
        letterData();
        info().AnzahlSeitenProFalz = c.sheetsPerGroup;
        boundPages(c.types);
        mark(c.keyword);
        EXPECT_EQ(controlDigits(), c.control);
    }
    EXPECT_EQ(sheets(), (Pages{"0103", "0203", "0303"}));
}

TEST_F(MarkCodesTest, OtherChannelsGetTheSecondLayoutWithTheEmptyPairOnBackPages)
{
    envelope().Channel = 2;
    pages("FBFB");
    letterData();
    mark(u"ORVANTTIVOR1");
    EXPECT_EQ(controlDigits(), (Pages{"00000", "", "10000", ""}));
    EXPECT_EQ(namesOf(page(1)), "BARCODE TEXT");
    EXPECT_EQ(codes()[0].substr(10, 2), "01");

    newLetter();
    envelope().Channel = 2;
    pages("FBFB");
    letterData();
    info().EndOfJob = 1;
    trays({1});
    mark(u"ORVANTTIVOR5");
    EXPECT_EQ(controlDigits(), (Pages{"00000", "", "10010", ""}));
}

TEST_F(MarkCodesTest, Tivor4PutsTheCodeOfEachSheetOnItsBackPage)
{
    info().OMRDesign1 = StringC(u"OMR.xdp");
    pages("FBFB");
    mark(u"ORVANTTIVOR4");
    EXPECT_EQ(sheets(), (Pages{"", "0102", "", "0202"}));
    EXPECT_EQ(controlDigits(), (Pages{"", "00000", "", "10000"}));
    EXPECT_EQ(column(u"OMR_TEXT")[0], "");
    EXPECT_EQ(page(1).Design.toStdUtf8String(), "OMR.xdp");
    EXPECT_EQ(page(0).Design.toStdUtf8String(), "");

    // Unequal counts, and a selection whose pages do not alternate: no fields and no design; the
    // second is logged once per run.
    for (const char* layout : {"FFFB", "BFBF", "FBBF", "BFBF"}) {
        SCOPED_TRACE(layout);
        newLetter();
        info().OMRDesign1 = StringC(u"OMR.xdp");
        document_->DocRef = StringC(u"LETTER-9");
        pages(layout);
        mark(u"ORVANTTIVOR4");
        for (int i = 0; i < envelope().count(); ++i) {
            EXPECT_EQ(page(i).Fields.count(), 0);
            EXPECT_EQ(page(i).Design.toStdUtf8String(), "");
        }
    }
    const std::string text = log();
    const std::string message = "envelope sort system 'ORVANTTIVOR4' needs alternating front and back pages; "
                                "document 'LETTER-9' gets "
                                "no marks";
    EXPECT_NE(text.find(message), std::string::npos) << text;
    EXPECT_EQ(text.find(message), text.rfind(message));
}

TEST_F(MarkCodesTest, Tivor5WritesThe32DigitCodeWithItsCheckDigit)
{
    pages("F");
    MaterialC& insertion = info().materials.insertions.AddNew();
    insertion.MaterialID = StringC(u"FLYER");
    insertion.Tray = StringC(u"5");
    insertion.No = 12;
    mark(u"ORVANTTIVOR5");
    EXPECT_EQ(fieldsOf(page(0)),
              "BARCODE=00700000123110004200100110000901|TEXT=007 00000123 1 100042 001 001 "
              "1000090 1");
    EXPECT_EQ(log().find("multi feed"), std::string::npos);

    // Seven stations: everything the controlling sheet can carry.
    newLetter();
    letterData();
    pages("F");
    trays({1, 1, 1, 1, 3, 14});
    info().Channel2Sheets = 1;
    info().AussteuernFach1 = 1;
    info().AussteuernFach2 = 1;
    info().NichtBefeuchten = 1;
    info().Feature1 = 1;
    info().Feature2 = 1;
    info().EndOfJob = 1;
    mark(u"ORVANTTIVOR5");
    EXPECT_EQ(codes()[0].substr(24, 7), "5771739");
}

TEST_F(MarkCodesTest, Tivor7CodesTheLastPageOnly)
{
    info().OMRDesign1 = StringC(u"OMR.xdp");
    pages("FBF");
    mark(u"ORVANTTIVOR7");
    const Pages all = codes();
    EXPECT_EQ(all[0], "");
    EXPECT_EQ(all[1], "");
    ASSERT_EQ(all[2].size(), 32u);
    EXPECT_EQ(all[2].substr(18, 6), "001001");
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);
    // The design goes on the back page of the last sheet.
    pages("FB");
    info().OMRDesign1 = StringC(u"OMR.xdp");
    mark(u"ORVANTTIVOR7");
    EXPECT_EQ(page(0).Design.toStdUtf8String(), "");
    EXPECT_EQ(page(1).Design.toStdUtf8String(), "OMR.xdp");
}

TEST_F(MarkCodesTest, Tivor3StrokesTheDocumentCodeCounterAndGroups)
{
    file_.DocumentIDCounter = 8;
    boundPages({u"A_STAPLE_", u"B"});
    envelope().AddNew().FrontPage = 0;
    trays({1});
    info().Aussteuern = 1;
    mark(u"ORVANTTIVOR3");
    EXPECT_EQ(namesOf(page(0)),
              "START EOC FBL AUS DRW NBF GM1 GM2 GM4 BF1 BF2 BF4 SB1 SB2 SB3 SB4 TGE STP PCB STOP");
    EXPECT_EQ(namesOf(page(2)), namesOf(page(0)));
    EXPECT_EQ(setMarksPerPage(),
              (Pages{"START FBL GM1 BF1 TGE STP STOP", "START EOC AUS GM1 BF2 SB1 STOP", ""}));
    EXPECT_EQ(file_.DocumentIDCounter, 1);
    EXPECT_EQ(file_.EnvelopeSortCounter, 2);

    // No marks on another channel.
    newLetter();
    envelope().Channel = 2;
    pages("F");
    mark(u"ORVANTTIVOR3");
    EXPECT_EQ(page(0).Fields.count(), 0);
}

} // namespace
