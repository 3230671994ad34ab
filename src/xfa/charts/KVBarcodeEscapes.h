#pragma once
// The "\x" escape coding of barcode data: QR Code data is decoded from it and encoded into it
// before it reaches the kit, so that bytes of any value and the character set survive the way.
#include "core/BytestringC.h"
#include "core/StringC.h"

class EscapeSequenceStringEncoder
{
  public:
    enum Mode {
        CodeUnits = 0, // every unit up to 255 as one escaped byte
        Utf8 = 1,      // every character as the escaped bytes of its UTF-8 form
    };
    // The barcode function characters (U+E000..U+E8FF) keep their own escapes in both modes.
    static BytestringC encode(const StringC& text, Mode mode);
    // The same; `replaced` tells whether an unpaired surrogate was encoded as U+FFFD (UTF-8 only).
    static BytestringC encode(const StringC& text, Mode mode, bool& replaced);
};

class InputStringEscapeSequenceDecoder
{
  public:
    // A text that begins with a complete "\xhh" escape is decoded: escapes become their unit,
    // "\\" one backslash. Any other text is returned as it is.
    static StringC unescape(const StringC& text);
};

// The message for a barcode kit's error code, in the run's language.
StringC BCGetError_Text(std::int64_t code);
