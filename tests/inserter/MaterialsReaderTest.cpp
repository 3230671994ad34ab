// The MATERIALS and PAPERFORMATS objects: what they register, and every way they end the run.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/LineReaderC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "inserter/MaterialsReader.h"

namespace {

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

// Reads objects from real files in the scratch directory and checks what they leave in the shared
// global, which is reset around each test so that counts of built-in entries hold.
class MaterialsReaderTest : public testing::Test
{
  protected:
    MaterialsReaderTest()
    {
        GlMaterialsFormats.reset();
        catcher_.logToFile();
    }
    ~MaterialsReaderTest() override { GlMaterialsFormats.reset(); }

    // Reads `body` (the lines after the object's opening line) with `read`; returns what the reader
    // left unread, so that a test sees where the object ended.
    std::string readObject(void (*read)(LineReaderC&), std::string const& body)
    {
        LineReaderC reader;
        std::string const file = directory_.write("object.txt", body);
        EXPECT_TRUE(reader.open(StringC::fromUtf8String(file), true));
        read(reader);
        std::string rest;
        // The reader must stop right behind the closing brace of the object. Lines it took too
        // many would be missing from this rest.
        while (!reader.eof())
            rest += utf8(reader.read_line()) + "\n";
        return rest;
    }

    // The object must end the run with `code` and a final message matching `message`.
    void expectEnd(void (*read)(LineReaderC&), std::string const& body, int code, std::string const& message)
    {
        // The end of the run arrives here as an exception of type RunEnded. A body that is read
        // without a fault must be reported explicitly, as the test would pass otherwise.
        try {
            readObject(read, body);
            ADD_FAILURE() << "the run did not end: " << body;
        } catch (RunEnded const& ended) {
            EXPECT_EQ(ended.code, code) << body;
            // The whole message has to match, not a part of it. The bracketed text at its end is
            // left open by the patterns.
            EXPECT_TRUE(std::regex_match(catcher_.finalMessage(), std::regex(message)))
                << catcher_.finalMessage() << "\n"
                << body;
        }
    }

    ScratchDirectory directory_;
    RunEndCatcher catcher_{directory_};
};

TEST_F(MaterialsReaderTest, AnEnvelopeBlockRegistersAnEnvelope)
{
    // The first brace closes the block and the second the object, so NEXT stays unread for whoever
    // reads the following object.
    EXPECT_EQ(readObject(ReadMaterials, "  ENVELOPE {\n"
                                        "    M:WINDOW1 F:DINLANG W:5g T:9 N:4 O:isFoldable\n"
                                        "  }\n"
                                        "}\n"
                                        "NEXT {\n"),
              "NEXT {\n");
    MaterialC const* window = GlMaterialsFormats.envelopes.Find(text("WINDOW1"));
    ASSERT_NE(window, nullptr);
    // The format DINLANG supplies the size 110 x 220.
    EXPECT_FLOAT_EQ(window->Height, 110);
    EXPECT_FLOAT_EQ(window->Width, 220);
    // Envelopes ignore some of what the line says: the 4 pieces become 1, the tray 9 is dropped,
    // and isFoldable turns into the fold type that forbids folding.
    EXPECT_EQ(window->No, 1);
    EXPECT_EQ(window->FoldType, MaterialC::DONOTFOLD);
    EXPECT_EQ(window->FoldLayers, 1);
    // A new envelope gets the default thickness of 0.1 and not the 0.02 of the built-in ones, even
    // though it shares the format DINLANG with one of them.
    EXPECT_FLOAT_EQ(window->Thickness, 0.1f);
    EXPECT_EQ(window->SheetsLayers, 27);
    EXPECT_DOUBLE_EQ(window->Weight, 5);
    EXPECT_EQ(utf8(window->Tray), "");
    EXPECT_EQ(GlMaterialsFormats.envelopes.count(), 5); // the four built-in ones and WINDOW1
}

TEST_F(MaterialsReaderTest, BlocksOfEveryKindAnyCaseAndRedefinitions)
{
    // Covers the rules between blocks: their names may be in any case, blank lines are skipped and
    // a kind may occur twice. FLYER7 is repeated within a block and COUPON across two.
    readObject(ReadMaterials, "sheet {\n"
                              "M:A4 W:6g\n"
                              "M:LETTERHEAD F:A4 W:5.5g T:2 P:yes\n"
                              "}\n"
                              "\n"
                              "Insertion {\n"
                              "M:FLYER7 T:3 D:210x99 O:isFolded L:3 W:5g N:2\n"
                              "M:FLYER7 T:4 W:7g\n"
                              "M:COUPON\n"
                              "}\n"
                              "SHEETINSERTION {\n"
                              "M:CARD F:A5\n"
                              "}\n"
                              "INSERTION {\n"
                              "M:COUPON W:2g\n"
                              "}\n"
                              "}\n");
    MaterialC const* a4 = GlMaterialsFormats.sheets.Find(text("A4"));
    ASSERT_NE(a4, nullptr);
    // A line for a built-in id changes just the weight it names.
    EXPECT_FLOAT_EQ(a4->Height, 297); // the built-in size stays
    EXPECT_FLOAT_EQ(a4->Width, 210);
    EXPECT_DOUBLE_EQ(a4->Weight, 6);
    MaterialC const* letterhead = GlMaterialsFormats.sheets.Find(text("LETTERHEAD"));
    ASSERT_NE(letterhead, nullptr);
    EXPECT_EQ(utf8(letterhead->Tray), ""); // sheets come from no tray
    // P:yes is not kept for a configured sheet.
    EXPECT_FALSE(letterhead->Optional);

    // The later line of FLYER7 in the block replaced the earlier one whole.
    MaterialC const* flyer = GlMaterialsFormats.insertions.Find(text("FLYER7"));
    ASSERT_NE(flyer, nullptr);
    EXPECT_EQ(utf8(flyer->Tray), "4");
    EXPECT_DOUBLE_EQ(flyer->Weight, 7);
    // The 2 pieces of the first FLYER7 line are gone, so the lines are not merged.
    EXPECT_EQ(flyer->No, 1);
    // A later block redefines an id of an earlier one.
    MaterialC const* coupon = GlMaterialsFormats.insertions.Find(text("COUPON"));
    ASSERT_NE(coupon, nullptr);
    EXPECT_DOUBLE_EQ(coupon->Weight, 2);
    MaterialC const* card = GlMaterialsFormats.sheetInsertions.Find(text("CARD"));
    ASSERT_NE(card, nullptr);
    EXPECT_FLOAT_EQ(card->Height, 210);
    EXPECT_FLOAT_EQ(card->Width, 148);
    // FLYER7 and COUPON, each once: the repeated lines added no further entries.
    EXPECT_EQ(GlMaterialsFormats.insertions.count(), 2);
}

TEST_F(MaterialsReaderTest, MaterialsObjectsEndTheRunOnFaults)
{
    struct Case
    {
        char const* body;
        int code;
        char const* message;
    } const cases[] = {
        {"ENVELOPES {\n}\n}\n", -104,
         "unexpected key word 'ENVELOPES' in Materials object at line 1 \\(.*\\)"},
        {"ENVELOPE\n}\n}\n", -104, "unexpected key word 'ENVELOPE' in Materials object at line 1 \\(.*\\)"},
        {"\nSHEET x {\n}\n}\n", -104, "unexpected key word 'SHEET' in Materials object at line 2 \\(.*\\)"},
        {"INSERTION {\nM:\n}\n}\n", -1, "MaterialDescription 'M:' can not be interpreted"},
        {"INSERTION {\nT:3 W:5g\n}\n}\n", -1, "MaterialDescription 'T:3 W:5g' can not be interpreted"},
        {"SHEET {\nM:A4\n}\n", -105, "unexpected end of Materials object at line 3 \\(.*\\)"},
        {"SHEETINSERTION {\nM:CARD\n", -105,
         "unexpected end of Materials\\\\SheetInsertion object at line 2 \\(.*\\)"},
        {"envelope {\n", -105, "unexpected end of Materials\\\\Envelope object at line 1 \\(.*\\)"},
        {"", -105, "unexpected end of Materials object at line 0 \\(.*\\)"},
    };
    for (Case const& c : cases)
        expectEnd(ReadMaterials, c.body, c.code, c.message);
}

TEST_F(MaterialsReaderTest, MaterialsMessagesInGerman)
{
    // Switches the language before the first fault, as the texts are made when the run ends. The
    // codes stay the same as in English.
    SysLog.setLanguageGER();
    expectEnd(ReadMaterials, "ENVELOPES {\n", -104,
              "Unerwartetes Schluesselwort 'ENVELOPES' im Materials-Objekt auf Zeile 1 \\(.*\\)");
    expectEnd(ReadMaterials, "INSERTION {\n", -105,
              "Unerwartetes Ende des Materials\\\\Insertion-Objektes auf Zeile 1 \\(.*\\)");
    // The quoted description has lost the blanks around it.
    expectEnd(ReadMaterials, "SHEET {\n M: \n", -1,
              "MaterialDescription 'M:' kann nicht interpretiert werden");
    // The size is checked as soon as the line is read, so this fault comes before the missing
    // brace. With a valid size, the next case gets as far as the end of the file.
    expectEnd(ReadPaperFormats, "CARD 0.5 54\n", -22002,
              "PapierFormat 'CARD' benoetigt eine gueltige Groessenangabe");
    expectEnd(ReadPaperFormats, "CARD 5 54\n", -105,
              "Unerwartetes Ende des PaperFormats-Objektes auf Zeile 1 \\(.*\\)");
}

TEST_F(MaterialsReaderTest, PaperFormats)
{
    PaperFormatsC& formats = GlMaterialsFormats.formats;
    int const builtIn = formats.count();
    // A line holds a name, the width and then the height, so MyCard is 85.6 wide and 54 high. The
    // two may be separated by a blank or by x in either case, and units are converted.
    EXPECT_EQ(readObject(ReadPaperFormats, "MyCard 85.6 54\n"
                                           "\n"
                                           "A4 200 290\n"
                                           "POSTCARD 5.5inx3.5in\n"
                                           "WIDE 10cmX5cm\n"
                                           "}\n"
                                           "AFTER\n"),
              "AFTER\n");
    // Four lines but three new formats, because A4 exists already and gets the new size.
    EXPECT_EQ(formats.count(), builtIn + 3);
    EXPECT_FLOAT_EQ(formats.getFormatHeight(text("MYCARD")), 54);
    EXPECT_FLOAT_EQ(formats.getFormatWidth(text("MYCARD")), 85.6f);
    EXPECT_FLOAT_EQ(formats.getFormatHeight(text("A4")), 290);
    EXPECT_FLOAT_EQ(formats.getFormatWidth(text("A4")), 200);
    // 5.5 x 25.4 = 139.7 and 3.5 x 25.4 = 88.9. The conversion is not exact in floating point,
    // hence the tolerance.
    EXPECT_NEAR(formats.getFormatWidth(text("POSTCARD")), 139.7, 1e-3);
    EXPECT_NEAR(formats.getFormatHeight(text("POSTCARD")), 88.9, 1e-3);
    EXPECT_FLOAT_EQ(formats.getFormatWidth(text("WIDE")), 100);
    EXPECT_FLOAT_EQ(formats.getFormatHeight(text("WIDE")), 50);
    // The lookup takes the height first, the reverse of the order in the object.
    EXPECT_EQ(utf8(formats.findFormatName(54, 85.6f)), "MYCARD");
}

TEST_F(MaterialsReaderTest, PaperFormatsEndTheRunOnFaults)
{
    // A side of 1 mm is already too small, as is one of 0.5. A missing size, words in place of
    // numbers and a number beyond the range of a double end the run in the same way. The last body
    // has a valid size but no closing brace.
    struct Case
    {
        char const* body;
        int code;
        char const* message;
    } const cases[] = {
        {"MYCARD 0.5 54\n}\n", -22002, "PaperFormat 'MYCARD' needs a valid size"},
        {"MYCARD 85.6 1\n}\n", -22002, "PaperFormat 'MYCARD' needs a valid size"},
        {"MYCARD\n}\n", -22002, "PaperFormat 'MYCARD' needs a valid size"},
        {"MYCARD wide high\n}\n", -22002, "PaperFormat 'MYCARD' needs a valid size"},
        {"MYCARD 1e999 54\n}\n", -22002, "PaperFormat 'MYCARD' needs a valid size"},
        {"MYCARD 85.6 54\n", -105, "unexpected end of PaperFormats object at line 1 \\(.*\\)"},
    };
    for (Case const& c : cases)
        expectEnd(ReadPaperFormats, c.body, c.code, c.message);
}

TEST_F(MaterialsReaderTest, ControlCharactersOfEntitiesBecomeBlanks)
{
    // Entities are resolved in the values: a control character or a line feed would go on into the
    // insertion-set file, the tickets and the log.
    MaterialC m;
    // Puts a control character into five values, among them a line feed (10), a carriage return
    // (13) and a tab (9). Each becomes a blank, which also stays at the end of a value, as in "3
    // ".
    m.set(text("M:FLY&#1;ER C:A&#10;B I:x&#13;y T:3&#9; F:A4&#31;"));
    EXPECT_EQ(utf8(m.MaterialID), "FLY ER");
    EXPECT_EQ(utf8(m.Code), "A B");
    EXPECT_EQ(utf8(m.Description), "x y");
    EXPECT_EQ(utf8(m.Tray), "3 ");
    EXPECT_EQ(utf8(m.Format), "A4 ");
    std::string const log = catcher_.log();
    // Five characters are replaced but one warning is written, naming the first of them. The
    // second search starts behind that hit to prove that no other follows.
    std::size_t const first = log.find("unknown material or insertion command '&#1;'");
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find("unknown material or insertion command", first + 1), std::string::npos)
        << "once per description\n"
        << log;
    // Entities of printable characters are no fault.
    MaterialC plain;
    // The entity 66 is the letter B, so the id reads ABC. Comparing the whole log with the copy
    // from above shows that no line was added.
    plain.set(text("M:A&#66;C"));
    EXPECT_EQ(utf8(plain.MaterialID), "ABC");
    EXPECT_EQ(catcher_.log(), log);
}

} // namespace
