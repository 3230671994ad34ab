#pragma once
// How the control-file readers end a run: the message pair of the failure with its arguments, through
// the event log's one exit.
//
// The arguments are put into the text here, once, before the log sees it: an argument is control-file
// text (a keyword, a name, a setting) and may itself contain "%2%" or the like, which the log would
// otherwise take for a placeholder of its own.
#include "core/StringC.h"

class ILineReader;

// Ends the run with `code` and the text of the run's language, "%1%" to "%3%" replaced by a1 to a3.
[[noreturn]] void endConfigRun(int code, char16_t const* english, char16_t const* german,
                               StringC const& a1 = StringC(), StringC const& a2 = StringC(),
                               StringC const& a3 = StringC());

// Ends the run with a message that is already complete (a compiler's message, in the run's language).
[[noreturn]] void endConfigRunWith(int code, StringC const& message);

// The exit codes the control-file readers share.
inline constexpr int kUnexpectedKeywordExitCode = -104;
inline constexpr int kUnexpectedEndExitCode = -105;
