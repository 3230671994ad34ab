// Preprinted pages and the document record: what the "^Y"/"^Z" and "^D" records hold and how they
// read back.
#include <gtest/gtest.h>

#include "DocumentTesting.h"
#include "core/BytestringC.h"
#include "document/Document.h"

namespace {

// Writes lists of preprinted pages and whole documents as caret-tag text, reads the text back and
// compares the result. The shared helper stores a page with a file name, page number 3 and a size
// of 595.5 by 842, and hands back a reference, so that a test can set more on the stored page
// itself. The round trips read into a fresh object, so a value other than a default must have come
// from the text. Other tests read hand-written text with gaps, noise or a missing end.
DocPreprintedPage& addPage(DocPreprintedPageListType& list)
{
    DocPreprintedPage& page = list.pages.AddNew();
    page.FileName = u"in.pdf";
    page.PageNo = 3;
    page.W = 595.5f;
    page.H = 842.0f;
    return page;
}

TEST(PreprintedPages, AnEmptyListWritesNothing)
{
    DocPreprintedPageListType list;
    EXPECT_TRUE(list.ToSerialized().is_null());
}

TEST(PreprintedPages, APageWithoutPrintSettingsWritesOnlyItsFixedFields)
{
    DocPreprintedPageListType list;
    addPage(list);
    // The whole text is compared, so field order and number format count: 842 is written as 842.0.
    // Duplex is written even at its initial -1 and the empty variable list keeps its ^L and ^LE
    // lines, but unset texts such as PaperType leave nothing.
    EXPECT_EQ(narrow(list.ToSerialized()), "^Y\n^Z\n"
                                           "^F Duplex\n-1\n^E\n"
                                           "^F FileName\nin.pdf\n^E\n"
                                           "^F PageNo\n3\n^E\n"
                                           "^F W\n595.5\n^E\n"
                                           "^F H\n842.0\n^E\n"
                                           "^F isFrontPage\n0\n^E\n"
                                           "^L \n^LE\n"
                                           "^ZE\n^YE\n");
}

TEST(PreprintedPages, RoundTripKeepsEveryField)
{
    DocPreprintedPageListType list;
    DocPreprintedPage& page = addPage(list);
    page.isFrontPage = true;
    page.Duplex = 2;
    page.PaperType = u"A4 white";
    page.Intray = u"2";
    page.Outtray = u"top";
    page.Finishing = u"staple";
    page.Label = u"L1";
    page.MaterialText = u"M:5";
    // The value starts with the character that opens a tag, and must still be read as text.
    page.EnvelopeText = u"^C5";
    page.Variables.name = u"PAGE";
    page.Variables.AddVarAsFIELD(StringC(u"ACCOUNT"), StringC(u"12"));
    // The reference to the first page is not used after this point, so it does not matter whether
    // adding a page moves the stored ones.
    addPage(list).PageNo = 4;

    // The page with number 99 is complete, so a reader that ran on past "^YE" would return three
    // pages instead of two.
    std::stringstream stream(list.ToSerialized().toStdUtf8String() + "^Z\n^F PageNo\n99\n^E\n^ZE\n");
    DocPreprintedPageListType back;
    BytestringC buffer;
    back.FromSerialized(stream, buffer);
    ASSERT_EQ(back.Count(), 2); // reading stops at "^YE"
    DocPreprintedPage const& read = back.pages[0];
    EXPECT_TRUE(read.isFrontPage);
    EXPECT_EQ(read.Duplex, 2);
    EXPECT_EQ(narrow(read.FileName), "in.pdf");
    EXPECT_EQ(read.PageNo, 3);
    EXPECT_FLOAT_EQ(read.W, 595.5f);
    EXPECT_FLOAT_EQ(read.H, 842.0f);
    EXPECT_EQ(narrow(read.PaperType), "A4 white");
    EXPECT_EQ(narrow(read.Intray), "2");
    EXPECT_EQ(narrow(read.Outtray), "top");
    EXPECT_EQ(narrow(read.Finishing), "staple");
    EXPECT_EQ(narrow(read.Label), "L1");
    EXPECT_EQ(narrow(read.MaterialText), "M:5");
    EXPECT_EQ(narrow(read.EnvelopeText), "^C5");
    EXPECT_EQ(narrow(read.Variables.name), "PAGE");
    EXPECT_EQ(narrow(read.Variables.FindField(StringC(u"ACCOUNT"))), "12");
    EXPECT_EQ(back.pages[1].PageNo, 4);
    // The first page set this flag, so a true value here would mean that state leaked from one
    // page to the next.
    EXPECT_FALSE(back.pages[1].isFrontPage);
}

TEST(PreprintedPages, MissingFieldsKeepTheDefaults)
{
    // The unknown field and the stray line must be skipped without ending the page or disturbing
    // the number already read.
    std::stringstream stream("^Z\n^F PageNo\n7\n^E\n^F Unknown\nx\n^E\nnoise\n^ZE\n^YE\n");
    DocPreprintedPageListType back;
    BytestringC buffer;
    back.FromSerialized(stream, buffer);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.pages[0].PageNo, 7);
    EXPECT_EQ(back.pages[0].Duplex, -1);
    EXPECT_FALSE(back.pages[0].isFrontPage);
    // A record cut off by the end of the stream keeps what was read.
    std::stringstream cut("^Z\n^F PageNo\n8\n^E\n^F FileName\nhalf");
    DocPreprintedPageListType partial;
    // The text ends inside FileName, before any end tag. The page still counts, with the 8 from
    // its one complete field.
    partial.FromSerialized(cut, buffer);
    ASSERT_EQ(partial.Count(), 1);
    EXPECT_EQ(partial.pages[0].PageNo, 8);
}

TEST(DocumentRecord, RoundTripOfVariablesGroupsPagesEnvelopeAndName)
{
    Document document;
    document.AddVarAsFIELD(StringC(u"NAME"), StringC(u"^EUR 12\nsecond"));
    document.AddVarAsGLOBAL(StringC(u"G"), StringC(u"g"));
    document.groups.AddNew().name = u"GROUP1";
    addPage(document.preprintedPages).Label = u"first";
    document.envelopeInfo.DocRef = u"ref";
    document.docName = u"INV-1";

    StringC const record = document.ToSerialized();
    EXPECT_TRUE(record.startsWith(u"^D\n^L \n"));
    std::stringstream stream(record.toStdUtf8String() + record.toStdUtf8String());
    Document back;
    back.FromSerialized(stream);
    EXPECT_EQ(narrow(back.FindField(StringC(u"NAME"))), "^EUR 12\nsecond");
    EXPECT_TRUE(back.FieldExists(StringC(u"G"), true));
    EXPECT_EQ(back.groups.count(), 1);
    ASSERT_EQ(back.preprintedPages.Count(), 1);
    EXPECT_EQ(narrow(back.preprintedPages.pages[0].Label), "first");
    EXPECT_EQ(narrow(back.envelopeInfo.DocRef), "ref");
    EXPECT_EQ(narrow(back.docName), "INV-1");
    // Writing the copy again also covers what is not checked singly, such as the group's name and
    // the value of G.
    EXPECT_EQ(narrow(back.ToSerialized()), narrow(record));
    // Exactly one record was read: the second follows in the stream.
    Document second;
    second.FromSerialized(stream);
    EXPECT_EQ(narrow(second.docName), "INV-1");
}

} // namespace
