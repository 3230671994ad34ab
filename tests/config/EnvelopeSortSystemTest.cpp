// Envelope sort systems: the definitions of ENVELOPESORTSYSTEM objects and the envelope sort system
// block of a work item, read directly from a line reader as the WORKITEM reader hands it over.
#include "TCITestText.h"
#include "TCITesting.h"

#include <functional>

#include "config/EnvelopeSortSystemC.h"
#include "config/EnvelopeSortSystemTypeDef.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

namespace {

// Checks envelope sort systems at two levels. Definitions go through the TCI reader into
// GlEnvelopeSortSystemTypeDefList, which keeps its entries until ResetTCI(). Work item blocks skip
// the WORKITEM around them: readBlock() writes the lines to a file, opens a LineReaderC on it and
// lets a local EnvelopeSortSystemC read itself. expectBlockEnds() uses the same path for input
// that has to end the run.
class EnvelopeSortSystemTest : public TCIFixture
{
  protected:
    // Reads `body` (the lines after an "ENVELOPESORTSYSTEM {" line of a work item) into `block`;
    // returns the line the reader delivers next, to show where reading stopped.
    std::string readBlock(const std::string& body, EnvelopeSortSystemC& block)
    {
        LineReaderC reader;
        EXPECT_TRUE(reader.open(StringC::fromUtf8String(write(kFile, body)), /*resolveEntities=*/true));
        // Read() takes the closing brace too; with "}\nAFTER\n" the next read_line() gives
        // "AFTER".
        block.Read(reader);
        return narrow(reader.read_line());
    }
    void expectBlockEnds(const std::string& body, int code, const std::string& message)
    {
        // The expected message is completed with the file's path, so callers pass only the text up
        // to the line number.
        catcher.expectRunEnds(
            [&] {
                EnvelopeSortSystemC block;
                readBlock(body, block);
            },
            code, message + " (" + directory.path(kFile) + ")");
    }

    // Shared by readBlock(), which writes the file, and expectBlockEnds(), which expects its path
    // in the message; the two have to agree.
    static constexpr const char* kFile = "block.tci";
};

// --- definitions ----------------------------------------------------------------------------------

TEST_F(EnvelopeSortSystemTest, ADefinitionWithoutKeywordsHasTheDefaults)
{
    // ESS is the short spelling of ENVELOPESORTSYSTEM; both are used in these tests. The name is
    // stored in upper case.
    readMain("ESS bare {\n}\n");
    ASSERT_EQ(GlEnvelopeSortSystemTypeDefList.count(), 1);
    const EnvelopeSortSystemTypeDef& bare = GlEnvelopeSortSystemTypeDefList[0];
    EXPECT_EQ(narrow(bare.name), "BARE");
    EXPECT_EQ(narrow(bare.noChannels.GetValue()), "1");
    EXPECT_EQ(narrow(bare.isOMRDesignOnBackPage.GetValue()), "0");
    EXPECT_EQ(narrow(bare.omrDesignOnSheets.GetValue()), "ALLSHEETS");
    EXPECT_EQ(narrow(bare.useMultiFeed.GetValue()), "0");
    EXPECT_EQ(narrow(bare.noTrays.GetValue()), "0");
    EXPECT_EQ(narrow(bare.noDivertBins.GetValue()), "0");
    EXPECT_EQ(narrow(bare.inDocCounter.GetValue()), "0-0");
    EXPECT_EQ(narrow(bare.inChannelCounter.GetValue()), "0-0");
    EXPECT_EQ(narrow(bare.closeAtLastSheet.GetValue()), "0");
    EXPECT_EQ(narrow(bare.traysAndBinsOnlyOnClose.GetValue()), "1");
    EXPECT_EQ(narrow(bare.matchCodesOnlyOnClose.GetValue()), "1");
    EXPECT_EQ(narrow(bare.featuresOnlyOnClose.GetValue()), "1");
    // Counts can't be negative, so a sum of 0 means that both lists are empty.
    EXPECT_EQ(bare.channelCalc.count() + bare.sheetCalc.count(), 0);
    EXPECT_EQ(bare.resultFields.count() + bare.wiResultFields.count(), 0);
    // Pins the number of buckets in the list's look-up table while it holds one definition.
    EXPECT_EQ(GlEnvelopeSortSystemTypeDefList.bucketCount(), 16);
}

TEST_F(EnvelopeSortSystemTest, ADefinitionKeepsItsValuesAsWritten)
{
    StringC name = StringC::fromUtf8String(write("workitems.tci", fixture("workitems.tci")));
    Read_TCI(name);
    const EnvelopeSortSystemTypeDef* kern = GlEnvelopeSortSystemTypeDefList.Find(StringC(u"KERNGENERIC"));
    ASSERT_NE(kern, nullptr);
    EXPECT_EQ(narrow(kern->noChannels.GetValue()), "2");
    EXPECT_EQ(narrow(kern->inDocCounter.GetValue()), "1 999"); // the whole rest, with its blank
    EXPECT_EQ(narrow(kern->inChannelCounter.GetValue()), "5/10");
    EXPECT_EQ(narrow(kern->omrDesignOnSheets.GetValue()), "firstSheet"); // the word, case kept
    // values() joins the entries with "|", so these are two entries, "omr1, omr2" and "OMR2,omr3".
    // A line stays whole: it isn't split at its commas, and neither blanks nor case are changed.
    EXPECT_EQ(values(kern->resultFields), "omr1, omr2|OMR2,omr3");
    EXPECT_EQ(kern->channelCalc.count(), 2);
    EXPECT_EQ(narrow(kern->traysAndBinsOnlyOnClose.GetValue()), "no");
    EXPECT_EQ(narrow(kern->matchCodesOnlyOnClose.GetValue()), "1");

    // Each keyword and its aliases, one line each.
    struct Row
    {
        const char* line;
        // A pointer to member, because the table is built before the definitions exist; it is
        // applied to the definition that each row reads.
        FieldOrValue EnvelopeSortSystemTypeDef::*setting;
        const char* value;
    };
    using D = EnvelopeSortSystemTypeDef;
    // Flags and numbers take one word, so "1 x" gives "1". The counters take the rest of the line
    // without the blanks around it: "  2 - 3 " gives "2 - 3". INDOCCOUNTER and INDOCUMENTCOUNTER
    // set the same member.
    const Row rows[] = {
        {"ISOMRDESIGNONBACKPAGE 1 x", &D::isOMRDesignOnBackPage, "1"},
        {"USEMULTIFEED 1", &D::useMultiFeed, "1"},
        {"NOTRAYS 4", &D::noTrays, "4"},
        {"NODIVERTBINS 7", &D::noDivertBins, "7"},
        {"CLOSEATLASTSHEET 1", &D::closeAtLastSheet, "1"},
        {"INDOCCOUNTER 5/10", &D::inDocCounter, "5/10"},
        {"indocumentcounter  2 - 3 ", &D::inDocCounter, "2 - 3"},
        {"CHANNELCOUNTER 1:9", &D::inChannelCounter, "1:9"},
        {"MATCHCODESONLYONCLOSE 0", &D::matchCodesOnlyOnClose, "0"},
        {"FEATURESONLYONCLOSE X", &D::featuresOnlyOnClose, "X"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Empties the list, so that index 0 below is this row's definition and E isn't defined
        // twice.
        ResetTCI();
        readMain(std::string("ENVELOPESORTSYSTEM E {\n") + row.line + "\n}\n");
        EXPECT_EQ(narrow((GlEnvelopeSortSystemTypeDefList[0].*row.setting).GetValue()), row.value);
    }
    ResetTCI();
    // SHEETCALC has no opening brace: its statements run to the first "}", and the second one
    // closes the definition. RESULTFIELDS after it therefore still belongs to E, and goes to a
    // list apart from WIRESULTFIELDS.
    readMain("ESS E {\nWIRESULTFIELDS a,b\nSHEETCALC\nX = '1'\n}\nRESULTFIELDS c\n}\n");
    EXPECT_EQ(values(GlEnvelopeSortSystemTypeDefList[0].wiResultFields), "a,b");
    EXPECT_EQ(values(GlEnvelopeSortSystemTypeDefList[0].resultFields), "c");
    EXPECT_EQ(GlEnvelopeSortSystemTypeDefList[0].sheetCalc.count(), 1);
}

TEST_F(EnvelopeSortSystemTest, DefinitionFailures)
{
    expectMainEnds("ESS E {\nNOCHANNELS 1\nCHANNEL 2\n}\n", -104,
                   "unexpected key word 'CHANNEL' in EnvelopeSortSystem object 'E' at line 3 (<file>)");
    ResetTCI();
    expectMainEnds("ESS E {\nNOCHANNELS 1\n", -105,
                   "unexpected end of EnvelopeSortSystem object 'E' at line 2 (<file>)");
    // The definition stays in the list until the run ends.
    EXPECT_EQ(GlEnvelopeSortSystemTypeDefList.count(), 1);
    ResetTCI();
    // The unknown function is found while the definition is being read, without running the
    // calculation. The message gives the name in upper case and the line of the statement, the
    // third.
    expectMainEnds("ESS E {\nCHANNELCALC\nX = nosuch(1)\n}\n}\n", -105,
                   "unknown function \"NOSUCH\" at line 3 (<file>)");
}

TEST_F(EnvelopeSortSystemTest, ARedefinitionEndsTheRunOnlyAfterItsFile)
{
    // Unlike a wrong keyword, a repeated name doesn't stop the reader at once. The PAGECLASSES
    // object is there to have something left to read after the second TWICE.
    catcher.expectRunEnds(
        [&] {
            readMain(
                "ESS TWICE {\nNOTRAYS 1\n}\nENVELOPESORTSYSTEM TWICE {\nNOTRAYS 2\n}\nPAGECLASSES {\n3\n}\n");
        },
        -312, "TCI file '" + directory.path("main.tci") + "' tryed to redefine EnvelopeSortSystem 'TWICE'");
    // Both were read, and the object after them too; a look-up finds the first.
    EXPECT_EQ(GlEnvelopeSortSystemTypeDefList.count(), 2);
    // The first TWICE has NOTRAYS 1 and the second 2, so "1" tells which of them the look-up
    // returned.
    EXPECT_EQ(narrow(GlEnvelopeSortSystemTypeDefList.Find(StringC(u"TWICE"))->noTrays.GetValue()), "1");
}

TEST_F(EnvelopeSortSystemTest, SupplementaryFilesAddToTheSameList)
{
    // The main file comes first and the supplementary one adds to it: the definition from the main
    // file keeps index 0 and PLUS follows at index 1.
    StringC name = StringC::fromUtf8String(write("workitems.tci", fixture("workitems.tci")));
    Read_TCI(name);
    StringC plus = StringC::fromUtf8String(write("workitems_plus.tci", fixture("workitems_plus.tci")));
    Read_TCI_Plus(plus);
    ASSERT_EQ(GlEnvelopeSortSystemTypeDefList.count(), 2);
    EXPECT_EQ(narrow(GlEnvelopeSortSystemTypeDefList[1].name), "PLUS");
    EXPECT_EQ(narrow(GlEnvelopeSortSystemTypeDefList.Find(StringC(u"PLUS"))->noTrays.GetValue()), "2");

    // A supplementary file may not repeat a name from an earlier file either; the message names
    // the file with the repetition.
    catcher.expectRunEnds([&] { readSupplementary("ESS KERNGENERIC {\n}\n", "again.tci"); }, -312,
                          "TCI file '" + directory.path("again.tci") +
                              "' tryed to redefine EnvelopeSortSystem 'KERNGENERIC'");
}

// --- the block of a work item --------------------------------------------------------------------

TEST_F(EnvelopeSortSystemTest, AnEmptyBlockLeavesTheChannelUnset)
{
    // -1 tells a block without a CHANNEL line from one with a bad value, which gives 1 (see
    // TheChannelIsOneOrTwo).
    EnvelopeSortSystemC block;
    EXPECT_EQ(readBlock("}\nAFTER\n", block), "AFTER");
    EXPECT_EQ(block.channel, -1);
    EXPECT_FALSE(block.type.IsSet());
    EXPECT_EQ(block.insertionsTypes.count(), 0);
    EXPECT_EQ(block.possibleEnvelopes.count(), 0);
}

TEST_F(EnvelopeSortSystemTest, EachKeywordPairSetsItsSetting)
{
    struct Row
    {
        const char* line;
        // A function and not a pointer to member, since some settings are array elements such as
        // feature[3], which a pointer to member can't name. The lambdas return `auto&` so that the
        // reference leads into the block and not to a temporary copy.
        std::function<const FieldOrValue&(const EnvelopeSortSystemC&)> setting;
        const char* value;
    };
    using E = EnvelopeSortSystemC;
    // Numbers in keywords count from 1 and the arrays from 0: FEATURE4 sets feature[3], and
    // BEILAGE12DICKE sets enclosureThickness[11]. German and English spellings lead to the same
    // member. JOBDESCRIPTOR, INDIVIDUALDATA, AKTION, BUCHUNGSTEXT and ENVELOPE take the whole rest
    // of the line, so "three  Words here " loses only its last blank; the last three keep their
    // case although they come after TYPE.
    const Row rows[] = {// Up to PRODUCTIONTYPE values keep their case.
                        {"FENSTERDESIGN Window.xdp x", [](const E& e) -> auto& {return e.windowDesign;
}
, "Window.xdp"
} // namespace
, {"WINDOWDESIGN Window.xdp", [](const E& e) -> auto& {return e.windowDesign;
}
, "Window.xdp"
}
, {"OMRDESIGN Omr.xdp", [](const E& e) -> auto& {return e.omrDesign;
}
, "Omr.xdp"
}
, {"JOBDESCRIPTOR three  Words here ", [](const E& e) -> auto& {return e.jobDescriptor;
}
, "three  Words here"
}
, {"INDIVIDUALDATA some Data", [](const E& e) -> auto& {return e.individualData;
}
, "some Data"
}
, {"DOCREF Ref1 x", [](const E& e) -> auto& {return e.docRef;
}
, "Ref1"
}
, {"PRODUCTIONTYPE abc", [](const E& e) -> auto& {return e.productionType;
}
, "abc"
}
,
    // From TYPE on words are upper-cased.
    {"TYPE kern686pimsa", [](const E& e) -> auto& {return e.type;
}
, "KERN686PIMSA"
}
, {"WELTBRIEF ja", [](const E& e) -> auto& {return e.worldLetter;
}
, "JA"
}
, {"WORLDLETTER 1 2", [](const E& e) -> auto& {return e.worldLetter;
}
, "1"
}
, {"SONDERFRANKIERUNG x", [](const E& e) -> auto& {return e.specialFranking;
}
, "X"
}
, {"MISENVELOPE 1", [](const E& e) -> auto& {return e.misEnvelope;
}
, "1"
}
, {"FEATURE1 on", [](const E& e) -> auto& {return e.feature[0];
}
, "ON"
}
, {"FEATURE4 1", [](const E& e) -> auto& {return e.feature[3];
}
, "1"
}
, {"BEILAGE1 2", [](const E& e) -> auto& {return e.enclosure[0];
}
, "2"
}
, {"ENCLOSURE12 3", [](const E& e) -> auto& {return e.enclosure[11];
}
, "3"
}
, {"NICHTBEFEUCHTEN 1", [](const E& e) -> auto& {return e.doNotClose;
}
, "1"
}
, {"DONOTCLOSE 1", [](const E& e) -> auto& {return e.doNotClose;
}
, "1"
}
, {"AUSSTEUERN 1", [](const E& e) -> auto& {return e.divert;
}
, "1"
}
, {"AUSSTEUERNFACH2 1", [](const E& e) -> auto& {return e.divertBin[1];
}
, "1"
}
, {"DIVERTBIN3 1", [](const E& e) -> auto& {return e.divertBin[2];
}
, "1"
}
, {"BEILAGE7GEWICHT 5g", [](const E& e) -> auto& {return e.enclosureWeight[6];
}
, "5G"
}
, {"ENCLOSURE1WEIGHT 5", [](const E& e) -> auto& {return e.enclosureWeight[0];
}
, "5"
}
, {"BEILAGE3MATERIALID flyer", [](const E& e) -> auto& {return e.enclosureMaterialId[2];
}
, "FLYER"
}
, {"ENCLOSURE10FORMAT a4", [](const E& e) -> auto& {return e.enclosureFormat[9];
}
, "A4"
}
, {"BEILAGE11BREITE 21cm", [](const E& e) -> auto& {return e.enclosureWidth[10];
}
, "21CM"
}
, {"ENCLOSURE2HEIGHT 297mm", [](const E& e) -> auto& {return e.enclosureHeight[1];
}
, "297MM"
}
, {"BEILAGE12DICKE 0.1", [](const E& e) -> auto& {return e.enclosureThickness[11];
}
, "0.1"
}
, {"ENCLOSURE12THICKNESS 0.2", [](const E& e) -> auto& {return e.enclosureThickness[11];
}
, "0.2"
}
, {"SINGLECHANNEL 1", [](const E& e) -> auto& {return e.singleChannel;
}
, "1"
}
, {"PSP dpag", [](const E& e) -> auto& {return e.postalServiceProvider;
}
, "DPAG"
}
, {"POSTALSERVICEPROVIDER dpag", [](const E& e) -> auto& {return e.postalServiceProvider;
}
, "DPAG"
}
, {"MANDANT m1", [](const E& e) -> auto& {return e.client;
}
, "M1"
}
, {"CLASS brief", [](const E& e) -> auto& {return e.shipmentClass;
}
, "BRIEF"
}
, {"AKTION Mixed Case rest", [](const E& e) -> auto& {return e.action;
}
, "Mixed Case rest"
}
, {"PLZ 12345", [](const E& e) -> auto& {return e.zipCode;
}
, "12345"
}
, {"COUNTRYCODE de", [](const E& e) -> auto& {return e.countryCode;
}
, "DE"
}
, {"DVBEARBEITUNGSTAG 20240101", [](const E& e) -> auto& {return e.itProcessingDate;
}
, "20240101"
}
, {"POSTINGDATE 20240102", [](const E& e) -> auto& {return e.postingDate;
}
, "20240102"
}
, {"FALZTYP z", [](const E& e) -> auto& {return e.foldType;
}
, "Z"
}
, {"NOPAGEPERRABBET 2", [](const E& e) -> auto& {return e.pagesPerFold;
}
, "2"
}
, {"ANZAHLSEITENPROBRIEF 6", [](const E& e) -> auto& {return e.pagesPerLetter;
}
, "6"
}
, {"ENDOFJOB 1", [](const E& e) -> auto& {return e.endOfJob;
}
, "1"
}
, {"PREMIUMADRESSID id7", [](const E& e) -> auto& {return e.premiumAddressId;
}
, "ID7"
}
, {"BUCHUNGSTEXT Order Label", [](const E& e) -> auto& {return e.orderLabel;
}
, "Order Label"
}
, {"ENVELOPE C5 window", [](const E& e) -> auto& {return e.envelope;
}
, "C5 window"
}
, {"TYPE @ESSTYPE", [](const E& e) -> auto& {return e.type;
}
, ""
}
, // an expression
}
;
for (const Row& row : rows) {
    SCOPED_TRACE(row.line);
    // A new block for each row, so that a value can't come from the row before.
    EnvelopeSortSystemC block;
    readBlock(std::string(row.line) + "\n}\n", block);
    // For the row "TYPE @ESSTYPE" GetValue() is empty because the value is an expression; the
    // IsSet() check after it shows that the line was taken all the same.
    EXPECT_EQ(narrow(row.setting(block).GetValue()), row.value);
    EXPECT_TRUE(row.setting(block).IsSet());
}

EnvelopeSortSystemC block;
// These settings are plain names or lists, which don't fit the table above, and TYPE is given
// twice. The second TYPE replaces the first, while the two envelope keywords add to one list, one
// upper-cased word from each line: "dl x" adds "DL".
readBlock("PAGENUMBERFIELD pageNo x\nZUORDNUNGFIELD rel\nTYPE first\ntype second\n"
          "BRIEFUMSCHLAEGE c5\nPOSSIBLEENVELOPES dl x\nBZEKONSOLIDIERERIDS a\nBZAKONSOLIDIERERIDS b\n}\n",
          block);
EXPECT_EQ(narrow(block.pageNumberField), "PAGENO");
EXPECT_EQ(narrow(block.relationField), "REL");
EXPECT_EQ(narrow(block.type.GetValue()), "SECOND");
EXPECT_EQ(values(block.possibleEnvelopes), "C5|DL");
EXPECT_EQ(values(block.bzeConsolidatorIds), "A");
EXPECT_EQ(values(block.bzaConsolidatorIds), "B");
}

TEST_F(EnvelopeSortSystemTest, TheChannelIsOneOrTwo)
{
    struct Row
    {
        const char* line;
        int channel;
    };
    // Of these values only 2 gives channel 2. Other numbers, negative ones, text and a missing
    // value all give 1, so a CHANNEL line never leaves the channel at -1 here.
    const Row rows[] = {
        {"CHANNEL 2", 2},   {"KANAL 1", 1},    {"CHANNEL 3", 1}, {"CHANNEL 0", 1},
        {"CHANNEL abc", 1}, {"CHANNEL -2", 1}, {"CHANNEL", 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        EnvelopeSortSystemC block;
        readBlock(std::string(row.line) + "\n}\n", block);
        EXPECT_EQ(block.channel, row.channel);
    }
}

TEST_F(EnvelopeSortSystemTest, InsertionLinesGatherByTheirSuffix)
{
    EnvelopeSortSystemC block;
    // What follows INSERTION in the keyword picks the group. INSERTIONA4 and insertionA4 share one
    // although another line stands between them, and INSERTIONS isn't a plural form but the suffix
    // S.
    readBlock("INSERTIONA4 width:210\nINSERTION flyer one\nINSERTION\ninsertionA4 height:297\n"
              "INSERTIONS s1\nINSERTION coupon\n}\n",
              block);
    ASSERT_EQ(block.insertionsTypes.count(), 3);
    // In the order of their first line; the suffix keeps the upper case of the keyword.
    EXPECT_EQ(narrow(block.insertionsTypes[0].name), "$%$A4");
    EXPECT_EQ(values(block.insertionsTypes[0].values), "width:210|height:297");
    EXPECT_EQ(narrow(block.insertionsTypes[1].name), "");
    // An INSERTION line without a value still adds an entry, the empty one between the two bars.
    EXPECT_EQ(values(block.insertionsTypes[1].values), "flyer one||coupon");
    EXPECT_EQ(narrow(block.insertionsTypes[2].name), "$%$S");
    EXPECT_EQ(values(block.insertionsTypes[2].values), "s1");
    // Comparing addresses shows that findOrCreate() returned the entry already in the list and
    // didn't add a second one of that name.
    EXPECT_EQ(&block.insertionsTypes.findOrCreate(StringC(u"$%$S")), &block.insertionsTypes[2]);
}

TEST_F(EnvelopeSortSystemTest, DeprecatedKeywordsAreReportedAndReadingGoesOn)
{
    // Set before the block is read, so that the messages can be found in catcher.log() below.
    catcher.logToFile();
    EnvelopeSortSystemC block;
    // Seven different keywords and a repeated DPDVFREI. Getting "AFTER" back shows that none of
    // them stopped the reader before the closing brace.
    EXPECT_EQ(readBlock("PAGECLASSNON 1\nSHEETWEIGHT 5\nKUVERTGEWICHT 5\nFRANKING2WEIGHT 1\n"
                        "GEWICHTFRANKIERUNG3 1\nDIMENSION a\nDPDVFREI yes\nDPDVFREI yes\n}\nAFTER\n",
                        block),
              "AFTER");
    // A deprecated keyword can still set its value, here upper-cased like other words after TYPE.
    EXPECT_EQ(narrow(block.dpdvFrei.GetValue()), "YES");
    EXPECT_TRUE(SysLog.isPriorityError());
    const std::string log = catcher.log();
    // One text for each keyword used above. Some name both spellings, whichever of the two was
    // written: SHEETWEIGHT is reported together with SEITENGEWICHT.
    const char* const texts[] = {
        "PAGECLASSNON is a deprecated key words, please use POSTALSERVICEPROVIDER",
        "SEITENGEWICHT or SHEETWEIGHT are deprecated keys words, please use MATERIAL",
        "KUVERTGEWICHT and ENVELOPEWEIGHT are deprecated key words, please use POSSIBLEENVELOPES",
        "GEWICHTFRANKIERUNG2 or FRANKING2WEIGHT is a deprecated key word, please use POSTALSERVICEPROVIDER",
        "GEWICHTFRANKIERUNG3 or FRANKING3WEIGHT is a deprecated key word, please use POSTALSERVICEPROVIDER",
        "DIMENSION is a deprecated key word, please use POSSIBLEENVELOPES",
        "DPDVFREI is a deprecated key word, please use POSTALSERVICEPROVIDER",
    };
    for (const char* text : texts)
        EXPECT_NE(log.find(text), std::string::npos) << text;
    // Reported every time.
    const std::string dpdv = "DPDVFREI is a deprecated";
    // The outer search starts one character after the first hit, so it succeeds only if the second
    // DPDVFREI line was reported too.
    EXPECT_NE(log.find(dpdv, log.find(dpdv) + 1), std::string::npos);
}

TEST_F(EnvelopeSortSystemTest, BlockFailures)
{
    expectBlockEnds("BEILAGE12 1\nENCLOSURE13 1\n}\n", -104,
                    "unexpected key word 'ENCLOSURE13' in EnvelopeSortSystem object at line 2");
    // SHEETCALC is a keyword of definitions, not of the block in a work item.
    expectBlockEnds("type x\nsheetCalc\n}\n", -104,
                    "unexpected key word 'SHEETCALC' in EnvelopeSortSystem object at line 2");
    // Without a closing brace the end of the file ends the run, reported at the last line read.
    expectBlockEnds("TYPE X\n", -105, "unexpected end of EnvelopeSortSystem object at line 1");
}

} // namespace
