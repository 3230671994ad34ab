#pragma once
// The source copy: when a DOCDEF asks for it (SOURCECOPY 1), every recognised document of the run is
// appended as XML to one file in the source-copy path (-ASP), a record of the input of all documents
// of the run. The file is opened for the first such document, written document by document and moved
// to its final name "<input base name>_Q<n>.ext" when the job is complete (CloseSourceCopyFile).
//
// The number n (written in base 36) comes from the counter file "scNummer.ini" in the ini path, which
// runs side by side share: it is read, incremented and replaced under an exclusive flock on a lock file
// beside it ("scNummer.ini.lock"), through a temporary file that is synced and renamed over it. After
// 60000 the numbers start again at 0. Under the same lock the run creates its temporary file
// "<base>_Q<n>.<pid>-<yyyymmddThhmmss>.tmp" exclusively with mode 0600; a number whose final or
// temporary name is taken draws the next one. So two runs never share a number or a file, and a
// counter that cannot be read or written ends the run instead of handing out a number that may have
// been used, or may be used again.
#include <cstdint>
#include <memory>
#include <string>

#include "core/RunScratchFiles.h"
#include "core/StringC.h"

class XML_Bit;

// The run ends with this code when the source copy cannot be numbered, written or moved into place.
inline constexpr int kSourceCopyExitCode = -24;
// A counter that cannot be written ends the run as the job counter does: a number it handed out
// would be handed out again by the next run.
inline constexpr int kSourceCopyCounterExitCode = -32;

class SourceCopyFileC
{
  public:
    SourceCopyFileC();
    ~SourceCopyFileC();
    SourceCopyFileC(SourceCopyFileC const&) = delete;
    SourceCopyFileC& operator=(SourceCopyFileC const&) = delete;

    // Appends one document's XML; opens the file first when it is the run's first source copy.
    void append(XML_Bit const& document);
    // The end of the job: closes the file and moves it to its final name (nothing when the run made
    // no source copy).
    void close();
    bool isOpen() const;

    // Final name; empty until the first source copy of the run.
    StringC SourceCopyFileName;
    // The name the file is written under during the run.
    StringC TempFileName;

    // The end of a run that failed: closes the file without moving it and removes the temporary
    // file, so that no part of a source copy stays. Nothing when the copy was moved into place.
    void abandon();
    // For tests: abandons the file and forgets the names.
    void reset();

  private:
    struct Writer;
    void open();
    std::unique_ptr<Writer> writer_;
    // The file being written, by its local name, from its creation until it is moved or removed:
    // the run's end removes it however the run ends.
    std::string temporaryPath_;
    RunScratchFile temporaryWatch_{temporaryPath_};
};

extern SourceCopyFileC SourceCopyFile;

// Closes the run's source copy and moves it to its final name; logs "source copy file '%1%' created".
void CloseSourceCopyFile();

// The source-copy number n as it stands in file names: base 36, digits then lower-case letters.
StringC SourceCopyNumberText(int number);
