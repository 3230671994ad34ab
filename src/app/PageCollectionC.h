#pragma once
// One document assembled from page ranges of several input files, as a page-selection job's
// pageCollection asks for. The collection forms exactly one document: DOCSTART and DOCSTOP on its
// pages do not cut it, and no IPDF recognition runs.
#include <memory>
#include <vector>

#include "app/xStream_File.h"
#include "core/StringC.h"
#include "statements/JFStatementList.h"

class PageCollectionC
{
  public:
    void process();

    std::vector<std::unique_ptr<PageSelectionC>> selections; // in job order
    StringC docID;
    JFStatementList variables; // added to the global variables
};

void ProcessBrevantisFileAsCollection(PageCollectionC& collection);
