// Names taken from data that are no XML names (a note's title "A(B", a JSON member "a:1b", fields
// named "A:B" or by a character of plane 15) through the built program: the run ends well, every
// XML file and metadata packet it writes is read by a namespace-aware reader, every value stands
// under its name written as an XML name, and the PDF/A schema of the archive packet declares
// exactly the properties it holds.

// QPDF without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;

constexpr const char* kLogLine = "names that are no XML names were written changed, first '";

// Every metadata stream of the file, decoded.
std::vector<std::string> metadataPackets(const std::string& pdf)
{
    QPDF file;
    file.processFile(pdf.c_str());
    std::vector<std::string> packets;
    for (QPDFObjectHandle object : file.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Type").isNameAndEquals("/Metadata"))
            continue;
        const auto data = object.getStreamData(qpdf_dl_all);
        packets.emplace_back(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return packets;
}

std::set<std::string> matchesOf(const std::string& text, const std::regex& pattern)
{
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), pattern); it != std::sregex_iterator();
         ++it)
        found.insert((*it)[1]);
    return found;
}

// The properties the packet's PDF/A schema of `prefix` declares, and those its description holds.
std::set<std::string> declaredProperties(const std::string& packet, const std::string& prefix)
{
    const std::size_t schema = packet.find("<pdfaSchema:prefix>" + prefix + "</pdfaSchema:prefix>");
    if (schema == std::string::npos)
        return {};
    const std::size_t end = packet.find("</pdfaSchema:property>", schema);
    static const std::regex name("<pdfaProperty:name>([^<]*)</pdfaProperty:name>");
    return matchesOf(packet.substr(schema, end - schema), name);
}

std::set<std::string> describedProperties(const std::string& packet, const std::string& prefix)
{
    return matchesOf(packet, std::regex("<" + prefix + ":([^ >/]+)>"));
}

struct NamesJob
{
    const char* folder;
    std::vector<std::pair<std::string, std::string>> filesHold; // file name pattern, text
    std::string firstChanged;                                   // as the log line names it
};

void PrintTo(const NamesJob& job, std::ostream* out)
{
    *out << job.folder;
}

class XmlNamesRun : public ::testing::TestWithParam<NamesJob>
{
  protected:
    // The text of every file of the job whose name matches, and of every metadata packet of a
    // matching PDF.
    static std::string textsOf(const InputJob& job, const std::string& pattern)
    {
        std::string texts;
        for (const std::string& file : ScratchDirectory::entriesOf(job.path())) {
            if (!std::regex_match(file, std::regex(pattern)))
                continue;
            if (file.size() > 4 && file.substr(file.size() - 4) == ".pdf")
                for (const std::string& packet : metadataPackets(job.path(file)))
                    texts += packet;
            else
                texts += job.read(file);
        }
        return texts;
    }
};

TEST_P(XmlNamesRun, EndsWellWithEveryValueUnderAnXmlName)
{
    const NamesJob& expected = GetParam();
    InputJob job(expected.folder);
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    for (const auto& [pattern, text] : expected.filesHold)
        EXPECT_NE(textsOf(job, pattern).find(text), std::string::npos) << pattern << " holds " << text;

    const std::string log = job.read("run.log");
    EXPECT_NE(log.find(kLogLine + expected.firstChanged + "'"), std::string::npos) << log;
    EXPECT_EQ(log.find(kLogLine), log.rfind(kLogLine)) << "one line per run";
}

const std::string kPlane15X = "\U000F0000X";

INSTANTIATE_TEST_SUITE_P(
    Jobs, XmlNamesRun,
    ::testing::Values(
        // Notes titled "A(B", "1X", "A/B", "-X" and U+F0000 "X": page variables, written back as
        // document XML, into the source copy and into the XML output file.
        NamesJob{"names-note-title",
                 {{"doc\\.xml", "<A_B>x</A_B>"},
                  {"doc\\.xml", "<_X>y</_X>"},
                  {"doc\\.xml", "<A_B>z</A_B>"},
                  {"doc\\.xml", "<_X>w</_X>"},
                  {"doc\\.xml", "<_X>v</_X>"},
                  {"in_Q[0-9]+\\.ext", "<A_B>x</A_B>"},
                  {"in_Q[0-9]+\\.xml", "<A_B>x</A_B>"}},
                 "A(B' as 'A_B"},
        // A JSON member "a:1b" reads as the field "1B".
        NamesJob{"names-json-member",
                 {{"order\\.xml", "<_B>x</_B>"}, {"order\\.xml", "<OK>y</OK>"}},
                 "1B' as '_B"},
        // A volume field named U+F0000 "X": the job description packet of the print file.
        NamesJob{"names-volume-field",
                 {{".*_C1_Q1\\.pdf", ">v</kvJob:Doc__X>"}},
                 "Doc_" + kPlane15X + "' as 'Doc__X"},
        // "A:B" as archive index entry and volume field: the XML print container and the XML
        // archive index.
        NamesJob{"names-container-colon",
                 {{".*_C1_Q2\\.xml", "<A_B>v</A_B>"},
                  {"Arc_.*\\.xml", "<A_B>v</A_B>"},
                  {"Arc_.*\\.pdf", "<kvDocArc:A_B>v</kvDocArc:A_B>"}},
                 "A:B' as 'A_B"},
        // The same with U+F0000 "X".
        NamesJob{"names-archive-plane15",
                 {{".*_C1_Q2\\.xml", "<_X>v</_X>"},
                  {"Arc_.*\\.xml", "<_X>v</_X>"},
                  {"Arc_.*\\.pdf", "<kvDocArc:_X>v</kvDocArc:_X>"}},
                 kPlane15X + "' as '_X"},
        // A work-item field named U+F0000 "X": every page packet.
        NamesJob{"names-page-packet-plane15",
                 {{".*_C1_Q1\\.pdf", "<kvPage:_x>v</kvPage:_x>"}},
                 "\U000F0000X' as '_x"}),
    [](const auto& info) {
        std::string name = info.param.folder;
        name.erase(0, std::string("names-").size());
        std::erase(name, '-');
        return name;
    });

TEST(XmlNamesRun, TheArchivePacketsSchemaDeclaresExactlyThePropertiesItsDescriptionHolds)
{
    for (const char* folder : {"names-container-colon", "names-archive-plane15"}) {
        SCOPED_TRACE(folder);
        InputJob job(folder);
        ASSERT_EQ(job.runJob().code, 0) << job.read("run.log");
        int described = 0;
        for (const std::string& file : ScratchDirectory::entriesOf(job.path())) {
            if (!std::regex_match(file, std::regex("Arc_.*\\.pdf")))
                continue;
            for (const std::string& packet : metadataPackets(job.path(file))) {
                const std::set<std::string> declared = declaredProperties(packet, "kvDocArc");
                if (declared.empty())
                    continue;
                EXPECT_EQ(declared, describedProperties(packet, "kvDocArc")) << packet;
                ++described;
            }
        }
        EXPECT_EQ(described, 1) << "one archive document";
    }
}

TEST(XmlNamesRun, ADocumentRecognisedByNoRuleIsSavedUnderXmlNames)
{
    InputJob job("names-note-title");
    std::vector<std::string> arguments = job.arguments();
    arguments.back() = "unknown.tci";
    const ProgramEnd end = job.run(arguments);
    ASSERT_NE(end.code, 0);
    ASSERT_TRUE(job.exists("document_dump.ext")) << job.read("run.log");
    EXPECT_EQ(xmllintProblems(job.path("document_dump.ext")), "");
    const std::string dump = job.read("document_dump.ext");
    for (const char* element : {"<A_B>x</A_B>", "<_X>y</_X>", "<A_B>z</A_B>", "<_X>w</_X>", "<_X>v</_X>"})
        EXPECT_NE(dump.find(element), std::string::npos) << element << "\n" << dump;
}

const std::string kCjk = "\xE4\xB8\xAD"; // U+4E2D, three bytes in UTF-8

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Enough names of 3,000 bytes that, written whole, some would end a reading chunk of the document
// XML at an offset the platform's libxml2 refuses.
constexpr int kLongTitles = 20;

// Page variables and page packet properties named by note titles of a thousand characters beyond
// ASCII. The platform's libxml2 reads a file in chunks and refuses such a name where a chunk ends in
// it, though it takes the same bytes from memory; the check of every run reads the files from disk
// so, and each name is written cut to the bound libxml2 reads at every offset.
TEST(XmlNamesRun, NamesBeyondAsciiAreCutSoThatLibxml2ReadsTheFilesFromDisk)
{
    E2EJob job;
    std::string script = "pdf in.pdf\npage\nnote DOCSTART N-1\n";
    std::vector<std::string> titles;
    for (int i = 0; i < kLongTitles; ++i) {
        titles.push_back(std::string(1, static_cast<char>('A' + i)) + repeated(kCjk, 999));
        script += "note " + titles.back() + " v" + std::to_string(i) + "\n";
    }
    script += "text 72 770 12 Statement page 1\n";
    e2e::JobInput(job.path()).run(script);
    job.write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
    job.write("job.tci", "DOCREC {\n  STATEMENT\n}\nDOCDEF STATEMENT {\n  CALC {\n    X=WRITEDOCASXML('doc.xml')\n"
                         "  }\n  WORKLIST UNCHANGED\n}\nWORKITEM UNCHANGED {\n  PAGESORDER *(SORTKEY)\n"
                         "  ENVELOPESORTSYSTEM {\n    CHANNEL 1\n  }\n  CENTRAL 1\n  PRINT 1\n  WIFIELDS " +
                             titles[0] + "," + titles[1] + "\n}\n");

    const ProgramEnd end = job.run({"-ALL", "run.log", "-RSP", "XML", "in.pdf", "job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    EXPECT_EQ(xmllintProblems(job.path("doc.xml")), "");
    // One ASCII letter and 83 characters of three bytes: 250 bytes, within the 251.
    const std::string document = job.read("doc.xml");
    for (int i = 0; i < kLongTitles; ++i) {
        const std::string name = titles[static_cast<std::size_t>(i)].substr(0, 1 + 83 * kCjk.size());
        const std::string element = "<" + name + ">v" + std::to_string(i) + "</" + name + ">";
        EXPECT_NE(document.find(element), std::string::npos) << i;
    }
    std::string packets;
    for (const std::string& packet : metadataPackets(job.path("in_C1_Q1.pdf")))
        packets += packet;
    const std::string property = "kvPage:a" + repeated(kCjk, 83);
    EXPECT_NE(packets.find("<" + property + ">v0</" + property + ">"), std::string::npos) << packets;
    EXPECT_NE(job.read("run.log").find(kLogLine), std::string::npos) << "a cut name is a changed name";
}

} // namespace
