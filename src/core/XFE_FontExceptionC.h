#pragma once
// The exceptions of the font registry, its entries and the look-up: a code and a message already
// in the language of the font messages. Thrown by value, caught by reference; the run's start ends
// the run with code and text when one reaches it.
#include "core/StringC.h"

class XFE_FontExceptionC
{
  public:
    XFE_FontExceptionC(int code, const StringC& message) : message_(message), code_(code) {}

    int getCode() const { return code_; }
    const StringC& getMessage() const { return message_; }

  private:
    StringC message_;
    int code_;
};

// The font was not found in the asked style.
class XFE_FontNotFoundException : public XFE_FontExceptionC
{
  public:
    using XFE_FontExceptionC::XFE_FontExceptionC;
};

// The default font that should stand in for a missing one cannot be loaded either.
class XFE_DefaultFontNotFoundOnHostException : public XFE_FontNotFoundException
{
  public:
    using XFE_FontNotFoundException::XFE_FontNotFoundException;
};

// The codes of the font messages.
inline constexpr int kFontErrRegister = -17000;
inline constexpr int kFontErrFileMissing = -17001; // also: a look-up failed for another reason
inline constexpr int kFontErrMetricFileMissing = -17002;
inline constexpr int kFontErrNotFound = -17010;
inline constexpr int kFontErrHostLookUp = -17012;
inline constexpr int kFontErrMeasure = -17013;
