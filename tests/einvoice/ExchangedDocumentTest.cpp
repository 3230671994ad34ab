// The document header: number, name, type code, issue date, copy indicator, languages, notes and the
// effective period.
#include "SettlementTestSupport.h"
#include "einvoice/header/ZUGFeRD_ExchangedDocumentTypeC.h"

#include <gtest/gtest.h>

namespace {

using namespace einvoice_test;

// These tests drive a header object on its own: HeaderFixture plays the invoice root, handing
// paths down to the header and having it write into a holder element that is read back and
// described as text. Values given without a member name are taken by position, and members keep
// their state between calls. Asking isUsed can change the header, since it may delete empty notes,
// so the order of the checks matters.
constexpr const char* kRootPath = "CrossIndustryInvoice";

// The header is built with the document's address, so document has to stay the first member.
struct HeaderFixture
{
    TestInvoiceDocument document;
    ZUGFeRD_ExchangedDocumentTypeC header{&document};

    // A path whose first component is the header's own, as the document hands it on.
    int set(const std::string& path, const ListT<StringC>& values = ListT<StringC>())
    {
        return header.set(pathAt(path), values, StringC(u"CrossIndustryInvoice"),
                          StringC(u"ExchangedDocument"), -1);
    }
    std::string writes(bool mandatory = true)
    {
        // The holder gives the header a parent to write into; describing its children yields an
        // empty string if the header wrote nothing.
        XML_Bit holder(u"ram:Holder", u"");
        header.toXMLBit(holder, StringC(u"rsm:ExchangedDocument"), &document, mandatory);
        return describedChildren(readFragment(holder));
    }
};

TEST(ExchangedDocumentTest, AFreshHeaderWritesItsMandatoryMembersOnly)
{
    HeaderFixture f;
    const std::string fresh = f.writes();
    // Compares the beginning only and stops at the opening bracket of the issue date, which leaves
    // the date's content open.
    EXPECT_EQ(fresh.rfind("ExchangedDocument(ID= TypeCode= IssueDateTime(", 0), 0U) << fresh;
    EXPECT_EQ(fresh.find("Name"), std::string::npos);
    EXPECT_FALSE(f.header.isUsed());
    EXPECT_EQ(f.writes(false), "");
}

TEST(ExchangedDocumentTest, SixPositionalValuesInOneCall)
{
    HeaderFixture f;
    // The six positions are ID, name, type code, issue date, copy indicator and language; a
    // seventh value is ignored. The call returns the header's own ID, not that of the last member
    // it filled.
    const int id = f.set("ExchangedDocument",
                         valuesOf({"R-2024-17", "Rechnung", "380", "2024-03-05", "true", "de", "ignored"}));
    EXPECT_EQ(id, f.header.getID());
    EXPECT_EQ(f.writes(), "ExchangedDocument(ID=R-2024-17 Name=Rechnung TypeCode=380 "
                          "IssueDateTime(DateTimeString[format=102]=20240305) CopyIndicator(Indicator=true) "
                          "LanguageID=de)");
    EXPECT_EQ(utf8(f.header.typeCode.getPath()), std::string(kRootPath) + ".TypeCode")
        << "positional members are named below the caller's path";
    EXPECT_LT(f.header.languages[0].getID(), 0) << "the language entry stays unregistered";

    // Empty values hold the places before the language, so the sixth position can be reached
    // without setting a name or a date. Type code and issue date are mandatory and therefore
    // written empty.
    HeaderFixture g;
    g.set("ExchangedDocument", valuesOf({"R-1", "", "", "", "", "en"}));
    EXPECT_EQ(g.header.languages.count(), 1);
    g.set("ExchangedDocument", valuesOf({"R-2", "", "", "", "", "fr"}));
    EXPECT_EQ(g.header.languages.count(), 1) << "the first language is replaced, not appended";
    EXPECT_EQ(g.writes(), "ExchangedDocument(ID=R-2 TypeCode= IssueDateTime(DateTimeString[format=102]=) "
                          "LanguageID=fr)");
}

TEST(ExchangedDocumentTest, AnEmptyLanguageEntryCountsAsUse)
{
    HeaderFixture f;
    // No value is passed: naming index 0 is enough to create the entry, and its existence alone
    // makes the header used.
    f.set("ExchangedDocument.LanguageID[0]");
    EXPECT_TRUE(f.header.isUsed());
}

TEST(ExchangedDocumentTest, NotesAreWrittenWhenUsedAndPrunedLast)
{
    HeaderFixture f;
    // The first positional value of a note is its subject code. A path without an index means the
    // first note, and [1] creates the second.
    f.set("ExchangedDocument.IncludedNote", valuesOf({"AAI"}));
    f.set("ExchangedDocument.IncludedNote[1]", valuesOf({"REG"}));
    ASSERT_EQ(f.header.notes.count(), 2);
    // Path names match regardless of case. Lacking an index, the text joins the AAI note instead
    // of starting a third.
    f.set("exchangeddocument.includednote.content", valuesOf({"Zahlbar in 14 Tagen"}));
    EXPECT_EQ(f.header.notes.count(), 2);
    const std::string written = f.writes();
    EXPECT_NE(written.find("IncludedNote(Content=Zahlbar in 14 Tagen SubjectCode=AAI) "
                           "IncludedNote(Content= SubjectCode=REG)"),
              std::string::npos)
        << written;

    HeaderFixture g;
    // ADDNEW() appends a note that holds nothing. While the ID is set, isUsed has its answer
    // before it reaches the notes, so the empty one survives; once the ID is flushed, the same
    // question deletes it and returns false.
    g.set("ExchangedDocument.IncludedNote.ADDNEW()");
    g.set("ExchangedDocument.ID", valuesOf({"R-1"}));
    EXPECT_TRUE(g.header.isUsed());
    EXPECT_EQ(g.header.notes.count(), 1) << "the notes are not asked while another member is used";
    g.header.id.flush();
    EXPECT_FALSE(g.header.isUsed());
    EXPECT_EQ(g.header.notes.count(), 0) << "asking the notes deletes those that hold nothing";
}

TEST(ExchangedDocumentTest, EffectivePeriodAndFailures)
{
    HeaderFixture f;
    // The day-first form is accepted as well: 01.04.2024 becomes 20240401. A single value goes to
    // the complete date, not to a start.
    f.set("ExchangedDocument.EffectiveSpecifiedPeriod", valuesOf({"01.04.2024"}));
    const std::string written = f.writes();
    EXPECT_NE(written.find("EffectiveSpecifiedPeriod(CompleteDateTime(DateTimeString[format=102]=20240401))"),
              std::string::npos)
        << written;
    const ZUGFeRD_ExceptionC period =
        thrownBy([&] { f.set("ExchangedDocument.EffectiveSpecifiedPeriod.StartDateTime"); });
    EXPECT_EQ(utf8(period.getEnglish()), "incorrect location 'STARTDATETIME' in object "
                                         "'CrossIndustryInvoice.ExchangedDocument.EffectiveSpecifiedPeriod'");
    // An unknown location and an unreadable date have error numbers of their own, -5662 and -5669.
    const ZUGFeRD_ExceptionC unknown = thrownBy([&] { f.set("ExchangedDocument.Number"); });
    EXPECT_EQ(unknown.getErrorNo(), -5662);
    const ZUGFeRD_ExceptionC badDate = thrownBy([&] {
        f.set("ExchangedDocument", valuesOf({"R-9", "", "", "32.13.2024"}));
    });
    EXPECT_EQ(badDate.getErrorNo(), -5669);
    EXPECT_EQ(utf8(f.header.id.get()), "R-9") << "values before the bad date stay";

    // Gives the header one note and one language, so that both lists have something to lose.
    // Keeping 1 leaves the note, while keeping 0 empties the lists and also the ID and period set
    // earlier, as isUsed then shows.
    f.set("ExchangedDocument.IncludedNote.Content", valuesOf({"x"}));
    f.set("ExchangedDocument", valuesOf({"", "", "", "", "", "de"}));
    f.header.decrease(1);
    EXPECT_EQ(f.header.notes.count(), 1);
    f.header.decrease(0);
    EXPECT_EQ(f.header.notes.count(), 0);
    EXPECT_EQ(f.header.languages.count(), 0);
    EXPECT_FALSE(f.header.isUsed());
}

} // namespace
