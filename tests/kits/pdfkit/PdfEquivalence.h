#pragma once
// Whether two PDF files show the same pages with the same objects: each page's dictionary and
// everything it reaches, compared value by value through QPDF, references followed (the page
// tree itself left out). Dictionaries compare by their entries, a null entry counting as none;
// numbers numerically; strings and names by their value; streams by their dictionaries
// (without /Length) and their decoded data. Object numbers and the bytes' layout do not count.
#include <string>

namespace pdfcheck {

// Empty when the files are equivalent; else where they first differ.
std::string pageDifference(const std::string& path_a, const std::string& path_b);

} // namespace pdfcheck
