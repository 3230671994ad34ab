#pragma once
// The command line of a run: "brevantis [Options] InputFile TCIFile".
//
// An argument beginning with '-' is an option: upper-cased and cut to four characters, it must equal
// one option name exactly. A value follows those four characters directly, or is the next argument
// when that does not begin with '-'. Every other argument is positional. The options act in
// command-line order on the program-wide settings; "-V" and an unknown option end the run at once
// ("-V" once the options are read where an "-AWP" folder cannot be entered).
#include <string>

#include "core/ListT.h"
#include "core/StringC.h"

// What the option loop collects for the run itself.
struct CommandLineC
{
    // Input file, then TCI file, in command-line order.
    ListT<StringC> positional;
    // "-H" or "-?": usage text and the end of the run once the options are read.
    bool help = false;
    // "-V" in a run without a working folder: the version once the options are read, so that the
    // "-AWP" that cannot be entered ends the run first, wherever it stands, as it does with "-H".
    bool version = false;
};

// Sets the response file that the whole command line asks for ("-RSP", the last valid one) and the
// folder it goes into (where "-AWP" leads), before any option acts: the run judges that name before
// anything can end it, and an option that ends the run (one unknown, a log file that cannot be
// opened, "-V") answers there whatever its place among the options. An "-AWP" folder that cannot be
// entered leaves the run without a working folder and without a response file.
void ChooseResponseFile(int argc, char** argv);

// Reads the arguments from the second one on, once the response file is chosen (ChooseResponseFile).
void ReadCommandLineOptions(int argc, char** argv, CommandLineC& commandLine);

// The value of the option at `index`: the argument without its first four characters, or, when that
// is empty, the next argument unless it begins with '-'; `index` then moves on to it.
StringC GetFontsIniFileNameFromCommandLine(int argc, char** argv, int& index);

// Writes the usage text to standard output in the log's language.
void useage();
// The usage text as useage writes it.
std::string UsageText(bool german);

// Ends the run with exit code 0 and the version message made from the template.
[[noreturn]] void VersionInfoWithPdfLib(const std::u16string& text);

// The command line as the log shows it, the values of "-ADV" variables whose names suggest a
// secret (PASS, PWD, KEY, TOKEN, SECRET) replaced by "***".
StringC LoggedCommandLine(int argc, char** argv);
