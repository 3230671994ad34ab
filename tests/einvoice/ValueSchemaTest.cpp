// The value leaves' fragments judged by the CII D16B schema in the invoice skeleton: amounts with
// currency, percentages, quantities with unit code, dates in format 102 and binary objects.
#include "CiiSchemaCheck.h"
#include "EInvoiceTestSupport.h"
#include "TestInvoiceDocument.h"
#include "einvoice/types/ZUGFeRD_AmountTypeC.h"
#include "einvoice/types/ZUGFeRD_BinaryObjectTypeC.h"
#include "einvoice/types/ZUGFeRD_DateTimeTypeC.h"
#include "einvoice/types/ZUGFeRD_QuantityTypeC.h"
#include "text/locales/LocalesC.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using einvoice_test::CiiSlot;
using einvoice_test::schemaProblems;
using einvoice_test::valuesOf;

// The leaves are filled from German-format text through the document's locale. Each case then
// writes one of them into a holder element of its own, and the schema check judges that holder at
// the slot where the type belongs in an invoice. An empty answer from schemaProblems means the
// fragment is valid.
TEST(ValueSchemaTest, WrittenValuesValidateWhereTheirTypeBelongs)
{
    LocalesC locales;
    TestInvoiceDocument document;
    // The document keeps only a pointer, so the locale is declared first and outlives it. It must
    // be set before the leaves read their text: in "1.234,50" the point groups thousands and the
    // comma marks the decimals.
    document.locale = &locales.findLocale(StringC(u"de_DE"));
    ZUGFeRD_AmountTypeSetC totals(&document);
    totals.set(einvoice_test::pathOf(u"TaxTotalAmount"), valuesOf({u"1.234,50 EUR"}), StringC(), StringC(),
               -1);
    // ADDNEW() asks for a further amount beside the first, so the set holds two currencies and a
    // negative value below one.
    totals.set(einvoice_test::pathOf(u"TaxTotalAmount.ADDNEW()"), valuesOf({u"-0,5 USD"}), StringC(),
               StringC(), -1);
    ZUGFeRD_PercentTypeC rate(&document);
    rate.set(StringC(u"19 %"));
    ZUGFeRD_QuantityTypeC billed(&document);
    billed.set(StringC(u"12,5 H87"));
    ZUGFeRD_DateTimeTypeC issued(&document, ZUGFeRD_DateTimeTypeC::DateTimeString);
    issued.set(StringC(u"31.01.2024"), 0);
    ZUGFeRD_BinaryObjectTypeC attachment(&document);
    attachment.set(einvoice_test::pathOf(u"A"), valuesOf({u"r.pdf", u"application/pdf", u"QUJD"}), StringC(),
                   StringC(), -1);

    struct Case
    {
        const char* why;
        CiiSlot slot;
        std::function<void(XML_Bit&)> write;
    };
    // The lambdas capture the leaves by reference, so the table must not outlive this test body.
    const Case cases[] = {
        {"amounts with currency", CiiSlot::Summation,
         [&](XML_Bit& at) { totals.toXMLBit(at, StringC(u"ram:TaxTotalAmount"), &document, false, true); }},
        {"a percentage", CiiSlot::HeaderTax,
         [&](XML_Bit& at) { rate.toXMLBit(at, StringC(u"ram:RateApplicablePercent"), &document, false); }},
        {"a quantity with unit code", CiiSlot::LineDelivery,
         [&](XML_Bit& at) { billed.toXMLBit(at, StringC(u"ram:BilledQuantity"), &document, false, 4); }},
        {"a date", CiiSlot::IssueDate,
         [&](XML_Bit& at) { issued.toXMLBit(at, StringC(u"ram:IssueDateTime"), false); }},
        {"a binary object in a referenced document", CiiSlot::AgreementTail,
         [&](XML_Bit& at) {
             // The attachment is only valid inside a referenced document, so that parent is built
             // here. The holder owns it, and the returned pointer serves to add the children, with
             // the ID first because the schema fixes their sequence.
             XML_Bit* reference = at.children.AddAsPointer(
                 std::make_unique<XML_Bit>(u"ram:AdditionalReferencedDocument", u""));
             reference->children.AddAsPointer(std::make_unique<XML_Bit>(u"ram:IssuerAssignedID", u"R-1"));
             attachment.toXMLBit(*reference, StringC(u"ram:AttachmentBinaryObject"), &document, false);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        XML_Bit at(u"ram:Holder", u"");
        c.write(at);
        // A leaf that writes nothing must fail here rather than hand the schema check an empty
        // holder. ASSERT ends the whole test, so the later cases do not run then.
        ASSERT_GT(at.children.count(), 0);
        EXPECT_EQ(schemaProblems(c.slot, at), "");
    }
}

} // namespace
