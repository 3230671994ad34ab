// What the start-up connects of the e-invoice: the maker's hooks, the version the PDF metadata
// reads from the script's ZUGFERDVERSION, and the metadata service of attached invoices.
#include <gtest/gtest.h>

#include "app/RunServiceRegistry.h"
#include "app/RunServices.h"
#include "document/DocumentSteps.h"
#include "einvoice/core/ElectronicInvoiceMaker.h"
#include "outdoc/BVFile.h"
#include "pdfout/RDFElementC.h"
#include "statements/CalcFunctionTable.h"

namespace {

// Checks that registerRunServices connects the e-invoice code to the places that call it. Each
// test starts from a reset maker and a fresh registration, then looks at the hooks themselves or
// at what comes through them: a version set at the maker and read by the PDF metadata, and the
// metadata of an attached invoice. The registrations live outside the fixture, so the tear-down
// has to take them back.
class InvoiceStartUp : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ElectronicInvoiceMaker::reset();
        registerRunServices();
    }
    // Whatever the set-up registered must be undone here, or later tests in the same process would
    // still reach the invoice hooks. The version source and the metadata service are withdrawn by
    // passing null.
    void TearDown() override
    {
        ElectronicInvoiceMaker::reset();
        RDFSetZFVersionSource(nullptr);
        registerInvoiceMetadataService(nullptr);
        CalcFunctionTable::reset();
        DocumentSteps.reset();
        RunServices.reset();
    }
};

TEST_F(InvoiceStartUp, TheMakerIsCalledAtItsStepsAndGivesThePdfItsVersion)
{
    EXPECT_NE(RunServices.initializeInvoices, nullptr);
    EXPECT_NE(RunServices.setInvoicePaths, nullptr);
    EXPECT_NE(RunServices.createInvoiceDocumentIfAbsent, nullptr);
    EXPECT_NE(DocumentSteps.deleteInvoiceDocumentIfPresent, nullptr);
    EXPECT_TRUE(CalcFunctionTable::isAvailable(PN_ZUGFERDSET));
    EXPECT_TRUE(CalcFunctionTable::isAvailable(PN_ZUGFERDGETVALIDATIONREPORT));

    // The version is set at the maker but read from a new RDFElementC, so the value can only
    // arrive through the registered source.
    ElectronicInvoiceMaker::setZFVersion(StringC(u"2p0"));
    EXPECT_EQ(RDFElementC().zfVersion().toStdUtf8String(), "2p0");
    // An empty version makes the metadata fall back to 1.0.
    ElectronicInvoiceMaker::setZFVersion(StringC());
    EXPECT_EQ(RDFElementC().zfVersion().toStdUtf8String(), "1.0");
}

TEST_F(InvoiceStartUp, AnAttachedInvoiceGetsItsMetadata)
{
    BVFile file;
    file.Filename = u"pvf/filecontent/factur-x.xml";
    file.Content = BytestringC(
        "<rsm:CrossIndustryInvoice xmlns:rsm='urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100' "
        "xmlns:ram='urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100'>"
        "<rsm:ExchangedDocumentContext><ram:GuidelineSpecifiedDocumentContextParameter>"
        "<ram:ID>urn:cen.eu:en16931:2017</ram:ID></ram:GuidelineSpecifiedDocumentContextParameter>"
        "</rsm:ExchangedDocumentContext></rsm:CrossIndustryInvoice>");
    // An ASSERT, since the fields compared below mean nothing when the invoice was not recognised.
    ASSERT_TRUE(file.setZUGFeRDInfos());
    EXPECT_EQ(file.SchemaPrefix.toStdUtf8String(), "fx");
    EXPECT_EQ(file.SchemaNamespaceURI.toStdUtf8String(),
              "urn:factur-x:pdfa:CrossIndustryDocument:invoice:1p0#");
    // Only the last part of the path given above is kept.
    EXPECT_EQ(file.DocumentFileName.toStdUtf8String(), "factur-x.xml");
    EXPECT_EQ(file.Version.toStdUtf8String(), "1.0");
    EXPECT_EQ(file.ConformanceLevel.toStdUtf8String(), "EN 16931");

    // The same file object with XML that is no invoice: the call answers false.
    file.Content = BytestringC("<letter/>");
    EXPECT_FALSE(file.setZUGFeRDInfos());
}

} // namespace
