#pragma once
// Shared by the ticket file's own sources only (OUT_XTF_FileC.cpp, OUT_XTF_FileC_complete.cpp).
#include <stdexcept>
#include <string>

#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/StringC.h"
#include "core/SystemServices.h"

namespace outxtf {

// The text as UTF-8. An unpaired surrogate from document data is written by itself rather than
// lost.
inline BytestringC utf8Of(const StringC& text)
{
    BytestringC bytes;
    try {
        bytes.encodeUTF8(text, false);
    } catch (const std::range_error&) {
        bytes.encodeUTF8_LegacyMethodByVarnelThatDoesNotThrowEvenIfInputStringIsNotValid(text, false);
    }
    return bytes;
}

} // namespace outxtf
