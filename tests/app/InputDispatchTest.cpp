// The input dispatch: which reader each kind of first line reaches under each edition, what is
// logged, and how unreadable, empty and unknown inputs end.
#include "app/InputDispatch.h"

#include <string>

#include "AppTesting.h"
#include "InputDocuments.h"
#include "app/JobAndDataInputs.h"

namespace {

// The reader that was called last, and with which file.
InputReader calledReader;
// Empty means that no reader has run, since the fixture and the loops clear it before dispatching.
// The reader kind beside it is not reset and keeps the value of an earlier call, so it proves
// something only together with this name.
std::string calledWith;
// What isRecord answers. It outlives the fixture: left at true, it would send lines such as a;b;c
// under Folvera to the record reader instead of the CSV reader.
bool recordAnswer = false;

// A reader is handed nothing but the file name and so cannot tell which kind it was registered
// for. The template argument gives each registration its own function that knows its kind.
template <InputReader reader> void record(StringC& fileName)
{
    calledReader = reader;
    calledWith = narrow(fileName);
}

bool isRecord(const StringC&)
{
    return recordAnswer;
}

class InputDispatchTest : public AppFixture
{
  protected:
    InputDispatchTest()
    {
        catcher.logToFile();
        calledWith.clear();
    }
    // Puts a recorder in place of each reader, so a test sees only which way the dispatch went and
    // no file is really processed. A test that leaves this call out meets missing readers.
    void registerAll()
    {
        setInputReader(InputReader::PageStream, {&record<InputReader::PageStream>});
        setInputReader(InputReader::PageSelectionJob, {&record<InputReader::PageSelectionJob>});
        setInputReader(InputReader::XTFJob, {&record<InputReader::XTFJob>});
        setInputReader(InputReader::JSON, {&record<InputReader::JSON>});
        setInputReader(InputReader::XML, {&record<InputReader::XML>});
        setInputReader(InputReader::FolveraListXML, {&record<InputReader::FolveraListXML>});
        setInputReader(InputReader::RDI, {&record<InputReader::RDI>});
        setInputReader(InputReader::JetForm, {&record<InputReader::JetForm>});
        // This row carries a second function, the question whether a line is a record line. When
        // it answers false, the dispatch goes on to CSV.
        setInputReader(InputReader::Record, {&record<InputReader::Record>, &isRecord});
        setInputReader(InputReader::CSV, {&record<InputReader::CSV>});
    }
    // Each call writes input.dat anew, so the content of the call before is gone and the expected
    // path stays the same for all rows.
    void dispatch(const std::string& content, const char16_t* edition)
    {
        StringC name = StringC::fromUtf8String(write("input.dat", content));
        ProcessDataFile(name, StringC(edition));
    }
};

constexpr const char16_t* kBrevantis = u"Brevantis 6.0.1000";
constexpr const char16_t* kFolvera = u"Folvera 6.0.1000";
constexpr const char16_t* kDispira = u"Dispira 6.0.1000";

TEST_F(InputDispatchTest, EachBranchReachesItsReader)
{
    registerAll();
    struct Case
    {
        std::string content;
        const char16_t* edition;
        InputReader reader;
        const char* logged; // the kind in the log line, or null when nothing is logged
        const char* why;
    };
    const Case cases[] = {
        {"%PDF-1.7\n%\xE2\xE3\n", kBrevantis, InputReader::PageStream, "PDF", "a PDF file"},
        {"II*\0\x08\0\0\0", kBrevantis, InputReader::PageStream, nullptr, "a TIFF file goes there unlogged"},
        {"<?xml version=\"1.0\"?>\n<PageSelections>\n", kBrevantis, InputReader::PageSelectionJob,
         "Brevantis XML", "the root on the second line, in any case"},
        {"<?xml version=\"1.0\"?>\r\n<Job name=\"x\">\n", kBrevantis, InputReader::XTFJob, "XTF",
         "an XTF job"},
        {"<?xml version=\"1.0\"?><pageSelections>", kBrevantis, InputReader::PageSelectionJob,
         "Brevantis XML", "declaration and root on one line"},
        {"<?xml version=\"1.0\"?><JOB>", kBrevantis, InputReader::XTFJob, "XTF",
         "a job root on the first line"},
        {"{\"a\": 1}", kBrevantis, InputReader::JSON, "JSON", "JSON under every edition"},
        {"{\"a\": 1}", kFolvera, InputReader::JSON, "JSON", "JSON under every edition"},
        {"<?xml?>\n<JZ_LIST_TAG>\n", kFolvera, InputReader::FolveraListXML, "Folvera XML", "a list file"},
        {"<?xml?>\n<data>\n", kFolvera, InputReader::XML, "XML", "any other XML under Folvera"},
        {"<?xml?>\n<job>\n", kDispira, InputReader::XTFJob, "XTF", "an XTF job under Dispira"},
        {"<?xml?><Job>\n<x/>\n", kDispira, InputReader::XTFJob, "XTF",
         "the first line, lower-cased, holds <job"},
        {"HEADER\n", kFolvera, InputReader::RDI, "RDI", "an RDI header line"},
        {"^job x\nHDATA\n", kFolvera, InputReader::RDI, "RDI", "an RDI stream behind a job line"},
        {"^job x\n^field A\n", kFolvera, InputReader::JetForm, "Enhanced Adobe Present (JetForm)",
         "caret statements"},
        {"^job x\nh\n", kFolvera, InputReader::JetForm, "Enhanced Adobe Present (JetForm)",
         "the header letter must be upper case"},
        {"a;b;c\n", kFolvera, InputReader::CSV, "CSV", "not a record line"},
        {"a;b;c\n", kDispira, InputReader::CSV, "CSV", "the data readers serve both sibling editions"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // The path is the same for each row, so without this a dispatch that reached no reader
        // would still pass the name check with the value of the row before.
        calledWith.clear();
        // The log grows from row to row. Remembering its length lets the check look at the text of
        // this row alone, which the TIFF row needs in order to demand that nothing was logged.
        const std::size_t log_before = catcher.log().size();
        dispatch(c.content, c.edition);
        EXPECT_EQ(calledReader, c.reader);
        EXPECT_EQ(calledWith, directory.path("input.dat"));
        const std::string log = catcher.log().substr(log_before);
        // The line feed after the kind fixes where it ends: "as PDF" without it would also be
        // found in "as PDF or TIFF".
        if (c.logged)
            EXPECT_NE(log.find("processing input file '" + calledWith + "' as " + c.logged + "\n"),
                      std::string::npos)
                << log;
        else
            EXPECT_EQ(log, "");
    }
}

// The line has neither a caret, a brace nor an XML start, so the answer of the record reader
// decides. With true it is taken as a record line; with false the same kind of input ends at CSV.
TEST_F(InputDispatchTest, RecordLinesAreAskedOfTheRecordReader)
{
    registerAll();
    recordAnswer = true;
    dispatch("0001 SMITH\n", kFolvera);
    EXPECT_EQ(calledReader, InputReader::Record);
    EXPECT_NE(catcher.log().find("as Record Format"), std::string::npos);
    // Reached even when an expectation above fails, because EXPECT records the failure without
    // leaving the test.
    recordAnswer = false;
}

// The edition takes part in the choice: HEADER is RDI under Folvera but ends the run under
// Brevantis. All readers are registered, so the code -4 comes from the unknown format and cannot
// be confused with the -110 of a missing reader.
TEST_F(InputDispatchTest, UnknownFormatsEndTheRun)
{
    registerAll();
    struct Case
    {
        std::string content;
        const char16_t* edition;
        const char* why;
    };
    const Case cases[] = {
        {"%!PS-Adobe-3.0\n", kBrevantis, "PostScript is no PDF"},
        {"%PDF-1.4\n", kFolvera, "PDF is read by this edition only"},
        {"<?xml?>\n<data>\n", kBrevantis, "neither page selections nor a job"},
        {"<?xml?>\n<data>\n", kDispira, "no job"},
        {"<?xml?>\n<job>\n", u"Other 1.0", "an edition the dispatch does not know"},
        {"HEADER\n", kBrevantis, "RDI belongs to Folvera"},
        {"^job\n", kDispira, "caret statements belong to Folvera"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        catcher.expectRunEnds([&] { dispatch(c.content, c.edition); }, -4,
                              "the input file has an unknown format");
    }
}

// The readers are left unregistered on purpose: the format is recognised, but nobody is there to
// take the file, which ends the run with -110 instead of -4.
TEST_F(InputDispatchTest, AReaderNotBuiltYetEndsTheRunNamingTheKind)
{
    const std::string name = directory.path("input.dat");
    catcher.expectRunEnds([&] { dispatch("%PDF-1.7\n", kBrevantis); }, -110,
                          "input file '" + name + "' of kind 'PDF' is not supported yet");
    // The kind is logged before the missing reader is noticed, so the log names it although the
    // run ended.
    EXPECT_NE(catcher.log().find("processing input file '" + name + "' as PDF"), std::string::npos);
    // A TIFF file goes to the same reader as a PDF file, but the message names the kind
    // differently.
    catcher.expectRunEnds([&] { dispatch("II*\n", kBrevantis); }, -110,
                          "input file '" + name + "' of kind 'PDF or TIFF' is not supported yet");
    // Without the record reader its question cannot be answered: the row that asks says so.
    catcher.expectRunEnds([&] { dispatch("a;b\n", kFolvera); }, -110,
                          "input file '" + name + "' of kind 'Record Format' is not supported yet");
    // From here on messages come in German, and the kind is translated along with the sentence
    // around it. Checks for English texts must therefore stand above this line.
    SysLog.setLanguageGER();
    catcher.expectRunEnds([&] { dispatch("^job\n^field A\n", kFolvera); }, -110,
                          "Eingabedatei '" + name +
                              "' der Art 'erweitertes Adobe Present (JetForm)' wird noch nicht "
                              "unterstuetzt");
}

// The job and data kinds that ended the run as not supported now reach their readers (the record
// reader: RecordFileTest).
TEST_F(InputDispatchTest, JobAndDataKindsReachTheirReaders)
{
    // The real readers are registered here, so what is observed is no longer a recorded call but
    // the documents that arrive at the sink installed next.
    registerJobAndDataInputs();
    input_documents::startRecording();
    write("xml.ini", "XML {\n}\n");
    struct Case
    {
        std::string content;
        const char16_t* edition;
        const char* kind;
        // The documents in the notation of input_documents::describe. An empty list means that the
        // reader hands nothing to the sink, as for the page selections and the XTF job.
        std::vector<std::string> documents;
    };
    const Case cases[] = {
        {"<?xml version=\"1.0\"?>\n<pageSelections/>\n", kBrevantis, "Brevantis XML", {}},
        {"<?xml version=\"1.0\"?>\n<job/>\n", kBrevantis, "XTF", {}},
        {"{\"a\": 1}", kBrevantis, "JSON", {"STXXML_DOCNAME=DOCUMENT A=1"}},
        {"<?xml version=\"1.0\"?>\n<data><a>1</a></data>\n", kFolvera, "XML", {"STXXML_DOCNAME=DATA A=1"}},
        {"<?xml version=\"1.0\"?>\n<JZ_LIST_TAG>\n<JZ_DOC_TAG><a>1</a></JZ_DOC_TAG><JZ_DOC_TAG><a>2</a></JZ_DOC_TAG>"
         "</JZ_LIST_TAG>\n",
         kFolvera, "Folvera XML", {"A=1", "A=2"}},
        {"^job x\n^field A\n1\n", kFolvera, "Enhanced Adobe Present (JetForm)", {"JF_JOBNAME=x A=1"}},
        {"a;b\n1;2\n", kDispira, "CSV", {"A=1 B=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // The list keeps growing until it is cleared; otherwise the second row would also be
        // compared with the documents of the first.
        input_documents::recorded().clear();
        dispatch(c.content, c.edition);
        // The whole log is searched, not just the part of this row. That works because each row
        // has its own kind, and "as XML" does not occur within "as Folvera XML". Two rows of one
        // kind would need the log cut as in the first test.
        EXPECT_NE(catcher.log().find("as " + std::string(c.kind) + "\n"), std::string::npos);
        EXPECT_EQ(input_documents::recorded(), c.documents);
    }
}

TEST_F(InputDispatchTest, EmptyAndMissingInputs)
{
    registerAll();
    // An empty file, or an empty first line, is logged as an error and skipped; the run goes on.
    for (const char* content : {"", "\nsecond\n", "\r\n"}) {
        calledWith.clear();
        dispatch(content, kBrevantis);
        // No reader was called, although all are registered.
        EXPECT_EQ(calledWith, "");
    }
    EXPECT_NE(catcher.log().find("first line of input file '" + directory.path("input.dat") + "' is empty"),
              std::string::npos);
    // Skipping the file does not end the run, but the error stays visible in the priority of the
    // log.
    EXPECT_TRUE(SysLog.isPriorityError());
    // The name goes straight to ProcessDataFile, because the helper dispatch would create the file
    // first.
    StringC missing(u"missing.pdf");
    catcher.expectRunEnds([&] { ProcessDataFile(missing, StringC(kBrevantis)); }, -4,
                          "error opening input file 'missing.pdf'");
}

TEST_F(InputDispatchTest, BinaryBytesAfterAByteOrderMarkAreNoText)
{
    registerAll();
    // A UTF-8 byte-order mark followed by bytes that are no UTF-8 is read as ASCII instead of
    // throwing; the page-stream reader then finds out what the file is.
    dispatch("\xEF\xBB\xBF%\xFF\xFE\x80\n", kBrevantis);
    EXPECT_EQ(calledReader, InputReader::PageStream);
    // The reader kind alone could be left over from an earlier test; the name shows that a reader
    // ran in this one.
    EXPECT_EQ(calledWith, directory.path("input.dat"));
}

TEST_F(InputDispatchTest, ALeftOverSortFileIsNotDeleted)
{
    registerAll();
    // The file lies in the test's directory before the dispatch starts, as if left there by
    // another run. Afterwards only its existence is checked, not its content.
    write("fovra.sort", "parked documents of another run");
    dispatch("%PDF-1.7\n", kBrevantis);
    EXPECT_TRUE(std::filesystem::exists(directory.path("fovra.sort")));
}

} // namespace
