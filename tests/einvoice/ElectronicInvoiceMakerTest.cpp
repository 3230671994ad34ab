// The e-invoice maker: program-wide invoice per document definition, the error state each reporting
// operation clears, writing the invoice file and the version and locale settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "EInvoiceTestSupport.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "einvoice/core/ElectronicInvoiceMaker.h"
#include "einvoice/core/ZUGFeRD_CommonC.h"
#include "statements/ILocales.h"
#include "text/locales/LocalesC.h"

namespace {

using einvoice_test::utf8;
using einvoice_test::valuesOf;

// Gives each test a maker without leftovers: its state is reached through static calls and would
// otherwise carry over from test to test, so it is reset both before and after the body.
class InvoiceMaker : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // The earlier pointer is kept before it is replaced, and the fixture's own locales are in
        // place before the maker is initialized.
        saved_ = pGlLocales;
        pGlLocales = &locales_;
        ElectronicInvoiceMaker::reset();
        ElectronicInvoiceMaker::initialize();
    }
    void TearDown() override
    {
        // The maker is reset while the global pointer still leads to locales_; the pointer then
        // goes back, because locales_ dies with the fixture and must not stay reachable.
        ElectronicInvoiceMaker::reset();
        pGlLocales = saved_;
    }

    // Passes the maker's answer through: a positive result is the ID of the element set, a
    // negative one the number of the error. With -1 as id the path starts at the root.
    static int set(int id, const char16_t* path, std::initializer_list<const char16_t*> values)
    {
        return ElectronicInvoiceMaker::set(id, StringC(path), valuesOf(values));
    }

    LocalesC locales_;
    ILocales* saved_ = nullptr;
    ScratchDirectory folder_;
};

TEST_F(InvoiceMaker, SetAddressesFromTheRootAndKeepsTheIdOfALeaf)
{
    EXPECT_FALSE(ElectronicInvoiceMaker::isUsed());
    EXPECT_EQ(set(-1, u"ExchangedDocument.ID", {u"R-1"}), 1); // the root is ID 0
    // The same path again yields the same ID and replaces the value, so only R-2 may show up in
    // the XML below.
    EXPECT_EQ(set(-1, u"ExchangedDocument.ID", {u"R-2"}), 1);
    EXPECT_TRUE(ElectronicInvoiceMaker::isUsed());
    const std::string xml = utf8(ElectronicInvoiceMaker::getAsXML(false));
    EXPECT_NE(xml.find("<ram:ID>R-2</ram:ID>"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("R-1"), std::string::npos);
    EXPECT_EQ(ElectronicInvoiceMaker::getErrorNo(), 0);
}

TEST_F(InvoiceMaker, AFailedSetKeepsItsErrorUntilTheNextReportingCall)
{
    // The path is given in lower case, but the message names the component in upper case.
    EXPECT_EQ(set(-1, u"foo", {u"x"}), -5662);
    EXPECT_EQ(ElectronicInvoiceMaker::getErrorNo(), -5662);
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getErrorEN()),
              "incorrect location 'FOO' in object 'CrossIndustryInvoice'");
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getErrorDE()),
              "fehlerhafte Ortsangabe 'FOO' im Objekt 'CrossIndustryInvoice'");
    // No element was registered as 4711, so the ID itself is refused. The new error takes the
    // place of the -5662 without any clearing call in between.
    EXPECT_EQ(set(4711, u"ID", {u"x"}), -5664);
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getErrorEN()), "invalid ID '4711'");
    // Values set before a failure stay; the next good call clears the error.
    EXPECT_EQ(set(-1, u"ExchangedDocument.ID", {u"R-1"}), 1);
    EXPECT_EQ(ElectronicInvoiceMaker::getErrorNo(), 0);
    EXPECT_TRUE(ElectronicInvoiceMaker::getErrorEN().is_null());
    EXPECT_TRUE(ElectronicInvoiceMaker::getErrorDE().is_null());
}

TEST_F(InvoiceMaker, EachDocumentDefinitionStartsANewInvoice)
{
    // IDs follow the order of registration: TypeCode gets 1 and ID gets 2. After the deletion
    // below, ID gets 1, which shows that the count starts again with the new invoice.
    EXPECT_EQ(set(-1, u"ExchangedDocument.TypeCode", {u"380"}), 1);
    EXPECT_EQ(set(-1, u"ExchangedDocument.ID", {u"R-1"}), 2);
    ElectronicInvoiceMaker::deleteDocumentIfPresent();
    EXPECT_EQ(ElectronicInvoiceMaker::document(), nullptr);
    EXPECT_FALSE(ElectronicInvoiceMaker::isUsed());
    EXPECT_EQ(set(-1, u"ExchangedDocument.ID", {u"R-2"}), 1);
    const std::string xml = utf8(ElectronicInvoiceMaker::getAsXML(false));
    EXPECT_EQ(xml.find("380"), std::string::npos) << xml;
    EXPECT_EQ(xml.find("R-1"), std::string::npos) << xml;
    ElectronicInvoiceMaker::deleteDocumentIfPresent(); // twice: nothing to delete
}

TEST_F(InvoiceMaker, WithoutAnInvoiceThereIsNothingToWrite)
{
    // A missing invoice is no error: the XML is null and the error number stays 0.
    EXPECT_TRUE(ElectronicInvoiceMaker::getAsXML(false).is_null());
    EXPECT_EQ(ElectronicInvoiceMaker::getErrorNo(), 0);
    // The result 1 means that nothing was written; it differs from the 0 of a written file and
    // from the negative error numbers.
    EXPECT_EQ(ElectronicInvoiceMaker::writeFile(StringC::fromUtf8String(folder_.path("none.xml"))), 1);
    EXPECT_FALSE(std::filesystem::exists(folder_.path("none.xml")));
}

TEST_F(InvoiceMaker, WritesTheInvoiceInUtf8WithByteOrderMark)
{
    set(-1, u"ExchangedDocument.ID", {u"Müller & Söhne"});
    const StringC name = StringC::fromUtf8String(folder_.path("invoice.xml"));
    EXPECT_EQ(ElectronicInvoiceMaker::writeFile(name), 0);
    const std::string bytes = ScratchDirectory::read(folder_.path("invoice.xml"));
    // Nine bytes are three of the byte order mark and the six characters of "<?xml ". From byte 3
    // on, the file must equal the XML that getAsXML returns, which itself carries no mark.
    EXPECT_EQ(bytes.substr(0, 9), "\xEF\xBB\xBF<?xml ");
    EXPECT_EQ(bytes.substr(3), utf8(ElectronicInvoiceMaker::getAsXML(false)));
    // Each umlaut takes two bytes in UTF-8, and the ampersand must be escaped to keep the XML
    // well-formed.
    EXPECT_NE(bytes.find("M\xC3\xBCller &amp; S\xC3\xB6hne"), std::string::npos);
}

TEST_F(InvoiceMaker, AFileThatCannotBeWrittenLeavesAnEarlierOneAsItWas)
{
    set(-1, u"ExchangedDocument.ID", {u"R-1"});
    // The folder "missing" does not exist, so opening fails with -5671; the check after the
    // messages makes sure that writeFile does not create it.
    const std::string missing = folder_.path("missing/invoice.xml");
    EXPECT_EQ(ElectronicInvoiceMaker::writeFile(StringC::fromUtf8String(missing)), -5671);
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getErrorEN()),
              "Error while opening ZUGFeRD XML file '" + missing + "'");
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getErrorDE()),
              "Fehler beim Oeffnen des ZUGFeRD-XML Files '" + missing + "'");
    EXPECT_FALSE(std::filesystem::exists(folder_.path("missing")));

    // A full device fails the write: the earlier file keeps its content and no temporary file stays.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const std::string earlier = folder_.write("kept.xml", "earlier invoice");
    // The link can be opened, but each write to /dev/full fails for lack of space. That leads to
    // -5672, the error of writing, instead of -5671, the error of opening.
    std::filesystem::create_symlink("/dev/full", folder_.path("full.xml"));
    EXPECT_EQ(ElectronicInvoiceMaker::writeFile(StringC::fromUtf8String(folder_.path("full.xml"))), -5672);
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getErrorEN()),
              "Error while writing ZUGFeRD XML file '" + folder_.path("full.xml") + "'");
    EXPECT_EQ(ScratchDirectory::read(earlier), "earlier invoice");
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder_.path()))
        ++entries;
    EXPECT_EQ(entries, 2); // kept.xml and the link
    // After the failure the maker can still write, and an existing file is replaced by the
    // invoice.
    EXPECT_EQ(ElectronicInvoiceMaker::writeFile(StringC::fromUtf8String(earlier)), 0);
    EXPECT_NE(ScratchDirectory::read(earlier).find("<ram:ID>R-1</ram:ID>"), std::string::npos);
}

TEST_F(InvoiceMaker, TheVersionSettlesOnOnePointZero)
{
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getZFVersion()), "1.0");
    // Any text is taken as it stands, here "2p0"; a null string brings back the "1.0" that also
    // holds before the first call.
    EXPECT_TRUE(ElectronicInvoiceMaker::setZFVersion(StringC(u"2p0")));
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getZFVersion()), "2p0");
    EXPECT_TRUE(ElectronicInvoiceMaker::setZFVersion(StringC()));
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getZFVersion()), "1.0");
}

TEST_F(InvoiceMaker, TheLocaleReadsTheInvoicesNumbers)
{
    EXPECT_EQ(ElectronicInvoiceMaker::getLocaleS(), locales_.GetDefaultLocale());
    EXPECT_TRUE(ElectronicInvoiceMaker::setLocale(StringC(u"de_DE")));
    EXPECT_EQ(utf8(ElectronicInvoiceMaker::getLocaleS()), "de_DE");
    // In de_DE the point groups thousands and the comma starts the decimals, so "1.234,50" is read
    // as 1234.5. The search includes the angle brackets so that the whole element text has to
    // match.
    const int id = set(-1,
                       u"SupplyChainTradeTransaction.ApplicableHeaderTradeSettlement."
                       u"SpecifiedTradeSettlementHeaderMonetarySummation.LineTotalAmount",
                       {u"1.234,50"});
    EXPECT_GT(id, 0) << utf8(ElectronicInvoiceMaker::getErrorEN());
    EXPECT_NE(utf8(ElectronicInvoiceMaker::getAsXML(false)).find(">1234.5<"), std::string::npos)
        << utf8(ElectronicInvoiceMaker::getAsXML(false));
    // A null name is accepted and returns to the default locale of the installed locales.
    EXPECT_TRUE(ElectronicInvoiceMaker::setLocale(StringC()));
    EXPECT_EQ(ElectronicInvoiceMaker::getLocaleS(), locales_.GetDefaultLocale());
}

TEST_F(InvoiceMaker, AnUnknownLocaleEndsTheRun)
{
    ScratchDirectory directory;
    RunEndCatcher catcher(directory);
    // An unknown name does not come back as a false result: the run ends with -4001, so the call
    // has to be made inside the catcher.
    catcher.expectRunEnds([] { ElectronicInvoiceMaker::setLocale(StringC(u"xx_YY")); }, -4001,
                          "unkown locale name 'xx_YY'");
}

TEST(InvoiceCommonSettings, KeepTheirOwnCopyOfTheSearchPaths)
{
    // Works on an object of its own and needs neither the maker nor its fixture.
    ZUGFeRD_CommonC common;
    EXPECT_EQ(utf8(common.getVersion()), "2.0.31");
    EXPECT_TRUE(common.getLocaleS().is_null());
    ListT<StringC> paths;
    paths.Add(StringC(u"/work/"));
    paths.Add(StringC(u"/ini/"));
    common.setPathes(paths);
    // One entry is changed and one added after the call. The settings still hold two paths
    // beginning with "/work/", so they share neither the list nor its strings with the caller.
    paths[0] = StringC(u"/changed/");
    paths.Add(StringC(u"/third/"));
    ASSERT_EQ(common.getPathes().count(), 2);
    EXPECT_EQ(utf8(common.getPathes()[0]), "/work/");
    // A second call replaces the paths instead of adding to them: the count is 3, not 5.
    common.setPathes(paths);
    EXPECT_EQ(common.getPathes().count(), 3);
}

} // namespace
