#pragma once
// Round trips of caret-tag records through a stream, as the document store writes and reads them.
#include <sstream>
#include <string>

#include "core/StringC.h"

inline std::string utf8(StringC const& text)
{
    return text.toStdUtf8String();
}

// A stream over the record's UTF-8 bytes whose opening line has been consumed, as the caller of a
// reader leaves it.
inline std::stringstream afterOpeningLine(std::string const& record)
{
    std::stringstream stream(record);
    std::string opening;
    std::getline(stream, opening);
    return stream;
}

inline std::string restOf(std::stringstream& stream)
{
    return std::string(std::istreambuf_iterator<char>(stream), {});
}
