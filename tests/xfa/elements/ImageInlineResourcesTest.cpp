// Images of templates and the run's directory of inline resources: which reference wins, the
// fields read only with a picture, the "*" names shared by identical data, and lazy decoding.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_InlineRecourceDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Reads image elements and checks which reference they end up with and what the global directory
// of inline resources holds afterwards. An image without a reference files its data in the
// directory as Base64 text and gets "*" and the number of the entry as its href; find() leads from
// that name back to the entry. The numbers start at 0 and depend on the order of reading, so the
// fixture empties the directory around each test.
class ImageInlineResources : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        GlXDesign_InlineRecourceDir.reset();
    }
    void TearDown() override
    {
        GlXDesign_InlineRecourceDir.reset();
        LoggedTest::TearDown();
    }
    // The document and the empty stack end with this call, so the returned image must not refer
    // into either of them. What it files in the global directory stays.
    XDesign_Image read(const std::string& xml)
    {
        xfa_test::Xdp xdp(xml);
        ProtoPointerList stack;
        return XDesign_Image(xdp.root(), stack);
    }
};

TEST_F(ImageInlineResources, ReferencesAndTheirFields)
{
    XDesign_Image byHref =
        read(R"(<image href="logo.png" contentType="IMAGE/PDF" aspect="actual">aGk=</image>)");
    EXPECT_EQ(byHref.href, StringC(u"logo.png")) << "a reference wins over inline data";
    EXPECT_FALSE(byHref.isInline);
    // The type is recognised despite its capitals and stored under another name, not as written.
    EXPECT_EQ(byHref.contentType, StringC(u"application/pdf"));
    EXPECT_EQ(byHref.aspect, XDesign_AspectActual);
    EXPECT_EQ(GlXDesign_InlineRecourceDir.count(), 0) << "no entry for data behind a reference";

    XDesign_Image byLink = read(R"(<image><link href="a.png"/><link href="b.png"/></image>)");
    EXPECT_EQ(byLink.href, StringC(u"b.png")) << "the last link child decides";

    // There is neither a reference nor data, so the attributes are passed over and the fields keep
    // their defaults, for example page "1" in spite of contentPage="3".
    XDesign_Image none = read(R"(<image contentType="image/png" contentPage="3" transferEncoding="none"/>)");
    EXPECT_EQ(none.href, StringC());
    EXPECT_EQ(none.contentType, StringC()) << "nothing read without a picture";
    EXPECT_EQ(none.contentPage, StringC(u"1"));
    EXPECT_EQ(none.transferEncoding, XDesign_TransferBase64);

    XDesign_Image anchored = read(R"(<image anchorType="bottomRight" aspect="Fit" href="x.png"/>)");
    EXPECT_EQ(anchored.anchorType, 8);
    EXPECT_EQ(anchored.aspect, XDesign_AspectFit) << "words are exact; the default stays";
}

TEST_F(ImageInlineResources, InlineDataIsStoredOnceUnderStarNames)
{
    // The order of these reads fixes the names: the first text takes *0, its repeat adds nothing,
    // the next takes *1. The broken one takes *2 although it decodes to the same word, because the
    // encoded texts are compared.
    XDesign_Image first = read("<image contentType=\"image/png\">aGVsbG8=</image>");
    XDesign_Image same = read("<image>aGVsbG8=</image>");
    XDesign_Image other = read("<image>d29ybGQ=</image>");
    XDesign_Image broken = read("<image>aGVs\nbG8=</image>");
    EXPECT_EQ(first.href, StringC(u"*0"));
    EXPECT_TRUE(first.isInline);
    EXPECT_EQ(first.contentType, StringC(u"image/png"));
    EXPECT_EQ(same.href, StringC(u"*0")) << "identical Base64 text, the same entry";
    EXPECT_EQ(same.contentType, StringC()) << "inline data without a content type has none";
    EXPECT_EQ(other.href, StringC(u"*1"));
    EXPECT_EQ(broken.href, StringC(u"*2")) << "other line breaks, another entry";

    XDesign_InlineResource* entry = GlXDesign_InlineRecourceDir.find(first.href);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(std::string(entry->getAsNonBase64().c_str()), "hello");
    // Compares addresses, not contents: a second lookup must give the very same decoded buffer,
    // which shows that the entry keeps it.
    EXPECT_EQ(&entry->getAsNonBase64(), &GlXDesign_InlineRecourceDir.find(StringC(u"*0"))->getAsNonBase64());

    // Plain text is encoded before it is filed, so the second read finds the entry of the first
    // and no *4 comes into being.
    XDesign_Image plain = read("<image transferEncoding=\"none\">hi</image>");
    XDesign_Image plainAgain = read("<image transferEncoding=\"none\">hi</image>");
    EXPECT_EQ(plain.href, StringC(u"*3"));
    EXPECT_EQ(plainAgain.href, StringC(u"*3"));
    EXPECT_EQ(GlXDesign_InlineRecourceDir.find(plain.href)->text, StringC(u"aGk=")) << "encoded as Base64";

    // Entries 0 to 3 exist, so *4 is just past the end. The other names lack a number or the star,
    // are negative, have a trailing letter, are too large for an integer, or are ordinary
    // references; find() answers all of them with null.
    for (const char16_t* name : {u"*4", u"*", u"0", u"*-1", u"*1x", u"*99999999999999999999999", u"logo.png"})
        EXPECT_EQ(GlXDesign_InlineRecourceDir.find(StringC(name)), nullptr)
            << StringC(name).toStdUtf8String();
}

} // namespace
