#pragma once
// What every fuzz harness shares. One input is one run of a reader: the program-wide state starts
// fresh, the end of a run (the event log's process exit) ends the input instead of the process,
// and a reader that needs a file gets the input's bytes in a file of its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/StringC.h"

namespace fuzz {

// The exception the harnesses' process-exit function throws; it carries the exit code.
struct RunEnded
{
    int code;
};

// Runs `read` on one input: resets the program-wide state before, installs the throwing process
// exit, and takes a run's end as the input's clean end. Any other exception escapes, as it would
// end the program: the fuzzer reports it.
template <class Read> void runInput(Read&& read);

// Writes the input into a file named `name` inside this process's own scratch directory (which is
// also the working directory while an input runs) and returns its full path.
std::string writeInputFile(const std::string& name, const std::uint8_t* data, std::size_t size);

// The scratch directory, with a trailing "/".
const std::string& scratchDirectory();

// The text the program's readers of outside data make of the bytes: malformed UTF-8 becomes U+FFFD,
// as in a data stream. A reader that only ever sees decoded text must be fuzzed with what such a
// reader can hand it, not stopped by the harness's own decoding of a stray byte.
StringC decodedText(const std::string& bytes);

// --- implementation ---
void beginInput();
void endInput();

template <class Read> void runInput(Read&& read)
{
    beginInput();
    try {
        read();
    } catch (const RunEnded&) {
        // A run that ends with a message and a code is a clean answer to bad input.
    }
    endInput();
}

} // namespace fuzz
