#pragma once
// The document sort file: when the TCI file's DOCUMENTSORTER has sort variables and is enabled (and
// the run was not started with -NDS), documents are not processed as they arrive. Each is written as
// a "^D" record to the run's sort file and keeps a small link in memory: its sort values, its arrival
// number and where its record begins. At the end of the input the replay sorts the links and reads
// the documents back in that order.
//
// The file belongs to one run: its name holds the process id and the start time, it is created
// exclusively with mode 0600 in the temporary path (-ATP), else in the working directory, and it is
// removed at the end of the run, a failed one too.
#include <cstdint>
#include <fstream>
#include <memory>

#include "core/ListT.h"
#include "core/StringC.h"

class Document;

// The value of one sort variable for one document: numeric variables fill the integer, text
// variables the text.
class DocumentSortValue
{
  public:
    StringC text;
    int32_t integer = 0;
};

// The link of one parked document. It stays in memory until the replay, one per document of the
// run, so it is kept small: the values lie in one array of exactly their number, and the arrival
// number, which ends every comparison, has a member of its own.
class DocumentSortLink
{
  public:
    explicit DocumentSortLink(int valueCount = 0)
        : values(valueCount > 0 ? std::make_unique<DocumentSortValue[]>(static_cast<size_t>(valueCount))
                                : nullptr),
          valueCount(valueCount)
    {
    }

    // Sort variable by sort variable in sorter order, each in its own direction; all equal, the
    // earlier arrival first.
    bool operator<(DocumentSortLink const& other) const;

    std::unique_ptr<DocumentSortValue[]> values; // one per sort variable, in sorter order
    int32_t valueCount = 0;
    int32_t arrival = 0;         // the document's 1-based position among the parked documents
    std::streamoff position = 0; // where the document's record begins in the sort file
};

class DocumentSortList : public ListT<DocumentSortLink>
{
  public:
    static constexpr int kInitialCapacity = 100;
    static constexpr int kGrowthStep = 100;
    DocumentSortList() : ListT<DocumentSortLink>(kInitialCapacity, kGrowthStep) {}
};

extern DocumentSortList DSL;
extern std::fstream SortFile;
// Empty until the run parks its first document.
extern StringC SortFileName;

// Writes the document to the sort file and appends its link to DSL; opens the file on the first call.
void ParkDocument(Document& document);
// The replay at the end of the input: the parked documents in sort order through
// Document::ProcessSortedDataStream. Empties DSL; the file stays until RemoveDocumentSortFile.
void ProcessDocumentSortList();
// Deletes the run's sort file, when there is one.
void RemoveDocumentSortFile();
// Closes the sort file, empties DSL and forgets the name, leaving the file on disk. For tests.
void ResetDocumentSortFile();
