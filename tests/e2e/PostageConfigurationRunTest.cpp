// The jobs tests/e2e/jobs/dpdv-ini-*: letters with DV franking whose postage configuration file is
// missing, holds a VAT rate of 19 (1900 percent), a price list named EXPORT, no codes of Germany, a
// time of induction at hour 0, an unknown consolidator or a customer number with a path. The file is read by
// the postage simulation before output. Every job is a case of its own, so that one that fails does not
// hide the others.
#include <filesystem>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "E2EJob.h"
#include "JobInput.h"
#include "kits/pdfkit/PdfCheck.h"

namespace {

class PostageJob : public E2EJob
{
  public:
    explicit PostageJob(const std::string& name)
        : source_(std::string(BREVANTIS_SOURCE_DIR) + "/tests/e2e/jobs/" + name + "/")
    {
        for (const auto& entry : std::filesystem::directory_iterator(source_)) {
            const std::string file = entry.path().filename().string();
            if (file != "input.txt" && file != "arguments")
                write(file, ScratchDirectory::read(entry.path().string()));
        }
        e2e::JobInput(path()).run(ScratchDirectory::read(source_ + "input.txt"));
    }

    std::vector<std::string> arguments() const
    {
        std::vector<std::string> words;
        std::istringstream lines(ScratchDirectory::read(source_ + "arguments"));
        for (std::string line; std::getline(lines, line);)
            if (!line.empty())
                words.push_back(line);
        return words;
    }

    // The exit code and the final message of the JETFORM response file.
    std::pair<int, std::string> response() const
    {
        const std::string text = read("jetform.rsp");
        const std::size_t lineFeed = text.find('\n');
        if (lineFeed == std::string::npos)
            return {0, text};
        return {std::stoi(text.substr(0, lineFeed)), text.substr(lineFeed + 1)};
    }

  private:
    std::string source_;
};

int occurrences(const std::string& text, const std::string& part)
{
    int count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

struct FaultyConfiguration
{
    const char* job;
    int code;
    const char* message; // "<job>" stands for the job's folder
};

void PrintTo(const FaultyConfiguration& c, std::ostream* out)
{
    *out << c.job;
}

class FaultyConfigurationRun : public ::testing::TestWithParam<FaultyConfiguration>
{
};

TEST_P(FaultyConfigurationRun, EndsTheRunWithItsCodeAndMessage)
{
    const FaultyConfiguration& c = GetParam();
    PostageJob job(c.job);
    job.run(job.arguments());
    std::string message = c.message;
    if (const std::size_t at = message.find("<job>"); at != std::string::npos)
        message.replace(at, 5, job.path());
    const auto [code, text] = job.response();
    EXPECT_EQ(code, c.code);
    EXPECT_EQ(text, message);
}

const FaultyConfiguration kFaultyConfigurations[] = {
    {"dpdv-ini-missing", -4, "error opening DPDV INI file '<job>none.ini'"},
    {"dpdv-ini-vat19", -394, "Unsinniger Mehrwertsteuersatz von 1900-Prozent"},
    {"dpdv-ini-export", -382, "Produkt-Typ 'EXPORT' ist nicht unterstuetzt auf Zeile 53 (<job>dpdv.ini)"},
    {"dpdv-ini-parties-time", -381, "Einlieferzeit im Mandant-Objekt 'M1' ist ungueltig: 0:30"},
    {"dpdv-ini-parties-consolidator", -380,
     "DPDV-Freimachung: Der im Mandant 'M1' angegebene Konsolidierer 'K7' konnte nicht gefunden werden."},
    {"dpdv-ini-parties-customer", -384,
     "DPDV-Freimachung: Die Kundennummer '../X' im Objekt 'MANDANT M1' ist als Teil eines Dateinamens nicht "
     "zulaessig"},
};

// The job's folder name as the case's name.
std::string caseName(const ::testing::TestParamInfo<FaultyConfiguration>& info)
{
    std::string name = info.param.job;
    for (char& c : name)
        if (c == '-')
            c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(PostageConfigurationRun, FaultyConfigurationRun,
                         ::testing::ValuesIn(kFaultyConfigurations), caseName);

TEST(PostageConfigurationRun, AFileWithoutCodesOfGermanyLogsOneErrorAndTheRunGoesOn)
{
    PostageJob job("dpdv-ini-no-countries");
    job.run(job.arguments());
    const std::string log = job.read("run.log");
    EXPECT_EQ(occurrences(log, "In der DPDVINI-Datei fehlt der Eintrag DeutschlandLKZs."), 1) << log;
    EXPECT_EQ(job.response().first, 0) << job.read("jetform.rsp");
    // The print file of the two letters, judged by qpdf.
    std::vector<std::string> printFiles;
    for (const std::string& file : ScratchDirectory::entriesOf(job.path()))
        if (file.size() > 4 && file.compare(file.size() - 4, 4, ".pdf") == 0 && file != "in.pdf")
            printFiles.push_back(file);
    ASSERT_EQ(printFiles.size(), 1u);
    const pdfcheck::RunResult check = pdfcheck::run({"qpdf", "--check", job.path(printFiles[0])});
    EXPECT_EQ(check.exit_code, 0) << check.output;
}

} // namespace
