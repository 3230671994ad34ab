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

// Converts to a narrow string, so results can be compared with plain literals and are readable in
// a failure message.
std::string text(const StringC& value)
{
    return value.toStdUtf8String();
}

// Sets up the global country lists that the classification reads. The state is reset before the
// lists are filled and once more in the destructor, so that a test neither starts from nor leaves
// behind the settings of another.
class ProductAssignmentTest : public ::testing::Test
{
  protected:
    ProductAssignmentTest()
    {
        PostageState.reset();
        GlDeutschlandLKZs.addCode(StringC(u"DE"), StringC(u"Deutschland"));
        GlEULKZs.addCode(StringC(u"FR"), StringC(u"Frankreich"));
        // AT is entered in the EU list and in the Europa list. This overlap is what lets the tests
        // show which of the two wins; FR is in the EU list only and CH in the Europa list only.
        GlEULKZs.addCode(StringC(u"AT"), StringC(u"Oesterreich"));
        GlEuropaLKZs.addCode(StringC(u"AT"), StringC(u"Oesterreich"));
        GlEuropaLKZs.addCode(StringC(u"CH"), StringC(u"Schweiz"));
    }
    ~ProductAssignmentTest() override { PostageState.reset(); }

    // An omitted route stays empty, which leaves the choice between air and land to the configured
    // default.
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
    // Day and month are the same in both dates, so the year alone decides: 2015 keeps INFOPOST and
    // 2016 turns it into DIALOGPOST. The shipment is changed in place.
    dp_SendungsInfo early = shipment(u"INFOPOST", u"");
    early.Einlieferungstag = StringC(u"15.03.2015");
    applyDialogPostSuccession(early);
    EXPECT_EQ(text(early.Sendungsart), "INFOPOST");
    dp_SendungsInfo late = shipment(u"INFOPOST", u"");
    late.Einlieferungstag = StringC(u"15.03.2016");
    applyDialogPostSuccession(late);
    EXPECT_EQ(text(late.Sendungsart), "DIALOGPOST");
    // A BRIEF is left as it is, and the missing posting day does no harm here.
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
    // At most one mark is set per country. An empty code counts as national, AT gets Europa and
    // not EU although it is in both lists, and US is in no list and gets three zeros, which is how
    // the rest of the world is recognised.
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
    // `effective` is the type expected after the call, and `infoText` is empty wherever no family
    // mark may be set.
    struct Case
    {
        const char16_t* type;
        const char16_t* lkz;
        bool abroadAllowed;
        const char* effective;
        const char* infoText;
    };
    // At home a family type keeps its name and gets its mark and text. Abroad INFOBRIEF becomes
    // BRIEF if that is allowed; if not, it keeps its type but still gets neither mark nor text.
    // Types written in lower case come out in upper case.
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
        // The country has to be classified first, so that `result` holds its marks when the
        // effective type is decided.
        classifyCountry(info, result);
        applyEffectiveShipmentType(info, result);
        // The type is written to both objects: the shipment is changed in place and the result
        // receives the same value.
        EXPECT_EQ(text(info.Sendungsart), c.effective) << c.effective;
        EXPECT_EQ(text(result.Sendungsart), c.effective);
        EXPECT_EQ(text(result.InfoText), c.infoText) << c.effective;
        // The sum shows that one mark is set when there is an info text and none when there is
        // not; the text compared above tells which family it is.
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
    // At home there is neither mark nor text. CH and FR get the air-mail text even by land, but no
    // transport mark. US, outside both lists, gets LUFT or LAND as its mark, and the text only by
    // air. An empty route follows the default: US with default true flies, with false it goes by
    // land. The route must be in upper case to count, so "luft" with default false stays LAND.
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
        // The shipment is const because the route step only reads it: the air flag is the return
        // value, and mark and text go into `result`.
        dp_SendungsInfo const info = shipment(u"BRIEF", c.lkz, c.route);
        dp_SendungsFreimachungsInfo result;
        classifyCountry(info, result);
        EXPECT_EQ(applyTransportRoute(info, result), c.air) << text(info.LKZ) << text(info.TransportWeg);
        EXPECT_EQ(text(result.Transportvermerk), c.mark) << text(info.LKZ) << text(info.TransportWeg);
        EXPECT_EQ(text(result.InfoText), c.infoText) << text(info.LKZ) << text(info.TransportWeg);
    }
}

} // namespace

#include "PostageTesting.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Mandanten.h"
#include "postage/Produkt.h"

namespace {

// Builds one consistent set of data: inducers, a mandant that refers to them, a product with both
// contract codes and a consolidator with one BZA and one BZE reference. Two references lead to
// inducers that do not exist, so the fault cases need few changes.
class InducerAssignmentTest : public postage_test::PostageTest
{
  protected:
    InducerAssignmentTest()
    {
        addInducer(u"E-BRIEF", u"PS1", u"53113");
        addInducer(u"E-DIALOG", u"PS2", u"60311");
        // The mandant does not refer to this inducer. If it appears in a result, it can only have
        // come through the consolidator.
        addInducer(u"E-KONSOL", u"PS3", u"01067");
        mandant_.MandantID = StringC(u"M1");
        mandant_.EinliefererBriefPost = StringC(u"E-BRIEF");
        mandant_.EinliefererDialogPost = StringC(u"E-DIALOG");
        // No inducer has this id, so choosing the inducer for abroad must end the run.
        mandant_.EinliefererAuslandBriefPost = StringC(u"E-WELT");
        product_.Name = StringC(u"BRIEF STANDARD");
        // The two codes differ, so the VertragsCode in a result shows which contract was taken.
        product_.BZACode = 11;
        product_.BZECode = 12;

        KonsolidiererC& consolidator = GlKonsolVertragspartner.AddNew();
        consolidator.KonsolidiererID = StringC(u"K1");
        consolidator.Softwarekonsolidierer = true;
        // This reference lists no routing regions and serves letters that come without one.
        EinliefererVerweis& bza = consolidator.BZAEinlieferer.AddNew();
        bza.Einlieferer = StringC(u"E-KONSOL");
        bza.KonsolidiererNr = StringC(u"77");
        EinliefererVerweis& bze = consolidator.BZEEinlieferer.AddNew();
        // This inducer is not defined either; it is reached through routing region 53.
        bze.Einlieferer = StringC(u"E-FEHLT");
        bze.Leitregionen.Add(StringC(u"53"));
    }

    static void addInducer(const char16_t* id, const char16_t* site, const char16_t* postcode)
    {
        DPDVEinliefererC& inducer = GlEinliefererList.AddNew();
        inducer.ID = StringC(id);
        inducer.ProduktionsstaetteDPAG = StringC(site);
        inducer.PLZEinlieferung = StringC(postcode);
    }

    // The region decides the kind of contract: an empty one leads to the BZA reference, while "53"
    // leads to the BZE reference. "60" is a region that no reference serves.
    dp_SendungsInfo consolidated(const char16_t* region)
    {
        dp_SendungsInfo info;
        info.setKonsolidierer(StringC(u"K1"), StringC(region), -1, 0, 0, 0);
        return info;
    }

    MandantC mandant_;
    Produkt product_;
};

TEST_F(InducerAssignmentTest, TheKindOfShipmentChoosesTheMandantsInducer)
{
    // The marks in the result choose the reference: Inland alone takes EinliefererBriefPost,
    // Inland with DialogPost takes EinliefererDialogPost, and without Inland it is
    // EinliefererAuslandBriefPost. Site and postcode are then filled from the inducer of that id.
    dp_SendungsFreimachungsInfo letter;
    letter.Inland = 1;
    assignInducer(mandant_, letter);
    EXPECT_EQ(text(letter.Einlieferer), "E-BRIEF");
    EXPECT_EQ(text(letter.Produktionsstaette), "PS1");
    EXPECT_EQ(text(letter.PLZEinlieferung), "53113");

    dp_SendungsFreimachungsInfo dialog;
    dialog.Inland = 1;
    dialog.DialogPost = 1;
    assignInducer(mandant_, dialog);
    EXPECT_EQ(text(dialog.PLZEinlieferung), "60311");

    dp_SendungsFreimachungsInfo abroad;
    run_.expectRunEnds(
        [&] { assignInducer(mandant_, abroad); }, -8013,
        "DPDV-Freimachung: Der Einlieferer 'E-WELT' aus der Entgeltabrechnung wurde nicht definiert.");
}

TEST_F(InducerAssignmentTest, AConsolidatedLetterTakesTheContractAndTheInducerOfTheReference)
{
    // No consolidator is set on this shipment, so the call must leave the result as it was.
    dp_SendungsInfo none;
    dp_SendungsFreimachungsInfo untouched;
    assignConsolidator(none, untouched, product_);
    EXPECT_EQ(untouched.Vertragstyp, 0);

    dp_SendungsFreimachungsInfo bza;
    bza.ProduktCode = 1;
    assignConsolidator(consolidated(u""), bza, product_);
    // Contract type 1 goes with the BZA reference, and the code 11 is the BZACode of the product.
    // Number 77 comes from the reference, the postcode 01067 from the inducer it names.
    EXPECT_EQ(bza.Vertragstyp, 1);
    EXPECT_EQ(bza.VertragsCode, 11);
    EXPECT_EQ(text(bza.KonsolidiererID), "K1");
    EXPECT_EQ(text(bza.KonsolidiererNr), "77");
    EXPECT_EQ(text(bza.Einlieferer), "E-KONSOL");
    EXPECT_EQ(text(bza.PLZEinlieferung), "01067");
    // Taken from the Softwarekonsolidierer setting of K1; the mark for an external one stays 0.
    EXPECT_EQ(bza.SoftwareKonsolidierer, 1);
    EXPECT_EQ(bza.ExternerKonsolidierer, 0);

    // No reference serves routing region 60: the letter goes without consolidator data.
    dp_SendungsFreimachungsInfo unserved;
    assignConsolidator(consolidated(u"60"), unserved, product_);
    EXPECT_EQ(unserved.Vertragstyp, 0);
    EXPECT_TRUE(unserved.KonsolidiererID.is_null());
}

TEST_F(InducerAssignmentTest, ConsolidationFaultsEndTheRun)
{
    // Shared by all calls below, which are expected to end the run, so its content is not
    // examined.
    dp_SendungsFreimachungsInfo result;
    run_.expectRunEnds(
        [&] { assignConsolidator(consolidated(u"53"), result, product_); }, -8013,
        "DPDV-Freimachung: Der Einlieferer 'E-FEHLT' aus der Entgeltabrechnung wurde nicht definiert.");
    dp_SendungsInfo unknown = consolidated(u"");
    // Replaces the id K1 set by the helper with one that no consolidator has.
    unknown.Konsolidierer = StringC(u"K9");
    run_.expectRunEnds([&] { assignConsolidator(unknown, result, product_); }, -8012,
                       "DPDV-Fehler: Der Konsolidierer 'K9' konnte nicht gefunden werden.");
    // The same region 53 ended with -8013 above and now ends with -8015, although E-FEHLT is still
    // undefined. The contract code of the product is thus checked before the inducer is looked up.
    product_.BZECode = 0;
    run_.expectRunEnds([&] { assignConsolidator(consolidated(u"53"), result, product_); }, -8015,
                       "DPDV-Freimachung: Im Produkt 'BRIEF STANDARD' ist der BZECode nicht definiert");
    product_.BZACode = 0;
    run_.expectRunEnds([&] { assignConsolidator(consolidated(u""), result, product_); }, -8015,
                       "DPDV-Freimachung: Im Produkt 'BRIEF STANDARD' ist der BZACode nicht definiert");
    // The missing name is reported as a Produktionsstaette here and not as an Einlieferer, with
    // the same code -8013. The BZACode has to be set again on the next line, since a 0 would end
    // the run with -8015 first.
    GlKonsolVertragspartner[0].BZAEinlieferer[0].Einlieferer = StringC(u"PS-FEHLT");
    product_.BZACode = 11;
    run_.expectRunEnds([&] { assignConsolidator(consolidated(u""), result, product_); }, -8013,
                       "DPDV-Freimachung: Die Produktionsstaette 'PS-FEHLT' aus der Entgeltabrechnung wurde "
                       "nicht definiert.");
}

} // namespace
