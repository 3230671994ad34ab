// The kit instance: its error model, its settings and its virtual files, and that instances
// share nothing.
#include "PdfCheck.h"

#include "kits/pdfkit/Kit.h"
#include "kits/pdfkit/KitText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using pdfkit::Kit;
using pdfkit::KitError;
using pdfkit::toUtf8;

std::u16string u16(const std::string& text)
{
    return pdfkit::fromUtf8(text);
}

TEST(KitInstance, ErrorsCarryNumberOperationAndMessage)
{
    Kit kit;
    try {
        kit.moveto(10, 10); // no document, no page
        FAIL() << "no exception";
    } catch (const KitError& error) {
        EXPECT_EQ(error.get_errnum(), pdfkit::kErrScope);
        EXPECT_EQ(error.get_apiname(), u"moveto");
        EXPECT_FALSE(error.get_errmsg().empty());
        EXPECT_EQ(std::string(error.what()).rfind("[2100] moveto: ", 0), 0u) << error.what();
    }
    // The last error stays for the query operations, and the next operation clears it.
    EXPECT_EQ(kit.get_errnum(), pdfkit::kErrScope);
    EXPECT_EQ(kit.get_apiname(), u"moveto");
    kit.set_option(u"compress=3");
    EXPECT_EQ(kit.get_errnum(), 0);
    EXPECT_TRUE(kit.get_errmsg().empty());
}

TEST(KitInstance, BeginDocumentAnswersMinusOne)
{
    pdfcheck::TempDir dir;
    Kit kit;
    EXPECT_EQ(kit.begin_document(u16(dir.file("missing/dir/out.pdf")), u""), -1);
    EXPECT_EQ(kit.get_errnum(), pdfkit::kErrFileOpen);
    EXPECT_EQ(kit.get_apiname(), u"begin_document");
    EXPECT_NE(toUtf8(kit.get_errmsg()).find("out.pdf"), std::string::npos);

    EXPECT_EQ(kit.begin_document(u16(dir.file("a.pdf")), u"compatibility=1.9"), -1);
    EXPECT_EQ(kit.get_errnum(), pdfkit::kErrOptionValue);

    // Asked for exceptions, it throws instead.
    EXPECT_THROW(kit.begin_document(u16(dir.file("missing/b.pdf")), u"errorpolicy=exception"), KitError);
    EXPECT_TRUE(dir.entries().empty());
}

TEST(KitInstance, ErrorPolicyReturn)
{
    Kit kit;
    ASSERT_EQ(kit.begin_document(u"", u""), 1);
    kit.begin_page_ext(100, 100, u"");
    // A profile that cannot be loaded answers -1 by default.
    EXPECT_EQ(kit.load_iccprofile(u"no-such-profile.icc", u"usage=iccbased"), -1);
    EXPECT_EQ(kit.get_errnum(), pdfkit::kErrFileOpen);
    EXPECT_EQ(kit.get_apiname(), u"load_iccprofile");
    EXPECT_THROW(kit.load_iccprofile(u"no-such-profile.icc", u"errorpolicy=exception"), KitError);

    // Shadings throw by default; the call's own option or the instance option make them answer -1.
    EXPECT_THROW(kit.shading(u"conic", 0, 0, 1, 1, 0, 0, 0, 0, u""), KitError);
    EXPECT_EQ(kit.shading(u"conic", 0, 0, 1, 1, 0, 0, 0, 0, u"errorpolicy=return"), -1);
    EXPECT_EQ(kit.get_errnum(), pdfkit::kErrBadParameter);
    kit.set_option(u"errorpolicy=return");
    EXPECT_EQ(kit.shading_pattern(7, u""), -1);
    EXPECT_EQ(kit.get_errnum(), pdfkit::kErrBadHandle);
    // Operations without a -1 answer still throw under the instance option.
    EXPECT_THROW(kit.set_gstate(3), KitError);
}

TEST(KitInstance, AcceptsTheBindingSettingsAndIgnoresUnknownKeys)
{
    Kit kit;
    for (const char16_t* option :
         {u"objorient=true", u"apitextformat=utf16 binding={C++}", u"unicaplang=true", u"textformat=auto2",
          u"hypertextformat=auto2", u"hypertextencoding={}", u"filenamehandling=unicode",
          u"someFutureOption={a {b c}}"}) {
        SCOPED_TRACE(toUtf8(option));
        EXPECT_NO_THROW(kit.set_option(option));
    }
    EXPECT_THROW(kit.set_option(u"compress=10"), KitError);
    EXPECT_THROW(kit.set_option(u"textformat={auto2"), KitError);
    EXPECT_EQ(kit.get_option(u"compress", u""), 6);
    kit.set_option(u"compress=9");
    EXPECT_EQ(kit.get_option(u"compress", u""), 9);
    EXPECT_THROW(kit.get_option(u"nosuchkey", u""), KitError);
    EXPECT_EQ(kit.get_string(-1, u"version"), u"1.0.0");
}

TEST(KitInstance, TracesOperationsButNoArguments)
{
    pdfcheck::TempDir dir;
    const std::string trace = dir.file("kit.trace");
    pdfcheck::writeFile(trace, "old run\n");
    {
        Kit kit;
        kit.set_option(u"logging={filename={" + u16(trace) + u"} remove}");
        ASSERT_EQ(kit.begin_document(u"", u"masterpassword=Trace-Secret-1"), 1);
        kit.begin_page_ext(100, 100, u"");
        EXPECT_THROW(kit.lineto(1, 1), KitError);
        kit.end_page_ext(u"");
        kit.end_document(u"");
        kit.set_option(u"logging=false"); // ends the trace; this call is not in it any more
        kit.set_option(u"compress=1");
    }
    EXPECT_EQ(pdfcheck::readFile(trace), "set_option\nbegin_document\nbegin_page_ext\n"
                                         "lineto: [2100] No current point for lineto\nend_page_ext\nend_document\n");
    EXPECT_THROW(Kit().set_option(u"logging={filename={" + u16(dir.file("no/such/dir/t.log")) + u"}}"), KitError);
}

TEST(KitInstance, VirtualFiles)
{
    Kit kit;
    const std::string first = "<x:xmpmeta>first</x:xmpmeta>";
    const std::string second = "<x:xmpmeta>second</x:xmpmeta>";
    kit.create_pvf(u"pvf/metadata/page.xmp", first.data(), first.size(), u"");
    // Creating the same name again replaces the content instead of failing.
    EXPECT_NO_THROW(kit.create_pvf(u"pvf/metadata/page.xmp", second.data(), second.size(), u""));
    EXPECT_EQ(kit.delete_pvf(u"pvf/metadata/page.xmp"), 1);
    EXPECT_EQ(kit.delete_pvf(u"pvf/metadata/page.xmp"), 0);
    EXPECT_THROW(kit.create_pvf(u"", first.data(), first.size(), u""), KitError);
}

TEST(KitInstance, InstancesShareNothing)
{
    pdfcheck::TempDir dir;
    Kit one;
    Kit two;
    const std::string xmp = "<x:xmpmeta/>";
    one.create_pvf(u"pvf/only-in-one.xmp", xmp.data(), xmp.size(), u"");
    one.set_option(u"errorpolicy=return");

    ASSERT_EQ(one.begin_document(u16(dir.file("one.pdf")), u""), 1);
    ASSERT_EQ(two.begin_document(u16(dir.file("two.pdf")), u""), 1);
    one.begin_page_ext(200, 100, u"metadata {filename pvf/only-in-one.xmp}");
    // The other instance has no such file, and its error policy is its own.
    EXPECT_THROW(two.begin_page_ext(300, 100, u"metadata {filename pvf/only-in-one.xmp}"), KitError);
    two.begin_page_ext(300, 100, u"");
    one.translate(10, 0);
    EXPECT_EQ(two.get_option(u"ctm_e", u""), 0);
    one.end_page_ext(u"");
    two.end_page_ext(u"");
    one.end_document(u"");
    two.end_document(u"");
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(dir.file("one.pdf")));
    EXPECT_TRUE(pdfcheck::qpdfCheckClean(dir.file("two.pdf")));
}

} // namespace
