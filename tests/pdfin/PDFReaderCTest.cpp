// The reader facade: text conversions, page selection bookkeeping, rounding and the error message
// with the kit's reason appended.
#include "pdfin/PDFReaderC.h"

#include "pdfin/PDFReaderPasswords.h"
#include "pdfin/TestPdf.h"

#include <gtest/gtest.h>

#include <clocale>

namespace {

using testpdf::Spec;

// Takes ASCII only. The text goes through the std::string constructor, the same one that the file
// paths use.
StringC text(const char* ascii)
{
    return StringC(std::string(ascii));
}

// Cuts each UTF-16 unit to its low byte, so only ASCII text compares faithfully: U+20AC would come
// out as the byte AC. Tests with other characters compare view() with a u"" literal instead.
std::string ascii(const StringC& s)
{
    std::string out;
    for (const char16_t unit : s.view())
        out += static_cast<char>(unit);
    return out;
}

// A new fixture is made for each test, so each starts with a reader that has no document. Members
// are destroyed in reverse order, which puts the reader's end before that of the directory holding
// its files.
class PDFReaderCTest : public ::testing::Test
{
  protected:
    StringC write(const std::string& name, const Spec& spec)
    {
        return StringC(dir.write(name, testpdf::build(spec)));
    }

    testpdf::TempDir dir;
    PDFReaderC reader;
};

TEST_F(PDFReaderCTest, FreshObjectClosesWithTheCoreAnswer)
{
    EXPECT_FALSE(reader.closePDF());
    EXPECT_EQ(ascii(reader.getErrorMessage()), "PDF was not opened, can not close");
    EXPECT_TRUE(reader.getFileName().view().empty());
    EXPECT_EQ(reader.getPDFDocPageNo(), 0);
    EXPECT_TRUE(reader.getPDFVersion().view().empty());
    // The core's -1 is not zero and so reads as true here. The flag says something about a
    // password only while a document is open.
    EXPECT_TRUE(reader.useSystemPassword()) << "the core answers -1 with no document";
    EXPECT_TRUE(reader.closePDFDocPage()) << "no page selected";
    EXPECT_EQ(ascii(reader.getPDFReaderVersion()), "1.41");
}

TEST_F(PDFReaderCTest, PageSizesInMillimetres)
{
    Spec spec;
    // A4 in points: 595.28 * 25.4 / 72 is 210.0016 and 841.89 gives 297.0001. The exact
    // comparisons below rest on the facade's rounding; three decimals would still leave 210.002.
    spec.pages = {{.entries = "/MediaBox [0 0 595.28 841.89]", .content = ""},
                  {.entries = "/MediaBox [0 0 595.28 841.89] /Rotate 90", .content = ""}};
    const StringC file = write("a4.pdf", spec);
    ASSERT_TRUE(reader.openPDF(file, StringC()));
    EXPECT_EQ(reader.getFileName(), file);
    EXPECT_EQ(reader.getPDFDocPageNo(), 2);

    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_EQ(reader.getPageDimW(), 210.0);
    EXPECT_EQ(reader.getPageDimH(), 297.0);
    ASSERT_TRUE(reader.openPDFDocPage(2)) << "selecting another page releases the first";
    // /Rotate 90 swaps the sides, so the sizes are those of the page as it is displayed.
    EXPECT_EQ(reader.getPageDimW(), 297.0);
    EXPECT_EQ(reader.getPageDimH(), 210.0);
    EXPECT_TRUE(reader.closePDFDocPage());
    // Without a selected page the size is 0.0, and it is this query, not the successful close
    // before it, that sets the error message.
    EXPECT_EQ(reader.getPageDimW(), 0.0);
    EXPECT_EQ(ascii(reader.getErrorMessage()), "Wrong page number");
}

TEST_F(PDFReaderCTest, RefusedPageIsNotSelected)
{
    ASSERT_TRUE(reader.openPDF(write("one.pdf", Spec{}), StringC()));
    EXPECT_FALSE(reader.openPDFDocPage(5));
    EXPECT_EQ(ascii(reader.getErrorMessage()), "Wrong page number");
    ASSERT_TRUE(reader.openPDFDocPage(1));
    EXPECT_EQ(ascii(reader.getErrorMessage()), "OK");
    EXPECT_TRUE(reader.openPDFDocPage(1)) << "the selected page is answered without the core";

    // The refusal also ends the selection of page 1: the width that follows is 0.0 and not that of
    // page 1.
    EXPECT_FALSE(reader.openPDFDocPage(7));
    EXPECT_EQ(reader.getPageDimW(), 0.0) << "the page queries report the core's page error";
    // Were the refused 7 remembered as the selected page, the shortcut for a page already selected
    // would answer true here.
    EXPECT_FALSE(reader.openPDFDocPage(7)) << "a refused number is asked of the core again";
    EXPECT_EQ(ascii(reader.getErrorMessage()), "Wrong page number");
    EXPECT_EQ(reader.getPageDimW(), 0.0);
}

TEST_F(PDFReaderCTest, FailedOpenKeepsTheStoredNameAndTellsTheKitReason)
{
    const StringC first = write("first.pdf", Spec{});
    ASSERT_TRUE(reader.openPDF(first, StringC()));
    // The second open is refused before it changes anything the caller can see: the stored name
    // stays that of the first file until closePDF empties it.
    EXPECT_FALSE(reader.openPDF(write("second.pdf", Spec{}), StringC()));
    EXPECT_EQ(ascii(reader.getErrorMessage()), "You already have an open PDF");
    EXPECT_EQ(reader.getFileName(), first);

    EXPECT_TRUE(reader.closePDF());
    EXPECT_TRUE(reader.getFileName().view().empty());
    const std::string missing = (dir.path() / "missing.pdf").string();
    EXPECT_FALSE(reader.openPDF(StringC(missing), StringC()));
    // The core's text comes first, then a blank and the kit's reason. The refusal further up had
    // no kit reason, so its message stood alone.
    EXPECT_EQ(ascii(reader.getErrorMessage()),
              "PDF is not open Couldn't open file '" + missing + "': No such file or directory.");

    // The next successful operation reports success alone.
    ASSERT_TRUE(reader.openPDF(first, StringC()));
    EXPECT_EQ(ascii(reader.getErrorMessage()), "OK");
}

TEST_F(PDFReaderCTest, SuccessWithAKitWarningCarriesIt)
{
    Spec spec;
    spec.header = false;
    ASSERT_TRUE(reader.openPDF(write("headerless.pdf", spec), StringC()));
    // A successful open need not leave exactly "OK", so callers have to go by the return value and
    // not compare the message.
    EXPECT_EQ(ascii(reader.getErrorMessage()), "OK May not be a PDF file (continuing anyway)");
    EXPECT_TRUE(reader.getPDFVersion().view().empty());
}

TEST_F(PDFReaderCTest, OptionsPassThrough)
{
    Spec spec;
    spec.pages = {{.entries = "/MediaBox [0 0 842 1191] /CropBox [0 0 595.28 841.89]", .content = ""}};
    const StringC file = write("boxes.pdf", spec);
    ASSERT_TRUE(reader.openPDF(file, text("pagebox={media}")));
    ASSERT_TRUE(reader.openPDFDocPage(1));
    // The media box is 842 points wide, 297.04 mm, which rounds to 297.0. The crop box would have
    // given 210.0, so the option did reach the core.
    EXPECT_EQ(reader.getPageDimW(), 297.0);
    EXPECT_TRUE(reader.closePDF());

    // Option values are case-sensitive. The document had to be closed first, or the open would
    // fail for the other reason, that one is already open.
    EXPECT_FALSE(reader.openPDF(file, text("pagebox={Media}")));
    EXPECT_EQ(ascii(reader.getErrorMessage()), "Unknown pagebox");
}

TEST_F(PDFReaderCTest, DocumentInformationAndVersion)
{
    Spec spec;
    spec.prefix = std::string(20, '#');
    spec.version = "1.4";
    // The title is UTF-16 with its FEFF mark in hex, the date carries its own offset from UTC, and
    // the author is present but empty, unlike the subject, which is absent.
    spec.info = "/Title <FEFF004D00FC006C006C0065007220AC> /ModDate (D:19991231235959-08'00') /Author ()";
    ASSERT_TRUE(reader.openPDF(write("info.pdf", spec), StringC()));
    EXPECT_EQ(ascii(reader.getPDFVersion()), "1.4");
    EXPECT_EQ(reader.getDocInfo(text("Title")).view(), u"M\u00fcller\u20ac");
    EXPECT_EQ(ascii(reader.getDocInfo(text("ModDate"))), "1999-12-31T23:59:59-08:00");
    // A missing key and an empty one both give empty text. Just the message tells them apart:
    // "Information not found" for Subject, "OK" for Author.
    EXPECT_TRUE(reader.getDocInfo(text("Subject")).view().empty());
    EXPECT_EQ(ascii(reader.getErrorMessage()), "Information not found");
    EXPECT_TRUE(reader.getDocInfo(text("Author")).view().empty());
    EXPECT_EQ(ascii(reader.getErrorMessage()), "OK");
}

TEST_F(PDFReaderCTest, DamagedTextsStillConvert)
{
    Spec spec;
    // Each entry breaks in its own way: a UTF-8 text ending in the lead byte C3, a date with a
    // stray byte where the month belongs, and a UTF-16 text that is a lone low surrogate.
    spec.info = "/Subject <EFBBBF41C3> /CreationDate (D:2023\xFF) /Keywords <FEFFDC00>";
    ASSERT_TRUE(reader.openPDF(write("damaged.pdf", spec), StringC()));
    EXPECT_EQ(reader.getDocInfo(text("Subject")).view(), u"A\uFFFD");
    // The unreadable month shows as a question mark, and the parts that are absent get defaults:
    // day 01, midnight, offset zero.
    EXPECT_EQ(ascii(reader.getDocInfo(text("CreationDate"))), "2023-?-01T00:00:00+00:00");
    EXPECT_EQ(reader.getDocInfo(text("Keywords")).view(), u"\uFFFD");
}

TEST_F(PDFReaderCTest, FileNamesInTheLocalCodePage)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // setlocale may reuse the buffer it returned, so the name is copied before the next call
    // changes the locale.
    const std::string saved = previous ? previous : "C";
    ASSERT_NE(std::setlocale(LC_ALL, "C.UTF-8"), nullptr);
    // The literal is split because a hex escape takes all hex digits that follow: the f of "fung"
    // would become part of \xBC.
    const std::string bytes_name = "Pr\xC3\xBC"
                                   "fung.pdf";
    const std::string path = dir.write(bytes_name, testpdf::build(Spec{}));
    // The file was created under its UTF-8 bytes, while this name is UTF-16. The open succeeds
    // only if the reader converts the name to the code page of the current locale.
    StringC name(dir.path().u16string() + u"/Pr\u00fcfung.pdf");
    // EXPECT and not ASSERT, so that the locale is restored below even when the open fails.
    EXPECT_TRUE(reader.openPDF(name, StringC())) << path;
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(PDFReaderCTest, SystemPasswordFlag)
{
    const auto shipped = pdfin::defaultOpenPasswords();
    const std::string plain = dir.write("plain.pdf", testpdf::build(Spec{}));
    const std::string secured = (dir.path() / "secured.pdf").string();
    // Encrypts with the reader's own default pair. The open below passes no password, so it
    // depends on the reader trying that pair itself.
    ASSERT_TRUE(testpdf::encrypt(plain, secured, shipped.user, shipped.owner));

    ASSERT_TRUE(reader.openPDF(StringC(plain), StringC()));
    EXPECT_FALSE(reader.useSystemPassword());
    EXPECT_TRUE(reader.closePDF());
    ASSERT_TRUE(reader.openPDF(StringC(secured), StringC()));
    EXPECT_TRUE(reader.useSystemPassword());
}

TEST(PDFReaderCRounding, HalfUpToThePrecision)
{
    struct Row
    {
        // Plain function pointers work here because the rounding functions are static members.
        double (*round)(double);
        double value;
        double expected;
        const char* why;
    };
    // The expected values match adding one half at the last place and cutting toward zero: 12.3456
    // gives 12346.1, cut to 12346, and -12.3456 gives -12345.1, cut to -12345. 0.125 and 2.25 are
    // exact in binary, so those rows test true halves.
    const Row rows[] = {
        {&PDFReaderC::round3, 12.3456, 12.346, "half up"},
        {&PDFReaderC::round3, -12.3456, -12.345, "negative values are cut toward zero"},
        {&PDFReaderC::round3, 210.0, 210.0, "whole numbers stay"},
        {&PDFReaderC::round3, 0.0004, 0.0, "below half of the last place"},
        {&PDFReaderC::round2, 0.125, 0.13, "exact half goes up"},
        {&PDFReaderC::round2, 99.996, 100.0, "carry into the next place"},
        {&PDFReaderC::round1, 2.25, 2.3, "one decimal"},
        {&PDFReaderC::round1, -2.25, -2.2, "negative, one decimal"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_DOUBLE_EQ(row.round(row.value), row.expected);
    }
}

} // namespace
