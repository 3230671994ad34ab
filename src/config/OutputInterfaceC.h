#pragma once
// The run's paths and search lists, set by the application driver from its options. The TCI file's
// OUTPUTINTERFACE object once held them; it is obsolete now and skipped with a message.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class OutputInterfaceC
{
  public:
    // Back to the empty state of construction. For tests.
    void reset();

    // Each path ends with the path separator once the application driver has set it.
    StringC archivePath;
    StringC sourceCopyPath;
    StringC outputPath;
    StringC temporaryPath;
    StringC iniPath;
    // Handed to the font enquiry.
    ListT<StringC> fontPaths;
    // The working directory, the ini path, then the design and logo directories in command-line order:
    // where TCI files and included control files are looked for.
    ListT<StringC> searchPaths;
};

extern OutputInterfaceC GlOutputInterface;

// Skips an OUTPUTINTERFACE object after its header line, up to and including its closing line.
void Read_OutputInterface(LineReaderC& reader);
