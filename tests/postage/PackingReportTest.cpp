// What is printed of a packing tree: the node lines, the packing report of a plan with its header,
// totals and pallet stacks, and the pallet routing labels, byte for byte; and the end of the run
// when the statement's mandant or its inducer is not configured.
#include <string>
#include <vector>

#include "PostageTesting.h"
#include "postage/DPDVEinliefererC.h"
#include "postage/Entgeltabrechnung.h"
#include "postage/Mandanten.h"
#include "postage/Paketierung.h"
#include "postage/ProgrammVersion.h"
#include "statements/JFStatementList.h"

namespace {

using postage_test::PostageTest;

// Converts to std::string so that GoogleTest compares the text byte by byte and can print it when
// a check fails.
std::string utf8(const StringC& text)
{
    return text.toStdUtf8String();
}

// Appends a child to parent and returns a reference into its Kinder, so nodes can be nested by
// passing the result on as the next parent. The default range 0 to -1 is empty: counted
// inclusively, -1 - 0 + 1 gives no shipments.
Paketierung& addNode(Paketierung& parent, int kind, int accuracy, const char16_t* division, float weight,
                     int first = 0, int last = -1)
{
    Paketierung& node = parent.Kinder.AddNew();
    node.Art = kind;
    node.Genauigkeit = accuracy;
    node.Einteilung = StringC(division);
    node.Gewicht = weight;
    node.Von = first;
    node.Bis = last;
    return node;
}

// A pallet keeps the empty number range, because its shipments are counted from the units below
// it: pallet 7 has no range of its own but is reported with 300.
Paketierung& addPallet(Paketierung& parent, const char16_t* id, int accuracy, const char16_t* division,
                       float weight, int height, int stackability)
{
    Paketierung& pallet = addNode(parent, Paketierung::kPalette, accuracy, division, weight);
    pallet.ID = StringC(id);
    pallet.Hoehe = height;
    pallet.IstStapelbar = stackability;
    return pallet;
}

// Three pallets: a base with a container and a bundle, a stackable one with a container, and one
// on a place of its own with a bundle.
Paketierung threePallets()
{
    // The expected texts below depend on these numbers. Every pallet gets its children before the
    // next pallet is added to root, so no reference is used after its own parent's list has grown;
    // keep that order when extending the tree.
    Paketierung root;
    Paketierung& base = addPallet(root, u"7", 2, u"12", 250000, 1000, 1);
    // Range 1 to 250 is 250 shipments, and the bundle's 251 to 300 adds 50. The container's 12345
    // g is independent of the pallet's 250000 g, which lets the totals show which of the two
    // weights is summed.
    addNode(base, Paketierung::kBehaelter, 5, u"12345", 12345, 1, 250);
    addNode(base, Paketierung::kBund, 2, u"12", 0, 251, 300);
    Paketierung& stacked = addPallet(root, u"8", 1, u"1", 123456, 600, 2);
    addNode(stacked, Paketierung::kBehaelter, 1, u"1", 50000, 301, 400);
    Paketierung& alone = addPallet(root, u"9", 0, u"", 0, 1000, 0);
    addNode(alone, Paketierung::kBund, 0, u"", 0, 401, 410);
    return root;
}

// A pallet line ends with the number of its units, a container or bundle line with its number
// range. The level picks the prefix: 5 gives PLZ, 2 gives LR, 1 gives LZ, and 0 gives 0-9 with no
// division. A blank line closes each pallet.
const std::string kThreePalletLines = "PALETTE      7  LR  12     BRUTTOGEW.: 250,0kg  ANZ. BEH./BUNDE: 2\n"
                                      " BEHAELTER  PLZ 12345  BRUTTOGEW.: 12,4kg  SENDNR:      1 -    250\n"
                                      " BUND       LR  12     BRUTTOGEW.:  0,0kg  SENDNR:    251 -    300\n"
                                      "\n"
                                      "PALETTE      8  LZ  1      BRUTTOGEW.: 123,5kg  ANZ. BEH./BUNDE: 1\n"
                                      " BEHAELTER  LZ  1      BRUTTOGEW.: 50,0kg  SENDNR:    301 -    400\n"
                                      "\n"
                                      "PALETTE      9  0-9        BRUTTOGEW.:  0,0kg  ANZ. BEH./BUNDE: 1\n"
                                      " BUND       0-9        BRUTTOGEW.:  0,0kg  SENDNR:    401 -    410\n"
                                      "\n";

// GoogleTest builds a new instance per test, so changes to statement_ and plan_ do not carry over.
// GlMandanten and GlEinliefererList are globals that outlive the instance, and the constructor
// only adds to them; the last test reaches its entry as GlMandanten[0], so that list has to start
// empty.
class PackingReportTest : public PostageTest
{
  protected:
    PackingReportTest()
    {
        MandantC mandant;
        mandant.MandantID = StringC(u"M1");
        mandant.KundenNrAbsender = StringC(u"5012345678");
        mandant.AbsenderAdresse.Firma = StringC(u"Absender GmbH");
        mandant.AbsenderAdresse.Strasse = StringC(u"Hauptstr.");
        mandant.AbsenderAdresse.Nummer = StringC(u"1");
        mandant.AbsenderAdresse.PLZ = StringC(u"10115");
        mandant.AbsenderAdresse.Ort = StringC(u"Berlin");
        // The lookup is a chain: the statement's Mandant finds this entry by M1, and this field
        // then finds the inducer by E1. Both IDs must match for a report or label to be produced.
        mandant.EinliefererDialogPost = StringC(u"E1");
        GlMandanten.Add(mandant);
        DPDVEinliefererC& inducer = GlEinliefererList.AddNew();
        inducer.ID = StringC(u"E1");
        inducer.Adresse.Firma = StringC(u"Einlieferer AG");
        inducer.Adresse.Strasse = StringC(u"Weg");
        inducer.Adresse.Nummer = StringC(u"2");
        inducer.Adresse.PLZ = StringC(u"20095");
        inducer.Adresse.Ort = StringC(u"Hamburg");

        statement_.Mandant = StringC(u"M1");
        statement_.Nummer = 7;
        statement_.InfoPost = 1;
        statement_.Inland = 1;
        statement_.DVBearbeitungstag = StringC(u"20.05.2024");
        statement_.Einlieferungstag = StringC(u"21.05.2024");
        statement_.Nachrichtenreferenz = StringC(u"42");
        // The statement and the plan spell the campaign differently on purpose. The report title
        // prints the plan's FRUEHJAHR, the labels print the statement's Fruehjahr, so swapping the
        // sources would fail a test.
        statement_.InfoPostAktion = StringC(u"Fruehjahr");
        plan_.Aktion = StringC(u"FRUEHJAHR");
    }

    std::string report(const Paketierung& node) const
    {
        return utf8(node.PaketierungProtokoll(customer_, statement_, plan_));
    }

    // Differs from the mandant's KundenNrAbsender, so the expected texts tell the two apart: this
    // one is joined with the message reference to 5099999999-42, the other appears as the sender's
    // customer number.
    const StringC customer_{u"5099999999"};
    Entgeltabrechnung statement_;
    Versandplan plan_;
};

TEST_F(PackingReportTest, NodeLinesShowKindIdLevelWeightAndUnitsOrNumbers)
{
    const Paketierung root = threePallets();
    std::string lines;
    // Only the children are printed, as the root is a mere holder of the pallets and has no line
    // of its own.
    for (int i = 0; i < root.Kinder.count(); ++i)
        lines += utf8(root.Kinder[i].PaketierungPrintOut(0));
    EXPECT_EQ(lines, kThreePalletLines);
    // Deeper nodes are indented by their depth; kinds and levels the report does not know stay
    // recognisable; a long id or division shifts the line.
    Paketierung odd;
    // Kind 7 prints as "unknown", and level 3 puts no prefix such as LR or PLZ before the
    // division.
    Paketierung& node = addNode(odd, 7, 3, u"123456", 0, 5, 6);
    node.ID = StringC(u"ABCDEFG");
    EXPECT_EQ(utf8(node.PaketierungPrintOut(2)),
              "  unknown  ABCDEFG  123456  BRUTTOGEW.:  0,0kg  SENDNR:      5 -      6\n");
}

TEST_F(PackingReportTest, WeightsAreRoundedUpToTheNextHundredGrams)
{
    struct Row
    {
        float grams;
        const char* text;
    };
    // 12345 and 1 tell rounding up from rounding to nearest, which would give 12,3 and 0,0. 12300
    // must stay 12,3, as an exact multiple is not raised, and 99999 carries over into a further
    // digit. The leading blank in " 0,0" and " 0,1" checks the padding to four characters.
    const Row rows[] = {
        {12345, "12,4"}, {12300, "12,3"}, {0, " 0,0"}, {1234567, "1234,6"}, {1, " 0,1"}, {99999, "100,0"},
    };
    for (const Row& row : rows) {
        Paketierung parent;
        const std::string line =
            utf8(addNode(parent, Paketierung::kBund, 0, u"", row.grams).PaketierungPrintOut(0));
        EXPECT_NE(line.find(std::string("  BRUTTOGEW.: ") + row.text + "kg  "), std::string::npos)
            << row.grams << ": " << line;
    }
}

TEST_F(PackingReportTest, TheReportListsPartiesTotalsNodesAndStacks)
{
    // Shipments are 250 + 50 + 100 + 10 = 410. The weight sums the pallets alone, 250000 + 123456
    // + 0 = 373456 g, rounded up to 373,5; adding the containers too would give 435,9. Pallet 9 is
    // missing from the stack list because its IstStapelbar is 0.
    EXPECT_EQ(report(threePallets()),
              "KUNDENNUMMER ABSENDER: 5012345678\n"
              "ANSCHRIFT ABSENDER: Absender GmbH, Hauptstr. 1, 10115 Berlin\n"
              "\n"
              "KUNDENNUMMER EINLIEFERER: E1\n"
              "ANSCHRIFT EINLIEFERER: Einlieferer AG, Weg 2, 20095 Hamburg\n"
              "\n"
              "DV-BEARBEITUNGSTAG: 20.05.2024     EINLIEFERUNGSTAG: 21.05.2024\n"
              "\n"
              "AM.AUFTRAGSNUMMER: 5099999999-42\n"
              "\n"
              "PROTOKOLL ZUR PAKETIERUNG DES VERSANDPLANS\n"
              "ZUM EINLIEFERUNGSBELEG DIALOGPOST NATIONAL NR. 0007 \"FRUEHJAHR\"\n"
              "\n"
              "PALETTEN: 3  BEHAELTER: 2  BUNDE: 2  SENDUNGEN: 410  BRUTTOGEW.: 373,5kg\n"
              "\n" +
                  kThreePalletLines +
                  "\n"
                  "PALETTENSTAPEL:\n"
                  "\n"
                  "PALETTE ID 7\n"
                  "PALETTE ID 8\n"
                  "==============\n");
}

TEST_F(PackingReportTest, TheTitleAndTotalsFollowTheStatementAndTheNode)
{
    // Five digits are printed in full, whereas the 7 of the fixture is padded to 0007. The zeros
    // below switch the title to BRIEFPOST and INTERNATIONAL, and the empty campaign drops the
    // quoted name.
    statement_.Nummer = 12345;
    statement_.InfoPost = 0;
    statement_.Inland = 0;
    statement_.Nachrichtenreferenz = StringC();
    plan_.Aktion = StringC();
    Paketierung leaves;
    addNode(leaves, Paketierung::kKeine, 0, u"", 0, 1, 10);
    // Without a message reference an empty line stands in its place; without units or weight the
    // totals line runs into the first node line.
    const std::string text = report(leaves);
    EXPECT_NE(text.find("EINLIEFERUNGSTAG: 21.05.2024\n\n\n\nPROTOKOLL ZUR PAKETIERUNG DES VERSANDPLANS\n"
                        "ZUM EINLIEFERUNGSBELEG BRIEFPOST INTERNATIONAL NR. 12345\n\n"
                        "SENDUNGEN: 10  unknown    0-9        BRUTTOGEW.:  0,0kg  SENDNR:      1 -     10\n"),
              std::string::npos)
        << text;

    // The node asked counts as one unit of its own kind; a pallet alone carries no stack.
    const Paketierung root = threePallets();
    // Asked directly, pallet 7 counts itself, its container and its bundle, with 250 + 50 = 300
    // shipments. Its own line is not printed; the units start at depth 0, without indentation.
    const std::string onePallet = report(root.Kinder[0]);
    EXPECT_NE(
        onePallet.find("\n\nPALETTEN: 1  BEHAELTER: 1  BUNDE: 1  SENDUNGEN: 300  BRUTTOGEW.: 250,0kg\n\n"
                       "BEHAELTER  PLZ 12345"),
        std::string::npos)
        << onePallet;
    Paketierung base;
    addPallet(base, u"1", 0, u"", 0, 1000, 1);
    EXPECT_EQ(report(base).find("PALETTENSTAPEL"), std::string::npos);
    // A plan without packing has no report, and needs no mandant for it.
    GlMandanten.reset();
    EXPECT_EQ(report(Paketierung()), "");
}

// Joins name and value in list order, so one vector comparison covers names, values, order and
// number of fields.
std::vector<std::string> fieldsOf(const JFStatementList& label)
{
    std::vector<std::string> fields;
    for (int i = 0; i < label.Size(); ++i)
        fields.push_back(utf8(label[i].name) + "=" + utf8(label[i].value));
    return fields;
}

TEST_F(PackingReportTest, EachPalletGetsALabelWithItsFourteenFields)
{
    JFStatementList list;
    // The old name and field are there to show that the call clears the list itself and puts the
    // labels into positions.
    list.name = StringC(u"OLD");
    list.AddVarAsFIELD(StringC(u"OLD"), StringC(u"1"));
    // The plan is a temporary that is destroyed before the labels are read, so they must not refer
    // back to it.
    threePallets().PalettenLeitzettel(list, customer_, statement_);
    EXPECT_EQ(list.Size(), 0);
    EXPECT_TRUE(list.name.is_null());
    ASSERT_EQ(list.positions.Size(), 3);
    // Taken from the program's own constant, so a version change does not break the expected
    // labels.
    const std::string creator = "ERSTELLER=" + utf8(GLProgrammVersionVom);
    // ANZAHLPALETTEN is the count for the whole plan, while units, shipments and weight belong to
    // the single pallet. Weights have two decimals here, 123456 g giving 123,46 where the report
    // prints 123,5, and the division comes without its level prefix.
    const std::vector<std::vector<std::string>> expected = {
        {"ABSENDER=Absender GmbH", "EKPABSENDER=5012345678", "EINLIEFERER=Einlieferer AG",
         "EKPEINLIEFERER=E1", "AKTION=Fruehjahr", "PALETTENNR=7", "ANZAHLPALETTEN=3",
         "SENDUNGSART=DIALOGPOST", "EINTEILUNG=12", "AMNUMMER=5099999999-42", "BRUTTOGEWICHT=250,00",
         "ANZAHLBEHAELTERBUNDE=2", "ANZAHLSENDUNGEN=300", creator},
        {"ABSENDER=Absender GmbH", "EKPABSENDER=5012345678", "EINLIEFERER=Einlieferer AG",
         "EKPEINLIEFERER=E1", "AKTION=Fruehjahr", "PALETTENNR=8", "ANZAHLPALETTEN=3",
         "SENDUNGSART=DIALOGPOST", "EINTEILUNG=1", "AMNUMMER=5099999999-42", "BRUTTOGEWICHT=123,46",
         "ANZAHLBEHAELTERBUNDE=1", "ANZAHLSENDUNGEN=100", creator},
        {"ABSENDER=Absender GmbH", "EKPABSENDER=5012345678", "EINLIEFERER=Einlieferer AG",
         "EKPEINLIEFERER=E1", "AKTION=Fruehjahr", "PALETTENNR=9", "ANZAHLPALETTEN=3",
         "SENDUNGSART=DIALOGPOST", "EINTEILUNG=0-9", "AMNUMMER=5099999999-42", "BRUTTOGEWICHT=0,00",
         "ANZAHLBEHAELTERBUNDE=1", "ANZAHLSENDUNGEN=10", creator},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(utf8(list.positions[i].name), "PALETTENLEITZETTEL");
        EXPECT_EQ(fieldsOf(list.positions[i]), expected[static_cast<std::size_t>(i)]);
    }
}

TEST_F(PackingReportTest, LabelsCountPalletsAndUnitsAsTheOperatorDoes)
{
    // Pallets under another node are counted but get no label; a container's bundles count as units,
    // a container inside a container does not.
    Paketierung root;
    Paketierung& group = addNode(root, Paketierung::kKeine, 0, u"", 0);
    addPallet(group, u"G1", 0, u"", 0, 0, 0);
    addPallet(group, u"G2", 0, u"", 0, 0, 0);
    Paketierung& pallet = addPallet(root, u"P", 0, u"", 0, 0, 0);
    Paketierung& outer = addNode(pallet, Paketierung::kBehaelter, 0, u"", 0);
    addNode(outer, Paketierung::kBehaelter, 0, u"", 0, 1, 5);
    addNode(outer, Paketierung::kBund, 0, u"", 0, 6, 9);
    JFStatementList list;
    root.PalettenLeitzettel(list, customer_, statement_);
    ASSERT_EQ(list.positions.Size(), 1);
    const std::vector<std::string> fields = fieldsOf(list.positions[0]);
    // The three are G1, G2 and P, though only P, a direct child of the root, has a label. The
    // index is the field's zero-based place in the label.
    EXPECT_EQ(fields[6], "ANZAHLPALETTEN=3");
    // Counts the outer container and the bundle inside it; the inner container is left out.
    EXPECT_EQ(fields[11], "ANZAHLBEHAELTERBUNDE=2");

    // A plan without packing empties the list without asking for its mandant.
    GlMandanten.reset();
    Paketierung().PalettenLeitzettel(list, customer_, statement_);
    EXPECT_EQ(list.positions.Size(), 0);
}

TEST_F(PackingReportTest, AMandantOrInducerTheConfigurationLacksEndsTheRun)
{
    struct Row
    {
        const char* why;
        const char16_t* mandant;
        const char16_t* inducer;
        std::string message;
    };
    // The inducer's ID is read from the mandant entry, so the second row needs the valid M1 to get
    // as far as the failing E9.
    const Row rows[] = {
        {"unknown mandant", u"M2", u"E1",
         "DPDV-Freimachung: Der Mandant 'M2' aus der Entgeltabrechnung wurde nicht definiert."},
        {"unknown inducer", u"M1", u"E9",
         "DPDV-Freimachung: Der Einlieferer 'E9' aus der Entgeltabrechnung wurde nicht definiert."},
    };
    const Paketierung root = threePallets();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        // Both values are set for every row, so the second does not inherit the unknown mandant of
        // the first.
        statement_.Mandant = StringC(row.mandant);
        GlMandanten[0].EinliefererDialogPost = StringC(row.inducer);
        // The report and the labels must end the run with the same code and message, so both are
        // tried on the same configuration.
        run_.expectRunEnds([&] { report(root); }, -8013, row.message);
        JFStatementList list;
        run_.expectRunEnds([&] { root.PalettenLeitzettel(list, customer_, statement_); }, -8013, row.message);
    }
}

} // namespace
