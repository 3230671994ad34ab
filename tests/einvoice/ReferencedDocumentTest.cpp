// The referenced document: output order, the issuer-assigned identifier written only with a text,
// the twin issue dates, values by position, and its list.
#include "PartyTestParent.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::childNamed;
using einvoice_test::childNames;
using einvoice_test::kHeaderPath;
using einvoice_test::ReadElement;
using einvoice_test::readFragment;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

using Names = std::vector<std::string>;

// Writes the reference into a throwaway holder and reads the result back. If nothing was written
// it returns an empty element, so callers can ask for child names without testing first.
ReadElement written(ZUGFeRD_ReferencedDocumentTypeC& reference, bool mandatory = false)
{
    XML_Bit holder(u"ram:Holder", u"");
    reference.toXMLBit(holder, StringC(u"ram:InvoiceReferencedDocument"), nullptr, mandatory);
    const ReadElement read = readFragment(holder);
    return read.children.empty() ? ReadElement() : read.children[0];
}

// Gives the date as eight digits, such as 20240229, and works on a copy so that the caller's date
// is not touched.
StringC isoDate(const DateTimeC& date)
{
    DateTimeC copy = date;
    return copy.getISO(true, false, false, false);
}

TEST(ReferencedDocumentTest, OutputOrderAndTheIssuerIdentifierOnlyWithText)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // With only a URI set, the output must hold no issuer identifier element, not even an empty
    // one.
    parent.setAt(u"InvoiceReferencedDocument.URIID", valuesOf({u"https://example.org/r"}));
    EXPECT_EQ(childNames(written(parent.invoiceReference)), (Names{"URIID"}));

    // The members are set in another order than the expected output, so the order checked below
    // can only come from the writer.
    parent.setAt(u"InvoiceReferencedDocument.AttachmentBinaryObject",
                 valuesOf({u"r.pdf", u"application/pdf", u"QUJD"}));
    parent.setAt(u"InvoiceReferencedDocument.FormattedIssueDateTime", valuesOf({u"31.01.2024"}));
    parent.setAt(u"InvoiceReferencedDocument.ReferenceTypeCode", valuesOf({u"ON"}));
    parent.setAt(u"InvoiceReferencedDocument.Name.ADDNEW()", valuesOf({u"Anlage"}));
    parent.setAt(u"InvoiceReferencedDocument.TypeCode", valuesOf({u"916"}));
    parent.setAt(u"InvoiceReferencedDocument.LineID", valuesOf({u"3"}));
    // The path component ID is written as IssuerAssignedID, and the blanks around the value are
    // removed.
    parent.setAt(u"InvoiceReferencedDocument.ID", valuesOf({u" R-2023-1 "}));
    const ReadElement all = written(parent.invoiceReference);
    EXPECT_EQ(childNames(all),
              (Names{"IssuerAssignedID", "URIID", "LineID", "TypeCode", "Name", "AttachmentBinaryObject",
                     "ReferenceTypeCode", "FormattedIssueDateTime"}));
    EXPECT_EQ(childNamed(all, "IssuerAssignedID").text, "R-2023-1");
    EXPECT_EQ(childNamed(childNamed(all, "FormattedIssueDateTime"), "DateTimeString").text, "20240131");
    // The date string inside FormattedIssueDateTime belongs to the qualified data type namespace,
    // so the local name alone would not be enough to check.
    EXPECT_EQ(childNamed(childNamed(all, "FormattedIssueDateTime"), "DateTimeString").ns,
              "urn:un:unece:uncefact:data:standard:QualifiedDataType:100");

    // Even when the caller demands the element, an identifier without text must stay out.
    ZUGFeRD_ReferencedDocumentTypeC empty(&document);
    EXPECT_EQ(childNames(written(empty, true)), Names{})
        << "mandatory and empty: no issuer identifier either";
}

TEST(ReferencedDocumentTest, EitherDateNameSetsBothDates)
{
    for (const char16_t* name :
         {u"InvoiceReferencedDocument.IssueDateTime", u"InvoiceReferencedDocument.FormattedIssueDateTime"}) {
        // A new document for each name makes the IDs start at 0 again, which the registry text
        // below relies on.
        TestInvoiceDocument document;
        TestPartyParentC parent(&document);
        // One call fills two date elements but returns one ID, that of the date named in the path.
        // The path looked up through the ID shows which of the two it was.
        const int id = parent.setAt(name, valuesOf({u"2024-02-29"}));
        const bool plainReturned = std::u16string_view(name).ends_with(u".IssueDateTime");
        const std::string expectedPath = std::string(kHeaderPath) + ".InvoiceReferencedDocument." +
                                         (plainReturned ? "IssueDateTime" : "FormattedIssueDateTime");
        EXPECT_EQ(utf8(static_cast<ZUGFeRD_BasicObjectC*>(document.registry.find(id))->getPath()),
                  expectedPath);
        EXPECT_EQ(utf8(document.toString()), "0,1") << "both dates are registered";
        EXPECT_EQ(utf8(isoDate(parent.invoiceReference.getIssueDate())), "20240229");
        EXPECT_EQ(utf8(isoDate(parent.invoiceReference.getFormattedIssueDate())), "20240229");
        // The plain date is stored and can be read back, while the output carries the formatted
        // one alone.
        const ReadElement out = written(parent.invoiceReference);
        EXPECT_EQ(childNames(out), (Names{"FormattedIssueDateTime"})) << "no IssueDateTime is ever written";
    }
}

TEST(ReferencedDocumentTest, ValuesByPosition)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // Index 1 creates two names, the first still empty, so the positional call below has an
    // existing first text to fill.
    parent.setAt(u"InvoiceReferencedDocument.Name[1]", valuesOf({u"second"}));
    // The positions are identifier, line, issue date, URI, name, reference type code and type
    // code; an eighth value is ignored. The two codes come in the opposite order to the output, so
    // AAA must land in ReferenceTypeCode and 380 in TypeCode.
    parent.setAt(u"InvoiceReferencedDocument",
                 valuesOf({u"R-1", u"7", u"15.01.2024", u"urn:x", u"first", u"AAA", u"380", u"ignored"}));
    ReadElement out = written(parent.invoiceReference);
    EXPECT_EQ(childNames(out), (Names{"IssuerAssignedID", "URIID", "LineID", "TypeCode", "Name", "Name",
                                      "ReferenceTypeCode", "FormattedIssueDateTime"}));
    EXPECT_EQ(out.children[4].text, "first") << "the positional name goes into the first text";
    EXPECT_EQ(out.children[5].text, "second");
    EXPECT_EQ(childNamed(out, "TypeCode").text, "380");
    EXPECT_EQ(childNamed(out, "ReferenceTypeCode").text, "AAA");
    EXPECT_EQ(utf8(isoDate(parent.invoiceReference.getIssueDate())), "20240115");

    parent.setAt(u"InvoiceReferencedDocument", valuesOf({u"", u"", u"", u"", u""}));
    EXPECT_EQ(parent.invoiceReference.getNameCount(), 2) << "an empty fifth value leaves the names";

    // The identifier is set under the name ID; IssuerID is not a member. The error names the
    // component in upper case and the object by its full path.
    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { parent.setAt(u"InvoiceReferencedDocument.IssuerID", valuesOf({u"x"})); });
    EXPECT_EQ(error.getErrorNo(), -5662);
    EXPECT_EQ(utf8(error.getGerman()), "fehlerhafte Ortsangabe 'ISSUERID' im Objekt '" +
                                           std::string(kHeaderPath) + ".InvoiceReferencedDocument'");

    // An argument of 1 leaves the content in place, while 0 empties the reference with its names
    // and dates.
    parent.invoiceReference.decrease(1);
    EXPECT_TRUE(parent.invoiceReference.isUsed());
    parent.invoiceReference.decrease(0);
    EXPECT_FALSE(parent.invoiceReference.isUsed());
    EXPECT_EQ(parent.invoiceReference.getNameCount(), 0);
    EXPECT_FALSE(parent.invoiceReference.getIssueDate().isUsed());
}

TEST(ReferencedDocumentTest, TheListPrunesEmptyEntries)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // Setting index 2 in an empty list fills up entries 0 and 1, so three exist until the parent
    // is written.
    parent.setAt(u"AdditionalReferencedDocument[2]", valuesOf({u"A-3"}));
    EXPECT_EQ(parent.additionalDocuments.count(), 3);
    EXPECT_EQ(utf8(parent.additionalDocuments[2].getPath()),
              std::string(kHeaderPath) + ".AdditionalReferencedDocument[2]");
    XML_Bit holder(u"ram:Holder", u"");
    parent.toXMLBit(holder, StringC(u"ram:Header"), nullptr, false);
    const ReadElement out = readFragment(holder).children.at(0);
    // Seller and buyer appear although nothing was set in them. Of the three list entries only the
    // filled one is written.
    EXPECT_EQ(childNames(out), (Names{"SellerTradeParty", "BuyerTradeParty", "AdditionalReferencedDocument"}))
        << "the empty entries were dropped by the use test before writing";
    // Writing changes the list itself: the empty entries are gone afterwards, and the filled one
    // has moved from index 2 to index 0.
    EXPECT_EQ(parent.additionalDocuments.count(), 1);
}

} // namespace
