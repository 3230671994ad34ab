// The product search of a postal service provider: the fit sequence of a product and an envelope,
// the candidate envelopes, the result, and the trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "inserter/PSP_Configuration.h"

namespace {

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

StringC text(char const* t)
{
    return StringC::fromUtf8String(t);
}

// The tests call the product list directly, without a provider or a configuration file. They build
// products_ and envelopes_ by hand, pass a letter to find() and check the product name, the
// weights or the log.
class PSPProductSearchTest : public testing::Test
{
  protected:
    PSPProductSearchTest()
    {
        GlMaterialsFormats.reset();
        GlPSPReporting.reset();
        catcher_.logToFile();
    }
    ~PSPProductSearchTest() override
    {
        // Clears the envelopes and the trace switch that tests here set, so that tests of other
        // fixtures do not meet them.
        GlMaterialsFormats.reset();
        GlPSPReporting.reset();
    }

    // Products are searched in the order they are added. The default format BAG equals that of the
    // letter's own envelope, which then fits without being measured. Country and ZIP lists stay
    // empty, and that allows any.
    PSP_ProductC& product(char const* name, float limit, char const* format = "BAG")
    {
        PSP_ProductC& added = products_.AddNew();
        added.Name = text(name);
        added.Class = u"BRIEF";
        added.WeightLimit = limit;
        added.PaperFormat = text(format);
        return added;
    }

    // A letter of one sheet of `grams` in its own envelope BAG of format BAG, weightless.
    static MaterialTypsC letter(double grams)
    {
        MaterialTypsC materials;
        materials.envelope.MaterialID = u"BAG";
        materials.envelope.Format = u"BAG";
        materials.envelope.Height = 300;
        materials.envelope.Width = 400;
        // Keeps the weight of the letter equal to that of its sheet, so limits can be tested with
        // exact numbers.
        materials.envelope.Weight = 0;
        materials.envelope.No = 1;
        MaterialC& sheet = materials.sheets.AddNew();
        sheet.MaterialID = u"PAPER";
        sheet.Height = 100;
        sheet.Width = 100;
        sheet.Weight = grams;
        return materials;
    }

    // The product found for the letter, by name; "-" for none.
    std::string find(MaterialTypsC& materials, char const* zip = "10115", char const* country = "DE",
                     char const* shipmentClass = "brief")
    {
        // Both results start at -1, a value that cannot be mistaken for a weight the search has
        // worked out.
        float weight = -1;
        float remaining = -1;
        // Gives an index into products_, negative if none fits. The materials are changed by the
        // search, which stores the envelope it chose and the folding. The class given by default
        // is "brief" in small letters and still matches BRIEF.
        int const found = products_.findProduct(text(shipmentClass), text(zip), text(country), materials,
                                                envelopes_, weight, remaining, text("CITY"));
        weight_ = weight;
        remaining_ = remaining;
        return found < 0 ? "-" : utf8(products_[found].Name);
    }

    ScratchDirectory directory_;
    RunEndCatcher catcher_{directory_};
    PSP_ProductsC products_;
    ListT<StringC> envelopes_;
    float weight_ = 0;
    float remaining_ = 0;
};

TEST_F(PSPProductSearchTest, WeightCountryAndZipLimits)
{
    struct Case
    {
        char const* why;
        float limit;
        double grams;
        char const* zip;
        char const* country;
        bool fits;
    };
    // The tolerance is 0.001 gram: 50.0009 is 0.0009 over the limit and fits, 50.002 is 0.002 over
    // and does not. ZIP codes match by prefix, so 10115 fits the entry 1, while the country D does
    // not match DE.
    Case const cases[] = {
        {"within the tolerance of a milligram", 50, 50.0009, "10115", "DE", true},
        {"beyond it", 50, 50.002, "10115", "DE", false},
        {"a limit of 0 takes any weight", 0, 5000, "10115", "DE", true},
        {"a country of the list", 0, 1, "10115", "AT", true},
        {"a country not in the list", 0, 1, "10115", "CH", false},
        {"countries compare whole", 0, 1, "10115", "D", false},
        {"a ZIP code of an allowed prefix", 0, 1, "10115", "DE", true},
        {"a ZIP code of no allowed prefix", 0, 1, "20095", "DE", false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        products_.Flush();
        PSP_ProductC& only = product("ONLY", c.limit);
        // The text in why also steers the test. "countr" adds the two countries and "ZIP" adds the
        // two prefixes, so rewording a row can change what it checks. Rows with neither word run
        // without lists.
        if (std::string(c.why).find("countr") != std::string::npos) {
            only.AllowedCountrys.Add(text("DE"));
            only.AllowedCountrys.Add(text("AT"));
        }
        if (std::string(c.why).find("ZIP") != std::string::npos) {
            only.AllowedZipCodes.Add(text("0"));
            only.AllowedZipCodes.Add(text("1"));
        }
        // Only the letter's own envelope: the defaults are too small for it.
        envelopes_.Flush();
        // A list that already has an entry is used as it stands, while an empty one is filled with
        // the defaults.
        envelopes_.Add(text("DINLANGPLUS"));
        MaterialTypsC materials = letter(c.grams);
        only.PaperFormat = u"BAG";
        EXPECT_EQ(find(materials, c.zip, c.country), c.fits ? "ONLY" : "-");
    }
}

TEST_F(PSPProductSearchTest, TheFirstFittingProductWinsAndTheLetterTakesItsEnvelope)
{
    // Two products stand in front of the right one. The first has no weight limit but the wrong
    // class, and the second stops at 20 grams, below the 30 of the sheet alone.
    product("OTHERCLASS", 0).Class = u"GROSS";
    product("LIGHT", 20);
    product("STANDARD", 100, "C5");
    MaterialTypsC materials = letter(30);
    materials.envelope.MaterialID = StringC(); // no envelope of its own: the defaults are tried
    materials.envelope.No = 0;
    // A sheet of 297 by 210 is larger than the C5 format of 229 by 162, so it has to be folded to
    // fit.
    materials.sheets[0].Height = 297;
    materials.sheets[0].Width = 210;
    EXPECT_EQ(find(materials), "STANDARD");
    EXPECT_EQ(envelopes_.count(), 2) << "the defaults stay in the caller's list";
    EXPECT_EQ(utf8(materials.envelope.MaterialID), "DINLANGPLUS") << "C5 takes the long envelope, not C4";
    // 30 grams of paper and 4.6 for the envelope.
    EXPECT_NEAR(weight_, 34.6, 0.001);
    // What is left up to the limit of the product found: 100 - 34.6 = 65.4 grams.
    EXPECT_NEAR(remaining_, 100 - 34.6, 0.001);
    EXPECT_GT(materials.sheets[0].FoldLayers, 1) << "folded into it";
}

TEST_F(PSPProductSearchTest, EnvelopeFormatsAndCapacity)
{
    struct Case
    {
        char const* why;
        char const* productFormat;
        char const* envelopeFormat;
        float height;
        float width;
        int layers;
        int sheets;
        bool fits;
    };
    // The format OTHER differs from the product's and forces a comparison of the sides. C5
    // measures 229 by 162, so 230 is one too many. An unknown product format refuses even a tiny
    // envelope. For the capacity, five flat sheets make five layers: 4 is too few, 5 is enough and
    // 0 sets no limit.
    Case const cases[] = {
        {"the product's own format is not measured", "BAG", "BAG", 900, 900, 0, 1, true},
        {"sides compare larger with larger", "C5", "OTHER", 162, 229, 0, 1, true},
        {"a side too long", "C5", "OTHER", 162, 230, 0, 1, false},
        {"an unknown product format", "NOSUCHFORMAT", "OTHER", 10, 10, 0, 1, false},
        {"capacity 0 takes any layers", "BAG", "BAG", 300, 400, 0, 5, true},
        {"capacity 4 refuses five layers", "BAG", "BAG", 300, 400, 4, 5, false},
        {"capacity 5 takes them", "BAG", "BAG", 300, 400, 5, 5, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.why);
        products_.Flush();
        product("ONLY", 0, c.productFormat);
        envelopes_.Flush();
        envelopes_.Add(text("BAG"));
        MaterialTypsC materials = letter(1);
        materials.envelope.Format = text(c.envelopeFormat);
        materials.envelope.Height = c.height;
        materials.envelope.Width = c.width;
        materials.envelope.SheetsLayers = c.layers;
        // The number of identical sheets. With one layer a sheet it is also the number of layers
        // the envelope must hold.
        materials.sheets[0].No = c.sheets;
        materials.sheets[0].FoldType = MaterialC::DONOTFOLD;
        materials.sheets[0].FoldLayers = 1; // lies flat: one layer a sheet
        // BAG is no configured envelope: the letter's own is the only candidate.
        envelopes_.Flush();
        envelopes_.Add(text("M:BAG D:900x900"));
        // This call has to come first: it enters BAG among the global envelopes, where the lines
        // below find it by name. They then replace the size from the description with that of the
        // row. The entry stays for the following rounds, so its four values are set anew in every
        // one.
        GlMaterialsFormats.envelopes.getMaterialByDescription(envelopes_[0])->Format = text(c.envelopeFormat);
        GlMaterialsFormats.envelopes.Find(text("BAG"))->Height = c.height;
        GlMaterialsFormats.envelopes.Find(text("BAG"))->Width = c.width;
        GlMaterialsFormats.envelopes.Find(text("BAG"))->SheetsLayers = c.layers;
        EXPECT_EQ(find(materials), c.fits ? "ONLY" : "-");
    }
    std::string const log = catcher_.log();
    std::string const warning =
        "PSP Warning: PaperFormat 'NOSUCHFORMAT' of Product 'ONLY' from PSP 'CITY' is not konwn";
    ASSERT_NE(log.find(warning), std::string::npos) << log;
    // The first and the last hit are at the same place, so there is exactly one.
    EXPECT_EQ(log.find(warning), log.rfind(warning)) << "once";
}

TEST_F(PSPProductSearchTest, TheTraceTellsEveryStepWithDataMadeHarmless)
{
    // Switched on by hand, as the fixture's constructor has just reset it.
    GlPSPReporting.TraceProductSearch = true;
    product("GROSS", 0).Class = u"GROSS";
    PSP_ProductC& limited = product("LIMITED", 0);
    // The letter's ZIP code begins with 2, so LIMITED fails on it after the envelope BAG has
    // passed.
    limited.AllowedZipCodes.Add(text("0"));
    limited.AllowedCountrys.Add(text("DE"));
    product("HEAVY", 10);
    envelopes_.Add(text("DINLANGPLUS"));
    MaterialTypsC materials = letter(20);
    // The line feed inside the ZIP code would break the log row in two if it were written as it
    // is.
    EXPECT_EQ(find(materials, "20\n095 forged line"), "-");
    std::string const log = catcher_.log();
    // The rows follow the search: first the data of the letter, then the products in their order.
    // GROSS fails by its class before any envelope is tried. LIMITED is tried with the letter's
    // own envelope and then with the listed one. HEAVY stops at 10 grams, below the letter's 20.
    std::vector<std::string> const rows = {
        "PSP 'CITY' product search for letter:",
        "Class",
        "ZIP code",
        "Weight without envelope: 20.0g",
        "Sheets: 1",
        "Standard-Briefumschlag: BAG",
        "Possible Envelopes: DINLANGPLUS",
        "Try product 'GROSS/GROSS' ",
        "Class does not fit",
        "Try product 'BRIEF/LIMITED' ZIP:0 Country:DE",
        "Tray envelope 'BAG'",
        "ZIP code does not fit",
        "Tray envelope 'DINLANGPLUS'",
        "PSP Warning: PaperFormat 'BAG' of Product 'LIMITED' from PSP 'CITY' is not konwn",
        "Height and/or width of envelope does not fit the product",
        "Try product 'BRIEF/HEAVY'",
        "Weight of 20.0g does not fit",
        "No matching product found",
    };
    std::size_t at = 0;
    for (std::string const& row : rows) {
        std::size_t const found = log.find(row, at);
        // Must end the test at a missing row, since the next start position is computed from the
        // hit.
        ASSERT_NE(found, std::string::npos) << "missing in order: " << row << "\n" << log;
        // Continues behind the hit, so a row counts only if it comes after the one before it.
        // Other text may stand between them.
        at = found + row.size();
    }

    // The German rows show the letter's values; a line feed in data becomes a blank.
    SysLog.setLanguageGER();
    // A fresh letter, because the first search was free to change the materials it got.
    MaterialTypsC again = letter(20);
    EXPECT_EQ(find(again, "20\n095 forged line"), "-");
    // Read again, since the copy in log was taken before the second search. The English rows are
    // still in it, so the checks look for German wording.
    std::string const german = catcher_.log();
    EXPECT_NE(german.find("PLZ: 20 095 forged line"), std::string::npos) << german;
    EXPECT_NE(german.find("Teste Produkt 'BRIEF/LIMITED' ZIP:0 Country:DE"), std::string::npos) << german;
}

} // namespace
