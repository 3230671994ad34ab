/*
 * Fills the global stores that a simulated posting looks things up in, and offers helpers to make
 * a shipment and send it through the simulation. A test takes a dp_SendungsInfo from shipment(),
 * changes what it needs and passes it to simulate(), which hands it to the fixture's simulation
 * together with the letter. That shipment refers to its material by index 0, so the constructor
 * must empty the material list before it adds the letter. The destructor empties the material
 * stores again and puts back the source of the start day.
 */
#pragma once
// The shared setting of the shipment tests: a fixed start day (Monday 3 June 2024), one mandant M1
// with inducer E1 and its procedure numbers, a mandant M2 without letter inducer, a domestic letter
// STANDARD at 0.95, a DialogPost product and a letter to Europe, and a letter of two A4 sheets.
#include <string>

#include "PostageTesting.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialTypsListC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/LKZs.h"
#include "postage/PostageSimulation.h"
#include "postage/Preise.h"
#include "statements/CalcStartPoint.h"

namespace postage_test {

inline std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// The search goes on one character after each hit, so overlapping hits count: "aa" occurs twice in
// "aaa". An empty part is found at each position and gives the length plus one.
inline int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The day matches the 03.06.2024 that shipment() uses. It is a function because
// setCalcStartPointSource wants the address of one.
inline DateTimeC monday3June2024()
{
    DateTimeC start;
    start.day = 3;
    start.month = 6;
    start.year = 2024;
    start.hour = 9;
    return start;
}

// One code feeds five fields with different offsets: code 61 gives ProduktID and ProduktCode 61,
// then 2061, 3061 and 4061. A code in a result therefore shows the field it came from. The type is
// added if the list lacks it, and the returned reference lets the caller set more, as is done with
// Europa.
inline Produkt& addProduct(ListT<SendungsartC>& list, const char16_t* type, const char16_t* name,
                           const char16_t* price, int code)
{
    Produkt& product = Preise::findOrAppend(list, StringC(type)).Produkte.AddNew();
    product.Name = StringC(name);
    product.Gewicht = 20;
    product.Entgelt = DecimalFloat(StringC(price));
    product.LaengeMin = 140;
    product.LaengeMax = 235;
    product.BreiteMin = 90;
    product.BreiteMax = 125;
    product.Dicke = 5;
    product.ProduktID = code;
    product.ProduktCode = code;
    product.BZACode = 2000 + code;
    product.BZECode = 3000 + code;
    product.AufzahlCode = 4000 + code;
    return product;
}

// Two A4 sheets of 5 g, folded into the letter.
inline MaterialTypsC letter()
{
    MaterialTypsC materials;
    MaterialC sheet;
    sheet.MaterialID = StringC(u"A4");
    sheet.Height = 297;
    sheet.Width = 210;
    sheet.Thickness = 0.1f;
    sheet.Weight = 5;
    sheet.FoldLayers = 1;
    // Two sheets of 5 g weigh 10 g, below the 20 that addProduct enters as Gewicht.
    sheet.No = 2;
    materials.sheets.Add(sheet);
    return materials;
}

inline void addProcedure(EinliefererVerfNrListC& list, const char16_t* inducer, const char16_t* number)
{
    EinliefererVerfahrensNrC& entry = list.AddNew();
    entry.Einlieferer = StringC(inducer);
    entry.VerfahrensNr = StringC(number);
}

class ShipmentTest : public PostageTest
{
  protected:
    ShipmentTest()
    {
        // The source in force before is kept, since the destructor has to put it back.
        previous_ = setCalcStartPointSource(&monday3June2024);
        GlMaterialsFormats.reset();
        MTMM.Flush();
        // Becomes entry 0 after the flush, the one MaterialIndex in shipment() points to.
        MTMM.Add(letter());
        GlDeutschlandLKZs.addCode(StringC(u"DE"), StringC(u"Deutschland"));
        GlEuropaLKZs.addCode(StringC(u"CH"), StringC(u"Schweiz"));
        MandantC mandant;
        mandant.MandantID = StringC(u"M1");
        mandant.KundenNrZahler = StringC(u"5012345678");
        mandant.KundenNrAbsender = StringC(u"5000000001");
        mandant.EinliefererBriefPost = StringC(u"E1");
        mandant.EinliefererDialogPost = StringC(u"E1");
        mandant.EinliefererAuslandBriefPost = StringC(u"E1");
        addProcedure(mandant.BriefPostVerfahrensNummern, u"E1", u"01");
        addProcedure(mandant.DialogPostVerfahrensNummern, u"E1", u"02");
        addProcedure(mandant.AuslandBriefPostVerfahrensNummern, u"E1", u"03");
        GlMandanten.Add(mandant);
        // Copied after the procedure numbers were added, so M2 has them too and differs from M1
        // just in its name and the empty letter inducer. Its DialogPost still goes through E1.
        MandantC noInducer = mandant;
        noInducer.MandantID = StringC(u"M2");
        noInducer.EinliefererBriefPost = StringC();
        GlMandanten.Add(noInducer);
        DPDVEinliefererC& inducer = GlEinliefererList.AddNew();
        inducer.ID = StringC(u"E1");
        inducer.ProduktionsstaetteDPAG = StringC(u"P1");
        inducer.PLZEinlieferung = StringC(u"53113");
        addProduct(GlPreise.Inland, u"BRIEF", u"STANDARD", u"0.95", 1);
        addProduct(GlPreise.Inland, u"DIALOGPOST", u"DP", u"0.35", 61);
        addProduct(GlPreise.Ausland, u"BRIEF", u"EUROPA", u"1.25", 101).Europa = true;
    }
    ~ShipmentTest() override
    {
        GlMaterialsFormats.reset();
        MTMM.Flush();
        setCalcStartPointSource(previous_);
    }

    // The defaults make a domestic letter that M1 can post. Naming M2 gives the case without a
    // letter inducer.
    static dp_SendungsInfo shipment(const char16_t* type = u"BRIEF", const char16_t* lkz = u"DE",
                                    const char16_t* plz = u"53113", const char16_t* mandant = u"M1")
    {
        dp_SendungsInfo info(StringC(mandant), StringC(type), StringC(plz), StringC(lkz),
                             StringC(u"03.06.2024"), StringC(u"05.06.2024"), StringC(), StringC(u"Q"),
                             StringC(), StringC(u"doc1"), false, StringC(), 0);
        info.MaterialIndex = 0;
        return info;
    }

    // Uses a fresh letter for each call, equal to the one in MTMM. The shipment is passed on by
    // reference, so the caller's own object is what the simulation works on.
    dp_SendungsFreimachungsInfo simulate(dp_SendungsInfo& info)
    {
        MaterialTypsC materials = letter();
        return simulation_.SimuliereSendung(info, materials);
    }

    // Clears the switch that ends the run on missing franking, for tests that want to look at the
    // answer to a failure.
    void failuresGoOn() { PostageState.GlDPDVReporting.AbbruchBeiFehlenderFreimachung = false; }

    PostageSimulation simulation_{StringC(u"unused.ini")};
    CalcStartPointSource previous_ = nullptr;
};

} // namespace postage_test
