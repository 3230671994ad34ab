// Page output through a fake of the design registry and page drawing: page look-up, size and
// rotation, page metadata, ticketing annotations, embedded files; bookmarks and import pages.
#include "KitRecorder.h"
#include "kits/pdfkit/PdfCheck.h"

#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "outdoc/BVDocPage.h"
#include "outdoc/BVFile.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "pdfout/RDFElementC.h"
#include "statements/JFStatementList.h"

#include "pdfout/DesignElementList.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string u8(const std::u16string& text) { return StringC(text.c_str()).toStdUtf8String(); }
// Second overload, so that the checks read alike for recorded kit text and for StringC members.
std::string u8(const StringC& text) { return text.toStdUtf8String(); }

// Thrown in place of ending the process, so that a test can catch a fatal error and look at its
// exit code.
struct RunEnded
{
    int code;
    std::string message;
};

// Stands in for a design page: it keeps the arguments of the last drawing call for the tests and
// paints a small rectangle, so that the written page has some content.
class FakeSubform : public PDFPageSubformI
{
  public:
    FakeSubform(float w, float h) : w_(w), h_(h) {}
    float width() const override { return w_; }
    float height() const override { return h_; }
    void setRotation(int degrees) override { rotation = degrees; }
    void applyPage(PDFFileC& file, BVDocPage&, const StringC& design, bool, const StringC& page_number, float, float,
                   bool, int duplex) override
    {
        ++drawn;
        last_design = u8(design);
        last_number = u8(page_number);
        last_duplex = duplex;
        // Has to be read here: PrintPage sets current_design only around the drawing, and it is -1
        // again once the page is done.
        design_during_drawing = file.current_design;
        file.getAdapter().rect(10, 10, 20, 20);
        file.getAdapter().fill();
    }

    int rotation = -1;
    int drawn = 0;
    std::string last_design;
    std::string last_number;
    int last_duplex = 0;
    // Starts at -2, which is neither -1 for "no design" nor the 7 given by the fake, so a page
    // that was never drawn cannot pass for a drawn one.
    int design_during_drawing = -2;

  private:
    float w_, h_;
};

// Replaces the design registry. Pages come from a map filled by the test, and each look-up is
// logged in order. Pages from findPage stay owned by the map, while buildImportedPage hands a new
// object to its caller.
class FakeDesigns : public PDFDesignPagesI
{
  public:
    PDFPageSubformI* findPage(const StringC& design_file, const StringC& page_name, bool tolerant, StringC& error,
                              int& design_index) override
    {
        // Logs the look-up as "file:page", with "~" added when it is tolerant, so one string shows
        // both the name tried and how it was tried.
        lookups.push_back(u8(design_file) + ":" + u8(page_name) + (tolerant ? "~" : ""));
        auto found = pages.find(u8(page_name));
        if (found == pages.end()) {
            error += u"no such page ";
            return nullptr;
        }
        design_index = 7;
        // A std::map does not move its entries, so this pointer stays good when a test adds more
        // pages.
        return &found->second;
    }
    void appendDocumentVariables(int, BVFieldList& fields) override { fields.Add(BVField(u"DESIGNVAR", u"x")); }
    std::unique_ptr<PDFPageSubformI> buildImportedPage(int basis_type, const StringC& basis_name, const StringC&,
                                                       const StringC& name, float width, float height) override
    {
        // The object itself goes to the caller and is out of the test's reach later, so the log
        // line is what can be checked.
        imported.push_back(std::to_string(basis_type) + ":" + u8(basis_name) + ":" + u8(name));
        return std::make_unique<FakeSubform>(width, height);
    }
    bool findAndLoadFile(const StringC& file_name, PDFImportDimensionsNamesC& found, StringC& error) override
    {
        ++loads;
        if (u8(file_name) != "in.pdf") {
            error = u"cannot open";
            return false;
        }
        // Makes two pages that can be told apart: widths 100 and 101, named "1" and "2" in base
        // 10.
        for (int i = 0; i < 2; ++i) {
            PDFImportDimensionNameC& page = found.AddNew();
            page.width = 100.0f + i;
            page.height = 200;
            page.page_name = StringC(i + 1, 10);
            page.file_name = file_name;
        }
        return true;
    }

    std::map<std::string, FakeSubform> pages;
    std::vector<std::string> lookups;
    std::vector<std::string> imported;
    int loads = 0;
};

// Runs PrintPage against a real kit and real files with only the design side faked. The ticket
// fields and attached files are members because PrintPage takes them on every call and changes
// them.
class PDFPageOutput : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        GlPDFSettings = PDFSettingsC();
        GlOutputInterface.reset();
        PDFOutputRun.reset();
        // A fatal error would normally end the whole test program. Here it throws through
        // PrintPage instead, and the function replaced is kept so that TearDown can put it back.
        previous_exit_ = EventLogC::setProcessExitFunction([](int code) { throw RunEnded{code, ""}; });
        PDFDesignPages::Register(&designs);
        // Keeps the document's own metadata out of the recorded calls; one test expects that no
        // virtual file is created at all.
        profile.metadata = false;
        profile.analyseVersion();
        file.kit_recorder = &recorder;
    }
    void TearDown() override
    {
        // The registry holds a plain pointer to a member of this fixture, so it must be cleared
        // before the fixture goes away.
        PDFDesignPages::Register(nullptr);
        EventLogC::setProcessExitFunction(previous_exit_);
        SysLog.reset();
    }
    void open()
    {
        path = dir.file("pages.pdf");
        file.OpenPDFFile(StringC::fromUtf8String(path), profile, statements, false);
    }
    // Passes copies of the page name and design, because PrintPage may change both; tests that
    // check the changed design call PrintPage themselves. With insert left at 0 the page goes to
    // the end.
    void print(BVDocPage& page, bool back = false, int insert = 0)
    {
        StringC name = page.PageName;
        StringC design;
        file.PrintPage(ticket, page, name, design, back, files, false, false, -1, false, insert);
    }
    // Ends each document with a qpdf check, so a wrong structure fails the test even when the
    // recorded calls look right.
    void close()
    {
        BytestringC none;
        file.ClosePDFFile(none, statements);
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    }
    // The index counts begin_page_ext calls in the order they were made. For inserted pages this
    // is not their place in the document.
    std::vector<double> pageSize(int index) const { return recorder.of("begin_page_ext").at(index).numbers; }

    FakeDesigns designs;
    pdfcheck::TempDir dir;
    std::string path;
    PDFProfileC profile{StringC(u"PRINT")};
    JFStatementList statements;
    KitRecorder recorder;
    PDFFileC file;
    RDFFieldList ticket;
    BVFiles files;
    EventLogC::ProcessExitFunction previous_exit_ = nullptr;
};

// Four pages in one document: a square one found through "$1", a landscape one turned to portrait,
// one without a size, and a blank one of an imported size. The look-up log runs on across pages,
// so its indexes continue.
TEST_F(PDFPageOutput, DesignPagesSizesAndRotations)
{
    designs.pages.emplace("$1", FakeSubform(500, 500));
    designs.pages.emplace("P2", FakeSubform(842, 595));
    designs.pages.emplace("ZERO", FakeSubform(0, 0));
    profile.rotateTo = 1; // portrait
    open();

    BVDocPage page;
    page.MDFFileName = u"form.xdp";
    page.PageName = StringC();
    print(page);
    EXPECT_EQ(designs.lookups.at(0), "form.xdp:$1~") << "\"$1\" is tried first";
    EXPECT_EQ(designs.pages.at("$1").rotation, 90);
    EXPECT_EQ(pageSize(0), (std::vector<double>{500, 500}));
    // The page had no rotation of its own, so the value from the profile is written back into it.
    EXPECT_EQ(page.RotateTo, 1);
    EXPECT_EQ(u8(page.Fields[page.Fields.count() - 1].Name), "DESIGNVAR");
    EXPECT_EQ(designs.pages.at("$1").design_during_drawing, 7);
    EXPECT_EQ(file.current_design, -1);
    EXPECT_EQ(designs.pages.at("$1").last_number, "1");

    BVDocPage landscape;
    landscape.MDFFileName = u"form.xdp";
    landscape.PageName = u"P2";
    print(landscape);
    // The name is first tried with "$" in front, tolerantly, and only then as it stands. The
    // registry has no "$P2", so this page takes two look-ups.
    EXPECT_EQ(designs.lookups.at(1), "form.xdp:$P2~");
    EXPECT_EQ(designs.lookups.at(2), "form.xdp:P2");
    EXPECT_EQ(designs.pages.at("P2").rotation, 90);
    // 842 by 595 is wider than high. Portrait is asked for, so the page is turned by 90 degrees
    // and its sides change places.
    EXPECT_EQ(pageSize(1), (std::vector<double>{595, 842}));

    BVDocPage empty;
    empty.MDFFileName = u"form.xdp";
    empty.PageName = u"ZERO";
    // A rotation set on the page goes before the profile's: 5 turns this page by 180 degrees,
    // although the profile still asks for portrait.
    empty.RotateTo = 5;
    print(empty);
    // A page of size 0 cannot be written, so it comes out as 595 by 842.
    EXPECT_EQ(pageSize(2), (std::vector<double>{595, 842}));
    EXPECT_EQ(designs.pages.at("ZERO").rotation, 180);

    // A blank duplex fill page of an imported size: nothing is drawn on it.
    BVDocPage fill;
    // The leading blank and the "(TIFF)" at the end are cut off before the name is used, leaving
    // "scan.tif" as the basis and "scan.tif|1" as the page, with basis type 4.
    fill.MDFFileName = u" scan.tif (TIFF)";
    fill.DimW = 300;
    fill.DimH = 400;
    fill.RotateTo = 0;
    profile.rotateTo = 0;
    StringC fill_name(u"$$$DUPLEXFILL$$$");
    StringC design;
    file.PrintPage(ticket, fill, fill_name, design, true, files, false, false, -1, false, 0);
    EXPECT_EQ(designs.imported.at(0), "4:scan.tif:scan.tif|1");
    EXPECT_EQ(pageSize(3), (std::vector<double>{300, 400}));
    // The blank fill page counts like the others, and qpdf finds the same four pages in the file.
    EXPECT_EQ(file.page_count, 4);
    close();
    EXPECT_EQ(pdfcheck::run({"qpdf", "--show-npages", path}).output, "4\n");
}

// Neither look-up finds the page, so PrintPage ends the run with -3302. The exit function throws,
// and the statement after print() is never reached.
TEST_F(PDFPageOutput, UnknownDesignPageEndsTheRun)
{
    open();
    BVDocPage page;
    page.MDFFileName = u"form.xdp";
    page.PageName = u"NOPE";
    try {
        print(page);
        FAIL() << "the run went on";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -3302);
    }
}

// The insert number is the place the page takes. The first page printed starts as page 1; the next
// two go in as 1 and 2, so they keep their own order and push it back to 3.
TEST_F(PDFPageOutput, InsertedPagesGoInFrontInOrder)
{
    designs.pages.emplace("$1", FakeSubform(200, 300));
    open();
    BVDocPage page;
    page.MDFFileName = u"form.xdp";
    print(page);
    print(page, false, 1);
    print(page, false, 2);
    EXPECT_EQ(u8(recorder.options("begin_page_ext").at(1)), "pagenumber 1");
    EXPECT_EQ(u8(recorder.options("begin_page_ext").at(2)), "pagenumber 2");
    close();
}

TEST_F(PDFPageOutput, TicketingMetadataAndAnnotations)
{
    designs.pages.emplace("$1", FakeSubform(595, 842));
    profile.ticketing = 6; // metadata and annotations
    open();
    // Both long values have 600 characters, but docstart is cut to 511 in its annotation while the
    // other field stays whole.
    ticket.AddAsPointer(new RDFField(u"docstart", StringC(std::u16string(600, u'a').c_str())));
    ticket.AddAsPointer(new RDFField(u"other", StringC(std::u16string(600, u'b').c_str())));
    // Line breaks are taken out of a value, so "one" and "two" are joined in the annotation.
    ticket.AddAsPointer(new RDFField(u"lines", u"one\r\ntwo"));
    BVDocPage page;
    page.MDFFileName = u"form.xdp";
    page.ArchivInfo.Add(InfoVar(u"CUSTOMER", u"A&B"));
    StringC name(u"1");
    StringC design(u"D1");
    page.BackroundPDFPage = u"bg.pdf";
    file.PrintPage(ticket, page, name, design, false, files, true, true, -1, false, 0);
    // PrintPage empties the ticket list once it has used it, so the fields are not repeated on the
    // next page.
    EXPECT_EQ(ticket.Size(), 0);
    // The background page is put in front of the design as an element of its own, with the anchor
    // NULL and a semicolon before the rest.
    EXPECT_EQ(u8(design), "NULL,bg.pdf;D1");
    EXPECT_EQ(designs.pages.at("$1").last_design, "NULL,bg.pdf;D1");
    EXPECT_EQ(u8(recorder.options("begin_page_ext").at(0)), " metadata {filename pvf/metadata/page.xmp compress} ");
    const std::vector<KitCallC> notes = recorder.of("create_annotation");
    ASSERT_EQ(notes.size(), 3u);
    std::vector<size_t> lengths;
    for (const KitCallC& call : notes) {
        std::string options = u8(call.texts.back());
        lengths.push_back(options.size());
    }
    // The contents sit length-prefixed in the option list.
    EXPECT_NE(u8(notes[0].texts.back()).find("[511]={"), std::string::npos);
    EXPECT_NE(u8(notes[1].texts.back()).find("[600]={"), std::string::npos);
    EXPECT_NE(u8(notes[2].texts.back()).find("={onetwo}"), std::string::npos);
    close();
}

// The background name becomes part of a text in which commas and semicolons separate elements.
// Each case writes a name holding such characters and reads the text back: the name must return
// unchanged as the first element.
TEST_F(PDFPageOutput, TheBackgroundPageIsOneDesignNameWhateverItsDataHolds)
{
    designs.pages.emplace("$1", FakeSubform(595, 842));
    open();
    const struct
    {
        const char* background;
        const char* design;
        int elements;
    } cases[] = {
        {"bg.pdf|2", "", 1},
        {"a;b,c.pdf|2", "D1,Sub", 2},
        {"x.pdf|1,F,3;ROOT,Evil+", "", 1},
        {"odd \"name\".pdf|1-", "N,D2", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.background);
        BVDocPage page;
        page.MDFFileName = u"form.xdp";
        page.BackroundPDFPage = StringC::fromUtf8String(c.background);
        StringC name(u"1");
        StringC design = StringC::fromUtf8String(c.design);
        file.PrintPage(ticket, page, name, design, false, files, false, false, -1, false, 0);
        DesignElementList elements;
        elements.set(design);
        ASSERT_EQ(elements.count(), c.elements) << u8(design);
        EXPECT_EQ(u8(elements[0].anchor), "NULL");
        EXPECT_EQ(u8(elements[0].subformReference), c.background);
        // Names ending in + or - must not switch on these settings, and the ",F,3" inside a name
        // must not be taken for a side or page number.
        EXPECT_FALSE(elements[0].onTop || elements[0].atBottom);
        EXPECT_EQ(elements[0].pageSide, DesignElementBothSides);
        EXPECT_EQ(elements[0].pageNumber, 0);
    }
    close();
}

// Follows attached files from the list into the page: names are filled in, the MIME type is chosen
// by extension, and the files are tied to the page when it ends.
TEST_F(PDFPageOutput, EmbeddedFilesAsAssociatedFiles)
{
    designs.pages.emplace("$1", FakeSubform(595, 842));
    profile.versionText = u"2.0";
    // SetUp has already analysed the version, so the numbers are set by hand to agree with the new
    // text.
    profile.majorVersion = 2;
    profile.minorVersion = 0;
    open();
    // The two empty names are replaced by numbered ones, which are written back into files. The
    // upper-case XML extension is still recognised, and the last one is unknown and becomes
    // application/octet-stream.
    const char* names[] = {"", "", "INVOICE.XML", "evil.x}y z"};
    for (const char* name : names) {
        BVFile& attached = files.AddNew();
        attached.Filename = StringC::fromUtf8String(name);
        attached.Content = BytestringC("content");
        attached.Comment = u"a {comment}";
    }
    BVDocPage page;
    page.MDFFileName = u"form.xdp";
    print(page);
    EXPECT_EQ(u8(files[0].Filename), "pvf/filecontent/contentfile1");
    EXPECT_EQ(u8(files[1].Filename), "pvf/filecontent/contentfile2");
    const std::vector<std::u16string> assets = recorder.options("load_asset");
    ASSERT_EQ(assets.size(), 4u);
    // The braces of the comment are left out, because the description itself stands between braces
    // in the option list.
    EXPECT_EQ(u8(assets[0]).rfind("mimetype=text/plain  description {a comment} relationship=Alternative", 0), 0u);
    EXPECT_EQ(u8(assets[2]).rfind("mimetype=text/xml ", 0), 0u);
    EXPECT_EQ(u8(assets[3]).rfind("mimetype=application/octet-stream ", 0), 0u);
    EXPECT_EQ(u8(recorder.options("end_page_ext").at(0)).rfind("associatedfiles={", 0), 0u);
    // The list is emptied when the page ends, so that the next page does not claim the same files.
    EXPECT_EQ(file.associated_files.count(), 0);
    close();
    const pdfcheck::RunResult listed = pdfcheck::run({"pdfdetach", "-list", path});
    EXPECT_NE(listed.output.find("4 embedded files"), std::string::npos) << listed.output;
}

// PDF/A-1 does not allow embedded files, so an attached file is skipped before any virtual file or
// asset is made for it.
TEST_F(PDFPageOutput, PDFA1ProfileEmbedsNothing)
{
    designs.pages.emplace("$1", FakeSubform(595, 842));
    profile.pdfa = 101;
    open();
    files.AddNew().Filename = u"a.txt";
    BVDocPage page;
    page.MDFFileName = u"form.xdp";
    print(page);
    EXPECT_EQ(recorder.count("load_asset"), 0);
    EXPECT_EQ(recorder.count("create_pvf"), 0);
    close();
}

TEST_F(PDFPageOutput, Bookmarks)
{
    designs.pages.emplace("$1", FakeSubform(595, 842));
    open();
    BVDocPage page;
    page.MDFFileName = u"form.xdp";
    print(page);
    // The fourth argument is a running number with a limit of 10000. At 10001 nothing is created
    // and 0 is returned; at 10000 a bookmark is still made, but its value is replaced by "..." to
    // show that the list stops there.
    EXPECT_EQ(bookmark(file, StringC(u"Doc"), StringC(), 0, 10001), 0);
    EXPECT_EQ(recorder.count("create_bookmark"), 0);
    const int top = bookmark(file, StringC(u"Document"), StringC(), 0, 1);
    EXPECT_GT(top, 0);
    bookmark(file, StringC(u"Key"), StringC(u"a\nb"), top, 1);
    bookmark(file, StringC(std::u16string(130, u't').c_str()), StringC(), top, 1);
    bookmark(file, StringC(u"Far"), StringC(u"v"), top, 10000);
    const std::vector<KitCallC> made = recorder.of("create_bookmark");
    ASSERT_EQ(made.size(), 4u);
    // A value with a line break starts on a line of its own inside the quotes. A bookmark without
    // a value gets neither colon nor quotes.
    EXPECT_EQ(u8(made[1].texts.at(0)), "Key: \"\na\nb\"");
    EXPECT_EQ(u8(made[1].texts.at(1)), "parent " + std::to_string(top) + " destination {type fitwindow page 1}");
    // Text that is too long is cut: of 130 characters, 125 remain, followed by a line break and
    // three dots.
    EXPECT_EQ(u8(made[2].texts.at(0)), std::string(125, 't') + "\n...");
    EXPECT_EQ(u8(made[3].texts.at(0)), "Far: \"...\"");
    close();
}

TEST_F(PDFPageOutput, ImportPages)
{
    PDFImportDimensionsNamesC pages;
    // An old entry is in the list on purpose. The result is still 2 and the second page has width
    // 101, so the list is cleared before it is filled.
    pages.AddNew();
    StringC name(u"in.pdf");
    EXPECT_EQ(GetNoOfImportPages(name, pages), 2);
    EXPECT_EQ(pages[1].width, 101.0f);
    EXPECT_EQ(u8(pages[1].page_name), "2");
    // The fake opens only "in.pdf", so this name fails to load and the run ends with -1201 instead
    // of returning a count.
    StringC missing(u"gone.pdf");
    try {
        GetNoOfImportPages(missing, pages);
        FAIL() << "the run went on";
    } catch (const RunEnded& ended) {
        EXPECT_EQ(ended.code, -1201);
    }
}

} // namespace
