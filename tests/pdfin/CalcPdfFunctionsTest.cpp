// GETPAGESINPDFFILE and GETTEXTFROMPDFPAGE evaluated in Calc texts: page counts with the system
// password and with names from data, and windows of the document's input pages in inches and
// other units.
#include "pdfin/CalcPdfFunctions.h"

#include "config/PDFProfileC.h"
#include "core/EventLogC.h"
#include "document/Document.h"
#include "pdfin/PDFReaderC.h"
#include "pdfin/TestPdf.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcRunSettings.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/PNC.h"

#include <gtest/gtest.h>

namespace {

// Keeps the low eight bits of each UTF-16 unit, which is exact for ASCII only: U+0141 would come
// out as 'A' (0x41). Expected texts in these tests therefore stay within ASCII.
std::string narrow(std::u16string_view text)
{
    std::string out;
    for (const char16_t unit : text)
        out += static_cast<char>(unit);
    return out;
}

StringC wide(const std::string& ascii)
{
    return StringC(ascii);
}

// Builds a document of count pages, each 595 by 842 points, with firstContent on the first page
// and the others blank.
testpdf::Spec pagesSpec(int count, const std::string& firstContent = "")
{
    testpdf::Spec spec;
    // Removes any pages a new Spec already carries, so that the page count is exactly count.
    spec.pages.clear();
    for (int i = 0; i < count; ++i)
        spec.pages.push_back({.entries = "/MediaBox [0 0 595 842] /Resources << /Font << /F1 100 0 R >> >>",
                              .content = i == 0 ? firstContent : ""});
    // The number has to match the reference 100 0 R in each page's font resources, or F1 would
    // lead nowhere.
    spec.objects[100] = "<< /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>";
    return spec;
}

// Sets up what an expression needs for evaluation: the registered functions, the run settings and
// a LOCAL scope backed by doc. The provider and the search paths live outside the fixture object,
// so the constructor and destructor have to manage them.
class CalcPdfFunctionsTest : public ::testing::Test
{
  protected:
    CalcPdfFunctionsTest()
    {
        registerCalcPdfFunctions();
        SysLog.reset();
        // The list is static and would otherwise still hold paths added by an earlier test.
        searchPaths().clear();
        // The paths are looked up when the provider is called, so a test can add some after
        // construction and still have them used.
        previousProvider_ = setCalcRunSettingsProvider([] {
            CalcRunSettings settings;
            settings.searchPaths = searchPaths();
            return settings;
        });
        scopes.AddAsRefernce(StringC(u"LOCAL"), &doc, false);
    }
    ~CalcPdfFunctionsTest() override
    {
        setCalcRunSettingsProvider(previousProvider_);
        SysLog.reset();
    }

    static std::vector<StringC>& searchPaths()
    {
        static std::vector<StringC> paths;
        return paths;
    }

    // Parses the expression as the right side of an assignment and evaluates it against scopes. A
    // parse error is recorded but does not stop the evaluation.
    std::string eval(const std::string& expression)
    {
        PNC root;
        const PNError error = root.BuildPNStructur(wide("X = " + expression), StringC());
        EXPECT_FALSE(error.failed()) << expression;
        return narrow(root.ProcessDirect(scopes).view());
    }

    // Captures standard output around this one evaluation, so log holds nothing from earlier calls
    // and is overwritten, not extended.
    std::string evalLogged(const std::string& expression, std::string& log)
    {
        SysLog.setOutputChannel(StringC(u"OUT"));
        ::testing::internal::CaptureStdout();
        std::string value = eval(expression);
        log = ::testing::internal::GetCapturedStdout();
        return value;
    }

    testpdf::TempDir dir;
    Document doc;
    // Holds a pointer to doc and so must be declared after it, which makes it go first on
    // destruction.
    JFStatementListReferenceList scopes{&doc};

  private:
    CalcRunSettingsProvider previousProvider_ = nullptr;
};

TEST_F(CalcPdfFunctionsTest, PageCounts)
{
    const std::string three = dir.write("three.pdf", testpdf::build(pagesSpec(3)));
    EXPECT_TRUE(CalcFunctionTable::isAvailable(PN_GETPAGESINPDFFILE));
    EXPECT_EQ(eval("GETPAGESINPDFFILE()"), "0");
    EXPECT_EQ(eval("GETPAGESINPDFFILE(' ')"), "0");
    // The blanks around the name are dropped before the file is opened.
    EXPECT_EQ(eval("GETPAGESINPDFFILE(' " + three + " ')"), "3");
    EXPECT_EQ(eval("GETPAGESINPDFFILE('" + dir.path().string() + "/missing.pdf')"), "0");
    const std::string notPdf = dir.write("text.pdf", "plain text");
    EXPECT_EQ(eval("GETPAGESINPDFFILE('" + notPdf + "')"), "0");
}

TEST_F(CalcPdfFunctionsTest, ProtectedFilesOpenWithTheSystemPassword)
{
    const StringC saved = SystemPasswordS;
    // Blanks and a brace in the password neither end it nor add options.
    SystemPasswordS = wide("sys pw} x=1");
    const std::string plain = dir.write("plain.pdf", testpdf::build(pagesSpec(2)));
    const std::string systemProtected = (dir.path() / "system.pdf").string();
    const std::string otherProtected = (dir.path() / "other.pdf").string();
    ASSERT_TRUE(testpdf::encrypt(plain, systemProtected, "sys pw} x=1", "owner"));
    ASSERT_TRUE(testpdf::encrypt(plain, otherProtected, "another", "owner"));
    std::string log;
    // The page count of 2 proves the file was opened, since a file that cannot be opened gives 0,
    // as the next line shows.
    EXPECT_EQ(evalLogged("GETPAGESINPDFFILE('" + systemProtected + "')", log), "2");
    EXPECT_EQ(eval("GETPAGESINPDFFILE('" + otherProtected + "')"), "0");
    // Searching for the beginning of the password also catches a log that holds just a part of it.
    EXPECT_EQ(log.find("sys pw"), std::string::npos) << "the password is never logged";
    SystemPasswordS = saved;
}

TEST_F(CalcPdfFunctionsTest, NamesFromDataStayInsideTheSearchPaths)
{
    dir.write("inside.pdf", testpdf::build(pagesSpec(4)));
    searchPaths().push_back(wide(dir.path().string() + "/"));
    // Set as LOCAL.NAME, the value is reached in the expression by the bare NAME.
    scopes.SetField(StringC(u"LOCAL.NAME"), StringC(u"inside.pdf"), false);
    EXPECT_EQ(eval("GETPAGESINPDFFILE(NAME)"), "4");
    scopes.SetField(StringC(u"LOCAL.NAME"), StringC(u"nowhere.pdf"), false);
    EXPECT_EQ(eval("GETPAGESINPDFFILE(NAME)"), "0");

    // The second name goes down one folder and up two, so it ends outside the search path. The
    // third names an existing file inside it and is refused for being absolute, although the same
    // kind of path works as a literal in PageCounts.
    for (const std::string& name :
         std::vector<std::string>{"../inside.pdf", "sub/../../inside.pdf", dir.path().string() + "/inside.pdf"}) {
        scopes.SetField(StringC(u"LOCAL.NAME"), wide(name), false);
        std::string log;
        EXPECT_EQ(evalLogged("GETPAGESINPDFFILE(NAME)", log), "0") << name;
        // A file that is merely missing also gives 0, so only the log tells a refusal apart.
        EXPECT_NE(log.find("is refused"), std::string::npos) << log;
    }
}

TEST_F(CalcPdfFunctionsTest, WindowsOfInputPages)
{
    // "Hello World" with its baseline 100 points below the top, from x = 80; a second line under it.
    const std::string content = "BT /F1 10 Tf 80 742 Td (Hello World) Tj 0 -12 Td (next line) Tj ET";
    const std::string path = dir.write("input.pdf", testpdf::build(pagesSpec(2, content)));
    DocPreprintedPage page;
    page.FileName = wide(path);
    page.PageNo = 1;
    // The list holds one entry although the file has two pages, which is why page '2' below gives
    // the empty text.
    doc.preprintedPages.pages.Add(page);

    EXPECT_TRUE(CalcFunctionTable::isAvailable(PN_GETTEXTFROMPDFPAGE));
    // Inches by default: 25.4 mm, 25.4 mm to 76.2 mm, 38.1 mm holds the first line only.
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '1', '1', '2', '0.5')"), "Hello World");
    // The same numbers in millimetres cover a tiny area near the top left corner, where there is
    // no text.
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '1mm', '1mm', '2mm', '0.5mm')"), "");
    // A decimal comma and a decimal point both work, and units may differ between arguments; 25.4
    // mm is one inch, so this is the first window again.
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '25,4mm', '25.4mm', '2in', '0.5in')"), "Hello World");
    // Two lines: the final line feed goes.
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '1', '1', '2', '1')"), "Hello World\nnext line");
    // The window is far larger than the page and still yields just the page's text.
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '0', '0', '100', '100', 'ja')"), "Hello World\nnext line");

    // Unusable arguments and missing pages give the empty text.
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '1', '1', '2')"), "");
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '1', '1', '-2', '1')"), "");
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '1', '1', '0', '1')"), "") << "a width of 0 is allowed and holds nothing";
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('0', '1', '1', '2', '1')"), "");
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('2', '1', '1', '2', '1')"), "");

    // The reader the page list holds is used when there is one.
    PDFReaderC reader;
    ASSERT_TRUE(reader.openPDF(wide(path), StringC()));
    // The document keeps a bare pointer to a local object, so it has to be cleared before the test
    // ends, because doc outlives reader.
    doc.preprintedPages.reader = &reader;
    // No such file was written, so the text can only come through the reader.
    doc.preprintedPages.pages[0].FileName = wide("not used.pdf");
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '1', '1', '2', '0.5')"), "Hello World");
    // A name marked as TIFF gives the empty text even while a reader is set.
    doc.preprintedPages.pages[0].FileName = wide("scan.tif (TIFF)");
    EXPECT_EQ(eval("GETTEXTFROMPDFPAGE('1', '1', '1', '2', '0.5')"), "");
    doc.preprintedPages.reader = nullptr;
}

} // namespace
