// RECORD objects: the record settings and restart controls, fields from one-line lists and from
// blocks, their checks, and the failures.
#include "TCITesting.h"

#include "config/CONF_RecordC.h"

namespace {

// Parses RECORD objects and compares the result in GlRecordFormat with expected settings.
// readRecord wraps a body in the record's head and closing brace and hands back the first entry of
// that global list, and fieldsOf flattens the fields into one string so that a whole list can be
// compared at once. Since readRecord takes index 0, a test that reads a second record calls
// ResetTCI first. The checks of fields and records are also tried directly on objects built
// without a text.
class RecordTest : public TCIFixture
{
  protected:
    const CONF_RecordC& readRecord(const std::string& body)
    {
        readMain("RECORD r1 {\n" + body + "}\n");
        return GlRecordFormat[0];
    }
};

// "NAME:length:start:sizeLength:sizeStart:default:trim" per field, joined by " ".
std::string fieldsOf(const CONF_RecordC& record)
{
    std::string text;
    for (int i = 0; i < record.fields.count(); ++i) {
        const CONF_RecordFieldC& field = record.fields[i];
        if (i > 0)
            text += " ";
        text += narrow(field.name) + ":" + std::to_string(field.length) + ":" +
                std::to_string(field.startPos) + ":" + std::to_string(field.sizeLength) + ":" +
                std::to_string(field.sizeStartPos) + ":" + narrow(field.defaultValue) + ":" +
                (field.trim ? "1" : "0");
    }
    return text;
}

TEST_F(RecordTest, RecordSettings)
{
    // With an empty body, what remains is the constructor's defaults plus the name, upper-cased
    // from r1, and the position of the head line.
    const CONF_RecordC& defaults = readRecord("");
    EXPECT_EQ(narrow(defaults.name), "R1");
    EXPECT_EQ(narrow(defaults.position), "1 (" + directory.path("main.tci") + ")");
    EXPECT_EQ(defaults.startPos, 0);
    EXPECT_EQ(defaults.length, 0);
    EXPECT_EQ(defaults.positionRestartControl, CONF_RecordC::kRestart);
    EXPECT_EQ(defaults.documentRestartControl, CONF_RecordC::kAddToPrevious);
    EXPECT_TRUE(defaults.killEmptyFields);

    ResetTCI();
    // LENGTH takes the first word, so "more" is dropped, and the control words are accepted in any
    // case. Of the two KILLEMPTYFIELDS lines the later one counts: JA leaves the switch on, then
    // TRUE turns it off.
    const CONF_RecordC& record = readRecord("STARTPOS 3\nLENGTH 2 more\n"
                                            "POSITIONRESTARTFIELD item.no\nDOCUMENTRESTARTFIELD cust\n"
                                            "POSITIONRESTARTCONTROL restart_with_changing_field\n"
                                            "DOCUMENTRESTARTCONTROL Restart\n"
                                            "KILLEMPTYFIELDS ja\nKILLEMPTYFIELDS true\n");
    EXPECT_EQ(record.startPos, 3);
    EXPECT_EQ(record.length, 2);
    EXPECT_EQ(narrow(record.positionRestartField), "ITEM.NO");
    EXPECT_EQ(narrow(record.documentRestartField), "CUST");
    EXPECT_EQ(record.positionRestartControl, CONF_RecordC::kRestartWithChangingField);
    EXPECT_EQ(record.documentRestartControl, CONF_RecordC::kRestart);
    EXPECT_FALSE(record.killEmptyFields); // only 1, JA, X and YES switch on
}

TEST_F(RecordTest, InvalidRestartControlsAreTciErrorsAndChangeNothing)
{
    // Logging has to be set up before the read, because the messages are written while the record
    // is parsed.
    catcher.logToFile();
    SysLog.setReportLevel(EventLogC::reportMaskOf(StringC(u"TCI")));
    const CONF_RecordC& record = readRecord("POSITIONRESTARTCONTROL add_to_global\n"
                                            "POSITIONRESTARTCONTROL sometimes\n"
                                            "DOCUMENTRESTARTCONTROL add_to_global\n");
    EXPECT_EQ(record.positionRestartControl, CONF_RecordC::kAddToGlobal);
    // No valid line came before the refused one, so the default stays.
    EXPECT_EQ(record.documentRestartControl, CONF_RecordC::kAddToPrevious);
    const std::string log = catcher.log();
    const std::string file = directory.path("main.tci");
    EXPECT_NE(log.find("The value 'SOMETIMES' is invalid for the keyword PositionRestartControl on line 3 (" +
                       file + ")"),
              std::string::npos);
    EXPECT_NE(
        log.find("The value 'ADD_TO_GLOBAL' is invalid for the keyword DocumentRestartControl on line 4 (" +
                 file + ")"),
        std::string::npos);
    // The read ran to its end despite both errors; the log's priority is what still tells of them.
    EXPECT_EQ(SysLog.GetPriority(), EventLogC::error);
}

TEST_F(RecordTest, OneLineFieldLists)
{
    struct Row
    {
        const char* line;
        const char* fields;
    };
    // The parts of an item are name, length, start, size length, size start, default and trim.
    // Empty numbers read as 0 and an empty trim as on, so CITY:20::::none:NO has length 20, three
    // zeros, the default "none" and trim off. In the last row the blanks around the default are
    // removed and the eighth part is ignored.
    const Row rows[] = {
        {"FIELDS NAME:30:11, CITY:20::::none:NO", "NAME:30:11:0:0::1 CITY:20:0:0:0:none:0"},
        {"FIELDS A::1:2", "A:0:1:2:0::1"},                // the length comes from a two-character prefix
        {"FIELDS A:5:-3", "A:5:0:0:0::1"},                // a negative start position counts as 0
        {"FIELDS A:5;;B:3", "A:5:0:0:0::1 B:3:0:0:0::1"}, // ';' and ',' mix, empty items are skipped
        {"FIELDS a:1:2:3:4: two words :x:extra", "A:1:2:3:4:two words:1"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Without the reset, index 0 would still be the record of the row before.
        ResetTCI();
        EXPECT_EQ(fieldsOf(readRecord(std::string(row.line) + "\n")), row.fields);
    }
}

TEST_F(RecordTest, FieldBlocks)
{
    // DEFAULT in a block takes only the first word, "a", whereas a one-line list keeps "two
    // words". The second block has no LENGTH and is accepted because its SIZELENGTH is greater
    // than 0. Blocks and lists append to the same fields in the order read.
    const CONF_RecordC& record = readRecord("FIELDS {\nNAME first\nLENGTH 5\nDEFAULT a b\nTRIM no\n}\n"
                                            "FIELDS second {\nSIZELENGTH 2\nSIZESTARTPOS -1\nSTARTPOS 4\n}\n"
                                            "FIELDS C:1\n");
    EXPECT_EQ(fieldsOf(record), "FIRST:5:0:0:0:a:0 SECOND:0:4:2:0::1 C:1:0:0:0::1");
    EXPECT_EQ(narrow(record.fields[1].position), "8 (" + directory.path("main.tci") + ")");
}

TEST_F(RecordTest, TheChecksOfFieldsAndRecords)
{
    // isOK corrects as well as judges, so the steps below change one object bit by bit and look at
    // it again after the call.
    CONF_RecordFieldC field;
    EXPECT_FALSE(field.isOK(/*report=*/false)); // no name
    field.name = StringC(u"F");
    EXPECT_FALSE(field.isOK(false)); // neither length
    // A negative size length is refused even though the length of 3 would satisfy the check by
    // itself.
    field.sizeLength = -1;
    field.length = 3;
    EXPECT_FALSE(field.isOK(false));
    field.sizeLength = 0;
    // A negative start position is no reason to refuse the field; the check sets it to 0.
    field.startPos = -5;
    EXPECT_TRUE(field.isOK(false));
    EXPECT_EQ(field.startPos, 0);
    // A reset keeps the default text.
    field.defaultValue = StringC(u"kept");
    field.flush();
    EXPECT_EQ(narrow(field.name), "");
    EXPECT_EQ(narrow(field.defaultValue), "kept");

    CONF_RecordC record;
    EXPECT_FALSE(record.isOK(false));
    CONF_RecordC named(StringC(u"N"));
    // A record's negative length is corrected to 0, unlike a field's, which is refused.
    named.length = -2;
    EXPECT_TRUE(named.isOK(false));
    EXPECT_EQ(named.length, 0);
}

TEST_F(RecordTest, Failures)
{
    struct Row
    {
        const char* content;
        int code;
        const char* message;
    };
    const Row rows[] = {
        {"RECORD R {\nFIELDS A:0:1\n}\n", -107,
         "Either Length or SizeLength must be greater than 0 at line 2 (<file>)"},
        {"RECORD R {\nFIELDS {\nLENGTH 5\n}\n}\n", -107,
         "Name of RecordField must not be empty at line 2 (<file>)"},
        {"RECORD R {\nFIELDS A:-1\n}\n", -107,
         "Length of RecordField can not be less than 0 at line 2 (<file>)"},
        {"RECORD R {\nFIELDS A:1::-1\n}\n", -107,
         "SizeLength of RecordField can not be less than 0 at line 2 (<file>)"},
        {"RECORD R {\nFIELDS A:1, ,B:1\n}\n", -107,
         "Name of RecordField must not be empty at line 2 (<file>)"},
        {"RECORD R {\nTYPE 1\n}\n", -104,
         "unexpected key word 'TYPE' in Record object 'R' at line 2 (<file>)"},
        {"RECORD R {\nFIELDS f {\nWIDTH 1\n}\n}\n", -104,
         "unexpected key word 'WIDTH' in RecordField object 'F' at line 3 (<file>)"},
        {"RECORD R {\nFIELDS {\nLENGTH 1\n", -105,
         "unexpected end of RecordField object '' at line 3 (<file>)"},
        {"RECORD R {\nSTARTPOS 1\n", -105, "unexpected end of Record object 'R' at line 2 (<file>)"},
        // A second record of a name ends the run at once: the object after it is never read.
        {"RECORD R {\n}\nRECORD R {\n}\nRECORD S {\nbad\n}\n", -312,
         "TCI file: tryed to redefine Record 'R'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        ResetTCI();
        expectMainEnds(row.content, row.code, row.message);
    }
}

} // namespace
