#include "pdfin/KitErrorCapture.h"

#include <poppler/Error.h>

#include <cstdio>
#include <cstring>

namespace {

// The capture keeps at most this many bytes of a message including its terminating zero, so a
// pathological message from a damaged file cannot grow without bound.
constexpr std::size_t capturedMessageSize = 1000;

// The reader's categories number the kit's ones one higher; 0 is kept for the reader's own traces.
constexpr int kitCategoryOffset = 1;

char capturedMessage[capturedMessageSize] = "";
int capturedCategory = 0;
unsigned long reportCount = 0;

void captureKitError(ErrorCategory category, Goffset /*pos*/, const char* message)
{
    std::strncpy(capturedMessage, message ? message : "", capturedMessageSize - 1);
    capturedMessage[capturedMessageSize - 1] = '\0';
    capturedCategory = static_cast<int>(category) + kitCategoryOffset;
    ++reportCount;
}

} // namespace

namespace pdfin {

void installKitErrorCapture()
{
    setErrorCallback(&captureKitError);
}

void clearKitError()
{
    capturedMessage[0] = '\0';
    capturedCategory = 0;
}

unsigned long kitErrorsReported()
{
    return reportCount;
}

void traceLog(const std::string& text)
{
    std::printf("Logging: %s\n", text.c_str());
    std::fflush(stdout);
}

} // namespace pdfin

void getErrorMessageIntern(char** out)
{
    if (capturedCategory == 0)
        std::strcpy(capturedMessage, "OK");
    *out = capturedMessage;
}

int getErrorIntern()
{
    return capturedCategory;
}
