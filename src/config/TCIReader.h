#pragma once
// Reading TCI files: the main TCI file once at start-up (Read_TCI) and supplementary TCI files while
// documents are processed (Read_TCI_Plus). Each file is found through the search paths, read once per
// run, cut into its base objects, each handed to its object's reader, and finally checked for named
// objects defined twice.
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

// The one line reader through which every TCI file is read, the main file and each supplementary one
// in turn.
extern LineReaderC TCIFile;
// The resolved names of the TCI files read so far, in the order they were read.
extern ListT<StringC> LoadedTCIFiles;
// The directory (with its trailing '/') of the main TCI file; empty until Read_TCI has opened it.
extern StringC TCIDirectory;

// The exit code of a base object that this program recognises but cannot read yet.
inline constexpr int kTciObjectNotSupportedExitCode = -110;

// Reads the main TCI file; on return `name` holds the resolved name.
void Read_TCI(StringC& name);
// Reads a supplementary TCI file, which holds only the objects a document may add at run time.
void Read_TCI_Plus(StringC& name);
// Whether a TCI file of exactly this resolved name has been read.
bool isTCILoaded(StringC const& name);
// The resolved name of a TCI file: the name with its directory, in the main TCI file's directory, or in
// a directory of the search paths; the name itself when no candidate exists.
StringC FindRightFile(StringC const& name);
// Ends the run when a list of named objects holds two objects of one name; `name` is the file just
// read, for the message.
void CheckForDoubleEntries(StringC& name);

// Empties everything the TCI files fill and forgets which files were read. For tests and the
// run-wide reset, which also empties the lists of higher folders made from these objects.
void ResetTCI();
