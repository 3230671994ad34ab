/*
 * Surrounds each fuzz input with fresh program state and a scratch directory that lives as long as
 * the process. runInput calls beginInput, which makes the process exit throw RunEnded, then the
 * reader, then endInput. A reader's exit thus unwinds to runInput and ends only that input.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "core/BytestringC.h"
#include "core/EventLogC.h"

namespace fuzz {

namespace {

void throwRunEnded(int code)
{
    throw RunEnded{code};
}

// Removes the scratch directory when the process ends.
struct ScratchDirectory
{
    ScratchDirectory()
    {
        // mkdtemp overwrites the X characters in place, so the pattern must be writable.
        std::string pattern = (std::filesystem::temp_directory_path() / "brevantis-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            std::abort();
        path = pattern + "/";
    }
    ~ScratchDirectory()
    {
        // The error_code overload reports failure without throwing from the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

} // namespace

const std::string& scratchDirectory()
{
    static ScratchDirectory directory;
    return directory.path;
}

std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size)
{
    const std::string path = scratchDirectory() + name;
    // Truncation keeps bytes of a longer earlier input out of this one.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return path;
}

StringC decodedText(const std::string& bytes)
{
    StringC text;
    bool replaced = false;
    text.from_UTF8(BytestringC(bytes), replaced);
    return text;
}

void beginInput()
{
    std::filesystem::current_path(scratchDirectory());
    SysLog.reset(); // no log channel, no response file, nothing remembered
    EventLogC::setProcessExitFunction(&throwRunEnded);
}

void endInput()
{
    SysLog.reset();
}

} // namespace fuzz
