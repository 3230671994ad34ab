#pragma once
// File occurrences: the files of a manual set, each a file name with an optional count
// ("a.pdf,2"), a set being occurrences separated by ";" ("a.pdf,2;b.pdf").
//
// A FileOccurrenceListC also serves as a cache of file-existence answers (ExistsFile): every file it
// is asked about is appended with the answer and never looked for again while the list lives, so
// the file system is consulted at most once per file name.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class FileOccurrenceC
{
  public:
    FileOccurrenceC() = default;
    // Parses "name[,count]"; an empty name gives count 0, an unusable entry.
    explicit FileOccurrenceC(StringC const& text);

    // directory + file name + "," + count.
    StringC to_String() const;

    StringC fileName;     // base name and extension, without directory
    StringC directory;    // ending with "/", or empty
    int32_t count = 1;    // copies the entry stands for; 0 marks an unusable entry
    bool exists = false;  // set by FileOccurrenceListC::ExistsFile
};

class FileOccurrenceListC : public ListT<FileOccurrenceC>
{
  public:
    static constexpr int kGrowthStep = 4;

    FileOccurrenceListC() : ListT<FileOccurrenceC>(kGrowthStep) {}
    // Parses a manual set; empty pieces and entries of count 0 are dropped.
    explicit FileOccurrenceListC(StringC const& text);

    // Index of the first entry of exactly this file name; -1 when none.
    int Find(StringC const& fileName) const;
    // Whether the occurrence's file exists, answered from this list when it knows the file name,
    // else looked for (in the occurrence's directory; without one in the working directory and then
    // along the run's search paths) and remembered. Fills in the occurrence's directory and flag.
    bool ExistsFile(FileOccurrenceC& occurrence);
    // The entries' text forms joined by ";".
    StringC to_String() const;
};

// The program-wide existence cache of the manual-set functions: it only grows during a run.
extern FileOccurrenceListC CheckedFiles;
