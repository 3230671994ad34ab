// The final move of a finished output file into its target directory.
//
// The file first goes to an intermediate name in the target directory (so that a move across file
// systems, which copies, never shows a half-copied file under the final name), and from there to
// the final name. Neither step ever overwrites a file: each takes the smallest free numbered name,
// and the moves themselves refuse an existing name atomically, so a parallel run writing into the
// same directory cannot lose a file between the test and the move. Both names are the process's
// placed files while they hold the file (OutputFileC::placeNew), so a run that fails takes back an
// intermediate file as well as a final one.
#include "core/SystemServices.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <functional>
#include <string>

#include "core/EventLogC.h"
#include "core/OutputFileC.h"
#include "core/SystemServices_local.h"

namespace {

// The highest number a name is tried with; beyond it the directory is taken to be unusable.
constexpr int highestNameNumber = 0xFFFC;

StringC withSeparator(const StringC& directory)
{
    if (directory.is_null() || directory.endsWith(StringC(u"/")))
        return directory;
    return directory + StringC(Sep);
}

// Numbers in names are written in base 36 with lower-case digits, as they always have been.
StringC base36(int number)
{
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, number, 36);
    return StringC(std::string(digits, result.ptr));
}

[[noreturn]] void endRunWithoutName()
{
    SysLog.Exit2(-32, StringC(u"error creating target file name"),
                 StringC(u"Fehler beim Erstellen eines neuen Dateinamens"), StringC(), StringC(), StringC(),
                 StringC());
}

using Placement = std::function<bool(const StringC& from, const StringC& to)>;
using NameForNumber = std::function<StringC(int number)>;

bool moveKeepingExisting(const StringC& from, const StringC& to)
{
    const std::string source = LocalFileName(from);
    const std::string target = LocalFileName(to);
    if (OutputFileC::placeNew(source, target))
        return true;
    // Another file system: copy, then remove the source once the copy is in place.
    if (!systemservices::copyFile(source, target, OutputFileC::CommitMode::KeepExisting))
        return false;
    FileDelete(from);
    OutputFileC::forgetPlaced(source);
    return true;
}

bool copyKeepingExisting(const StringC& from, const StringC& to)
{
    return systemservices::copyFile(LocalFileName(from), LocalFileName(to),
                                    OutputFileC::CommitMode::KeepExisting);
}

// Places `from` under nameFor(0), or under the next numbered name while a name is taken; returns
// the name used. A placement that fails for another reason ends the run at once: another number
// would fail the same way.
StringC placeUnderFreeName(const StringC& from, const NameForNumber& nameFor, const Placement& place)
{
    int number = 0;
    StringC candidate = nameFor(number);
    const auto nextName = [&] {
        if (++number > highestNameNumber)
            endRunWithoutName();
        candidate = nameFor(number);
    };
    for (;;) {
        while (FileExists(candidate))
            nextName();
        errno = 0;
        if (place(from, candidate))
            return candidate;
        const int error = errno;
        // Taken in the meantime, by a run beside this one: the next number.
        if (FileExists(candidate) && FileExists(from)) {
            nextName();
            continue;
        }
        const StringC reason = FileExists(from)
                                   ? StringC(std::string(std::strerror(error != 0 ? error : EIO)))
                                   : StringC(u"the file does not exist");
        SysLog.Error2(StringC(u"the file '%1%' cannot be moved to '%2%': %3%"),
                      StringC(u"Die Datei '%1%' kann nicht nach '%2%' verschoben werden: %3%"), from,
                      candidate, reason, StringC());
        endRunWithoutName();
    }
}

} // namespace

StringC CopyForOutPut(const StringC& name, const StringC& extension, const StringC& targetDirectory,
                      const StringC& sourceDirectory, const StringC& copyMark)
{
    const StringC target_directory = withSeparator(targetDirectory);
    const StringC source = withSeparator(sourceDirectory) + name;
    const StringC numbered_base = target_directory + name;

    const auto intermediateName = [&](int number) {
        return number == 0 ? numbered_base + StringC(u".~") : numbered_base + base36(number);
    };
    const Placement first_step =
        copyMark.is_used() ? Placement(copyKeepingExisting) : Placement(moveKeepingExisting);
    const StringC intermediate = placeUnderFreeName(source, intermediateName, first_step);
    return PlaceKeepingExisting(intermediate, numbered_base, extension);
}

StringC PlaceKeepingExisting(const StringC& source, const StringC& targetBase, const StringC& extension)
{
    const auto finalName = [&](int number) {
        return number == 0 ? targetBase + extension : targetBase + base36(number) + extension;
    };
    return placeUnderFreeName(source, finalName, moveKeepingExisting);
}
