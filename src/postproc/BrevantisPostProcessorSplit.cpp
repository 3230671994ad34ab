// The production split: with PRODUCTIONSPLIT ENABLED, every parked letter with a production type is
// given its inserter tray set (letters with insertions) or a production of its type (letters
// without), each production its job qualifier id, and the tray sets of the last 30 production days
// are kept in the insertion-set file for the next run.
#include <exception>
#include <filesystem>
#include <stdexcept>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "document/RunGlobals.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/InsertionSetFileLock.h"
#include "postproc/InsertionTraySets.h"
#include "postproc/InsertionTrayStore.h"
#include "postproc/ProductionSplitC.h"
#include "postproc/SeparationProductionTypes.h"

InsertionTrayStoreI* pGlInsertionTrayStore = nullptr;

InsertionTrayStoreI::~InsertionTrayStoreI() = default;

namespace {

// Any failure of the split other than the tray store's own.
constexpr int kSplitFailedExitCode = -5770;
// Production days older than this many days are dropped from the insertion-set file.
constexpr int kKeptProductionDays = 30;

// Only a file that is not there at all is started afresh: one that cannot be read must end the run,
// or writing would replace it with this run's tray sets alone.
bool isMissing(const StringC& fileName)
{
    const BytestringC name(fileName);
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::symlink_status(name.c_str(), error);
    return status.type() == std::filesystem::file_type::not_found;
}

} // namespace

void BrevantisPostProcessor::SplitDocumentsByInsertions()
{
    if (!GlProductionSplit.enabled || ParkedRecords.GetDocBrevantisInfoCount() == 0)
        return;
    // The run's own end, taken by a deeper step, is no exception of these kinds and passes through.
    try {
        if (pGlInsertionTrayStore == nullptr)
            throw std::logic_error("no inserter tray store is installed");
        splitByInsertions(*pGlInsertionTrayStore);
    } catch (const INSS_ExceptionC& failure) {
        // The texts are finished and name materials and trays: arguments, never patterns.
        const StringC whole(u"%1%");
        SysLog.Exit2(failure.Code, whole, whole, SysLog.isLanguageGER() ? failure.German : failure.English,
                     StringC(), StringC(), StringC());
    } catch (const EventLogExceptionC&) {
        splitFailed();
    } catch (const std::exception&) {
        splitFailed();
    }
}

void BrevantisPostProcessor::splitFailed()
{
    SysLog.Exit2(kSplitFailedExitCode, StringC(u"unknown error SplitDocumentsByInsertions"),
                 StringC(u"unbekannter Fehler bei SplitDocumentsByInsertions"), StringC(), StringC(),
                 StringC(), StringC());
}

void BrevantisPostProcessor::splitByInsertions(InsertionTrayStoreI& store)
{
    const StringC& fileName = RunSettings.InsertionSetFileName;
    HoldInsertionSetFile(fileName);
    if (!isMissing(fileName))
        store.readFile(fileName);
    store.clienUp(kKeptProductionDays);

    const unsigned count = ParkedRecords.GetDocBrevantisInfoCount();
    for (unsigned i = 0; i < count; ++i) {
        DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(i);
        if (record.getProductionType().is_null())
            continue;
        if (record.getMaterial().insertions.count() > 0)
            record.calculateInsertions();
        else
            SeparationProductionTypeSet.AddSendungWithoutInsertion(record.getProductionType(),
                                                                   record.getProdSeparationPos(), i);
    }
    for (int i = 0; i < usedMTIDs.count(); ++i)
        store.specifyTrays(usedMTIDs[i]);
    for (unsigned i = 0; i < count; ++i) {
        DocBrevantisInfo& record = ParkedRecords.GetDocBrevantisInfo(i);
        if (record.getProductionType().is_used())
            record.calculateMaterialTypeSet();
    }
    for (int i = 0; i < SeparationProductionTypeSet.count(); ++i)
        SeparationProductionTypeSet[i].ProcessAllWithoutInsertion();

    store.writeFile(fileName);
}
