// The binary object leaf: values by position, its attribute components, use and output.
#include "EInvoiceTestSupport.h"
#include "FragmentReader.h"
#include "TestInvoiceDocument.h"
#include "einvoice/types/ZUGFeRD_BinaryObjectTypeC.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::pathOf;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

// The parent path under which the object is placed; the name passed to set is added to it.
const StringC kDocument(u"CrossIndustryInvoice.AdditionalReferencedDocument");

TEST(BinaryObjectTest, ValuesByPosition)
{
    TestInvoiceDocument document;
    ZUGFeRD_BinaryObjectTypeC object(&document);
    EXPECT_EQ(object.set(pathOf(u"Attachment"), valuesOf({u" a.pdf "}), kDocument,
                         StringC(u"AttachmentBinaryObject"), -1),
              0);
    EXPECT_EQ(utf8(object.getFileName()), "a.pdf");
    EXPECT_TRUE(object.isUsed());
    // The positions are file name, MIME code and content, and a fourth value is ignored. File name
    // and MIME code lose their surrounding blanks, while the content is kept unchanged.
    object.set(pathOf(u"Attachment"), valuesOf({u" b.pdf ", u" application/pdf ", u" QUJD ", u"x"}),
               kDocument, StringC(), -1);
    EXPECT_EQ(utf8(object.getFileName()), "b.pdf");
    EXPECT_EQ(utf8(object.getMimeCode()), "application/pdf");
    EXPECT_EQ(utf8(object.getContent()), " QUJD ") << "the content keeps its blanks";
    // The second call passed an empty name, but the path from the first call stays.
    EXPECT_EQ(utf8(object.getPath()),
              "CrossIndustryInvoice.AdditionalReferencedDocument.AttachmentBinaryObject");
    object.decrease(1);
    EXPECT_TRUE(object.isUsed());
    object.decrease(0);
    EXPECT_FALSE(object.isUsed());
    EXPECT_TRUE(object.getMimeCode().is_null());
}

TEST(BinaryObjectTest, AttributeComponents)
{
    TestInvoiceDocument document;
    ZUGFeRD_BinaryObjectTypeC object(&document);
    // An attribute set by its component is not registered, hence the -1 and the empty registry
    // below. Its blanks are kept too, unlike those of a file name given by position.
    EXPECT_EQ(object.set(pathOf(u"Attachment.fileName"), valuesOf({u" c.xml "}), kDocument, StringC(), -1),
              -1);
    // The component is matched without regard to case, and whatever follows it in the path is not
    // looked at.
    EXPECT_EQ(
        object.set(pathOf(u"Attachment.MIMECODE.more"), valuesOf({u" text/xml"}), kDocument, StringC(), -1),
        -1);
    EXPECT_EQ(utf8(object.getFileName()), " c.xml ");
    EXPECT_EQ(utf8(object.getMimeCode()), " text/xml");
    EXPECT_EQ(document.registry.count(), 0);
    // The content can be given by position but not as a component. With no name passed and no path
    // recorded yet, the message falls back to BinaryObjectType.
    const ZUGFeRD_ExceptionC error = thrownBy(
        [&] { object.set(pathOf(u"Attachment.Content"), valuesOf({u"x"}), kDocument, StringC(), -1); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getEnglish()),
              "incorrect location 'CONTENT' in object "
              "'CrossIndustryInvoice.AdditionalReferencedDocument.BinaryObjectType'");
    // A number as component has its own error number, and it is raised even when no values are
    // given.
    EXPECT_EQ(thrownBy([&] {
                  object.set(pathOf(u"Attachment.3"), valuesOf({}), kDocument, StringC(), -1);
              }).getErrorNo(),
              -5664);
}

TEST(BinaryObjectTest, Writing)
{
    // The object works without a document here.
    ZUGFeRD_BinaryObjectTypeC object(nullptr);
    XML_Bit parent(u"ram:Holder", u"");
    ZUGFeRD_URLsC path = pathOf(u"A.MimeCode");
    object.set(path, valuesOf({u"application/pdf"}), StringC(), StringC(), -1);
    EXPECT_FALSE(object.isUsed()) << "a MIME code alone is no object";
    EXPECT_EQ(object.toXMLBit(parent, StringC(u"ram:AttachmentBinaryObject"), nullptr, false), nullptr);
    // The mandatory flag forces the element even though the object counts as unused. The call
    // before it returned nullptr, so child 0 of this parent comes from here.
    ASSERT_NE(object.toXMLBit(parent, StringC(u"ram:AttachmentBinaryObject"), nullptr, true), nullptr);
    object.set(pathOf(u"A.FileName"), valuesOf({u"r.pdf"}), StringC(), StringC(), -1);
    XML_Bit full(u"ram:Holder", u"");
    object.toXMLBit(full, StringC(u"ram:AttachmentBinaryObject"), nullptr, false);
    const einvoice_test::ReadElement onlyMime = einvoice_test::readFragment(parent).children.at(0);
    EXPECT_EQ(onlyMime.name, "AttachmentBinaryObject");
    EXPECT_EQ(onlyMime.attributeOrder, (std::vector<std::string>{"mimeCode"}));
    EXPECT_EQ(onlyMime.text, "");
    const einvoice_test::ReadElement both = einvoice_test::readFragment(full).children.at(0);
    // The file name is written before the MIME code although it was set later, so the attribute
    // order is fixed.
    EXPECT_EQ(both.attributeOrder, (std::vector<std::string>{"filename", "mimeCode"}));
    EXPECT_EQ(both.attributes.at("filename"), "r.pdf");
}

} // namespace
