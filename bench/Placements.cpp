// The record of the files a run placed, beside a run that has placed many already: single-page
// archives place a file for every page. BM_Placement/<placed> puts one file in place under a free
// name (OutputFileC::placeNew: the record, the no-replace rename) while the record holds <placed>
// files of the run already. Goal: a placement beside 100,000 placed files costs at most 1.5 times
// one beside none; the record adds and forgets a name in constant time.
#include <benchmark/benchmark.h>

#include "GoalReporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/OutputFileC.h"

namespace {

class PlacementFolder
{
  public:
    PlacementFolder()
        : root_(std::filesystem::temp_directory_path() / ("bench-placements-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(root_);
    }
    ~PlacementFolder()
    {
        OutputFileC::takeBackPlaced();
        std::filesystem::remove_all(root_);
    }
    PlacementFolder(const PlacementFolder&) = delete;
    PlacementFolder& operator=(const PlacementFolder&) = delete;

    // A new working file, and the free name it is to take.
    std::pair<std::string, std::string> next()
    {
        const std::string number = std::to_string(count_++);
        const std::string working = (root_ / ("page_" + number + ".tmp")).string();
        const int fd = ::open(working.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0)
            ::close(fd);
        return {working, (root_ / ("page_" + number + ".pdf")).string()};
    }

  private:
    std::filesystem::path root_;
    long count_ = 0;
};

void BM_Placement(benchmark::State& state)
{
    PlacementFolder folder;
    OutputFileC::keepPlaced();
    for (long i = 0; i < state.range(0); ++i) {
        const auto [working, final] = folder.next();
        OutputFileC::placeNew(working, final);
    }
    for (auto _ : state) {
        state.PauseTiming();
        const auto [working, final] = folder.next();
        state.ResumeTiming();
        if (!OutputFileC::placeNew(working, final)) {
            state.SkipWithError(("not placed: " + final).c_str());
            break;
        }
    }
    state.counters["placed_before"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_Placement)->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond)->Repetitions(3);

} // namespace

int main(int argc, char** argv)
{
    using bench_goals::Relation;
    return bench_goals::runWithGoals(
        argc, argv,
        {
            {"BM_Placement/100000/repeats:3", nullptr, 1.5, "",
             "time per placement beside 100,000 placed files against beside none", "BM_Placement/0/repeats:3", nullptr,
             Relation::ratioToPeer},
        });
}
