#pragma once
// Helpers of the document-model tests: records read back from their text, texts as UTF-8.
#include <sstream>
#include <string>

#include "config/TCITesting.h" // narrow, and the frame of tests that read TCI files
#include "core/StringC.h"

// A stream over the record's UTF-8 text, positioned after its first line (readers that their parent
// calls after the opening line start there).
inline std::stringstream afterOpeningLine(StringC const& record)
{
    std::stringstream stream(record.toStdUtf8String());
    std::string opening;
    std::getline(stream, opening);
    return stream;
}
