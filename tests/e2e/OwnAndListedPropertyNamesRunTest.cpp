// Property names of the metadata packets, through the built program started as a job system starts
// it (PATH alone, no locale): work-item fields that the page tickets would write as the ticket's own
// names (DOC=STOP as docstop), fields that only lower-casing writes alike (KX and the Kelvin sign's
// KX), and archive index entries written alike (A:B and A_B) of which each archive document holds
// some. The program's own properties keep their names, and the print file read back as input gives
// its documents again; every value stands under a property of its own, never under a name the input
// takes for a page control; the ticket's annotations name the fields as its packet does, and a ticket
// of annotations alone reads back with values that hold equals signs; an archive index entry is
// written under one name in every archive file.

// QPDF without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFAnnotationObjectHelper.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>

#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "InputJob.h"
#include "kits/pdfkit/StandardCheck.h"

namespace {

using namespace input_jobs;

const std::vector<std::string> kJobSystemEnvironment = {"PATH=/usr/bin:/bin"};

using Properties = std::map<std::string, std::string>;

std::string streamText(QPDFObjectHandle stream)
{
    const auto data = stream.getStreamData(qpdf_dl_all);
    return std::string(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
}

// The properties of `prefix` in a packet: name to value. A name written twice is a fault.
Properties propertiesIn(const std::string& packet, const std::string& prefix)
{
    const std::regex property("<" + prefix + ":([^ >/]+)>([^<]*)</" + prefix + ":\\1>");
    Properties properties;
    for (auto it = std::sregex_iterator(packet.begin(), packet.end(), property); it != std::sregex_iterator();
         ++it)
        EXPECT_TRUE(properties.emplace((*it)[1], (*it)[2]).second) << prefix << ":" << (*it)[1] << " twice";
    return properties;
}

// The kvPage properties of each page of a print file.
std::vector<Properties> pageTickets(const std::string& pdf)
{
    QPDF file;
    file.processFile(pdf.c_str());
    std::vector<Properties> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(file).getAllPages()) {
        QPDFObjectHandle metadata = page.getObjectHandle().getKey("/Metadata");
        pages.push_back(metadata.isStream() ? propertiesIn(streamText(metadata), "kvPage") : Properties());
    }
    return pages;
}

// The ticket's text annotations of each page of a print file: title to contents. The program sets
// them beside the page, left of it; the notes of the input page stand on it. A title given twice is
// a fault.
std::vector<Properties> ticketAnnotations(const std::string& pdf)
{
    QPDF file;
    file.processFile(pdf.c_str());
    std::vector<Properties> pages;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(file).getAllPages()) {
        Properties annotations;
        for (QPDFAnnotationObjectHelper& annotation : page.getAnnotations("/Text")) {
            QPDFObjectHandle object = annotation.getObjectHandle();
            if (object.getKey("/Rect").getArrayItem(0).getNumericValue() >= 0)
                continue;
            const std::string title = object.getKey("/T").getUTF8Value();
            EXPECT_TRUE(annotations.emplace(title, object.getKey("/Contents").getUTF8Value()).second)
                << title << " twice";
        }
        pages.push_back(annotations);
    }
    return pages;
}

// The property that holds `value`: its name, or "" when none does.
std::string holding(const Properties& properties, const std::string& value)
{
    for (const auto& [name, held] : properties)
        if (held == value)
            return name;
    return std::string();
}

int generatedDocuments(const InputJob& job, const std::string& log)
{
    int documents = 0;
    for (const std::string& line : job.logLines(log))
        if (line.find("generated to") != std::string::npos)
            ++documents;
    return documents;
}

TEST(OwnAndListedPropertyNamesRun, FieldsWrittenAsTheTicketsOwnNamesLeaveThemToTheProgram)
{
    InputJob job("names-own-page-properties");
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string print_file = job.numbered(".pdf");
    ASSERT_FALSE(print_file.empty());

    const std::vector<Properties> pages = pageTickets(print_file);
    ASSERT_EQ(pages.size(), 5u);
    // Where each statement starts and stops, as the program's own properties say it.
    const std::vector<std::pair<std::string, std::string>> bounds = {
        {"O-1", ""}, {"", "O-1"}, {"O-2", ""}, {"", "O-2"}, {"O-3", "O-3"}};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        SCOPED_TRACE("page " + std::to_string(p + 1));
        const Properties& ticket = pages[p];
        EXPECT_EQ(ticket.count("frontpage") == 1 ? ticket.at("frontpage") : "", "1");
        EXPECT_EQ(ticket.count("docstart") == 1 ? ticket.at("docstart") : "", bounds[p].first);
        EXPECT_EQ(ticket.count("docstop") == 1 ? ticket.at("docstop") : "", bounds[p].second);
    }
    // The fields written as own names take the next free name, the others keep theirs.
    EXPECT_EQ(holding(pages[0], "s1"), "docstop_2");
    EXPECT_EQ(holding(pages[0], "f1"), "frontpage_2");
    EXPECT_EQ(holding(pages[0], "c1"), "channel_2");
    EXPECT_EQ(pages[0].count("channel"), 1u);
    EXPECT_EQ(holding(pages[2], "s2"), "doc_stop");
    EXPECT_NE(job.read("run.log").find("first 'DOC=STOP' as 'docstop_2'"), std::string::npos)
        << job.read("run.log");
    EXPECT_EQ(pdfcheck::standardProblems(print_file), std::vector<std::string>{});

    // Read back as input with the same job, the print file gives its three statements again.
    const ProgramEnd again = job.runWithEnvironment(
        {"-ALL", "readback.log", "-RSP", "XML", print_file, "job.tci"}, kJobSystemEnvironment);
    ASSERT_EQ(again.code, 0) << again.output << job.read("readback.log");
    EXPECT_EQ(generatedDocuments(job, "readback.log"), 3) << job.read("readback.log");
}

TEST(OwnAndListedPropertyNamesRun, FieldsOnlyLowerCasingWritesAlikeKeepEachItsValue)
{
    InputJob job("names-case-mapped");
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string print_file = job.numbered(".pdf");
    ASSERT_FALSE(print_file.empty());

    const std::vector<Properties> pages = pageTickets(print_file);
    ASSERT_EQ(pages.size(), 2u);
    // The names that lower-casing of ASCII alone writes keep them, in every page packet.
    EXPECT_EQ(holding(pages[0], "k1"), "kx");
    EXPECT_EQ(holding(pages[0], "k2"), "kx_2");
    EXPECT_EQ(holding(pages[1], "k3"), "kx_2");
    EXPECT_EQ(holding(pages[0], "i1"), "ix");
    EXPECT_EQ(holding(pages[0], "i2"), "ix_2");
    const std::string log = job.read("run.log");
    EXPECT_NE(log.find("first '\u212AX' as 'kx_2'"), std::string::npos) << log;
    EXPECT_EQ(pdfcheck::standardProblems(print_file), std::vector<std::string>{});
}

// Fields that only case mapping beyond ASCII writes as the ticket's own names (the capital I with
// dot of TRAYİN lower-cases to i), or that the packet would write as names the page-stream input
// reads as its page controls (EN=VELOPE as envelope, IN=SERTION1 as insertion1; the input takes
// every name beginning with envelope or insertion for its own): each keeps its value under a name of
// its own, the first is logged, and the print file read back as input with the same job gives its
// statements again instead of taking the values for the envelope and the insertions.
TEST(OwnAndListedPropertyNamesRun, FieldsWrittenAsOwnNamesOrPageControlsKeepTheirValuesAndReadBack)
{
    InputJob job("names-page-controls");
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string print_file = job.numbered(".pdf");
    ASSERT_FALSE(print_file.empty());

    const std::vector<Properties> pages = pageTickets(print_file);
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::pair<std::string, std::string>> written = {
        {"val0", "trayin_2"}, {"val1", "material_2"}, {"val2", "finishing_2"},  {"val3", "_insertion1"},
        {"val4", "fooin"},    {"val5", "_envelope"},  {"val6", "_insertion1_2"}};
    for (const auto& [value, name] : written)
        EXPECT_EQ(holding(pages[0], value), name) << value;
    const std::string log = job.read("run.log");
    EXPECT_NE(log.find("first 'TRAY\u0130N' as 'trayin_2'"), std::string::npos) << log;
    EXPECT_EQ(pdfcheck::standardProblems(print_file), std::vector<std::string>{});

    const ProgramEnd again = job.runWithEnvironment(
        {"-ALL", "readback.log", "-RSP", "XML", print_file, "job.tci"}, kJobSystemEnvironment);
    ASSERT_EQ(again.code, 0) << again.output << job.read("readback.log");
    EXPECT_EQ(generatedDocuments(job, "readback.log"), 2) << job.read("readback.log");
}

// With TICKETING BOTH (no archive standard) each page holds its ticket twice, as a packet and as text
// annotations; the annotations are titled as the packet names the fields, so KX and the Kelvin
// sign's KX are two titles there as well.
TEST(OwnAndListedPropertyNamesRun, TheTicketsAnnotationsNameEachFieldAsItsPacketDoes)
{
    InputJob job("names-case-mapped");
    std::string ini = job.read("brevantis.ini");
    const std::string shipped = "PDFVERSION PDF/A-2b";
    ini.replace(ini.find(shipped), shipped.size(), "TICKETING BOTH");
    job.write("brevantis.ini", ini);
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string print_file = job.numbered(".pdf");
    ASSERT_FALSE(print_file.empty());

    const std::vector<Properties> tickets = pageTickets(print_file);
    const std::vector<Properties> annotations = ticketAnnotations(print_file);
    ASSERT_EQ(tickets.size(), 2u);
    EXPECT_EQ(annotations, tickets);
    EXPECT_EQ(holding(annotations[0], "k2"), "kx_2");
    EXPECT_EQ(holding(annotations[0], "i2"), "ix_2");
}

// With TICKETING ANNOTATION the annotations are the page's only ticket. The page-stream input reads
// contents that hold an equals sign as NAME=value: a value such as ENVELOPE=M1 must come back as the
// field's value, not as the page's envelope, and Base64 padding (YWJj==) must stay with its field.
// A value without one stays the bare contents of its annotation.
TEST(OwnAndListedPropertyNamesRun, AnnotationsAloneReadBackValuesHoldingEqualsSigns)
{
    InputJob job("names-annotation-equals");
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    const std::string print_file = job.numbered(".pdf");
    ASSERT_FALSE(print_file.empty());
    const std::vector<Properties> annotations = ticketAnnotations(print_file);
    ASSERT_EQ(annotations.size(), 1u);
    EXPECT_EQ(holding(annotations[0], "D1"), "id");

    const ProgramEnd again = job.runWithEnvironment(
        {"-ALL", "readback.log", "-RSP", "XML", print_file, "readback.tci"}, kJobSystemEnvironment);
    ASSERT_EQ(again.code, 0) << again.output << job.read("readback.log");
    const std::string doc = job.path("doc.xml");
    ASSERT_TRUE(job.exists("doc.xml")) << job.read("readback.log");
    EXPECT_EQ(xpath(doc, "string(/JZ_DOC_TAG/CHANNEL1/NOTEX)"), "ENVELOPE=M1") << ScratchDirectory::read(doc);
    EXPECT_EQ(xpath(doc, "string(/JZ_DOC_TAG/CHANNEL1/NOTEY)"), "YWJj==") << ScratchDirectory::read(doc);
    EXPECT_EQ(xpath(doc, "string(/JZ_DOC_TAG/CHANNEL1/ID)"), "D1") << ScratchDirectory::read(doc);
}

// The archive forms that write archive index packets: XMLPDF, a PDF of each document described by
// its document packet (kvDocArc), and ARCHIVEFILE, one PDF of all documents whose first pages'
// packets hold it (kvArc).
struct ArchiveForm
{
    const char* type;
    const char* prefix;
};

void PrintTo(const ArchiveForm& form, std::ostream* out)
{
    *out << form.type;
}

class ArchivePropertyNamesRun : public ::testing::TestWithParam<ArchiveForm>
{
};

// The packets of `prefix` in the archive PDFs of the folder, each as its properties.
std::vector<Properties> archivePackets(const std::string& folder, const std::string& prefix)
{
    std::vector<Properties> packets;
    for (const std::string& file : ScratchDirectory::entriesOf(folder)) {
        if (!std::regex_match(file, std::regex("Arc_.*\\.pdf")))
            continue;
        QPDF pdf;
        pdf.processFile((folder + "/" + file).c_str());
        for (QPDFObjectHandle object : pdf.getAllObjects())
            if (object.isStream() && object.getDict().getKey("/Type").isNameAndEquals("/Metadata"))
                if (Properties properties = propertiesIn(streamText(object), prefix); !properties.empty())
                    packets.push_back(properties);
    }
    return packets;
}

TEST_P(ArchivePropertyNamesRun, AnIndexEntryHasOneNameInEveryArchivePacket)
{
    const ArchiveForm& form = GetParam();
    InputJob job("names-archive-listed");
    std::string tci = job.read("job.tci");
    const std::string shipped = "ARCHIVEFILETYPE XMLPDF";
    tci.replace(tci.find(shipped), shipped.size(), std::string("ARCHIVEFILETYPE ") + form.type);
    job.write("job.tci", tci);
    for (const char* folder : {"archive", "out", "tmp"})
        std::filesystem::create_directory(job.path(folder));
    const ProgramEnd end = job.runWithEnvironment({"-ALL", "run.log", "-RSP", "XML", "-AOP", "out", "-AAP",
                                                   "archive", "-ATP", "tmp", "in.pdf", "job.tci"},
                                                  kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    // Each letter's values of A_B, A:B and A_B_2 ("" where it has none), by its value of A:B.
    const std::map<std::string, std::vector<std::string>> letters = {{"x11", {"", "x11", ""}},
                                                                     {"x22", {"x21", "x22", ""}},
                                                                     {"x32", {"", "x32", "x31"}},
                                                                     {"x43", {"x42", "x43", "x41"}}};
    const std::vector<Properties> packets = archivePackets(job.path("archive"), form.prefix);
    EXPECT_EQ(packets.size(), letters.size());
    std::set<std::string> colon_names;
    for (const Properties& properties : packets) {
        std::string colon_value;
        for (const auto& [value, values] : letters)
            if (!holding(properties, value).empty())
                colon_value = value;
        ASSERT_NE(colon_value, "") << "a letter's A:B";
        SCOPED_TRACE(colon_value);
        const std::vector<std::string>& values = letters.at(colon_value);
        // A valid listed name keeps its own in every packet, whichever entries the letter holds.
        EXPECT_EQ(properties.count("A_B") == 1 ? properties.at("A_B") : "", values[0]);
        EXPECT_EQ(properties.count("A_B_2") == 1 ? properties.at("A_B_2") : "", values[2]);
        colon_names.insert(holding(properties, colon_value));
    }
    EXPECT_EQ(colon_names, std::set<std::string>{"A_B_3"}) << "A:B under one name of its own everywhere";
}

// Archive index entries named as the archive packet's own properties (DOCREF, EMBEDDED_FILE) leave
// them to the program: the page archive packet holds the program's DOCREF of each letter and the
// entries under the next free names. The entries "ıX" and "IX" name one field (field names are
// upper-cased), whose value each packet holds once, with nothing replaced; two fields that are one
// entry are logged.
TEST(OwnAndListedPropertyNamesRun, ArchiveEntriesNamedAsTheArchivePacketsOwnTakeTheNextFreeName)
{
    InputJob job("names-archive-own-and-case");
    for (const char* folder : {"archive", "out", "tmp"})
        std::filesystem::create_directory(job.path(folder));
    const ProgramEnd end = job.runWithEnvironment(job.arguments(), kJobSystemEnvironment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");

    const std::vector<Properties> packets = archivePackets(job.path("archive"), "kvArc");
    const std::vector<Properties> expected = {
        {{"DOARCHIVE", "1"}, {"DOCREF", "L-1"}, {"DOCREF_2", "d1"}, {"EMBEDDED_FILE_2", "e1"}, {"IX", "v2"}},
        {{"DOARCHIVE", "1"}, {"DOCREF", "L-2"}, {"IX", "v3"}}};
    EXPECT_EQ(packets, expected);
    const std::string log = job.read("run.log");
    EXPECT_NE(log.find("first 'DOCREF' as 'DOCREF_2'"), std::string::npos) << log;
    EXPECT_EQ(log.find("archive index fields"), std::string::npos) << log;

    // Two fields of one entry name (the net fields as IX, and IX) keep the later one's value, which
    // the log tells.
    std::string tci = job.read("job.tci");
    const std::string listed = "ARCREFFIELDS DOCREF,EMBEDDED_FILE,\u0131X,IX";
    tci.replace(tci.find(listed), listed.size(), listed + ",ANF=IX");
    job.write("job.tci", tci);
    const ProgramEnd net = job.runWithEnvironment({"-ALL", "net.log", "-RSP", "XML", "-AOP", "out", "-AAP",
                                                   "archive", "-ATP", "tmp", "in.pdf", "job.tci"},
                                                  kJobSystemEnvironment);
    ASSERT_EQ(net.code, 0) << net.output << job.read("net.log");
    EXPECT_NE(
        job.read("net.log").find("archive index fields 'IX' and 'ANF=IX' are both the entry 'IX', which "
                                 "keeps the value of 'ANF=IX'"),
        std::string::npos)
        << job.read("net.log");
}

INSTANTIATE_TEST_SUITE_P(Forms, ArchivePropertyNamesRun,
                         ::testing::Values(ArchiveForm{"XMLPDF", "kvDocArc"},
                                           ArchiveForm{"ARCHIVEFILE", "kvArc"}),
                         [](const auto& info) { return std::string(info.param.type); });

} // namespace
