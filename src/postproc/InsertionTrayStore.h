#pragma once
// What the production split asks of the inserter tray store beyond receiving letters: keeping the
// tray sets in the insertion-set file from run to run, ageing old production days and numbering the
// trays of the sets a run used. The tray store installs itself in pGlInsertionTrayStore at start-up
// (tests install fakes); without one, the split ends the run as an unexpected error.
#include "core/StringC.h"

class InsertionTrayStoreI
{
  public:
    virtual ~InsertionTrayStoreI();
    // Replaces the stored tray sets with those of the file, which the caller holds locked. Failures
    // throw INSS_ExceptionC.
    virtual void readFile(const StringC& fileName) = 0;
    // Drops the production days older than `days` days before today.
    virtual void clienUp(int days) = 0;
    // Numbers the trays of the tray set `insertionSetId` that have no number yet.
    virtual void specifyTrays(int insertionSetId) = 0;
    // Replaces the file with the stored tray sets; failures throw INSS_ExceptionC and leave the old
    // file.
    virtual void writeFile(const StringC& fileName) = 0;
};

extern InsertionTrayStoreI* pGlInsertionTrayStore;
