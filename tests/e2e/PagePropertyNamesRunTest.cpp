// Work-item fields whose names the page packets would write alike ("A_B", "A:B", "A_B_2"), on four
// one-page documents that each hold another few of them, through the built program started as a job
// system starts it: in PDF/A-1b, where every page packet describes its own schema, and in PDF/A-2b,
// where the document's packet describes it once. Each field is written under one property name on
// every page, the names that need no change keep their own, every property written is declared, and
// the print file read back as input gives every page's fields their own values.

// QPDF without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "InputJob.h"
#include "kits/pdfkit/Preflight.h"
#include "kits/pdfkit/StandardCheck.h"

namespace {

using namespace input_jobs;

const std::vector<std::string> kJobSystemEnvironment = {"PATH=/usr/bin:/bin"};

// The values of the fields on each page, as the input's notes give them ("" where a page has none).
struct PageFields
{
    std::string a_b;
    std::string a_colon_b;
    std::string a_b_2;
};
const std::vector<PageFields> kPages = {
    {"", "x11", ""},
    {"x21", "x22", ""},
    {"", "x32", "x31"},
    {"x42", "x43", "x41"},
};

std::string streamText(QPDFObjectHandle stream)
{
    const auto data = stream.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The kvPage properties of a packet: name to value.
std::map<std::string, std::string> pageProperties(const std::string& packet)
{
    static const std::regex property("<kvPage:([^ >/]+)>([^<]*)</kvPage:\\1>");
    std::map<std::string, std::string> properties;
    for (auto it = std::sregex_iterator(packet.begin(), packet.end(), property); it != std::sregex_iterator();
         ++it)
        EXPECT_TRUE(properties.emplace((*it)[1], (*it)[2]).second) << (*it)[1] << " twice";
    return properties;
}

// The property names the extension schemas of a packet declare for the page schema.
std::set<std::string> declaredPageProperties(const std::string& packet)
{
    std::set<std::string> names;
    const std::size_t schema = packet.find("<pdfaSchema:prefix>kvPage</pdfaSchema:prefix>");
    if (schema == std::string::npos)
        return names;
    const std::size_t end = packet.find("</pdfaSchema:property>", schema);
    const std::string properties = packet.substr(schema, end - schema);
    static const std::regex name("<pdfaProperty:name>([^<]*)</pdfaProperty:name>");
    for (auto it = std::sregex_iterator(properties.begin(), properties.end(), name); it != std::sregex_iterator();
         ++it)
        EXPECT_TRUE(names.insert((*it)[1]).second) << (*it)[1] << " declared twice";
    return names;
}

// The property that holds `value` on a page: its name, or "" when none does.
std::string holding(const std::map<std::string, std::string>& properties, const std::string& value)
{
    for (const auto& [name, held] : properties)
        if (held == value)
            return name;
    return std::string();
}

struct Profile
{
    const char* version;
    bool describedOnce; // the page schema in the document's packet, not in the page packets
};

void PrintTo(const Profile& profile, std::ostream* out)
{
    *out << profile.version;
}

class PagePropertyNamesRun : public ::testing::TestWithParam<Profile>
{
  protected:
    // The job run in the profile's version; the print file.
    std::string printFile(InputJob& job) const
    {
        std::string ini = job.read("brevantis.ini");
        const std::string shipped = "PDFVERSION PDF/A-1b";
        const std::size_t at = ini.find(shipped);
        EXPECT_NE(at, std::string::npos);
        job.write("brevantis.ini", ini.replace(at, shipped.size(), std::string("PDFVERSION ") + GetParam().version));
        const ProgramEnd end = job.runWithEnvironment(job.arguments(), kJobSystemEnvironment);
        EXPECT_EQ(end.code, 0) << end.output << job.read("run.log");
        return job.numbered(".pdf");
    }
};

TEST_P(PagePropertyNamesRun, EachFieldKeepsOnePropertyNameOnEveryPage)
{
    InputJob job("names-xmp-pages");
    const std::string print_file = printFile(job);
    ASSERT_FALSE(print_file.empty());

    QPDF pdf;
    pdf.processFile(print_file.c_str());
    const std::string catalog_packet = streamText(pdf.getRoot().getKey("/Metadata"));
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    ASSERT_EQ(pages.size(), kPages.size());
    std::set<std::string> colon_names;
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        QPDFObjectHandle metadata = pages[p].getObjectHandle().getKey("/Metadata");
        ASSERT_TRUE(metadata.isStream());
        const std::string packet = streamText(metadata);
        const std::map<std::string, std::string> properties = pageProperties(packet);
        const PageFields& fields = kPages[p];
        // The names that need no change keep their own, in lower case as the tickets write them.
        if (!fields.a_b.empty())
            EXPECT_EQ(holding(properties, fields.a_b), "a_b") << packet;
        else
            EXPECT_EQ(properties.count("a_b"), 0u) << packet;
        if (!fields.a_b_2.empty())
            EXPECT_EQ(holding(properties, fields.a_b_2), "a_b_2") << packet;
        else
            EXPECT_EQ(properties.count("a_b_2"), 0u) << packet;
        const std::string colon = holding(properties, fields.a_colon_b);
        EXPECT_NE(colon, "") << packet;
        EXPECT_NE(colon, "a_b");
        EXPECT_NE(colon, "a_b_2");
        colon_names.insert(colon);

        const std::set<std::string> declared =
            declaredPageProperties(GetParam().describedOnce ? catalog_packet : packet);
        for (const auto& [name, value] : properties)
            EXPECT_EQ(declared.count(name), 1u) << name << " is written but not declared";
        if (GetParam().describedOnce) {
            EXPECT_EQ(packet.find("pdfaExtension"), std::string::npos) << packet;
        }
    }
    EXPECT_EQ(colon_names.size(), 1u) << "A:B is written under one name on every page";

    if (GetParam().describedOnce) {
        EXPECT_EQ(pdfcheck::standardProblems(print_file), std::vector<std::string>{});
    } else {
        pdfcheck::preflightPdfaOneFiles(job.path());
    }
}

// The print file is the input of a second job, which writes each document's variables, those its
// page packet gives among them, as document XML.
TEST_P(PagePropertyNamesRun, ReadBackEveryPageGivesEachFieldItsOwnValue)
{
    InputJob job("names-xmp-pages");
    const std::string print_file = printFile(job);
    ASSERT_FALSE(print_file.empty());
    const ProgramEnd end = job.runWithEnvironment({"-ALL", "readback.log", "-RSP", "XML", print_file, "readback.tci"},
                                                  kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("readback.log");

    for (std::size_t p = 0; p < kPages.size(); ++p) {
        SCOPED_TRACE("document " + std::to_string(p + 1));
        const std::string name = "doc-P-" + std::to_string(p + 1) + ".xml";
        ASSERT_TRUE(job.exists(name));
        const std::string doc = job.path(name);
        const PageFields& fields = kPages[p];
        EXPECT_EQ(xpath(doc, "string(/JZ_DOC_TAG/CHANNEL1/A_B)"), fields.a_b) << ScratchDirectory::read(doc);
        EXPECT_EQ(xpath(doc, "string(/JZ_DOC_TAG/CHANNEL1/A_B_2)"), fields.a_b_2) << ScratchDirectory::read(doc);
        EXPECT_EQ(xpath(doc, "count(/JZ_DOC_TAG/CHANNEL1/*[text()='" + fields.a_colon_b + "'])"), "1")
            << ScratchDirectory::read(doc);
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, PagePropertyNamesRun,
                         ::testing::Values(Profile{"PDF/A-1b", false}, Profile{"PDF/A-2b", true}),
                         [](const auto& info) { return info.param.describedOnce ? "PdfA2b" : "PdfA1b"; });

} // namespace
