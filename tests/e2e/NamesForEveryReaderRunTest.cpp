// Names taken from data, through the built program started as a job system starts it (PATH alone,
// no locale): fields named by an emoji, fields whose names are written alike ("A_B" and "A:B",
// "A=B" and "AB"), and a note title holding a line feed and a forged log line. Each run ends well,
// every value stands in the metadata packets under a name of its own, the PDF/A-1b print files
// pass Apache PDFBox Preflight and every line of the log is one the program made. A print file
// whose names were written alike, read back as input, gives every value again.

// QPDF without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <algorithm>
#include <cctype>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "InputJob.h"
#include "kits/pdfkit/Preflight.h"

namespace {

using namespace input_jobs;

const std::vector<std::string> kJobSystemEnvironment = {"PATH=/usr/bin:/bin"};

// The values the properties of one schema hold in the metadata packets of a PDF file, by name.
std::multimap<std::string, std::string> propertiesOf(const std::string& pdf, const std::string& prefix)
{
    QPDF file;
    file.processFile(pdf.c_str());
    const std::regex property("<" + prefix + ":([^ >/]+)>([^<]*)</" + prefix + ":\\1>");
    std::multimap<std::string, std::string> properties;
    for (QPDFObjectHandle object : file.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Type").isNameAndEquals("/Metadata"))
            continue;
        const auto data = object.getStreamData(qpdf_dl_all);
        const std::string packet(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
        for (auto it = std::sregex_iterator(packet.begin(), packet.end(), property);
             it != std::sregex_iterator(); ++it)
            properties.emplace((*it)[1], (*it)[2]);
    }
    return properties;
}

// Values that must each stand under a property of `prefix` of its own.
struct ValuesUnder
{
    std::string prefix;
    std::vector<std::string> values;
};

struct ReaderJob
{
    const char* folder;
    std::vector<ValuesUnder> packetsHold;
    bool pdfa;
};

void PrintTo(const ReaderJob& job, std::ostream* out)
{
    *out << job.folder;
}

std::string lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Every line of the log starts with the time the program wrote it; none is one the data made up.
void expectOnlyTheProgramsLines(const std::string& log, const std::string& forged)
{
    static const std::regex time_prefix("^\\d\\d:\\d\\d:\\d\\d ");
    std::size_t start = 0;
    for (std::size_t end; (end = log.find('\n', start)) != std::string::npos; start = end + 1) {
        const std::string line = log.substr(start, end - start);
        if (line.empty())
            continue;
        EXPECT_TRUE(std::regex_search(line, time_prefix)) << line;
        EXPECT_FALSE(lowered(line.substr(std::min<std::size_t>(line.size(), 9))).starts_with(forged)) << line;
    }
}

class NamesForEveryReaderRun : public ::testing::TestWithParam<ReaderJob>
{
};

TEST_P(NamesForEveryReaderRun, EndsWellWithEveryValueUnderANameOfItsOwn)
{
    const ReaderJob& expected = GetParam();
    InputJob job(expected.folder);
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    const std::string print_file = job.numbered(".pdf");
    for (const ValuesUnder& under : expected.packetsHold) {
        const std::multimap<std::string, std::string> properties = propertiesOf(print_file, under.prefix);
        std::set<std::string> names;
        for (const std::string& value : under.values) {
            const auto found = std::find_if(properties.begin(), properties.end(),
                                            [&](const auto& property) { return property.second == value; });
            ASSERT_NE(found, properties.end()) << under.prefix << " holds " << value;
            EXPECT_TRUE(names.insert(found->first).second)
                << under.prefix << ":" << found->first << " holds " << value << " and another value";
        }
    }
    expectOnlyTheProgramsLines(job.read("run.log"), "document 'fake'");
    if (expected.pdfa)
        pdfcheck::preflightPdfaOneFiles(job.path());
}

INSTANTIATE_TEST_SUITE_P(
    Jobs, NamesForEveryReaderRun,
    ::testing::Values(
        // A field named by U+1F600, a name character of the newer name tables only.
        ReaderJob{"names-pdfa-emoji", {{"kvPage", {"p01"}}, {"kvJob", {"p01"}}}, true},
        // Fields "A_B" and "A:B", both written as "A_B" unless told apart.
        ReaderJob{"names-pdfa-collision", {{"kvPage", {"p01", "p02"}}, {"kvJob", {"p01", "p02"}}}, true},
        // Fields "A=B" and "AB": the packets drop "=" from names.
        ReaderJob{"names-removed-character", {{"kvPage", {"q1", "q2"}}, {"kvJob", {"q1", "q2"}}}, false},
        // A note title of two lines, the second a forged log line.
        ReaderJob{"names-log-line-feed", {}, false}),
    [](const auto& info) {
        std::string name = info.param.folder;
        name.erase(0, std::string("names-").size());
        std::erase(name, '-');
        return name;
    });

TEST(NamesForEveryReaderRun, ALineFeedInADataNameStaysInItsLogLineVisibly)
{
    InputJob job("names-log-line-feed");
    ASSERT_EQ(job.runWithEnvironment(job.arguments(), kJobSystemEnvironment).code, 0) << job.read("run.log");
    EXPECT_NE(lowered(job.read("run.log")).find("'a\\n10:00:00 document 'fake'"), std::string::npos)
        << job.read("run.log");
    EXPECT_NE(job.read("doc.xml").find(">g1</"), std::string::npos) << job.read("doc.xml");
}

// The print file of names written alike is the input of a second job, which writes the variables it
// read from the packets as document XML: the page's and the job description's.
TEST(NamesForEveryReaderRun, APrintFileOfNamesWrittenAlikeReadsBackWithEveryValue)
{
    InputJob job("names-pdfa-collision");
    ASSERT_EQ(job.runWithEnvironment(job.arguments(), kJobSystemEnvironment).code, 0) << job.read("run.log");
    const std::string print_file = job.numbered(".pdf");
    const ProgramEnd end = job.runWithEnvironment(
        {"-ALL", "readback.log", "-RSP", "XML", print_file, "readback.tci"}, kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("readback.log");

    const std::string doc = job.path("doc.xml");
    for (const char* variables : {"/JZ_DOC_TAG/CHANNEL1", "/JZ_DOC_TAG"}) {
        SCOPED_TRACE(variables);
        const std::string first = xpath(doc, std::string("name(") + variables + "/*[text()='p01'])");
        const std::string second = xpath(doc, std::string("name(") + variables + "/*[text()='p02'])");
        EXPECT_NE(first, "") << job.read("doc.xml");
        EXPECT_NE(second, "") << job.read("doc.xml");
        EXPECT_NE(first, second);
    }
}

} // namespace
