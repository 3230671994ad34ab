// The programs a run starts get SIGPIPE and SIGXFSZ as the run was started with them, whoever starts
// them: PROGRAM, and the commands Lua starts through os.execute and io.popen. A stop that comes while
// one of them works stops the run all the same.
#include <chrono>
#include <csignal>
#include <string>
#include <thread>
#include <vector>

#include "LimitedJob.h"
#include "core/RunStopSignals.h"

using limited::LimitedJob;
using limited::processCodeOf;
using limited::writeLetters;

namespace {

// Each started command writes the line of its ignored signals ("SigIgn: <hex mask>") into a file
// named after its starter. With `pipeline`, Lua also runs a pipeline that ends only by its reader
// going away, and notes whether it ended well.
const char* const kProbe = R"(function probe(pipeline)
  os.execute("grep SigIgn /proc/self/status > os-execute.txt")
  local started = io.popen("grep SigIgn /proc/self/status")
  local line = started:read("a")
  started:close()
  local out = io.open("io-popen.txt", "w")
  out:write(line)
  out:close()
  if pipeline == "yes" then
    local ended = os.execute("timeout 10 sh -c 'while :; do echo y; done | head -1 > /dev/null'")
    out = io.open("pipeline.txt", "w")
    out:write(tostring(ended))
    out:close()
  end
  return ""
end
)";

// The job whose one letter runs the probe and PROGRAM's command.
void probeInCalc(const LimitedJob& job, bool pipeline)
{
    job.write("lua/probe.lua", kProbe);
    std::string tci = job.read("job.tci");
    const std::string docdef = "DOCDEF STATEMENT {\n";
    tci.replace(tci.find(docdef), docdef.size(),
                docdef + "  CALC {\nX = LUACALL('probe', '" + (pipeline ? "yes" : "no") +
                    "')\nY = PROGRAM('grep SigIgn /proc/self/status > program.txt')\n  }\n");
    job.write("job.tci", tci);
    writeLetters(job.path("in.pdf"), 1, /*growing=*/false);
}

// Whether the mask a command wrote into `file` holds `signal`; false without a mask.
bool ignores(const LimitedJob& job, const std::string& file, int signal)
{
    const std::string line = job.read(file);
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos)
        return false;
    const unsigned long long mask = std::stoull(line.substr(colon + 1), nullptr, 16);
    return (mask >> (signal - 1) & 1) != 0;
}

// Started with the defaults, a run's commands get the defaults, and a pipeline ends when its reader
// goes away. Started with the signals ignored (as "nohup" or a job system may start it), the run
// leaves them ignored for its commands too.
TEST(StartedProgramSignalsRun, EveryStartedCommandGetsTheSignalsAsTheRunWasStarted)
{
    for (const bool startedIgnoring : {false, true}) {
        SCOPED_TRACE(startedIgnoring ? "started with SIGPIPE and SIGXFSZ ignored"
                                     : "started with the defaults");
        LimitedJob job;
        probeInCalc(job, /*pipeline=*/!startedIgnoring);
        const auto handling = startedIgnoring ? SIG_IGN : SIG_DFL;
        const pid_t child =
            job.startPrepared(LimitedJob::arguments("in.pdf", "XML"), "/dev/null", [handling] {
                ::signal(SIGPIPE, handling);
                ::signal(SIGXFSZ, handling);
            });
        ASSERT_EQ(LimitedJob::finish(child), 0) << job.read("run.log");
        for (const char* file : {"program.txt", "os-execute.txt", "io-popen.txt"}) {
            SCOPED_TRACE(file);
            ASSERT_TRUE(job.read(file).starts_with("SigIgn:")) << job.read(file);
            EXPECT_EQ(ignores(job, file, SIGPIPE), startedIgnoring);
            EXPECT_EQ(ignores(job, file, SIGXFSZ), startedIgnoring);
        }
        if (!startedIgnoring) {
            EXPECT_EQ(job.read("pipeline.txt"), "true") << "the pipeline ended when its reader went away";
        }
    }
}

// A command that tells it has begun ("begun") and works until the test lets it end ("go").
const std::string kCommandUntilGo = "touch begun; while [ ! -e go ]; do sleep 0.05; done";

// How long a started command may take to begin.
constexpr auto kPatience = std::chrono::seconds(60);

// The job whose one letter starts kCommandUntilGo by `starter`, a CALC statement.
void commandInCalc(const LimitedJob& job, const std::string& starter)
{
    const std::string quoted = "'" + kCommandUntilGo + "'";
    job.write("lua/started.lua", "function viaExecute() os.execute(" + quoted +
                                     ") return '' end\n"
                                     "function viaPopen() local p = io.popen(" +
                                     quoted + ") p:read('a') p:close() return '' end\n");
    std::string tci = job.read("job.tci");
    const std::string docdef = "DOCDEF STATEMENT {\n";
    tci.replace(tci.find(docdef), docdef.size(), docdef + "  CALC {\nX = " + starter + "\n  }\n");
    job.write("job.tci", tci);
    writeLetters(job.path("in.pdf"), 1, /*growing=*/false);
}

// Whether the file appeared within kPatience.
bool appears(const LimitedJob& job, const std::string& file)
{
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!job.exists(file)) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// SIGINT sent to the run alone, as a job system stops it, while a command the run started works: the
// run waits for the command, then stops at its next check point and keeps nothing. The C library's
// system() would have the run ignore the signal while its command works, and the run end 0.
TEST(StartedProgramSignalsRun, AStopWhileAStartedCommandWorksStopsTheRun)
{
    for (const std::string starter :
         {"PROGRAM('" + kCommandUntilGo + "')", std::string("LUACALL('viaExecute')"),
          std::string("LUACALL('viaPopen')")}) {
        SCOPED_TRACE(starter);
        LimitedJob job;
        commandInCalc(job, starter);
        const pid_t child = job.startPrepared(LimitedJob::arguments("in.pdf", "XML"), "/dev/null", [] {
            ::signal(SIGINT, SIG_DFL);
            ::signal(SIGTERM, SIG_DFL);
        });
        const bool begun = appears(job, "begun");
        ::kill(child, SIGINT);
        job.write("go", "");
        const int code = LimitedJob::finish(child);
        ASSERT_TRUE(begun) << job.read("run.log");
        EXPECT_EQ(code, processCodeOf(kStopSignalExitCode)) << job.read("run.log");
        EXPECT_NE(job.read("brevantis.response").find("returnCode=\"-9900\""), std::string::npos);
        EXPECT_EQ(job.filesEndingIn({".pdf", ".xtf"}), std::vector<std::string>{"in.pdf"});
    }
}

} // namespace
