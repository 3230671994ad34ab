// Runs the program as one of its sibling editions, for the end-to-end tests of the inputs that only
// those editions read: `brevantis_edition EDITION [Options] InputFile TCIFile`, EDITION being the
// first word of the product text ("Folvera", "Dispira", "Brevantis"). Everything else is the run of
// the shipped program, which is always the edition Brevantis.
#include <cstdio>
#include <vector>

#include "app/BrevantisRun.h"
#include "app/InputDispatch.h"
#include "app/RunServiceRegistry.h"
#include "app/UncaughtFailures.h"
#include "core/StringC.h"
#include "document/RunGlobals.h"

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: brevantis_edition EDITION [Options] InputFile TCIFile\n");
        return 2;
    }
    EndRunsOnTermination();
    registerRunServices();
    setInputEdition(StringC::fromUtf8String(argv[1]) + StringC(u" ") + ProductInfo.VersionOfProduct);
    std::vector<char*> arguments{argv[0]};
    arguments.insert(arguments.end(), argv + 2, argv + argc);
    arguments.push_back(nullptr);
    RunBrevantis(static_cast<int>(arguments.size()) - 1, arguments.data());
}
