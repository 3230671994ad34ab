// Names given as bytes that are no UTF-8, as on a share mounted without a character set: the
// Latin-1 name "Gr\xFC\xDF" "e" beside its UTF-8 twin "Grüße", the two holding different content.
// In a UTF-8 locale, or with none at all, the run reads, logs and writes under the bytes it was
// given and never touches the twin.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "InputJob.h"
#include "core/LocaleTesting.h"

namespace {

using namespace input_jobs;

// The job of tests/e2e/jobs/file-names: its inputs "Rechnungen_März.pdf" (page "Statement March")
// and "in😀.pdf" (page "Statement emoji").
constexpr const char* kJob = "file-names";

const std::string kLatin1 = "Gr\xFC\xDF"
                            "e";
const std::string kUtf8Twin = "Grüße";
const std::string kTwinLog = "twin's own log\n";

struct Locale
{
    std::vector<std::string> environment;
    const char* why;
};

void PrintTo(const Locale& locale, std::ostream* out)
{
    *out << locale.why;
}

class NameBytesRun : public ::testing::TestWithParam<Locale>
{
  protected:
    // The Latin-1 input prints "Statement March", its twin "Statement emoji".
    NameBytesRun() : job_(kJob)
    {
        std::filesystem::create_directory(job_.path("in"));
        std::filesystem::copy_file(job_.path("Rechnungen_März.pdf"), job_.path(kLatin1 + ".pdf"));
        std::filesystem::copy_file(job_.path("in😀.pdf"), job_.path(kUtf8Twin + ".pdf"));
    }

    ProgramEnd run(const std::vector<std::string>& arguments) const
    {
        const std::string console = job_.path().substr(0, job_.path().size() - 1) + ".console";
        const WrittenXmlCheck written = job_.writtenXmlCheck();
        const int code =
            E2EJob::finish(job_.startWithEnvironment(arguments, GetParam().environment, console));
        ProgramEnd end{code, ScratchDirectory::read(console), 0};
        std::filesystem::remove(console);
        written.expectWellFormed();
        return end;
    }

    // The pages of the one print file in a folder.
    std::vector<std::string> printedIn(const std::string& folder) const
    {
        std::vector<std::string> prints;
        for (const std::string& name : ScratchDirectory::entriesOf(job_.path(folder)))
            if (name.ends_with("_C1_Q1.pdf"))
                prints.push_back(name);
        if (prints.size() != 1)
            return {"print files: " + testing::PrintToString(prints)};
        return pageTexts(job_.path(folder + "/" + prints[0]));
    }

    InputJob job_;
};

TEST_P(NameBytesRun, TheLatin1NamesAreReadAndWrittenNotTheirTwins)
{
    job_.write(kUtf8Twin + ".log", kTwinLog);
    std::filesystem::create_directory(job_.path("out"));
    const std::string log = kLatin1 + ".log";
    const ProgramEnd end = run({"-ALL", log, "-RSP", "XML", "-AOP", "out", kLatin1 + ".pdf", "job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job_.read(log);

    EXPECT_EQ(printedIn("out"), std::vector<std::string>{"Statement March"});
    for (const std::string& name : ScratchDirectory::entriesOf(job_.path("out")))
        EXPECT_EQ(name.find(kUtf8Twin), std::string::npos) << name;

    EXPECT_EQ(job_.read(kUtf8Twin + ".log"), kTwinLog);
    ASSERT_TRUE(job_.exists(log));
    const std::vector<std::string> lines = job_.logLines(log);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.starts_with("processing input file '") && line.ends_with("' as PDF");
    })) << testing::PrintToString(lines);
    EXPECT_EQ(job_.read(log).find(kUtf8Twin), std::string::npos) << "the log never shows the twin's name";
}

TEST_P(NameBytesRun, AWorkingFolderNamedInLatin1TakesTheLogAndTheResponse)
{
    const std::string latin1Folder = "w\xF6rk";
    const std::string twinFolder = "wörk";
    for (const std::string& folder : {latin1Folder, twinFolder}) {
        job_.write(folder + "/job.tci", job_.read("job.tci"));
        job_.write(folder + "/brevantis.ini", job_.read("brevantis.ini"));
    }
    std::filesystem::create_directory(job_.path("out"));
    const ProgramEnd end = run({"-AWP", latin1Folder, "-AOP", job_.path("out"), "-ALL", "run.log", "-RSP",
                                "XML", job_.path("Rechnungen_März.pdf"), "job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job_.read(latin1Folder + "/run.log");

    EXPECT_EQ(printedIn("out"), std::vector<std::string>{"Statement March"});
    EXPECT_TRUE(job_.exists(latin1Folder + "/run.log"));
    EXPECT_TRUE(job_.exists(latin1Folder + "/brevantis.response"));
    EXPECT_EQ(ScratchDirectory::entriesOf(job_.path(twinFolder)),
              (std::vector<std::string>{"brevantis.ini", "job.tci"}))
        << "nothing lands in the twin folder";
}

// Documents that wait in the sort file take the name's bytes with them: the print file made from
// them after sorting is named after the Latin-1 input, byte for byte.
TEST_P(NameBytesRun, SortedDocumentsKeepTheLatin1Name)
{
    job_.write("sorted.tci", job_.read("job.tci") + "DOCUMENTSORTER {\n  ENABLED 1\n  SORTVARS {\n"
                                                    "    SORTKEY STRING 1\n  }\n}\n");
    std::filesystem::create_directory(job_.path("out"));
    const ProgramEnd end =
        run({"-ALL", "run.log", "-RSP", "XML", "-AOP", "out", kLatin1 + ".pdf", "sorted.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job_.read("run.log");
    EXPECT_EQ(ScratchDirectory::entriesOf(job_.path("out")),
              std::vector<std::string>{kLatin1 + "_C1_Q1.pdf"});
    EXPECT_EQ(printedIn("out"), std::vector<std::string>{"Statement March"});
}

// A folder listed by a wild card gives each name as its bytes: the Latin-1 file and its twin are
// two inputs, each printed once.
TEST_P(NameBytesRun, AWildCardListsTheLatin1NameBesideItsTwin)
{
    for (const std::string& name : {kLatin1, kUtf8Twin})
        std::filesystem::rename(job_.path(name + ".pdf"), job_.path("in/" + name + ".pdf"));
    std::filesystem::create_directory(job_.path("out"));
    const ProgramEnd end = run({"-ALL", "run.log", "-RSP", "XML", "-AOP", "out", "in/*.pdf", "job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job_.read("run.log");
    std::vector<std::string> pages = printedIn("out");
    std::sort(pages.begin(), pages.end());
    EXPECT_EQ(pages, (std::vector<std::string>{"Statement March", "Statement emoji"}));
}

// A missing Latin-1 name is reported missing, though its twin exists.
TEST_P(NameBytesRun, AMissingLatin1NameIsNotTakenForItsTwin)
{
    std::filesystem::remove(job_.path(kLatin1 + ".pdf"));
    const ProgramEnd end = run({"-RSP", "XML", kLatin1 + ".pdf", "job.tci"});
    EXPECT_EQ(end.code, -4) << end.output;
    EXPECT_NE(end.output.find("error opening input file '"), std::string::npos) << end.output;
    EXPECT_EQ(end.output.find(kUtf8Twin), std::string::npos) << end.output;
    EXPECT_EQ(job_.read("brevantis.response").find(kUtf8Twin), std::string::npos);
}

// An attribute value or element text as an XML reader gives it: in an attribute each raw TAB, LF
// and CR a blank, then character references and the predefined entities replaced.
std::string xmlDecoded(std::string text, bool attribute)
{
    static const std::regex reference("&(#x[0-9A-Fa-f]+|#[0-9]+|amp|lt|gt|quot|apos);");
    static const std::map<std::string, char> kEntities = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};
    if (attribute)
        std::replace_if(
            text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    std::string decoded;
    auto last = text.cbegin();
    for (auto match = std::sregex_iterator(text.begin(), text.end(), reference);
         match != std::sregex_iterator(); ++match) {
        decoded.append(last, (*match)[0].first);
        last = (*match)[0].second;
        const std::string name = (*match)[1].str();
        if (name[0] == '#') {
            const bool hex = name[1] == 'x';
            const long code = std::stol(name.substr(hex ? 2 : 1), nullptr, hex ? 16 : 10);
            // The writers give references for markup and white space only.
            EXPECT_LT(code, 0x80) << (*match)[0].str();
            decoded += static_cast<char>(code);
        } else {
            decoded += kEntities.at(name);
        }
    }
    decoded.append(last, text.cend());
    return decoded;
}

// What the written files say about a file: every href and FileLink of the run's tickets, volume files
// and response, as an XML reader gives it.
std::vector<std::string> fileReferencesIn(const std::string& folder)
{
    static const std::regex reference("href=\"([^\"]*)\"|<FileLink>([^<]*)</FileLink>");
    std::vector<std::string> references;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".xtf" && extension != ".vol" && extension != ".response")
            continue;
        const std::string text = ScratchDirectory::read(entry.path().string());
        for (auto match = std::sregex_iterator(text.begin(), text.end(), reference);
             match != std::sregex_iterator(); ++match)
            references.push_back((*match)[1].matched ? xmlDecoded((*match)[1].str(), /*attribute=*/true)
                                                     : xmlDecoded((*match)[2].str(), /*attribute=*/false));
    }
    return references;
}

// A reference as any reader of URI references takes it: each "%" and two hex digits is that byte.
std::string percentDecoded(const std::string& reference)
{
    std::string bytes;
    for (std::size_t i = 0; i < reference.size(); ++i) {
        if (reference[i] == '%' && i + 2 < reference.size() &&
            std::isxdigit(static_cast<unsigned char>(reference[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(reference[i + 2]))) {
            bytes += static_cast<char>(std::stoi(reference.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            bytes += reference[i];
        }
    }
    return bytes;
}

struct NamedFile
{
    std::string base;      // the input's name without ".pdf"
    std::string printFile; // the print file's name without extension, as the ticket writes it
    std::string logged;    // the print file's name as the log shows it
    const char* why;
};

// The ticket, the volume file and the response name each file by its bytes: every reference,
// decoded, names a file that exists, and the print file's name is the input's own. Run as a job,
// the ticket prints that file, not the twin, nor the file the undecoded text would name, nor the
// one a blank for a character would name.
TEST_P(NameBytesRun, TicketVolumeAndResponseNameEachFileByItsBytes)
{
    const NamedFile files[] = {
        {kLatin1, "Gr%FC%DFe_C1_Q1", "Gr\\xfc\\xdfe_C1_Q1.pdf", "Latin-1 bytes"},
        {"Rate%E4", "Rate%25E4_C1_Q1", "Rate%E4_C1_Q1.pdf", "UTF-8 whose text is an escaped byte"},
        // The second unit of each lies among those of escaped bytes (U+DCC4, U+DCB4).
        {"\xF0\x9F\x93\x84", "\xF0\x9F\x93\x84_C1_Q1", "\xF0\x9F\x93\x84_C1_Q1.pdf", "U+1F4C4, an emoji"},
        {"\xF0\xA0\x82\xB4", "\xF0\xA0\x82\xB4_C1_Q1", "\xF0\xA0\x82\xB4_C1_Q1.pdf",
         "U+200B4, CJK Extension B"},
        // Characters XML cannot hold, or holds in an attribute only as a reference.
        {"a\x01"
         "b",
         "a%01b_C1_Q1", "a\\x01b_C1_Q1.pdf", "U+0001"},
        {"a\tb", "a\tb_C1_Q1", "a\tb_C1_Q1.pdf", "TAB"},
        {"a\xEF\xBF\xBE"
         "b",
         "a%EF%BF%BEb_C1_Q1",
         "a\xEF\xBF\xBE"
         "b_C1_Q1.pdf",
         "U+FFFE"},
        {"a\xEF\xBF\xBF"
         "b",
         "a%EF%BF%BFb_C1_Q1",
         "a\xEF\xBF\xBF"
         "b_C1_Q1.pdf",
         "U+FFFF"},
    };
    for (const NamedFile& file : files) {
        SCOPED_TRACE(file.why);
        const std::string run = "run-" + std::to_string(&file - files);
        const std::string folder = job_.path(run);
        for (const char* copied : {"job.tci", "brevantis.ini"})
            job_.write(run + "/" + copied, job_.read(copied));
        std::filesystem::create_directory(folder + "/out");
        const std::string input = folder + "/" + file.base + ".pdf";
        std::filesystem::copy_file(job_.path("Rechnungen_März.pdf"), input);
        const ProgramEnd end = this->run({"-AWP", folder, "-ALL", "run.log", "-RSP", "XML", "-XTF", "MJ",
                                          "-VOL", "-AOP", folder + "/out", input, "job.tci"});
        ASSERT_EQ(end.code, 0) << end.output << job_.read(run + "/run.log");
        EXPECT_EQ(printedIn(run + "/out"), std::vector<std::string>{"Statement March"});

        // The response names the volume files by their names in the output folder.
        const std::vector<std::string> references = fileReferencesIn(folder);
        for (const std::string& reference : references) {
            const std::string decoded = percentDecoded(reference);
            EXPECT_TRUE(decoded.starts_with("/") ? std::filesystem::exists(decoded)
                                                 : std::filesystem::exists(folder + "/" + decoded) ||
                                                       std::filesystem::exists(folder + "/out/" + decoded))
                << reference;
        }
        const auto written = [&](const std::string& tail) {
            return std::count_if(references.begin(), references.end(),
                                 [&](const std::string& reference) { return reference.ends_with(tail); });
        };
        EXPECT_EQ(written("/out/" + file.printFile + ".pdf"), 2)
            << "ticket and volume file: " << testing::PrintToString(references);
        EXPECT_EQ(written(file.printFile + ".vol"), 1) << "response: " << testing::PrintToString(references);
        const std::string log = job_.read(run + "/run.log");
        EXPECT_NE(log.find(file.logged), std::string::npos) << log;
        EXPECT_EQ(log.find("Gr  e"), std::string::npos) << "no blank stands for a byte: " << log;

        // The twin's print file, a file under the name the undecoded text gives and one with a blank
        // for the character, beside it.
        for (const std::string& decoy : {kUtf8Twin, std::string("Rate\xE4"), std::string("a b")})
            job_.write(run + "/out/" + decoy + "_C1_Q1.pdf", job_.read("in😀.pdf"));
        std::filesystem::create_directory(folder + "/again");
        std::vector<std::string> tickets;
        for (const std::string& name : ScratchDirectory::entriesOf(folder + "/out"))
            if (name.ends_with(".xtf"))
                tickets.push_back(name);
        ASSERT_EQ(tickets.size(), 1u) << testing::PrintToString(tickets);
        const ProgramEnd again = this->run({"-AWP", folder, "-ALL", "again.log", "-RSP", "NONE", "-AOP",
                                            folder + "/again", folder + "/out/" + tickets[0], "job.tci"});
        ASSERT_EQ(again.code, 0) << again.output << job_.read(run + "/again.log");
        const std::vector<std::string> printed = ScratchDirectory::entriesOf(folder + "/again");
        ASSERT_EQ(printed.size(), 1u) << testing::PrintToString(printed);
        EXPECT_EQ(pageTexts(folder + "/again/" + printed[0]), std::vector<std::string>{"Statement March"});
    }
}

// A page-selection job names the Latin-1 input as a ticket does: its href, the job's own and a
// selection's, reads each %XX as that byte.
TEST_P(NameBytesRun, APageSelectionJobReadsItsHrefsByTheirBytes)
{
    job_.write("job.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<pageSelections href=\"Gr%FC%DFe.pdf\">\n"
                          "  <pageSelection from=\"1\"/>\n"
                          "  <pageSelection href=\"Gr%FC%DFe.pdf\" from=\"1\" to=\"1\"/>\n"
                          "</pageSelections>\n");
    std::filesystem::create_directory(job_.path("out"));
    const ProgramEnd end = run({"-ALL", "run.log", "-RSP", "XML", "-AOP", "out", "job.xml", "job.tci"});
    ASSERT_EQ(end.code, 0) << end.output << job_.read("run.log");
    EXPECT_EQ(printedIn("out"), (std::vector<std::string>{"Statement March", "Statement March"}));
}

// In a locale of another character set every file is named in that set, the print file made by the
// PDF writer as much as the reservation beside it: an output folder named in Latin-1 takes the
// print file and the ticket.
TEST(NameBytesInALatin1Locale, AnOutputFolderBeyondAsciiTakesThePrintFileAndTheTicket)
{
    const Latin1Locale locale;
    if (!locale.available())
        GTEST_SKIP() << "no ISO-8859-1 locale can be made here";
    std::vector<std::string> environment{"PATH=/usr/bin:/bin", std::string("LANG=") + Latin1Locale::kName};
    // The sanitizers' settings go along: their suppressions know what glibc keeps of LOCPATH.
    for (const char* name : {"LOCPATH", "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"})
        if (const char* value = std::getenv(name))
            environment.push_back(std::string(name) + "=" + value);
    InputJob job(kJob);
    std::filesystem::create_directory(job.path(kLatin1));
    const ProgramEnd end = job.runWithEnvironment(
        {"-ALL", "run.log", "-RSP", "XML", "-XTF", "M", "-AOP", kLatin1, "Rechnungen_März.pdf", "job.tci"},
        environment);
    ASSERT_EQ(end.code, 0) << end.output << job.read("run.log");
    EXPECT_EQ(ScratchDirectory::entriesOf(job.path(kLatin1)),
              (std::vector<std::string>{"Rechnungen_März_C1_Q1.pdf", "Rechnungen_März_C1_Q1.xtf"}));
}

INSTANTIATE_TEST_SUITE_P(Locales, NameBytesRun,
                         ::testing::Values(Locale{{}, "NoLocale"}, Locale{{"LANG=C.UTF-8"}, "CUtf8"}),
                         [](const auto& info) { return std::string(info.param.why); });

} // namespace
