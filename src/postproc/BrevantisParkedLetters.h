#pragma once
// The post-processor's parked letters handed to the letter consolidation and the letter collections
// of the postage side: the records by position, the documents read back for their paper types and
// names, and their writing through LoadAndProcessDocument1.
#include "postage/ParkedLetters.h"

class BrevantisPostProcessor;
class DocBrevantisInfo;

class BrevantisParkedLetters final : public ParkedLettersI
{
  public:
    explicit BrevantisParkedLetters(BrevantisPostProcessor& processor) : processor_(processor) {}

    int getPostageKind(int position) override;
    void setPostageKind(int position, int kind) override;
    StringC getUniqueProcessName(int position) override;
    void setUniqueProcessName(int position, StringC const& name) override;
    StringC getSendungsart(int position) override;
    int getProduktCashPos(int position) override;
    int getProdSeparationPos(int position) override;
    void addPaperTypes(int position, PaperTypeList& types) override;
    StringC documentName(int position) override;
    int LoadAndProcessDocument1(int position, StringC const& shipmentType, StringC const& processName,
                                StringC const& consolidator1, StringC const& consolidator2,
                                StringC const& text, int value1, int value2, int fileId,
                                int consolidationNumber, int collectionNumber, StringC const& collectorId,
                                StringC const& collectionName, float rate, float effort) override;

  private:
    DocBrevantisInfo& record(int position);

    BrevantisPostProcessor& processor_;
};
