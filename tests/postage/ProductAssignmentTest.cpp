// What the product search is asked for: the shipment type after the InfoPost rule and the family
// settings, the country class and the transport route with its marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "postage/LKZs.h"
#include "postage/PostageState.h"
#include "postage/ProductAssignment.h"
#include "postage/SendungsInfo.h"

namespace {

std::string text(const StringC& value)
{
    return value.toStdUtf8String();
}

class ProductAssignmentTest : public ::testing::Test
{
  protected:
    ProductAssignmentTest()
    {
        PostageState.reset();
        GlDeutschlandLKZs.addCode(StringC(u"DE"), StringC(u"Deutschland"));
        GlEULKZs.addCode(StringC(u"FR"), StringC(u"Frankreich"));
        GlEULKZs.addCode(StringC(u"AT"), StringC(u"Oesterreich"));
        GlEuropaLKZs.addCode(StringC(u"AT"), StringC(u"Oesterreich"));
        GlEuropaLKZs.addCode(StringC(u"CH"), StringC(u"Schweiz"));
    }
    ~ProductAssignmentTest() override { PostageState.reset(); }

    static dp_SendungsInfo shipment(const char16_t* type, const char16_t* lkz, const char16_t* route = u"")
    {
        dp_SendungsInfo info;
        info.Sendungsart = StringC(type);
        info.LKZ = StringC(lkz);
        info.TransportWeg = StringC(route);
        return info;
    }
};

TEST_F(ProductAssignmentTest, InfoPostPostedAfter2015IsDialogPost)
{
    dp_SendungsInfo early = shipment(u"INFOPOST", u"");
    early.Einlieferungstag = StringC(u"15.03.2015");
    applyDialogPostSuccession(early);
    EXPECT_EQ(text(early.Sendungsart), "INFOPOST");
    dp_SendungsInfo late = shipment(u"INFOPOST", u"");
    late.Einlieferungstag = StringC(u"15.03.2016");
    applyDialogPostSuccession(late);
    EXPECT_EQ(text(late.Sendungsart), "DIALOGPOST");
    dp_SendungsInfo letter = shipment(u"BRIEF", u"");
    applyDialogPostSuccession(letter);
    EXPECT_EQ(text(letter.Sendungsart), "BRIEF");
}

TEST_F(ProductAssignmentTest, CountriesAreNationalEuOrEuropeAndEuropeWins)
{
    struct Case
    {
        const char16_t* lkz;
        int inland, eu, europa;
    };
    const std::vector<Case> cases = {
        {u"", 1, 0, 0},   {u"DE", 1, 0, 0}, {u"FR", 0, 1, 0},
        {u"AT", 0, 0, 1}, {u"CH", 0, 0, 1}, {u"US", 0, 0, 0},
    };
    for (const Case& c : cases) {
        dp_SendungsFreimachungsInfo result;
        classifyCountry(shipment(u"BRIEF", c.lkz), result);
        EXPECT_EQ(result.Inland, c.inland) << text(StringC(c.lkz));
        EXPECT_EQ(result.EU, c.eu) << text(StringC(c.lkz));
        EXPECT_EQ(result.Europa, c.europa) << text(StringC(c.lkz));
    }
}

TEST_F(ProductAssignmentTest, FamilyTypesAreMarkedAtHomeAndGoAsLettersAbroadWhenAllowed)
{
    struct Case
    {
        const char16_t* type;
        const char16_t* lkz;
        bool abroadAllowed;
        const char* effective;
        const char* infoText;
    };
    const std::vector<Case> cases = {
        {u"infobrief", u"", true, "INFOBRIEF", "Infobrief"},
        {u"INFOPOST", u"DE", true, "INFOPOST", "Infopost"},
        {u"DIALOGPOST", u"", true, "DIALOGPOST", "Dialogpost"},
        {u"INFOBRIEF", u"FR", true, "BRIEF", ""},
        {u"INFOBRIEF", u"FR", false, "INFOBRIEF", ""},
        {u"DIALOGPOST", u"US", true, "BRIEF", ""},
        {u"brief", u"US", true, "BRIEF", ""},
    };
    for (const Case& c : cases) {
        PostageState.GlInfoBriefConfig.AuslandsBriefMoeglich = c.abroadAllowed;
        dp_SendungsInfo info = shipment(c.type, c.lkz);
        dp_SendungsFreimachungsInfo result;
        classifyCountry(info, result);
        applyEffectiveShipmentType(info, result);
        EXPECT_EQ(text(info.Sendungsart), c.effective) << c.effective;
        EXPECT_EQ(text(result.Sendungsart), c.effective);
        EXPECT_EQ(text(result.InfoText), c.infoText) << c.effective;
        EXPECT_EQ(result.InfoBrief + result.InfoPost + result.DialogPost,
                  std::string(c.infoText).empty() ? 0 : 1);
    }
}

TEST_F(ProductAssignmentTest, TheRouteDecidesTheAirFlagAndTheMarks)
{
    struct Case
    {
        const char16_t* lkz;
        const char16_t* route;
        bool defaultAir;
        bool air;
        const char* mark;
        const char* infoText;
    };
    const std::vector<Case> cases = {
        {u"", u"LUFT", false, true, "", ""},
        {u"", u"LAND", true, false, "", ""},
        {u"", u"", true, true, "", ""},
        {u"CH", u"LAND", true, false, "", "Luftpost par avion"},
        {u"FR", u"", false, false, "", "Luftpost par avion"},
        {u"US", u"LUFT", false, true, "LUFT", "Luftpost par avion"},
        {u"US", u"LAND", true, false, "LAND", ""},
        {u"US", u"", true, true, "LUFT", "Luftpost par avion"},
        {u"US", u"", false, false, "LAND", ""},
        {u"US", u"luft", false, false, "LAND", ""},
    };
    for (const Case& c : cases) {
        PostageState.GlAuslandBriefConfig.Luftweg = c.defaultAir;
        dp_SendungsInfo const info = shipment(u"BRIEF", c.lkz, c.route);
        dp_SendungsFreimachungsInfo result;
        classifyCountry(info, result);
        EXPECT_EQ(applyTransportRoute(info, result), c.air) << text(info.LKZ) << text(info.TransportWeg);
        EXPECT_EQ(text(result.Transportvermerk), c.mark) << text(info.LKZ) << text(info.TransportWeg);
        EXPECT_EQ(text(result.InfoText), c.infoText) << text(info.LKZ) << text(info.TransportWeg);
    }
}

} // namespace
