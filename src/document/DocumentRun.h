#pragma once
// The run-wide state of the document model: the document counter and the switch that keeps documents
// from being parked for sorting. The driver sets the switch from its option and logs and clears the
// counter when the job is complete.
#include <cstdint>

struct DocumentRunC
{
    // Documents taken into processing since the last completion.
    std::int32_t DocNumber = 0;
    // "-NDS": documents are processed at once, never parked.
    std::int32_t NoDocumentSort = 0;

    void reset() { *this = DocumentRunC(); }
};

extern DocumentRunC DocumentRun;
