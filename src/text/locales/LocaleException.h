#pragma once
// The error of the picture operations (bad picture, value that is no ISO date-time, text or value
// that does not fit a picture): a code from -18001 to -18005 and its text, already in the language
// of the locale table at the time of the error.
#include <cstdint>

#include "core/StringC.h"
#include "statements/ILocaleException.h"

class LocaleException : public ILocaleException
{
  public:
    // The picture operations' error codes.
    static constexpr int32_t NotIsoDateTime = -18001;
    static constexpr int32_t InvalidPattern = -18002;
    static constexpr int32_t InvalidNumber = -18003;
    static constexpr int32_t InputDoesNotFit = -18004;
    static constexpr int32_t OutputDoesNotFit = -18005;

    LocaleException(int32_t code, const StringC& message) : errnum_(code), errmsg_(message) {}
    // The message as bytes, one code unit each.
    LocaleException(int32_t code, const char* message);

    int32_t get_errnum() const { return errnum_; }
    StringC get_errmsg() const override { return errmsg_; }

    // The message of a code in the language of the program's locale table (English while there is
    // none), with "%1%" to "%4%" replaced by a1 to a4; the empty text for a code outside the table.
    static StringC getLocaleErrorText(int32_t code, const StringC& a1 = StringC(),
                                      const StringC& a2 = StringC(), const StringC& a3 = StringC(),
                                      const StringC& a4 = StringC());
    // The exception of a code with its message.
    static LocaleException of(int32_t code, const StringC& a1 = StringC());

  private:
    int32_t errnum_;
    StringC errmsg_;
};
