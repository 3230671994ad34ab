/*
 * Stands in for the store of parked letters with a vector, so that a test can run a whole letter
 * pass and then inspect what it did. A test first fills the global lists through the helpers at
 * the end, whose results or call order give the indices a ParkedLetter refers to. It then parks
 * letters, turns those of one kind into a shipment list and passes that list to the code under
 * test together with the recorder. The pass reads and changes the parked records through the
 * interface, and its writes end up in the written vector in call order. Positions are indices into
 * the letters vector and tie the list, the records and the writes together.
 */
#pragma once
// Parked letters for the tests of the letter consolidation and the letter collections: records in
// memory, and every write recorded with the collection or consolidation data it was given. Also the
// configuration pieces the tests put together: products in the product cache, separations,
// mandants, inducers, collectors and consolidators.
#include <memory>
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "outdoc/PaperTypeList.h"
#include "postage/BriefPostSammlerC.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Mandanten.h"
#include "postage/ParkedLetters.h"
#include "postage/PostageState.h"
#include "postage/ProductionSeparations.h"
#include "postage/ProduktCash.h"
#include "postage/SendungsVersandListe.h"

namespace postage_test {

// The defaults describe a plain letter that uses the first product, separation and mandant, so a
// test has to set up those lists before it runs a pass with one.
struct ParkedLetter
{
    int kind = ParkedLettersI::kLetter;
    StringC process{u"UPN"};
    StringC type{u"BRIEF"};
    int product = 0;    // index into GlProduktCash
    int separation = 0; // index into GlProduktionsSeparations
    PaperTypeList papers;
    // When left null, park() fills in a name made from the position.
    StringC name;
    std::string postcode;
    int mandant = 0;
    bool extraSimplex = false;
};

// One LoadAndProcessDocument1 call.
struct Written
{
    int position;
    std::string process;
    std::string consolidator1;
    std::string consolidator2;
    std::string text;
    int value1;
    int value2;
    int fileId;
    int consolidationNumber;
    int collectionNumber;
    std::string collector;
    std::string collectionName;
    float rate;
    float effort;
};

// The setters change the parked record itself, so after a pass a test sees the kind and process
// name the letter was left with. Recording a write changes neither of them; the pass has to do
// that through the setters.
class RecordingLetters : public ParkedLettersI
{
  public:
    int getPostageKind(int position) override { return at(position).kind; }
    void setPostageKind(int position, int kind) override { at(position).kind = kind; }
    StringC getUniqueProcessName(int position) override { return at(position).process; }
    void setUniqueProcessName(int position, StringC const& name) override { at(position).process = name; }
    StringC getSendungsart(int position) override { return at(position).type; }
    int getProduktCashPos(int position) override { return at(position).product; }
    int getProdSeparationPos(int position) override { return at(position).separation; }
    void addPaperTypes(int position, PaperTypeList& types) override
    {
        // Counted so that a test can prove that a pass did without reading the papers. The
        // letter's types are merged into the caller's list, which may already hold those of other
        // letters.
        ++paperReads;
        types.integrateList(at(position).papers);
    }
    StringC documentName(int position) override { return at(position).name; }
    // The unnamed second parameter is not recorded, so no test can check it through Written.
    int LoadAndProcessDocument1(int position, StringC const&, StringC const& processName, StringC const& c1,
                                StringC const& c2, StringC const& text, int value1, int value2, int fileId,
                                int consolidationNumber, int collectionNumber, StringC const& collectorId,
                                StringC const& collectionName, float rate, float effort) override
    {
        // The initializer follows the field order of Written. Several neighbouring fields share a
        // type, so a swapped pair would still compile; change both together.
        written.push_back(Written{position, processName.toStdUtf8String(), c1.toStdUtf8String(),
                                  c2.toStdUtf8String(), text.toStdUtf8String(), value1, value2, fileId,
                                  consolidationNumber, collectionNumber, collectorId.toStdUtf8String(),
                                  collectionName.toStdUtf8String(), rate, effort});
        // Returns the number of writes so far, so the first write gives 1.
        return static_cast<int>(written.size());
    }

    // Parks a letter and returns its position.
    int park(ParkedLetter letter)
    {
        // The name is made before the letter is added, while the size still equals the new
        // position: the first letter is D0. Error messages expected by the tests quote that name.
        if (letter.name.is_null())
            letter.name = StringC::fromUtf8String("D" + std::to_string(letters.size()));
        letters.push_back(std::move(letter));
        return static_cast<int>(letters.size() - 1);
    }
    // Every parked letter of the kind in one list, as the letter passes build it.
    dp_SendungsVersandListe listOf(int kind)
    {
        dp_SendungsVersandListe list;
        // The list keeps the order of parking, so a different order of writes shows the sorting of
        // the pass. Fields not set here, such as the sheet count, are left as AddNew made them; a
        // test that needs them sets them on the list.
        for (size_t i = 0; i < letters.size(); ++i) {
            // A letter whose kind an earlier pass has changed drops out here, as it would no
            // longer be waiting for this pass.
            if (letters[i].kind != kind)
                continue;
            dp_SendungsVerweis& reference = list.AddNew();
            reference.Position = static_cast<int>(i);
            reference.Sortiertext = StringC::fromUtf8String(letters[i].postcode);
            reference.MandantIndex = letters[i].mandant;
            reference.IsExtraSimplex = letters[i].extraSimplex;
        }
        return list;
    }
    // The process names of the writes, in order.
    std::vector<std::string> processes() const
    {
        std::vector<std::string> names;
        for (const Written& w : written)
            names.push_back(w.process);
        return names;
    }

    // Throws std::out_of_range for an unknown position; a negative one turns into a huge index and
    // throws as well. The reference becomes invalid when another letter is parked and the vector
    // grows.
    ParkedLetter& at(int position) { return letters.at(static_cast<size_t>(position)); }

    std::vector<ParkedLetter> letters;
    std::vector<Written> written;
    int paperReads = 0;
};

// A product in the product cache; returns its index.
inline int cacheProduct(int code, int length = 235, int width = 125, const char* price = "0.80")
{
    // Works on the entry inside the global cache, which owns the product through its unique_ptr.
    // The sides can be chosen because they decide the format class of a collection.
    ProduktCacheEintrag& entry = GlProduktCash.AddNew();
    entry.Produkt = std::make_unique<Produkt>();
    entry.Produkt->Name = StringC(u"STANDARD");
    entry.Produkt->ProduktCode = code;
    entry.Produkt->LaengeMax = length;
    entry.Produkt->BreiteMax = width;
    entry.Produkt->Entgelt = DecimalFloat(StringC::fromUtf8String(price));
    return GlProduktCash.count() - 1;
}

inline int separation(const char16_t* qualifier = u"Q", const char16_t* day = u"15.12.2026")
{
    // The result is the index to store in ParkedLetter::separation.
    return GlProduktionsSeparations.FindOrCreate(0, StringC(qualifier), StringC(day), StringC(), -1);
}

// Mandants are referred to by index, so in an empty list the first call makes mandant 0 and the
// second mandant 1. The one inducer serves domestic and foreign letters; the collector is set for
// domestic letters alone.
inline MandantC& mandant(const char16_t* id, const char16_t* collector = u"", const char16_t* inducer = u"E1")
{
    MandantC made;
    made.MandantID = StringC(id);
    made.BriefPostSammler = StringC(collector);
    made.EinliefererBriefPost = StringC(inducer);
    made.EinliefererAuslandBriefPost = StringC(inducer);
    GlMandanten.Add(made);
    // Refers to the entry in the list, not to the local object, so that a test can go on
    // configuring it, for example with a collector for foreign letters.
    return GlMandanten[GlMandanten.Size() - 1];
}

inline void inducer(const char16_t* id)
{
    GlEinliefererList.AddNew().ID = StringC(id);
}

// Returns the entry in the global list, on which tests switch on separations or limit the
// in-trays. With an empty run name the collection is named after the collector's id.
inline BriefPostSammlerC& collector(const char16_t* id, const char16_t* runName = u"")
{
    BriefPostSammlerC& made = GlBriefPostSammlers.AddNew();
    made.SammlerID = StringC(id);
    made.RunName = StringC(runName);
    return made;
}

// Makes a list with one sheet of one paper from one in-tray, the smallest need a letter can have.
inline PaperTypeList papers(const char16_t* tray, const char16_t* paper)
{
    PaperTypeList list;
    PaperType type;
    type.Intray = StringC(tray);
    type.Paper = StringC(paper);
    type.Count = 1;
    list.integrateType(type);
    return list;
}

} // namespace postage_test
