// Two whole runs in one process, the run-wide reset between them, with every service of the
// program registered: what the first run read from its control files must be gone, and nothing the
// second run uses may still point into it.
#include <string>

#include "AppTesting.h"
#include "app/BrevantisRun.h"
#include "app/PageStreamPdf.h"
#include "app/RunServiceRegistry.h"
#include "config/EnvelopeSortSystemTypeDef.h"
#include "core/ScratchDirectory.h"
#include "document/DocumentSteps.h"
#include "einvoice/core/ElectronicInvoiceMaker.h"
#include "inserter/EnvelopeSortSystemTypeC.h"
#include "outdoc/BVFile.h"
#include "pdfout/RDFElementC.h"
#include "statements/CalcFunctionTable.h"

namespace {

class RepeatedRuns : public AppFixture
{
  protected:
    RepeatedRuns() { registerRunServices(); }
    ~RepeatedRuns() override
    {
        ElectronicInvoiceMaker::reset();
        RDFSetZFVersionSource(nullptr);
        registerInvoiceMetadataService(nullptr);
        CalcFunctionTable::reset();
        DocumentSteps.reset();
    }
    // One run of the job, which must end well.
    void runJob(std::initializer_list<std::string> arguments)
    {
        catcher.logToFile();
        Arguments command(arguments);
        catcher.expectRunEnds([&] { RunBrevantis(command.argc(), command.argv()); }, 0, "ok");
    }
};

TEST_F(RepeatedRuns, EnvelopeSortSystemTypesOfOneRunAreGoneInTheNext)
{
    // Letters for an inserter the TCI defines itself: its envelope marks look at the definition.
    write("brevantis.ini", "JOBID {\n  FROM 1\n}\n");
    write("sort.tci",
          ScratchDirectory::read(std::string(BREVANTIS_TEST_DATA) + "/tci/envelope-sort-two-runs.tci"));
    pagestream::writePdf(directory.path("in.pdf"), pagestream::pagesStartingAt(3, {1, 3}));
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        runJob({"in.pdf", "sort.tci"});
        EXPECT_EQ(catcher.log().find("unknown EnvelopeSortSystem Type"), std::string::npos) << catcher.log();
        // The one type this run made, from this run's definition.
        ASSERT_EQ(GlEnvelopeSortSystemTypeList.count(), 1);
        ASSERT_EQ(GlEnvelopeSortSystemTypeDefList.count(), 1);
        EXPECT_EQ(GlEnvelopeSortSystemTypeList[0].definition, &GlEnvelopeSortSystemTypeDefList[0]);
        ResetRunGlobals();
        EXPECT_EQ(GlEnvelopeSortSystemTypeList.count(), 0);
    }
}

} // namespace
