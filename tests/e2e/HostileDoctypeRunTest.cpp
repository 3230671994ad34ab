// XML jobs and data streams whose internal DTD would make the XML library expand nested entities in
// an attribute default, or read thousands of entity declarations, end with the XML error at once,
// through the built program.
#include <chrono>
#include <string>

#include "InputJob.h"

namespace {

using namespace input_jobs;

// Ten entities, each naming the one before ten times, the last one in the root's attribute default.
std::string laughsInDefault(const std::string& root, const std::string& body)
{
    std::string text = "<!DOCTYPE " + root + " [<!ENTITY a \"lol\">";
    for (char name = 'b'; name <= 'j'; ++name) {
        text += std::string("<!ENTITY ") + name + " \"";
        for (int i = 0; i < 10; ++i)
            text += std::string("&") + static_cast<char>(name - 1) + ";";
        text += "\">";
    }
    return text + "<!ATTLIST " + root + " v CDATA \"&j;\">]>" + body + "\n";
}

std::string manyEntities(const std::string& root, const std::string& body)
{
    std::string text = "<!DOCTYPE " + root + " [";
    for (int i = 0; i < 20000; ++i)
        text += "<!ENTITY e" + std::to_string(i) + " \"x\">";
    return text + "]>" + body + "\n";
}

bool logHas(const InputJob& job, const std::string& text)
{
    return job.read("run.log").find(text) != std::string::npos;
}

// The program knows a page-selection job by its first line, so the whole DTD is on that line.
TEST(HostileDoctypeRun, AnXMLPageSelectionJobEndsWithTheXMLError)
{
    InputJob job("xml-page-selection");
    job.write("job.xml", laughsInDefault(
                             "pageSelections",
                             "<pageSelections href=\"in.pdf\"><pageSelection from=\"1\"/></pageSelections>"));
    const auto start = std::chrono::steady_clock::now();
    const ProgramEnd end = job.runJob();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(end.code, static_cast<signed char>(-3000)) << end.output;
    EXPECT_TRUE(logHas(job, "XML 'Entity expansion too large'")) << job.read("run.log");
    EXPECT_NE(job.read("brevantis.response").find("-3000"), std::string::npos);

    // The same job with an ordinary DTD still runs.
    InputJob ordinary("xml-page-selection");
    ordinary.write("job.xml",
                   "<!DOCTYPE pageSelections [<!ENTITY file \"in.pdf\">"
                   "<!ATTLIST pageSelection docID CDATA \"D-&file;\">]><pageSelections href=\"&file;\">"
                   "<pageSelection from=\"1\" to=\"2\"/></pageSelections>\n");
    ASSERT_EQ(ordinary.runJob().code, 0) << ordinary.read("run.log");
    EXPECT_EQ(pageTexts(ordinary.numbered(".pdf")),
              (std::vector<std::string>{"Letter A page 1", "Letter A page 2"}));
}

TEST(HostileDoctypeRun, AnXMLDataStreamEndsWithTheXMLError)
{
    const std::string orders = "<orders><order><nr>1</nr></order></orders>";
    const struct
    {
        std::string stream;
        const char* message;
    } rows[] = {
        {laughsInDefault("orders", orders), "XML 'Entity expansion too large'"},
        {manyEntities("orders", orders), "XML 'Too many entity declarations'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.message);
        InputJob job("xml-data-stream");
        job.write("orders.xml", row.stream);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(job.runAs("Folvera").code, static_cast<signed char>(-3000)) << job.read("run.log");
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        EXPECT_TRUE(logHas(job, row.message)) << job.read("run.log");
        EXPECT_FALSE(job.exists("order-1.xml"));
    }
}

} // namespace
