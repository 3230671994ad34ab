/*
 * Checks how a material is read from a one-line description, how it is written back as such a line
 * or as a record, and how sets of materials are searched, totalled and condensed. The tests fill a
 * material with set() or through its fields, then compare fields, text and log. Some written forms
 * are read back and compared with the material they came from. Warnings are looked up in the log
 * that the fixture directs into a file; it grows during a test, so a check for new lines has to
 * cut off what was there before.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "core/BytestringC.h"
#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialTypsListC.h"
#include "inserter/MaterialsHashListC.h"

namespace {

StringC text(char const* utf8)
{
    return StringC::fromUtf8String(utf8);
}

std::string utf8(StringC const& t)
{
    return t.toStdUtf8String();
}

// Gives each test a scratch directory and a catcher whose log goes to a file, so that warnings can
// be asserted as text. A new fixture object is built per test, so counts of log lines start from
// nothing.
class MaterialTest : public testing::Test
{
  protected:
    MaterialTest() { catcher_.logToFile(); }
    std::string log() const { return catcher_.log(); }
    // Counts matches by searching again one character after the last hit, so overlapping matches
    // count too: "aa" occurs twice in "aaa".
    static int occurrences(std::string const& haystack, std::string const& needle)
    {
        int n = 0;
        for (size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1))
            ++n;
        return n;
    }

    // Must stay declared before catcher_, which takes it in its initializer: members are built in
    // order of declaration and destroyed in reverse, so the directory outlives the catcher.
    ScratchDirectory directory_;
    RunEndCatcher catcher_{directory_};
};

TEST_F(MaterialTest, DescriptionItems)
{
    MaterialC m;
    // Sets every item in one line. Ids, codes and formats come out in upper case, while the text
    // after I: keeps its case. The entity &amp; is resolved to &, and the no-break space keeps
    // "Some text" together as one value, since a plain blank would end it.
    m.set(text("M:flyer&amp;7 C:c1 I:Some\u00A0text T:3 N:4 F:a5 D:8.5inx11in W:0,5kg G:90 L:3 O:isFolded P:yes S:2"));
    EXPECT_EQ(utf8(m.MaterialID), "FLYER&7");
    EXPECT_EQ(utf8(m.Code), "C1");
    EXPECT_EQ(utf8(m.Description), "Some text");
    EXPECT_EQ(utf8(m.Tray), "3");
    EXPECT_EQ(m.No, 4);
    EXPECT_EQ(utf8(m.Format), "A5");
    // Inches are converted to millimetres: 8.5 x 25.4 = 215.9 wide and 11 x 25.4 = 279.4 high. The
    // width comes first.
    EXPECT_NEAR(m.Width, 215.9, 0.001);
    EXPECT_NEAR(m.Height, 279.4, 0.001);
    // A decimal comma is accepted and the unit is converted to grams: 0,5 kg gives 500.
    EXPECT_FLOAT_EQ(m.Weight, 500);
    EXPECT_FLOAT_EQ(m.Grammage, 90);
    EXPECT_EQ(m.FoldLayers, 3);
    EXPECT_EQ(m.FoldType, MaterialC::ISFOLDED);
    EXPECT_TRUE(m.Optional);
    EXPECT_EQ(m.SheetsLayers, 2);
    EXPECT_TRUE(m.SizeDefined && m.GrammageDefined && m.FoldTypeDefined);
    // A description without faults must leave no line about a material in the log.
    EXPECT_EQ(log().find("material"), std::string::npos);

    struct Case
    {
        char const* description;
        int no;
        float width, height;
        bool optional;
    };
    // Short forms and defaults: an empty description leaves one piece, and a bare digit is taken
    // as the number of pieces. A repeated D: changes just the side it names, so "D:100 D:x50" ends
    // as 100 x 50 instead of losing the width.
    Case const cases[] = {
        {"", 1, 0, 0, false},
        {"0", 0, 0, 0, false},
        {"1", 1, 0, 0, false},
        {"10", 0, 0, 0, false}, // N:1 then N:0
        {"D:x297", 1, 0, 297, false},
        {"D:100 D:x50", 1, 100, 50, false},
        {"P:true", 1, 0, 0, true},
        {"P:no", 1, 0, 0, false},
        {"P:", 1, 0, 0, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.description);
        MaterialC material;
        // The P: cases that clear the flag start optional.
        std::string const description = c.description;
        // Searching backwards from position 0 is a test for the prefix. "P:no" and "P:" start with
        // the flag set, as otherwise they would pass even if set() ignored them; "P:true" starts
        // with it cleared for the same reason.
        material.Optional = description.rfind("P:", 0) == 0 && description != "P:true";
        material.set(text(c.description));
        EXPECT_EQ(material.No, c.no);
        EXPECT_FLOAT_EQ(material.Width, c.width);
        EXPECT_FLOAT_EQ(material.Height, c.height);
        EXPECT_EQ(material.Optional, c.optional);
    }
}

TEST_F(MaterialTest, DescriptionWarnings)
{
    MaterialC lower;
    lower.set(text("m:flyer"));
    EXPECT_FALSE(lower.MaterialID.is_used());
    std::string const first = log();
    // Item letters must be upper case. As m: is no item, the text is refused one character at a
    // time: "m:flyer" has 7 characters and gives 7 warnings, each quoting the whole command.
    EXPECT_EQ(occurrences(first, "unknown material or insertion command"), 7);
    EXPECT_NE(first.find("unknown material or insertion command ':' in command 'm:flyer'"), std::string::npos);

    struct Case
    {
        char const* description;
        char const* warning;
        int folds;
        int foldType;
    };
    // Expected fold layers and fold type after each description; a null warning means that nothing
    // may be logged. Fold layers below 1 are raised to 1, whereas a description without L: leaves
    // the default 0. Fold type 2 is the default and also stays when the name after O: is unknown.
    Case const cases[] = {
        {"L:0", "fold layers of a material can't be less than 1", 1, 2},
        {"L:-2", "fold layers of a material can't be less than 1", 1, 2},
        {"L:3", nullptr, 3, 2},
        {"O:folded", "fold type  'FOLDED' of a material is unknown", 1, 2},
        {"O:isFolded", nullptr, 1, 1},
        {"D:-5x10", "width of a material can't be less than 0", 0, 2},
        {"W:-1", "weight of a material can't be less than 0", 0, 2},
        {"G:-1", "grammage of a material can't be less than 0", 0, 2},
        {"S:-1", "SheetsLayers of a material can't be less than 0", 0, 2},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.description);
        // The log keeps the lines of the earlier cases, so its length before the call marks where
        // the lines of this case begin.
        std::string const before = log();
        MaterialC material;
        material.set(text(c.description));
        std::string const added = log().substr(before.size());
        if (c.warning) {
            // "L:0" and "L:-2" expect the same text, and a warning may be written just once per
            // run. If the text was there before the case, the expression yields 0, which differs
            // from npos and passes; otherwise the new part of the log must contain it.
            EXPECT_NE(before.find(c.warning) == std::string::npos ? added.find(c.warning) : 0u, std::string::npos);
        } else {
            EXPECT_EQ(added, "");
        }
        EXPECT_EQ(material.FoldLayers, c.folds);
        EXPECT_EQ(material.FoldType, c.foldType);
        // Whatever the description says, a refused negative value must not reach the fields.
        EXPECT_GE(material.Width, 0);
        EXPECT_GE(material.Weight, 0);
        EXPECT_GE(material.Grammage, 0);
        EXPECT_GE(material.SheetsLayers, 0);
    }
    // The size warnings are written once per run.
    MaterialC again;
    again.set(text("D:-5x10"));
    EXPECT_EQ(occurrences(log(), "width of a material can't be less than 0"), 1);
}

TEST_F(MaterialTest, WrittenDescriptions)
{
    MaterialC none;
    // A material left at its defaults is written as an empty string. Setting the tray alone is
    // enough to bring out the format, the size and the fold type too, even though these still have
    // their defaults.
    EXPECT_EQ(utf8(none.toString()), "");
    MaterialC tray;
    tray.Tray = text("3");
    EXPECT_EQ(utf8(tray.toString()), "T:3 F:A4 D:0.0mmx0.0mmx0.0mm O:isFoldable");

    MaterialC insertion;
    insertion.set(text("M:FLYER7 T:3 F:A4_ZFOLD D:210x99x0.1 W:5g O:isFolded L:3"));
    // One piece is the default, so no N: is written. Sizes and weights get one decimal and a unit:
    // 99 becomes 99.0mm and 5g becomes 5.0gram.
    EXPECT_EQ(utf8(insertion.toString()), "M:FLYER7 T:3 F:A4_ZFOLD D:210.0mmx99.0mmx0.1mm W:5.0gram O:isFolded L:3");

    MaterialC odd;
    odd.set(text("M:X I:a:b N:3 G:100 P:1 S:4 C:k"));
    odd.Weight = 4.299;
    odd.FoldType = MaterialC::DONOTFOLD;
    // The items come out in a fixed order, whatever their order in the input. A colon marks an
    // item, so the one inside the text is written as #, and the weight 4.299 is rounded to 4.3.
    EXPECT_EQ(utf8(odd.toString()),
              "M:X C:K N:3 F:A4 D:0.0mmx0.0mmx0.0mm W:4.3gram G:100 O:doNotFold P:true I:a#b S:4");

    MaterialC blanks;
    blanks.MaterialID = text("A B");
    // Blanks inside values are written as no-break spaces, because a plain blank would end the
    // value when the line is read again. The tab is treated likewise, the carriage return is
    // dropped and the last control character becomes a blank.
    blanks.Description = text("x\ty\rz\x01");
    blanks.Grammage = 0;
    blanks.Weight = 0.05;
    // Grammage 0 is written only while the weight is at most 0.1 g; the weight rounds to 0.05.
    EXPECT_EQ(utf8(blanks.toString()),
              "M:A\u00A0B F:A4 D:0.0mmx0.0mmx0.0mm W:0.05gram G:0 O:isFoldable I:x\u00A0yz ");

    MaterialC a4;
    a4.Width = 210;
    a4.Height = 297;
    a4.Thickness = 0.1f;
    EXPECT_EQ(utf8(a4.GetDimension()), "210.0mmx297.0mmx0.1mm");

    // Read back, a written description gives the written values again.
    MaterialC back;
    // The units mm and gram that toString() adds must be understood by set(), or this round trip
    // would fail.
    back.set(insertion.toString());
    EXPECT_TRUE(back == insertion);
    EXPECT_TRUE(back.SizeDefined && back.FoldTypeDefined);
}

// Drops the first line of a record, because FromSerialized() expects a stream from which the
// opening line has already been read. Returning the stream keeps its read position.
std::stringstream afterOpeningLine(StringC const& record)
{
    std::stringstream stream(utf8(record));
    std::string opening;
    std::getline(stream, opening);
    return stream;
}

TEST_F(MaterialTest, MaterialRecords)
{
    MaterialC fresh;
    // A record holds the format and the grammage even for an untouched material; the other fields
    // are left out while they have their defaults. A reader therefore has to start from a fresh
    // material.
    EXPECT_EQ(utf8(fresh.ToSerialized(StringC())), "^MATER\n^F Format\nA4\n^E\n^F Grammage\n80.0\n^E\n^MATERE\n");

    MaterialC full;
    full.set(text("M:ID1 I:desc T:2 N:3 D:100x200x0.3 W:12.5 G:90 L:2 O:doNotFold P:1"));
    full.Format = text("1"); // not written; reads back as A4
    auto stream = afterOpeningLine(full.ToSerialized(text("name")));
    MaterialC back;
    BytestringC buffer;
    back.FromSerialized(stream, buffer);
    EXPECT_EQ(utf8(back.Format), "A4");
    // The record left out this format, so the material read back still has the default A4. It is
    // set by hand here to let the comparison cover the other fields.
    back.Format = full.Format;
    EXPECT_TRUE(back == full);
    EXPECT_EQ(back.FoldLayers, 2);

    MaterialC emptyFormat;
    // An empty format must be told apart from one that was left out: a fresh material starts with
    // A4, so the record has to clear it explicitly.
    emptyFormat.Format = StringC();
    auto emptyStream = afterOpeningLine(emptyFormat.ToSerialized(StringC()));
    MaterialC emptyBack;
    emptyBack.FromSerialized(emptyStream, buffer);
    EXPECT_FALSE(emptyBack.Format.is_used());

    // The line "^MATERIAL whatever" ends the reading just as the closing line does. The first
    // number, 5, is kept and the 6 behind that line is not read.
    std::stringstream early("^F No\n5\n^E\n^MATERIAL whatever\n^F No\n6\n^E\n");
    MaterialC stops;
    stops.FromSerialized(early, buffer);
    EXPECT_EQ(stops.No, 5);
}

TEST_F(MaterialTest, MaterialTypesRecords)
{
    MaterialTypsC letter;
    // The envelope of a new letter starts with 0 pieces, unlike a material on its own, which
    // starts with 1. With nothing set, the record is just its opening and closing lines.
    EXPECT_EQ(letter.envelope.No, 0);
    EXPECT_EQ(utf8(letter.ToSerialized()), "^MATET\n^MATETE\n");

    letter.envelope.MaterialID = text("DINLANG");
    letter.envelope.Weight = 4.3;
    letter.sheets.findOrCreate(text("S1"))->Weight = 5;
    letter.insertions.findOrCreate(text("I1"))->No = 2;
    auto stream = afterOpeningLine(letter.ToSerialized());
    MaterialTypsC back;
    BytestringC buffer;
    back.FromSerialized(stream, buffer);
    EXPECT_TRUE(back == letter);

    // The name after ^MATES picks the set: S goes to the sheets, even after several blanks, while
    // X and a missing name both go to the insertions. That makes two insertions and one sheet.
    std::stringstream named("^MATES X\n^MATER\n^MATERE\n^MATESE\n^MATES\n^MATER\n^MATERE\n^MATESE\n"
                            "^MATES   S\n^MATER\n^MATERE\n^MATESE\n^MATETE\n");
    MaterialTypsC sets;
    sets.FromSerialized(named, buffer);
    EXPECT_EQ(sets.insertions.count(), 2);
    EXPECT_EQ(sets.sheets.count(), 1);
}

TEST_F(MaterialTest, SetsAndTotals)
{
    MaterialsC set;
    EXPECT_EQ(set.findMaterialID(text("A")), -1);
    MaterialC* a = set.findOrCreate(text("a"));
    EXPECT_EQ(utf8(a->MaterialID), "a"); // not upper-cased
    a->No = 2;
    a->Weight = 5;
    a->FoldLayers = 3;
    a->Thickness = 0.1f;
    set.AddNew().MaterialID = text("a");
    set[1].No = 1;
    set[1].Weight = 4;
    set[1].FoldLayers = -1;
    // With an id present twice, findMaterialID() gives the first index and findOrCreate() the last
    // entry. Code that mixes the two may work on different materials.
    EXPECT_EQ(set.findMaterialID(text("a")), 0);
    EXPECT_EQ(set.findOrCreate(text("a")), &set[1]); // the last one
    // Totals multiply by the pieces. The number is 2 + 1 = 3 and the weight 2 x 5 + 1 x 4 = 14.
    // The fold layers are 2 x 3 = 6, as the -1 of the second material counts as nothing.
    EXPECT_EQ(set.GetTotalNo(), 3);
    EXPECT_DOUBLE_EQ(set.GetTotalWeight(), 14);
    EXPECT_EQ(set.GetTotalNoOfFoldLayers(), 6);
    EXPECT_NEAR(set.GetTotalThickness(), 0.2, 1e-6); // the pieces stack: No × Thickness

    MaterialsC copy;
    // Assignment must copy the materials themselves: a change in the copy may not show in the
    // source.
    copy = set;
    copy[0].No = 9;
    EXPECT_EQ(set[0].No, 2);

    MaterialTypsC letter;
    letter.sheets = set;
    letter.envelope.Weight = 4.3;
    // The envelope counts only once it has an id. Then its weight is added whole, 14 + 4.3 = 18.3,
    // although its number of pieces is still 0.
    EXPECT_DOUBLE_EQ(letter.GetTotalWeight(), 14);
    letter.envelope.MaterialID = text("DINLANG");
    EXPECT_DOUBLE_EQ(letter.GetTotalWeight(), 18.3);

    MaterialTypsListC makeUps;
    // findOrCreate() returns an index. A letter that equals a stored one gets the index of that
    // one; another number of pieces makes it a new entry.
    EXPECT_EQ(makeUps.findOrCreate(letter), 0);
    MaterialTypsC near = letter;
    near.sheets[0].Weight += 0.5; // within the tolerance of equal materials
    EXPECT_EQ(makeUps.findOrCreate(near), 0);
    near.sheets[0].No = 7;
    EXPECT_EQ(makeUps.findOrCreate(near), 1);
    EXPECT_EQ(makeUps.count(), 2);

    MaterialsHashListC hashed;
    MaterialC x;
    x.MaterialID = text("X");
    x.No = 1;
    // The entry is looked up by MaterialID. A second material with the same id replaces the values
    // but stays at the same address, so a pointer held from before sees the new number.
    MaterialC* first = hashed.findOrCreate(x);
    x.No = 5;
    EXPECT_EQ(hashed.findOrCreate(x), first); // overwritten in place
    EXPECT_EQ(first->No, 5);
    x.MaterialID = text("Y");
    hashed.findOrCreate(x);
    EXPECT_EQ(hashed.count(), 2);
    EXPECT_EQ(hashed.FindIndex(text("Y")), 1);
}

TEST_F(MaterialTest, CondensingSheets)
{
    MaterialsC sheets;
    // Appends a sheet and returns a reference to it, so that a case can set one more field in the
    // same statement.
    auto add = [&sheets](char const* id, char const* tray, int no) -> MaterialC& {
        MaterialC& m = sheets.AddNew();
        m.MaterialID = text(id);
        m.Tray = text(tray);
        m.No = no;
        return m;
    };
    add("", "", 1).Width = 100;
    add("A", "", 2);
    add("A", "1", 1).Height = 50;
    add("", "", 3);
    add("B", "1", 4);
    add("C", "", 0);
    // The pieces add up to 1 + 3 = 4 for the sheets without id and to 1 + 2 + 4 = 7 for A. The
    // height 50 of A survives because the entry with tray 1 is the one that stays.
    sheets.condenseMaterials();
    // A in tray 1 takes the other A, then B of the same tray; the id-less sheets merge into the
    // first of them; C without pieces goes.
    ASSERT_EQ(sheets.count(), 2);
    EXPECT_EQ(utf8(sheets[0].MaterialID), "");
    EXPECT_EQ(sheets[0].No, 4);
    EXPECT_FLOAT_EQ(sheets[0].Width, 100);
    EXPECT_EQ(utf8(sheets[1].MaterialID), "A");
    EXPECT_EQ(sheets[1].No, 7);
    EXPECT_FLOAT_EQ(sheets[1].Height, 50);
    EXPECT_FLOAT_EQ(sheets[1].Width, 210);
    EXPECT_FLOAT_EQ(sheets[0].Height, 297);
    EXPECT_FLOAT_EQ(sheets[1].Thickness, 0.1f);
    // The missing weight becomes a fixed 5 and is not worked out from the size: 210 x 50 mm at 80
    // g per square metre would give 0.84.
    EXPECT_DOUBLE_EQ(sheets[1].Weight, 5);
    EXPECT_EQ(sheets[1].FoldLayers, 1);
    std::string const messages = log();
    EXPECT_EQ(messages.find("ask for the same tray"), std::string::npos); // A and B both have ids
    // Messages name a sheet by its id and tray; one that has neither appears as '?'.
    EXPECT_NE(messages.find("width of material 'A Tray1' is undefined and will be fixed to 210mm"), std::string::npos);
    EXPECT_NE(messages.find("height of material '?' is undefined and will be fixed to 297mm and ISFOLDABLE"),
              std::string::npos);
}

TEST_F(MaterialTest, CondensingOneTrayWithAndWithoutId)
{
    MaterialsC sheets;
    sheets.AddNew().MaterialID = text("A");
    sheets[0].Tray = text("1");
    sheets.AddNew().Tray = text("1");
    sheets[1].No = 2;
    sheets[1].Width = 99;
    sheets.condenseMaterials();
    ASSERT_EQ(sheets.count(), 1);
    // Both sheets ask for tray 1, and the one with an id stays: 1 + 2 = 3 pieces. The width 99 of
    // the other is lost, and the missing width of A becomes the default.
    EXPECT_EQ(sheets[0].No, 3);
    EXPECT_FLOAT_EQ(sheets[0].Width, 210); // only the count is taken
    EXPECT_NE(log().find("materials  'A' und '' ask for the same tray '1' and material 'A' wins"), std::string::npos);
}

} // namespace
