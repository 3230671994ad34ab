// The calculation of provider letters: reading psp.ini on demand, pre-calculation and calculation
// with their failures, and the shipping ids with their item numbers.
#include <gtest/gtest.h>

#include <string>

#include "config/CommonSettings.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "inserter/PSP_Configuration.h"
#include "inserter/PSP_PostalServiceManagerC.h"
#include "inserter/PSP_ShippingIDsC.h"

namespace {

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

StringC text(char const* t)
{
    return StringC::fromUtf8String(t);
}

// Moves on by one character after a hit, so overlapping hits count too: "aa" is found twice in
// "aaa". The tests use it to prove that a message was logged exactly once.
int occurrences(std::string const& text, std::string const& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// CITY takes letters of ZIP codes 0... and 1... and hands the others to NORTH, which takes none.
constexpr char const* kIni = "POSTALSERVICEPROVIDER CITY {\n"
                             "  ALTERNATIVEPSP NORTH\n"
                             "  PRODUCTS {\n"
                             "    STANDARD {\n"
                             "      CLASS BRIEF\n"
                             "      WEIGHT 50\n"
                             "      POSTAGE 0,61\n"
                             "      ALLOWEDZIPCODES 0,1\n"
                             "    }\n"
                             "  }\n"
                             "}\n"
                             "POSTALSERVICEPROVIDER NORTH {\n"
                             "  PRODUCTS {\n"
                             "    FAR {\n"
                             "      CLASS BRIEF\n"
                             "      ALLOWEDCOUNTRYS AT\n"
                             "    }\n"
                             "  }\n"
                             "}\n"
                             "REPORTING {\n"
                             "  CANCELONERROR 0\n"
                             "}\n";

// The manager works on global lists and switches, so they are cleared around a test. A test writes
// psp.ini first and then hands letters to manager_, which loads the file when it needs it.
class PSPManagerTest : public testing::Test
{
  protected:
    PSPManagerTest()
    {
        resetAll();
        catcher_.logToFile();
        // The manager was already built with iniName_ while the name was empty. It sees the text
        // set here because it refers to this very object, and it later writes the full name back
        // into it.
        iniName_ = text("psp.ini");
    }
    ~PSPManagerTest() override { resetAll(); }

    // The shipping ids belong to this as well: tests expect the first group to get id 0, which
    // holds only if no earlier test has left groups behind.
    static void resetAll()
    {
        GlPostalServiceProviders.reset();
        GlPSPReporting.reset();
        GlShippingIDs.reset();
        GlMaterialsFormats.reset();
        GlCommonSettings = CommonSettings();
    }

    // Gives a domestic letter of class BRIEF. Provider, ZIP code and document name are what the
    // tests vary. ProcessQualifier stays unset and is filled in by the test that numbers letters
    // for output.
    static PSP_LetterInfoC letter(char const* provider, char const* zip, char const* document = "DOC-1")
    {
        PSP_LetterInfoC info;
        info.DocumentName = text(document);
        info.Mandant = u"M1";
        info.ProviderName = text(provider);
        info.Sendungsart = u"BRIEF";
        info.PLZ = text(zip);
        info.LKZ = u"DE";
        return info;
    }

    ScratchDirectory directory_;
    // Built from directory_, as manager_ is from iniName_, so the order of these declarations
    // matters.
    RunEndCatcher catcher_{directory_};
    StringC iniName_;
    PSP_ProviderManagerC manager_{iniName_};
    // Has no sheets. The calculation writes the chosen envelope into it, where the test can read
    // it.
    MaterialTypsC materials_;
};

TEST_F(PSPManagerTest, PreCalculationFindsTheProductAndTheGroupWithoutNumberingTheLetter)
{
    directory_.write("psp.ini", kIni);
    // 10115 begins with 1, one of the two prefixes CITY allows, so STANDARD fits.
    PSP_LetterInfoC info = letter("CITY", "10115");
    PSP_LetterPaymentInfoC first;
    manager_.preCalculateLetter(info, first, materials_);
    EXPECT_EQ(utf8(iniName_), directory_.path() + "psp.ini") << "the name is made full";
    EXPECT_EQ(utf8(first.AcceptingProvider), "CITY");
    EXPECT_EQ(utf8(first.Product), "STANDARD");
    EXPECT_EQ(utf8(first.Postage), "0.61");
    EXPECT_EQ(first.ProviderIndex, 0);
    EXPECT_EQ(first.ProductIndex, 0);
    EXPECT_EQ(first.ShippingID, 0);
    // 0 means not numbered, since item numbers start at 1. The shipping id is real already: it is
    // the first group, with id 0.
    EXPECT_EQ(first.ItemNo, 0);
    EXPECT_EQ(utf8(materials_.envelope.MaterialID), "DINLANGPLUS");
    // With no sheets in materials_ this is the weight of the envelope DINLANGPLUS alone.
    EXPECT_NEAR(first.Weight, 4.6, 0.001);

    // Pre-calculated again (a join, the next provider of a chain): the group is not counted up.
    PSP_LetterPaymentInfoC again;
    manager_.preCalculateLetter(info, again, materials_);
    EXPECT_EQ(again.ShippingID, first.ShippingID);

    // Calculated for output: numbered 1, 2 in writing order.
    info.ProcessQualifier = u"PSP0";
    // Both output letters have the same provider, mandant, class and qualifier, and differ in
    // document and ZIP code. They therefore share a group. That the first one gets number 1 shows
    // that the two pre-calculations have used up none.
    PSP_LetterPaymentInfoC written1;
    manager_.calculateLetter(info, written1, materials_);
    PSP_LetterPaymentInfoC written2;
    PSP_LetterInfoC second = letter("CITY", "01067", "DOC-2");
    second.ProcessQualifier = u"PSP0";
    manager_.calculateLetter(second, written2, materials_);
    EXPECT_EQ(written1.ShippingID, written2.ShippingID);
    EXPECT_EQ(written1.ItemNo, 1);
    EXPECT_EQ(written2.ItemNo, 2);
}

TEST_F(PSPManagerTest, ShippingIdsGroupByEveryKey)
{
    int item = 0;
    // Returns the id of the group and leaves the item number in item, which is captured by
    // reference. A check of item therefore belongs to the call just before it.
    auto id = [&](char const* provider, char const* mandant, char const* product, bool national,
                  char const* join, char const* process, bool simplex) {
        return GlShippingIDs.getShippingID(text(provider), text(mandant), text(product), national, text(join),
                                           text(process), simplex, item);
    };
    EXPECT_EQ(id("P", "M", "S", true, "J", "N", false), 0);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(id("P", "M", "S", true, "J", "N", false), 0);
    EXPECT_EQ(item, 2);
    struct Case
    {
        char const* why;
        char const* provider;
        char const* mandant;
        char const* product;
        bool national;
        char const* join;
        char const* process;
    };
    // Each row departs from the keys P, M, S, true, J, N. The mandant row differs in case alone,
    // so keys compare exactly. The last row would give the same text "PM" if provider and mandant
    // were simply put together, yet it must be a group of its own.
    Case const others[] = {
        {"provider", "Q", "M", "S", true, "J", "N"},
        {"mandant", "P", "m", "S", true, "J", "N"},
        {"product", "P", "M", "T", true, "J", "N"},
        {"national", "P", "M", "S", false, "J", "N"},
        {"join key", "P", "M", "S", true, "", "N"},
        {"process name", "P", "M", "S", true, "J", "N2"},
        {"keys that only meet when joined", "PM", "", "S", true, "J", "N"},
    };
    for (Case const& c : others) {
        SCOPED_TRACE(c.why);
        // Ids are handed out in sequence from 0, so a new group gets the number of groups that
        // existed before. The first row finds one group and gets id 1.
        int const before = GlShippingIDs.count();
        EXPECT_EQ(id(c.provider, c.mandant, c.product, c.national, c.join, c.process, false), before);
        EXPECT_EQ(item, 1);
    }

    // The extra-simplex flag groups only where simplex letters are separated.
    int const count = GlShippingIDs.count();
    // With the default setting the flag is no key: the letter joins group 0 as its third item.
    // Once the setting is 1, the same call opens a new group with item 1, and the call without the
    // flag goes on in group 0 with item 4.
    EXPECT_EQ(id("P", "M", "S", true, "J", "N", true), 0);
    EXPECT_EQ(item, 3);
    GlCommonSettings.separateCentralSimplex = 1;
    EXPECT_EQ(id("P", "M", "S", true, "J", "N", true), count);
    EXPECT_EQ(item, 1);
    EXPECT_EQ(id("P", "M", "S", true, "J", "N", false), 0);
    EXPECT_EQ(item, 4);
}

TEST_F(PSPManagerTest, FailuresWithoutCancelOnErrorGiveTheErrorTextAndAnErrorInTheLog)
{
    directory_.write("psp.ini", kIni);

    // No product at CITY: the alternative is named, no error yet.
    PSP_LetterInfoC far = letter("CITY", "20095");
    PSP_LetterPaymentInfoC handed;
    // 20095 begins with neither 0 nor 1. The caller learns from an empty AcceptingProvider and a
    // filled FallbackProvider that it should ask NORTH next.
    manager_.preCalculateLetter(far, handed, materials_);
    EXPECT_TRUE(handed.AcceptingProvider.is_null());
    EXPECT_EQ(utf8(handed.FallbackProvider), "NORTH");
    EXPECT_TRUE(handed.ErrorText.is_null());

    // NORTH has no product and no alternative.
    far.ProviderName = u"NORTH";
    PSP_LetterPaymentInfoC none;
    // NORTH's one product is for AT, while the letter goes to DE, so the ZIP code plays no part
    // here.
    manager_.preCalculateLetter(far, none, materials_);
    EXPECT_EQ(utf8(none.ErrorText), "PSP Error: Unable to find a valide product for the letter");
    EXPECT_TRUE(none.FallbackProvider.is_null());
    // The same failure again for the same document. The count of 1 in the log below shows that it
    // is not repeated there.
    manager_.preCalculateLetter(far, none, materials_);

    PSP_LetterInfoC unknown = letter("SOUTH", "10115");
    PSP_LetterPaymentInfoC missing;
    // Set beforehand to show that the failure clears an old fallback and does not just leave the
    // field alone.
    missing.FallbackProvider = u"X";
    manager_.preCalculateLetter(unknown, missing, materials_);
    EXPECT_EQ(utf8(missing.ErrorText), "PSP Error: Postal Service Provider 'SOUTH' not found");
    EXPECT_TRUE(missing.FallbackProvider.is_null());

    // At output: an unknown provider is an error in the log and nothing else, even with cancel on.
    GlPSPReporting.CancelOnError = true;
    // The switch is turned on after psp.ini has been read, because reading the file sets it from
    // CANCELONERROR.
    PSP_LetterPaymentInfoC output;
    manager_.calculateLetter(unknown, output, materials_);
    EXPECT_TRUE(output.AcceptingProvider.is_null());
    EXPECT_TRUE(output.ErrorText.is_null());
    // Must be off again before the next call: a missing product at output does end the run with
    // the switch on, as the next test shows.
    GlPSPReporting.CancelOnError = false;
    PSP_LetterPaymentInfoC internal;
    PSP_LetterInfoC city = letter("CITY", "20095", "DOC-9");
    manager_.calculateLetter(city, internal, materials_);
    EXPECT_EQ(utf8(internal.ErrorText), "internal PSP Error: preselected PSP product not found");

    std::string const log = catcher_.log();
    // Counted after all calls, so the 1 covers both failed pre-calculations at NORTH.
    EXPECT_EQ(occurrences(log, "document 'DOC-1': PSP Error: Unable to find a valide product for the letter"),
              1)
        << log;
    EXPECT_EQ(occurrences(log, "document 'DOC-1': PSP Error: Postal Service Provider 'SOUTH' not found"), 1)
        << log;
    // The output step has its own wording for an unknown provider. That is why the
    // pre-calculation's text for SOUTH also occurs just once.
    EXPECT_EQ(occurrences(log, "PostalServiceProvider 'SOUTH' could not be found"), 1) << log;
    EXPECT_EQ(occurrences(log, "document 'DOC-9': internal PSP Error: preselected PSP product not found"), 1)
        << log;
    EXPECT_TRUE(SysLog.isPriorityError());
}

TEST_F(PSPManagerTest, FailuresWithCancelOnErrorEndTheRun)
{
    std::string ini = kIni;
    // 15 is the length of "CANCELONERROR 0", so the digit alone changes and the rest of the text
    // stays as it is.
    ini.replace(ini.find("CANCELONERROR 0"), 15, "CANCELONERROR 1");
    directory_.write("psp.ini", ini);
    struct Case
    {
        char const* why;
        char const* provider;
        char const* zip;
        bool atOutput;
        int code;
        char const* message;
    };
    // The first and last rows share the code -860, so the message is what tells them apart. NORTH
    // refuses the letter because of its country, and having no alternative makes that an error.
    Case const cases[] = {
        {"unknown provider", "SOUTH", "10115", false, -860,
         "PSP Error: Postal Service Provider 'SOUTH' not found"},
        {"no product, no alternative", "NORTH", "10115", false, -861,
         "PSP Error: Unable to find a valide product for the letter"},
        {"no product at output", "CITY", "20095", true, -860,
         "internal PSP Error: preselected PSP product not found"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        PSP_LetterInfoC info = letter(c.provider, c.zip);
        PSP_LetterPaymentInfoC payment;
        // The call is passed as a function because the catcher has to run it itself to see it end.
        // The lambda captures by reference and runs before info and payment go out of scope.
        catcher_.expectRunEnds(
            [&] {
                if (c.atOutput)
                    manager_.calculateLetter(info, payment, materials_);
                else
                    manager_.preCalculateLetter(info, payment, materials_);
            },
            c.code, c.message);
    }
}

TEST_F(PSPManagerTest, AFileWithoutProvidersIsReadAgainForEveryLetter)
{
    // CANCELONERROR 0 is needed here: CITY is not in the file, and with the switch on the first
    // letter would end the run.
    directory_.write("psp.ini", "REPORTING {\nCANCELONERROR 0\n}\n");
    for (int i = 0; i < 2; ++i) {
        PSP_LetterInfoC info = letter("CITY", "10115");
        PSP_LetterPaymentInfoC payment;
        manager_.preCalculateLetter(info, payment, materials_);
    }
    // An empty provider list counts as not loaded yet, so two letters give two loading messages.
    EXPECT_EQ(occurrences(catcher_.log(), "loading Postal Service INI file"), 2) << catcher_.log();
}

} // namespace
