// Characters XML 1.0 cannot hold (C0 controls, U+FFFF, ...) in document names and field values,
// from a PDF's notes, from JSON and from Calc: the run ends well, and its ticket, its response file
// and every metadata packet of its print file are XML a reader takes, with the characters written
// as blanks and one warning in the log.
#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

#include <ostream>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;

constexpr const char* kWarning = "characters that XML cannot hold were written as blanks, first in '";

std::string streamText(QPDFObjectHandle stream)
{
    const auto data = stream.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The metadata packets of the file, the document's first and then each page's.
std::vector<std::string> metadataPackets(const std::string& pdf)
{
    QPDF file;
    file.processFile(pdf.c_str());
    std::vector<std::string> packets;
    if (file.getRoot().getKey("/Metadata").isStream())
        packets.push_back(streamText(file.getRoot().getKey("/Metadata")));
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(file).getAllPages()) {
        QPDFObjectHandle metadata = page.getObjectHandle().getKey("/Metadata");
        if (metadata.isStream())
            packets.push_back(streamText(metadata));
    }
    return packets;
}

// Whether the texts stand in `text` in this order.
bool inOrder(const std::string& text, const std::vector<std::string>& parts)
{
    std::size_t at = 0;
    for (const std::string& part : parts) {
        at = text.find(part, at);
        if (at == std::string::npos)
            return false;
        at += part.size();
    }
    return true;
}

struct CharactersJob
{
    const char* folder;
    std::vector<std::string> ticketHolds; // in this order
    std::vector<std::string> packetsHold;
    std::string responseHolds;
    std::string firstBlanked; // the value the warning names
};

void PrintTo(const CharactersJob& job, std::ostream* out)
{
    *out << job.folder;
}

class XmlCharactersRun : public ::testing::TestWithParam<CharactersJob>
{
};

TEST_P(XmlCharactersRun, EndsWellAndEveryXmlFileItWritesIsReadable)
{
    const CharactersJob& expected = GetParam();
    InputJob job(expected.folder);
    const ProgramEnd end = job.runJob();
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    const std::string ticket = job.numbered(".xtf");
    EXPECT_EQ(xmllintProblems(ticket), "");
    EXPECT_TRUE(inOrder(job.read(ticket.substr(job.path().size())), expected.ticketHolds))
        << job.read(ticket.substr(job.path().size()));

    const std::string response = job.read("brevantis.response");
    EXPECT_EQ(xmllintProblems(job.path("brevantis.response")), "");
    EXPECT_NE(response.find("returnCode=\"0\""), std::string::npos) << response;
    EXPECT_NE(response.find(expected.responseHolds), std::string::npos) << response;

    const std::vector<std::string> packets = metadataPackets(job.numbered(".pdf"));
    ASSERT_GE(packets.size(), 2u) << "the document's packet and the pages'";
    std::string allPackets;
    for (std::size_t i = 0; i < packets.size(); ++i) {
        const std::string name = "packet" + std::to_string(i) + ".xml";
        job.write(name, packets[i]);
        EXPECT_EQ(xmllintProblems(job.path(name)), "") << packets[i];
        allPackets += packets[i];
    }
    for (const std::string& value : expected.packetsHold)
        EXPECT_NE(allPackets.find(value), std::string::npos) << value << "\n" << allPackets;

    const std::string log = job.read("run.log");
    EXPECT_NE(log.find(kWarning + expected.firstBlanked + "'"), std::string::npos) << log;
    EXPECT_EQ(log.find(kWarning), log.rfind(kWarning)) << "one warning per run";

    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        for (const char* raw : {".xtfraw", ".heads", ".bodies"})
            EXPECT_EQ(file.find(raw), std::string::npos) << "left behind: " << file;
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, XmlCharactersRun,
    ::testing::Values(
        // Pass-through pages named by their DOCSTART notes: "A-1" U+0001 and "B-1" U+FFFF. The page
        // packets leave out the control character, as they leave out every control character.
        CharactersJob{"control-char-name",
                      {"<doc name=\"A-1 \"", "<page no=\"1\"/>", "<doc name=\"B-1 \"", "<page no=\"2\"/>"},
                      {"<kvPage:docstart>A-1</kvPage:docstart>", "<kvPage:docstart>B-1 </kvPage:docstart>"},
                      "<file href=\"in_C1_Q1.pdf\"",
                      "A-1 "},
        // JSON and Calc: the order number from JSON, the letter's name, its note and a trace file's
        // name from Calc. The response names the trace file by its written name, which gives the
        // control as an escape of its byte.
        CharactersJob{
            "xml-characters",
            {"<doc name=\"A-1 \"", "<var name=\"NOTE\">Note   end</var>", "<var name=\"ORDER\">A -17 </var>"},
            {"<rdf:li xml:lang='x-default'>Note   end</rdf:li>",
             "<rdf:li xml:lang='x-default'>A -17</rdf:li>"},
            "<file href=\"trace%02.txt\" type=\"text/plain\"/>",
            "A -17 "}),
    [](const auto& info) { return info.index == 0 ? "PagesNamedByTheirNotes" : "JsonAndCalc"; });

} // namespace
