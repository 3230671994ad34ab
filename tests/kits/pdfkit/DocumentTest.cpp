// Documents read back: structure, versions, compression, document information, the open
// action and viewer preferences, memory output, page order, linearisation and encryption.
#include "PdfCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

using pdfkit::Kit;
using pdfkit::KitError;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

// A document of `pages` pages, each a filled square, with the given begin options.
void writeDocument(const std::string& path, const std::u16string& options, int pages = 1,
                   const std::function<void(Kit&)>& before_end = {})
{
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(path), options), 1) << pdfkit::toUtf8(kit.get_errmsg());
    for (int i = 0; i < pages; ++i) {
        kit.begin_page_ext(200 + i, 100, u"");
        kit.setcolor(u"fill", u"rgb", 1, 0, 0, 0);
        kit.rect(10, 10, 50, 50);
        kit.fill();
        kit.end_page_ext(u"");
    }
    if (before_end) {
        before_end(kit);
    }
    kit.end_document(u"");
}

std::string headerOf(const std::string& path)
{
    return pdfcheck::readFile(path).substr(0, 8);
}

TEST(Document, VersionsAndCompression)
{
    pdfcheck::TempDir dir;
    const struct
    {
        const char16_t* options;
        const char* header;
    } cases[] = {
        {u"", "%PDF-1.7"},
        {u"compatibility=1.4", "%PDF-1.4"},
        {u"compatibility=1.6", "%PDF-1.6"},
        {u"compatibility=2.0", "%PDF-2.0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.header);
        const std::string path = dir.file("version.pdf");
        writeDocument(path, c.options);
        EXPECT_EQ(headerOf(path), c.header);
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(path, &report)) << report;
    }

    // Compression level 0 leaves content streams readable; the default compresses them (all but
    // a few bytes, which compression would only make longer).
    for (const int level : {0, 9}) {
        SCOPED_TRACE(level);
        const std::string path = dir.file("compress.pdf");
        Kit kit;
        kit.set_option(u"compress=" + u16(std::to_string(level)));
        ASSERT_EQ(kit.begin_document(u16(path), u""), 1);
        kit.begin_page_ext(100, 100, u"");
        for (int i = 0; i < 10; ++i) {
            kit.rect(1, 2, 3, 4);
            kit.stroke();
        }
        kit.end_page_ext(u"");
        kit.end_document(u"");
        const std::string bytes = pdfcheck::readFile(path);
        EXPECT_EQ(bytes.find("1 2 3 4 re") != std::string::npos, level == 0);
        EXPECT_EQ(bytes.find("/FlateDecode") != std::string::npos, level > 0);
        EXPECT_TRUE(pdfcheck::containsSequence(pdfcheck::pageOperators(path, 1), {"1 2 3 4 re", "S"}));
    }
}

TEST(Document, InformationOpenActionAndViewerPreferences)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("info.pdf");
    writeDocument(path,
                  u" openmode=none destination {type fitwindow} viewerpreferences {centerwindow=true "
                  u"direction=r2l displaydoctitle=true fitwindow=true hidemenubar=true hidetoolbar=true "
                  u"hidewindowui=true}",
                  2, [](Kit& kit) {
                      kit.set_info(u"Creator", u"Brevantis test");
                      kit.set_info(u"Title", u"Rechnung März (2026)");
                      kit.set_info(u"Title", u"Rechnung März (2027)"); // the last value counts
                      kit.set_info(u"Keywords", u"a\\b");
                      EXPECT_THROW(kit.set_info(u"Producer", u"someone else"), KitError);
                  });
    QPDF pdf;
    pdf.processFile(path.c_str());
    QPDFObjectHandle info = pdf.getTrailer().getKey("/Info");
    EXPECT_EQ(info.getKey("/Title").getUTF8Value(), "Rechnung März (2027)");
    EXPECT_EQ(info.getKey("/Creator").getUTF8Value(), "Brevantis test");
    EXPECT_EQ(info.getKey("/Keywords").getUTF8Value(), "a\\b");
    EXPECT_EQ(info.getKey("/Producer").getUTF8Value(), "Brevantis pdfkit 1.0.0");
    EXPECT_EQ(info.getKey("/CreationDate").getUTF8Value().rfind("D:20", 0), 0u);
    EXPECT_TRUE(info.getKey("/ModDate").isString());

    QPDFObjectHandle root = pdf.getRoot();
    EXPECT_EQ(root.getKey("/PageMode").getName(), "/UseNone");
    QPDFObjectHandle action = root.getKey("/OpenAction");
    ASSERT_TRUE(action.isArray());
    EXPECT_EQ(action.getArrayItem(0).getObjGen(),
              QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getObjGen());
    EXPECT_EQ(action.getArrayItem(1).getName(), "/Fit");
    QPDFObjectHandle prefs = root.getKey("/ViewerPreferences");
    for (const char* key : {"/CenterWindow", "/DisplayDocTitle", "/FitWindow", "/HideMenubar", "/HideToolbar",
                            "/HideWindowUI"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(prefs.getKey(key).isBool() && prefs.getKey(key).getBoolValue());
    }
    EXPECT_EQ(prefs.getKey("/Direction").getName(), "/R2L");
    // No foreign product name goes into the file.
    EXPECT_EQ(pdfcheck::readFile(path).find("PDFlib"), std::string::npos);
}

TEST(Document, InMemoryBufferAndNoLeftovers)
{
    pdfcheck::TempDir dir;
    Kit kit;
    ASSERT_EQ(kit.begin_document(u"", u"compatibility=1.6"), 1);
    kit.begin_page_ext(100, 100, u"");
    kit.end_page_ext(u"");
    long size = 0;
    EXPECT_THROW(kit.get_buffer(&size), KitError); // not before the document ends
    kit.end_document(u"");
    const char* data = kit.get_buffer(&size);
    ASSERT_GT(size, 0);
    const std::string path = dir.file("memory.pdf");
    pdfcheck::writeFile(path, std::string(data, static_cast<size_t>(size)));
    EXPECT_EQ(headerOf(path), "%PDF-1.6");
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));

    // A file document is written under a temporary name and renamed only when complete; one
    // abandoned by its owner leaves nothing behind.
    {
        Kit abandoned;
        ASSERT_EQ(abandoned.begin_document(u16(dir.file("abandoned.pdf")), u""), 1);
        abandoned.begin_page_ext(100, 100, u"");
        EXPECT_FALSE(dir.entries().empty());
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"memory.pdf"});

    Kit empty;
    ASSERT_EQ(empty.begin_document(u16(dir.file("empty.pdf")), u""), 1);
    EXPECT_THROW(empty.end_document(u""), KitError); // a document needs a page
}

TEST(Document, PageNumberInsertsPages)
{
    pdfcheck::TempDir dir;
    const std::string path = dir.file("order.pdf");
    Kit kit;
    ASSERT_EQ(kit.begin_document(u16(path), u"destination {type fitwindow}"), 1);
    // Pages are told apart by their width: 100, 200, 300 written, then 50 put in front and 250
    // before the third.
    const std::pair<double, const char16_t*> pages[] = {
        {100, u""}, {200, u""}, {300, u""}, {50, u"pagenumber 1"}, {250, u"pagenumber=4"}};
    for (const auto& [width, options] : pages) {
        kit.begin_page_ext(width, 100, options);
        kit.end_page_ext(u"");
    }
    EXPECT_THROW(kit.begin_page_ext(10, 10, u"pagenumber=9"), KitError);
    kit.end_document(u"");

    QPDF pdf;
    pdf.processFile(path.c_str());
    std::vector<double> widths;
    for (auto& page : QPDFPageDocumentHelper(pdf).getAllPages()) {
        widths.push_back(page.getMediaBox().getArrayItem(2).getNumericValue());
    }
    EXPECT_EQ(widths, (std::vector<double>{50, 100, 200, 250, 300}));
    // The open action names the first page of the final order.
    EXPECT_EQ(pdf.getRoot().getKey("/OpenAction").getArrayItem(0).getObjGen(),
              QPDFPageDocumentHelper(pdf).getAllPages().at(0).getObjectHandle().getObjGen());
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
}

TEST(Document, ScopeErrors)
{
    Kit kit;
    EXPECT_THROW(kit.begin_page_ext(100, 100, u""), KitError); // no document
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    EXPECT_EQ(kit.begin_document(u"", u""), -1); // one document at a time
    EXPECT_THROW(kit.begin_page_ext(0, 100, u""), KitError);
    EXPECT_THROW(kit.begin_page_ext(100, 20000, u""), KitError);
    kit.begin_page_ext(100, 100, u"");
    EXPECT_THROW(kit.begin_page_ext(100, 100, u""), KitError); // pages do not nest
    EXPECT_THROW(kit.end_document(u""), KitError);             // page still open
    kit.moveto(1, 1);
    EXPECT_THROW(kit.end_page_ext(u""), KitError); // path not painted
    kit.stroke();
    kit.end_page_ext(u"");
    EXPECT_THROW(kit.end_page_ext(u""), KitError);
    kit.end_document(u"");
}

TEST(Document, Linearized)
{
    pdfcheck::TempDir dir;
    for (const char16_t* options : {u" linearize", u" linearize inmemory optimize"}) {
        SCOPED_TRACE(pdfkit::toUtf8(options));
        const std::string path = dir.file("linear.pdf");
        writeDocument(path, options + std::u16string(u" tempdirname=") + u16(dir.path()), 3);
        const auto result = pdfcheck::run({"qpdf", "--check-linearization", path});
        EXPECT_EQ(result.exit_code, 0) << result.output;
        EXPECT_NE(result.output.find("no linearization errors"), std::string::npos) << result.output;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
    }
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"linear.pdf"});
}

// A final name that fits in a file name gets its temporary file whatever its length: the temporary
// file takes as much of the final name as fits, cut between characters, and the finished
// document still arrives under its final name with nothing left beside it.
TEST(Document, LongFinalNamesGetTheirTemporaryFiles)
{
    std::string cjk;
    for (int i = 0; i < 83; ++i) {
        cjk += "\xE6\x96\x87"; // U+6587, three bytes
    }
    const std::string names[] = {std::string(251, 'L') + ".pdf", cjk + ".pdf", "short.pdf"};
    for (const std::string& name : names) {
        for (const char16_t* options : {u"", u" linearize", u" linearize tempdirname="}) {
            SCOPED_TRACE(std::to_string(name.size()) + " bytes" + pdfkit::toUtf8(options));
            pdfcheck::TempDir dir;
            const std::string path = dir.file(name);
            std::u16string begin_options = options;
            if (begin_options.ends_with(u"=")) {
                begin_options += u16(dir.path());
            }
            writeDocument(path, begin_options, 2, [&](Kit&) {
                const std::vector<std::string> entries = dir.entries();
                ASSERT_EQ(entries.size(), 1u);
                const std::string& temporary = entries[0];
                ASSERT_TRUE(temporary.ends_with(".tmp")) << temporary;
                EXPECT_LE(temporary.size(), 255u);
                const size_t kept = temporary.rfind(".~");
                ASSERT_NE(kept, std::string::npos) << temporary;
                EXPECT_EQ(temporary.substr(0, kept), name.substr(0, kept)) << "the final name, or its start";
                if (kept < name.size()) {
                    EXPECT_NE(static_cast<unsigned char>(name[kept]) & 0xC0, 0x80)
                        << "cut inside a character";
                }
            });
            EXPECT_EQ(dir.entries(), std::vector<std::string>{name});
            EXPECT_TRUE(pdfcheck::qpdfCheckClean(path));
        }
    }
}

// A name read from bytes that are no UTF-8 keeps each such byte as a lone surrogate of its own: the
// document is written under those bytes, so it never lands on the UTF-8 twin of its name. A name
// that stands for no bytes at all is refused instead of written as a look-alike.
TEST(Document, NamesInBytesNameThoseBytes)
{
    pdfcheck::TempDir dir;
    const std::string latin1 = "Gr\xFC\xDF"
                               "e.pdf";
    std::u16string name = u16(dir.path() + "/") + u"Gr\xDCFC\xDCDF"
                                                  u"e.pdf";
    for (const char16_t* options : {u"", u"linearize"}) {
        SCOPED_TRACE(pdfkit::toUtf8(options));
        Kit kit;
        ASSERT_EQ(kit.begin_document(name, options), 1) << pdfkit::toUtf8(kit.get_errmsg());
        kit.begin_page_ext(100, 100, u"");
        kit.end_page_ext(u"");
        kit.end_document(u"");
        EXPECT_EQ(dir.entries(), std::vector<std::string>{latin1});
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(dir.file(latin1)));
    }

    Kit refused;
    EXPECT_EQ(refused.begin_document(u16(dir.path() + "/") + u"x\xD800.pdf", u""), -1);
    EXPECT_NE(pdfkit::toUtf8(refused.get_errmsg()).find("local character set"), std::string::npos);
    EXPECT_EQ(dir.entries(), std::vector<std::string>{latin1});
}

TEST(Document, EncryptionAndPermissions)
{
    pdfcheck::TempDir dir;
    const struct
    {
        const char16_t* options;
        int revision;
        const char* why;
    } cases[] = {
        {u"compatibility=1.7", 4, "AES-128 up to PDF 1.7"},
        {u"compatibility=2.0", 6, "AES-256 for PDF 2.0"},
        {u"compatibility=1.4", 3, "128-bit RC4 for PDF 1.4"},
        {u"compatibility=1.3", 2, "40-bit RC4, all that PDF 1.3 knows"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string path = dir.file("secret.pdf");
        writeDocument(
            path,
            std::u16string(c.options) +
                u" masterpassword=Owner-Pw7 userpassword=user-pw3 permissions {noprint nocopy nomodify}",
            1, [](Kit& kit) {
                kit.set_info(u"Title", u"Gehaltsabrechnung 2026");
                kit.set_info(u"Author", u"Müller");
                kit.set_info(u"Keywords", u"(a) b\\c ((d)");
            });
        const std::string bytes = pdfcheck::readFile(path);
        for (const char* clear : {"Owner-Pw7", "user-pw3", "Gehaltsabrechnung"}) {
            EXPECT_EQ(bytes.find(clear), std::string::npos) << clear;
        }

        QPDF locked;
        EXPECT_THROW(locked.processFile(path.c_str()), std::exception); // no password, no document
        QPDF pdf;
        pdf.processFile(path.c_str(), "user-pw3");
        EXPECT_TRUE(pdf.isEncrypted());
        int revision = 0, permission_bits = 0, version = 0;
        QPDF::encryption_method_e method{};
        pdf.isEncrypted(revision, permission_bits, version, method, method, method);
        EXPECT_EQ(revision, c.revision);
        EXPECT_FALSE(pdf.allowPrintLowRes());
        EXPECT_FALSE(pdf.allowExtractAll());
        EXPECT_FALSE(pdf.allowModifyOther());
        // 40-bit encryption has no accessibility right of its own: it goes with copying.
        EXPECT_EQ(pdf.allowAccessibility(), c.revision >= 3);
        EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Title").getUTF8Value(), "Gehaltsabrechnung 2026");
        EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Author").getUTF8Value(), "Müller");
        EXPECT_EQ(pdf.getTrailer().getKey("/Info").getKey("/Keywords").getUTF8Value(), "(a) b\\c ((d)");
        const auto check = pdfcheck::run({"qpdf", "--password=Owner-Pw7", "--check", path});
        EXPECT_EQ(check.exit_code, 0) << check.output;
        // Rendered with the user password: the red square is there.
        EXPECT_TRUE(
            pdfcheck::near(pdfcheck::render(path, 1, 72, "user-pw3").at(30, 30), pdfcheck::Rgb{255, 0, 0}));
    }

    // Linearised and encrypted: both come from the second pass.
    const std::string linear_path = dir.file("linear-secret.pdf");
    writeDocument(linear_path, u"linearize masterpassword=Owner-Pw7 userpassword=user-pw3", 2);
    QPDF linear;
    linear.processFile(linear_path.c_str(), "user-pw3");
    EXPECT_TRUE(linear.isEncrypted());
    EXPECT_TRUE(linear.isLinearized());

    // Metadata stays readable with "plainmetadata", and only then.
    for (const bool plain : {true, false}) {
        SCOPED_TRACE(plain);
        const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">readable-metadata</x:xmpmeta>";
        const std::string meta_path = dir.file("meta.pdf");
        Kit kit;
        kit.create_pvf(u"pvf/metadata/page.xmp", xmp.data(), xmp.size(), u"");
        ASSERT_EQ(kit.begin_document(u16(meta_path), plain ? u"masterpassword=m permissions {plainmetadata}"
                                                           : u"masterpassword=m permissions {noprint}"),
                  1);
        kit.begin_page_ext(100, 100, u"metadata {filename pvf/metadata/page.xmp}");
        kit.end_page_ext(u"");
        kit.end_document(u"");
        EXPECT_EQ(pdfcheck::readFile(meta_path).find("readable-metadata") != std::string::npos, plain);
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(meta_path));
    }

    // An in-memory document is encrypted the same way.
    Kit memory;
    ASSERT_EQ(memory.begin_document(u"", u"masterpassword=Owner-Pw7 permissions {noassemble}"), 1);
    memory.begin_page_ext(100, 100, u"");
    memory.end_page_ext(u"");
    memory.end_document(u"");
    long size = 0;
    const char* data = memory.get_buffer(&size);
    QPDF from_memory;
    from_memory.processMemoryFile("memory", data, static_cast<size_t>(size));
    EXPECT_TRUE(from_memory.isEncrypted());
    EXPECT_FALSE(from_memory.allowModifyAssembly());
    EXPECT_TRUE(from_memory.allowPrintHighRes());

    // Only an owner password: anyone opens the file, the permissions hold. Without a master
    // password there are no permissions, and equal passwords would defeat them.
    const std::string open_path = dir.file("open.pdf");
    writeDocument(open_path, u"masterpassword=only-owner permissions {nohiresprint plainmetadata}");
    QPDF open;
    open.processFile(open_path.c_str());
    EXPECT_TRUE(open.allowPrintLowRes());
    EXPECT_FALSE(open.allowPrintHighRes());
    Kit kit;
    EXPECT_EQ(kit.begin_document(u16(dir.file("x.pdf")), u"permissions {noprint}"), -1);
    EXPECT_EQ(kit.begin_document(u16(dir.file("x.pdf")), u"masterpassword=Same-1 userpassword=Same-1"), -1);
    EXPECT_EQ(pdfkit::toUtf8(kit.get_errmsg()).find("Same-1"), std::string::npos);
    // Up to PDF 1.7 a password is Latin-1; a refused one leaves no half-begun document.
    EXPECT_EQ(kit.begin_document(u16(dir.file("x.pdf")), u"masterpassword=Пароль"), -1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("x.pdf")));
    ASSERT_EQ(kit.begin_document(u16(dir.file("x.pdf")), u"compatibility=2.0 masterpassword=Пароль"), 1);
    kit.begin_page_ext(10, 10, u"");
    kit.end_page_ext(u"");
    kit.end_document(u"");
    QPDF cyrillic;
    cyrillic.processFile(dir.file("x.pdf").c_str());
    EXPECT_TRUE(cyrillic.isEncrypted());
}

} // namespace
