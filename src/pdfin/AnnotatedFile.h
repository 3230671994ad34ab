#pragma once
// The file that a file-attachment annotation carries, as the reader core hands it out.
#include <cstdint>
#include <string>

namespace pdfin {

struct AnnotatedFile
{
    // The attached file's name without any leading path, in UTF-8; empty when none is named.
    std::string fileName;
    // Every byte of the attached file, zero bytes included; empty when the annotation has none.
    std::string contents;
    std::int32_t size = 0;
};

} // namespace pdfin
