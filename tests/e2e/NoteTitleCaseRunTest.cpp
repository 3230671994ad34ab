// Page variables named by note titles beyond ASCII ("émile", "Größe") are upper-cased, and lower-
// cased again as page packet properties, the same with no locale, with C.UTF-8 and with a locale
// the machine lacks: one job gives the same names on every machine.

// QPDF without its old smart pointer type.
#define POINTERHOLDER_TRANSITION 4

#include <gtest/gtest.h>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "InputJob.h"

namespace {

using namespace input_jobs;

// Every metadata stream of the file, decoded, one after the other.
std::string metadataText(const std::string& pdf)
{
    QPDF file;
    file.processFile(pdf.c_str());
    std::string text;
    for (QPDFObjectHandle object : file.getAllObjects()) {
        if (!object.isStream() || !object.getDict().getKey("/Type").isNameAndEquals("/Metadata"))
            continue;
        const auto data = object.getStreamData(qpdf_dl_all);
        text.append(reinterpret_cast<const char*>(data->getBuffer()), data->getSize());
    }
    return text;
}

struct Locale
{
    std::vector<std::string> environment;
    const char* why;
};

void PrintTo(const Locale& locale, std::ostream* out)
{
    *out << locale.why;
}

class NoteTitleCaseRun : public ::testing::TestWithParam<Locale>
{
};

TEST_P(NoteTitleCaseRun, NamesAreCasedAsUnicodeCasesThem)
{
    InputJob job("note-title-case");
    const std::string console = job.path().substr(0, job.path().size() - 1) + ".console";
    const WrittenXmlCheck written = job.writtenXmlCheck();
    const int code =
        E2EJob::finish(job.startWithEnvironment(job.arguments(), GetParam().environment, console));
    const std::string output = ScratchDirectory::read(console);
    std::filesystem::remove(console);
    written.expectWellFormed();
    ASSERT_EQ(code, 0) << output << job.read("run.log");

    const std::string document = job.read("doc.xml");
    for (const char* variable : {"<ÉMILE>x</ÉMILE>", "<GRÖßE>y</GRÖßE>"})
        EXPECT_NE(document.find(variable), std::string::npos) << variable << "\n" << document;

    const std::string packets = metadataText(job.path("in_C1_Q1.pdf"));
    for (const char* property : {"<kvPage:émile>x</kvPage:émile>", "<kvPage:größe>y</kvPage:größe>"})
        EXPECT_NE(packets.find(property), std::string::npos) << property << "\n" << packets;
}

INSTANTIATE_TEST_SUITE_P(Locales, NoteTitleCaseRun,
                         ::testing::Values(Locale{{}, "NoLocale"},
                                           Locale{{"LANG=de_DE.UTF-8"}, "AMissingLocale"},
                                           Locale{{"LANG=C.UTF-8"}, "CUtf8"}),
                         [](const auto& info) { return std::string(info.param.why); });

} // namespace
