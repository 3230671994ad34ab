#pragma once
// The program's road to the operating system: files and directories, file names, the working
// directory, programs, identifiers, sleeping, long double mathematics, directory listings and
// the final move of output files into place.
//
// Every name is a StringC; it crosses into the operating system as the bytes of a file name
// (StringC::to_FileName), and names the operating system hands back (working directory, directory
// entries, resolved paths) are read as file names (StringC::from_FileName), so that bytes that are
// no text of the local character set still name the file they came from and no other. File
// operations report failure through their results only; they never write a message.
#include <cstdint>
#include <string>
#include <string_view>

#include "core/ListT.h"
#include "core/StringC.h"

// The path separator of every name the program builds.
inline constexpr char16_t Sep = u'/';

// --- files and directories (SystemServices.cpp) ---------------------------------------------------

// A name as the operating system takes it (StringC::to_FileName). A name the local character set
// cannot write gives the empty path, which opens nothing, and not a look-alike with '?' in it; the
// caller reports the name as given.
std::string LocalFileName(const StringC& name);
// The other way: a name as the operating system gives it (a path of the run's own, one read back
// from a folder), read as a file name; every byte string reads back exactly.
StringC FileNameOfLocal(std::string_view path);
// The system's text for an error number (errno), for a message that names the reason.
StringC SystemErrorText(int error);

// True when the name is not empty, does not end with "/" and can be opened for reading (a
// directory can, so an existing directory named without its trailing "/" counts).
bool FileExists(const StringC& name);
// True when the name, its links followed, is a regular file: not a directory, device or pipe.
bool IsRegularFile(const StringC& name);
// Size in bytes; 0 when the file cannot be queried.
std::int64_t FileSize(const StringC& name);
// Last modification in seconds since the epoch; 0 when the file cannot be queried.
std::int64_t FileLastWriteTime(const StringC& name);
// Removes the file; true when it was removed or did not exist.
bool FileDelete(const StringC& name);
// Copies the file's bytes to target (into it, when target is a directory); the target appears
// complete or not at all. Never runs a shell.
bool FileCopy(const StringC& source, const StringC& target);
// Writes all n bytes to the descriptor, again where a signal interrupts; false on any error.
// Allocates nothing.
bool WriteAllBytes(int fd, const char* bytes, std::size_t n);
// Copies the rest of `from` to `to`; false on any read or write error. Allocates nothing.
bool CopyFileContent(int from, int to);
// Copies all of `from`, from its first byte, to `to`, wherever `from`'s offset stands, and leaves
// that offset as it is: the same copy however often it is made. False on any read or write error.
// Allocates nothing.
bool CopyWholeFileContent(int from, int to);
// Renames the file; where renaming fails (another file system) copies it and removes the source.
bool FileMove(const StringC& source, const StringC& target);
// Appends the source's bytes to the target and removes the source; moves it when the target does
// not exist yet.
bool FileAppend(const StringC& source, const StringC& target);
// Waits up to about five seconds for a file to appear; returns whether it exists.
bool WaitForFileExists(const StringC& name);
bool CreateDirctoryI(const StringC& name);
bool RemoveDirectoryI(const StringC& name);
// The working directory with a trailing "/"; empty when it cannot be read or is overlong.
StringC GetCurrentWorkingPath();
bool SetCurrentWorkingPath(const StringC& name);

// --- file names (SystemServices_names.cpp) --------------------------------------------------------

// Splits a name (backslashes read as "/", trimmed) into the directory with its trailing "/", the
// base name and the extension from the last "." on, the point included.
void SplitFileName(const StringC& name, StringC& directory, StringC& baseName, StringC& extension);
// fileName as it is when it has a directory part, else put into the directory of path.
StringC CombinePathAndFileName(const StringC& path, const StringC& fileName);
// The absolute form of a name: its directory resolved by the operating system, or the working
// directory when it has none; the file itself need not exist.
StringC GetFullFileName(const StringC& name);
// Appends to list the directory followed by the name of every entry of directory whose last four
// characters equal extension, ignoring case ("./" stands for an empty directory).
void FindNewDocs(const StringC& directory, const StringC& extension, ListT<StringC>& list);

// --- programs, identifiers, time (SystemServices_process.cpp) -------------------------------------

// Runs a shell command line, inside directory when it is not empty, and returns its exit code (0
// to 255), -1 when a signal ended it, -255 when it could not be started; output receives its
// standard output. Throws std::runtime_error when the working directory cannot be switched.
int StartProgram(const StringC& command, const StringC& directory, StringC& output);
// Runs "sh -c command" as StartProgram does, but on the program's own standard output and error and
// in its working folder, as Lua's os.execute runs one, and returns the status as waitpid gives it;
// -1, errno telling why, when the shell could not be started or its status is lost. A stop signal
// that comes meanwhile is noted, and the run ends at its next check point, as during StartProgram.
int RunShellCommand(const std::string& command);
// The program's command line as one text, arguments holding blanks in double quotes.
StringC p_GetCommandLine(int argc, char** argv);
// A new identifier in the form of a version-4 UUID; its first eight digits count the run's
// identifiers from 1.
StringC GetUUID();
void DoSleep(int seconds);
// Sleeps the whole time: a signal that interrupts the pause does not shorten it.
void PauseWholly(int seconds);

long double p_modfl(long double& whole, long double x);
long double p_floorl(long double x);
long double p_log10l(long double x);
long double p_powl(long double base, long double exponent);
long double p_pow10l(long double exponent);

// --- output files (SystemServices_output.cpp) -----------------------------------------------------

// Moves sourceDirectory + name into targetDirectory as name + extension, first under an
// intermediate name, never overwriting an existing file: a taken name gets the smallest free
// number (base 36) before the extension. A non-empty copyMark copies and leaves the source in
// place. Returns the full name the file got. Ends the run with -32 when no free name can be had,
// and at once, with the reason logged, when a move fails for any other cause than a taken name.
StringC CopyForOutPut(const StringC& name, const StringC& extension, const StringC& targetDirectory,
                   const StringC& sourceDirectory, const StringC& copyMark = StringC());

// Moves `source` to targetBase + extension within one directory, never over an existing file: a
// taken name gets the smallest free number (base 36) before the extension, as with CopyForOutPut.
// Returns the full name the file got; ends the run as CopyForOutPut does.
StringC PlaceKeepingExisting(const StringC& source, const StringC& targetBase, const StringC& extension);
