// What an output document publishes about itself at output: the PSP_ variables of a provider letter
// and the paper and finishing consumption texts.
#include "DocumentOutputTesting.h"

#include <string>

#include "config/CommonSettings.h"
#include "document/RunGlobals.h"
#include "outdoc/BVDocument.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/PostageInterfaces.h"
#include "postproc/PostageRecordFields.h"

namespace {

std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

std::string global(const BVDocument& doc, const char16_t* name)
{
    for (int i = 0; i < doc.Globals.count(); ++i)
        if (doc.Globals[i].Name == StringC(name))
            return u8(doc.Globals[i].Value);
    return "<none>";
}

class FakeProviders : public PSP_PostalServiceManagerC
{
  public:
    void preCalculateLetter(PSP_LetterInfoC&, PSP_LetterPaymentInfoC&, MaterialTypsC&) override {}
    void calculateLetter(PSP_LetterInfoC& letter, PSP_LetterPaymentInfoC& payment, MaterialTypsC&) override
    {
        asked = letter;
        ++calls;
        payment = answer;
    }
    PSP_LetterInfoC asked;
    PSP_LetterPaymentInfoC answer;
    int calls = 0;
};

class ProviderVariables : public ::testing::Test
{
  protected:
    ProviderVariables()
    {
        GlPostalServiceManager = &providers_;
        doc_.DPDVInfo.Enabled = true;
        doc_.DPDVInfo.PSP = u"CITYMAIL";
        doc_.DPDVInfo.Mandant = u"M1";
        doc_.DPDVInfo.Sendungsart = u"BRIEF";
        doc_.DPDVInfo.PLZ = u"04109";
        doc_.DPDVInfo.LKZ = u"DE";
        doc_.Qualifier = u"INV";
        doc_.EnvelopeInfo.PossibleEnvelope.Add(StringC(u"C5"));
        MaterialC& sheet = doc_.EnvelopeInfo.materials.sheets.AddNew();
        sheet.Weight = 4.5f;
        providers_.answer.AcceptingProvider = u"CITYMAIL";
        providers_.answer.Product = u"STANDARD";
        providers_.answer.Postage = u"0.67";
        providers_.answer.ShippingID = 77;
        providers_.answer.ItemNo = 12;
    }
    ~ProviderVariables() override
    {
        GlPostalServiceManager = nullptr;
        GlCommonSettings = CommonSettings();
    }

    FakeProviders providers_;
    BVDocument doc_;
};

TEST_F(ProviderVariables, TheProvidersResultIsPublishedAndStoredInTheRecords)
{
    GlCommonSettings.outFileDocRefFields.Add(StringC(u"DOCREF"));
    doc_.CalulatePostalServiceProvider(StringC(u"PQ"), 3);
    ASSERT_EQ(providers_.calls, 1);
    EXPECT_EQ(u8(providers_.asked.ProviderName), "CITYMAIL");
    EXPECT_EQ(u8(providers_.asked.ProcessQualifier), "PQ");
    EXPECT_EQ(u8(providers_.asked.Qualifier), "INV");
    EXPECT_EQ(providers_.asked.PossibleEnvelope.count(), 1);

    std::string names;
    for (int i = 0; i < doc_.Globals.count(); ++i)
        names += u8(doc_.Globals[i].Name) + "=" + u8(doc_.Globals[i].Value) + ";";
    EXPECT_EQ(names,
              "PSP_MANDANT=M1;PSP_CLASS=BRIEF;PSP_WEIGHT=4.5;PSP_ZIPCODE=04109;PSP_COUNTRYCODE=DE;"
              "PSP_POSTALSERVICEPROVIDER=CITYMAIL;PSP_PRODUCT=STANDARD;PSP_SHIPPINGID=77;PSP_ITEMNO=12;"
              "PSP_POSTAGE=0.67;PSP_ERRORTEXT=;PSP_NATIONAL=1;");
    EXPECT_EQ(u8(doc_.DocRefFields.FindField(StringC(u"PSP_POSTAGE"))), "0.67")
        << "the provider's text as is";
    EXPECT_EQ(doc_.DocRefFields.FindField(StringC(u"PSP_NATIONAL")).is_null(), true)
        << "never a reference variable";
    EXPECT_EQ(u8(postage_fields::Inland(doc_.DPDVInfo)), "1");
    EXPECT_EQ(u8(postage_fields::Produkt(doc_.DPDVInfo)), "STANDARD");
    EXPECT_EQ(u8(postage_fields::SendungsNr(doc_.DPDVInfo)), "12");
    EXPECT_EQ(u8(postage_fields::VersandplanID(doc_.DPDVInfo)), "77");
    EXPECT_EQ(u8(postage_fields::Entgelt(doc_.DPDVInfo)), "0.67");
    EXPECT_EQ(u8(doc_.EnvelopeInfo.ProcessQualifier), "PQ");
    EXPECT_EQ(u8(doc_.EnvelopeInfo.RunName), "CITYMAIL STANDARD");
}

TEST_F(ProviderVariables, CasesOfLettersProvidersAndAnswers)
{
    // No reference fields and no tickets: the globals alone.
    providers_.answer = PSP_LetterPaymentInfoC();
    providers_.answer.AcceptingProvider = u"CITYMAIL";
    providers_.answer.National = false;
    doc_.CalulatePostalServiceProvider(StringC(), -1);
    EXPECT_EQ(global(doc_, u"PSP_SHIPPINGID"), "-1") << "left unset by the provider";
    EXPECT_EQ(global(doc_, u"PSP_ITEMNO"), "0");
    EXPECT_EQ(global(doc_, u"PSP_NATIONAL"), "0");
    EXPECT_EQ(u8(postage_fields::Inland(doc_.DPDVInfo)), "0");
    EXPECT_EQ(doc_.DocRefFields.Size(), 0);

    // The franking service's letters go to the calculation undescribed.
    BVDocument dpag;
    dpag.DPDVInfo.Enabled = true;
    dpag.DPDVInfo.PSP = u"DPAG";
    dpag.DPDVInfo.Mandant = u"M1";
    dpag.CalulatePostalServiceProvider(StringC(u"PQ"), 0);
    EXPECT_TRUE(providers_.asked.ProviderName.is_null());
    EXPECT_TRUE(providers_.asked.Mandant.is_null());
    EXPECT_TRUE(providers_.asked.ProcessQualifier.is_null());

    // No provider took the letter: it has none from here on, and no variables.
    providers_.answer = PSP_LetterPaymentInfoC();
    BVDocument refused;
    refused.DPDVInfo.Enabled = true;
    refused.DPDVInfo.PSP = u"CITYMAIL";
    refused.CalulatePostalServiceProvider(StringC(), 0);
    EXPECT_TRUE(refused.DPDVInfo.PSP.is_null());
    EXPECT_EQ(refused.Globals.count(), 0);

    // Nothing to calculate: no provider, or postage off.
    const int calls = providers_.calls;
    BVDocument none;
    none.DPDVInfo.Enabled = true;
    none.CalulatePostalServiceProvider(StringC(), 0);
    BVDocument off;
    off.DPDVInfo.PSP = u"CITYMAIL";
    off.CalulatePostalServiceProvider(StringC(), 0);
    EXPECT_EQ(providers_.calls, calls);
    EXPECT_EQ(none.Globals.count() + off.Globals.count(), 0);
}

// Writing a provider letter calculates it first; every written document publishes its consumption.
class ProcessProviderLetter : public docout::DocumentOutputTest
{
  protected:
    ProcessProviderLetter() { GlPostalServiceManager = &providers_; }
    ~ProcessProviderLetter() override { GlPostalServiceManager = nullptr; }
    FakeProviders providers_;
};

TEST_F(ProcessProviderLetter, TheProviderCalculatesTheLetterBeforeItIsWritten)
{
    providers_.answer.AcceptingProvider = u"CITYMAIL";
    providers_.answer.Product = u"STANDARD";
    BVDocument doc;
    BVOutSelection& selection = doc.OutSelections.AddNew();
    selection.Central = 1;
    selection.Printer = u"P1";
    selection.PDFProfile = u"TEST";
    selection.AddNew().Material.MaterialID = u"A4";
    selection.PageNo = selection.SheetNo = 1;
    doc.EnvelopeInfo.Channel1Sel = 0;
    doc.EnvelopeInfo.materials.sheets.AddNew().MaterialID = u"A4";
    doc.DPDVInfo.Enabled = true;
    doc.DPDVInfo.PSP = u"CITYMAIL";
    BVProcessor.ProcessDocument(doc, StringC(u"PSP7"), 2, StringC());
    EXPECT_EQ(providers_.calls, 1);
    EXPECT_EQ(u8(doc.DocRefFields.FindField(StringC(u"RUNNAME"))), "CITYMAIL STANDARD");
    EXPECT_EQ(u8(doc.DocRefFields.FindField(StringC(u"PROCESSQUALIFIER"))), "PSP7");
    EXPECT_EQ(u8(doc.DocRefFields.FindField(StringC(u"PAPER_CONSUMPTION"))), "1S(\"A4\")");
    EXPECT_EQ(u8(doc.DocRefFields.FindField(StringC(u"FINISHING_CONSUMPTION"))), "");
    ASSERT_EQ(FileDescriptorList.count(), 1);
    EXPECT_EQ(FileDescriptorList[0].NoDocs, 1);
}

// ---- consumption

BVDocPage& page(BVOutSelection& selection, int front, const char16_t* material,
                const char16_t* backPage = u"")
{
    BVDocPage& added = selection.AddNew();
    added.FrontPage = front;
    added.Material.MaterialID = material;
    added.PaperType = u"PLAIN";
    added.BackPage = backPage;
    return added;
}

TEST(ConsumptionReports, SheetsInsertionsEnvelopeAndFinishingsOfALetter)
{
    includeDescriptionInPaperConsumption = false;
    BVDocument doc;
    BVOutSelection& selection = doc.OutSelections.AddNew();
    page(selection, 1, u"WHITE"); // front
    page(selection, 0, u"WHITE"); // its rear side: one duplex sheet
    page(selection, 1, u"WHITE"); // alone on its sheet
    page(selection, 1, u"", u"TERMS").Finishing =
        u"STAPLE"; // a back page design: duplex even as the last page
    selection[0].Finishing = u"STAPLE";
    MaterialTypsC& materials = doc.EnvelopeInfo.materials;
    MaterialC& flyer = materials.insertions.AddNew();
    flyer.MaterialID = u"FLYER";
    flyer.No = 2;
    MaterialC& none = materials.insertions.AddNew();
    none.MaterialID = u"NONE";
    none.No = 0; // not reported
    MaterialC& byTray = materials.insertions.AddNew();
    byTray.Tray = u"3";
    byTray.No = 1;
    materials.envelope.MaterialID = u"C5";

    EXPECT_EQ(u8(doc.getPaperConsumptionReport()),
              "1D(\"WHITE\"):1S(\"WHITE\"):1D(\"PLAIN\"):2I(\"FLYER\"):1I(3):1E(\"C5\")");
    EXPECT_EQ(u8(doc.getFinishingConsumptionReport()), "2F(\"STAPLE\")");

    BVDocument plain;
    plain.OutSelections.AddNew().AddNew();
    EXPECT_EQ(u8(plain.getFinishingConsumptionReport()), "");
    includeDescriptionInPaperConsumption = true;
}

} // namespace
