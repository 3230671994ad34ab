// Fixed-column record data streams in process: finding a line's RECORD definition, cutting its
// fields, the restart controls that make documents and entries, and the failures.
#include <string>
#include <vector>

#include "AppTesting.h"
#include "InputDocuments.h"
#include "app/JobAndDataInputs.h"
#include "app/RecordFile.h"
#include "config/CONF_RecordC.h"
#include "config/TCIReader.h"
#include "statements/JFStatementList.h"

namespace {

using input_documents::recorded;
using Docs = std::vector<std::string>;

// Sends small fixed-column texts through the record reader and compares the outcome as strings.
// records() loads the RECORD definitions from a TCI and must come before read() or fieldsOf(),
// which rely on them. read() runs a whole file and returns one string per document, while
// fieldsOf() looks at a single line without making documents. The definitions, RecordInput and the
// recorded documents are shared by the process, so the fixture resets the definitions on both
// sides of a test and starts the recording anew before it.
class RecordFileTest : public AppFixture
{
  protected:
    RecordFileTest()
    {
        ResetTCI();
        RecordInput.reset();
        input_documents::startRecording();
    }
    ~RecordFileTest() override { ResetTCI(); }

    void records(const std::string& tci)
    {
        // Without this reset the definitions of an earlier call could still match lines meant for
        // the new ones.
        ResetTCI();
        StringC name = StringC::fromUtf8String(write("records.tci", tci));
        Read_TCI(name);
    }
    Docs read(const std::string& content)
    {
        // The list keeps growing from file to file, so it is emptied first; the caller gets a copy
        // that later reads do not touch.
        recorded().clear();
        write("in.txt", content);
        StringC name(u"in.txt");
        ProcessRecordDataFile(name);
        return recorded();
    }
    // Takes the reader's two steps by hand, first the definition and then the cutting, and returns
    // text such as "HEAD: A=xyz B=abcd". The null check has to come before the record is
    // dereferenced.
    std::string fieldsOf(const std::string& line)
    {
        JFStatementList fields;
        const StringC text = StringC::fromUtf8String(line);
        CONF_RecordC* record = FindRecord(text);
        if (record == nullptr)
            return "<no record>";
        getFieldsFromLine(text, *record, fields);
        return narrow(record->name) + ": " + input_documents::describe(fields);
    }
};

// An invoice file: a header per customer, item lines, and continuation lines of an item.
const char* const kInvoiceRecords = "RECORD HEAD {\n"
                                    "  STARTPOS 1\n"
                                    "  FIELDS CUSTNO:5:5, NAME:10\n"
                                    "  DOCUMENTRESTARTCONTROL RESTART_WITH_CHANGING_FIELD\n"
                                    "  DOCUMENTRESTARTFIELD CUSTNO\n"
                                    "  POSITIONRESTARTCONTROL ADD_TO_GLOBAL\n"
                                    "}\n"
                                    "RECORD ITEM {\n"
                                    "  FIELDS SKU:4:5, QTY:3\n"
                                    "}\n"
                                    "RECORD MORE {\n"
                                    "  FIELDS TEXT:20:5\n"
                                    "  POSITIONRESTARTCONTROL ADD_TO_PREVIOUS\n"
                                    "}\n";

TEST_F(RecordFileTest, LinesFindTheirDefinitionAndFields)
{
    // A field is written as name, length, start column, length of a length prefix, column of that
    // prefix and default value, with columns counted from 1. A:3:6 is three columns from column 6,
    // and N:::3:5 takes its length from the three digits at column 5. A field without a start
    // column begins where the one before it ended.
    records("RECORD HEAD {\n  STARTPOS 1\n  FIELDS A:3:6, B:4::::none\n}\n"
            "RECORD K {\n  STARTPOS 3\n  LENGTH 1\n  FIELDS N:::3:5, REST:4\n}\n"
            "RECORD P {\n  STARTPOS 1\n  FIELDS V::4:2:2\n  KILLEMPTYFIELDS 0\n}\n");
    struct Case
    {
        std::string line;
        std::string fields;
        const char* why;
    };
    // In HEADERxyz the key covers columns 1 to 4 and A starts at column 6, so A is Rxy, B is the
    // remaining z, and the E in column 5 belongs to no field. In the first K line the prefix 012
    // fills columns 5 to 7, N takes twelve columns from column 8, and REST goes on at column 20.
    const Case cases[] = {
        {"HEAD xyzabcd", "HEAD: A=xyz B=abcd", "fields follow one another"},
        {"HEADERxyz", "HEAD: A=Rxy B=z", "four columns compared"},
        {"HEAD  ab", "HEAD: A=ab B=none", "a short line pads; a blank value takes the default"},
        {"..K.012abcdefghijklmnop", "K: N=abcdefghijkl REST=mnop", "a length prefix: 12 columns after it"},
        {"..K.999abc", "K: N=abc REST=", "a prefix beyond the line cuts what it holds, no padding"},
        {"Q:5", "<no record>", "no key matches"},
        {"P12xyz", "P: V=xyz", "the prefix and the value at their own columns"},
        {"5Px", "<no record>", "keys compare exactly"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_EQ(fieldsOf(c.line), c.fields);
    }
    EXPECT_TRUE(isLineARecord(StringC(u"HEAD")));
    EXPECT_FALSE(isLineARecord(StringC(u"HEA")));
    // Position 0 and length 0 both count as 1, which gives the first character. A request past the
    // end, four columns from column 2 of abc, is filled up with blanks.
    EXPECT_EQ(narrow(getContentFromLine(StringC(u"abc"), 0, 0)), "a");
    EXPECT_EQ(narrow(getContentFromLine(StringC(u"abc"), 2, 4)), "bc  ");
}

TEST_F(RecordFileTest, RestartControlsMakeDocumentsAndEntries)
{
    records(kInvoiceRecords);
    // HEAD adds its fields to the document itself, ITEM opens an entry, and MORE joins the entry
    // before it. The second HEAD repeats 4711, so the document goes on and holds CUSTNO and NAME
    // twice; 0815 differs and starts a new one. MORE has no item there to join and becomes an
    // entry of its own. The blank line is passed over.
    const Docs docs = read("HEAD 4711Anna      \n"
                           "ITEM A1  2  \n"
                           "MORE first line\n"
                           "\n"
                           "ITEM B2  1\n"
                           "HEAD 4711Anna again\n"
                           "ITEM C3  5\n"
                           "HEAD 0815Bert\n"
                           "MORE no item before\n");
    EXPECT_EQ(docs, (Docs{// Two headers of one customer make one document.
                          "CUSTNO=4711 NAME=Anna CUSTNO=4711 NAME=Anna again ITEM{SKU=A1 QTY=2 TEXT=first line} "
                          "ITEM{SKU=B2 QTY=1} ITEM{SKU=C3 QTY=5}",
                          "CUSTNO=0815 NAME=Bert MORE{TEXT=no item before}"}));
}

TEST_F(RecordFileTest, FailuresEndTheRun)
{
    records(kInvoiceRecords);
    recorded().clear();
    write("in.txt", "HEAD 4711Anna\n\nTAIL\n");
    StringC name(u"in.txt");
    catcher.expectRunEnds([&] { ProcessRecordDataFile(name); }, -19001,
                          "No Record Definition could be found in Record Interface for the current line '3' of "
                          "file 'in.txt'");
    EXPECT_EQ(recorded(), Docs{}) << "the open document is not processed";
    StringC missing(u"none.txt");
    catcher.expectRunEnds([&] { ProcessRecordDataFile(missing); }, -4, "error opening input file 'none.txt'");
}

TEST_F(RecordFileTest, TheDispatchAsksTheRecordReaderBeforeTheCSVReader)
{
    records("RECORD CUST {\n  STARTPOS 1\n  FIELDS CUSTNO:4:5, NAME:10\n}\n");
    registerJobAndDataInputs();
    catcher.logToFile();
    write("records.dat", "CUST4711Anna\n");
    // Both files end in .dat, so the extension cannot decide. No RECORD key matches the first line
    // here, and the file goes on to the CSV reader, which takes the field names from that line.
    write("values.dat", "a;b\n1;2\n");
    StringC first(u"records.dat");
    ProcessDataFile(first, StringC(u"Folvera 6.0.1000"));
    StringC second(u"values.dat");
    ProcessDataFile(second, StringC(u"Folvera 6.0.1000"));
    EXPECT_EQ(recorded(), (Docs{"CUST{CUSTNO=4711 NAME=Anna}", "A=1 B=2"}));
    EXPECT_NE(catcher.log().find("'records.dat' as Record Format"), std::string::npos);
    EXPECT_NE(catcher.log().find("'values.dat' as CSV"), std::string::npos);
}

} // namespace
