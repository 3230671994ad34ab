#pragma once
// The run statistics behind the response file: the files the run wrote, with their type and kind
// letter, the document and page totals, and the start time of the run.

#include "core/DateTimeC.h"
#include "core/ListT.h"
#include "core/StringC.h"

// One registered file.
struct EventLogFileEntry {
    StringC name;
    StringC type;       // a MIME-like text such as "application/vol" or "text/plain"
    char16_t kind = 0;  // O output, I archive, R references, X tickets, D postage, T traces
};

class EventLogStatisticC
{
public:
    // The start time is taken now, which for the program-wide log is the start of the process.
    EventLogStatisticC();

    // Registers a finished file. A name registered before is ignored, its counts included.
    void addFile(const StringC& name, const StringC& type, char16_t kind, unsigned documents, unsigned pages);
    bool isRegistered(const StringC& name) const;

    // The kind letters the XML response file lists: upper-cased, blanks removed.
    void setKindFilter(const StringC& letters);
    // Whether the response file lists files of this kind (all kinds when no filter is set).
    bool listsKind(char16_t kind) const;

    // Back to a fresh state with the start time taken now.
    void reset();

    ListT<EventLogFileEntry> files;
    DateTimeC startTime;
    unsigned documents = 0;
    unsigned pages = 0;
    StringC kindFilter;
};
