#pragma once
// Pieces of embedded font programs that the kit's own fonts and the fonts of imported pages share.
// Plain C++17: the import compiles with QPDF's headers, which some compilers take only as such.
#include <set>
#include <string>

namespace pdfkit::fonts {

// The 'CFF ' table of an OpenType font: the bare font program that files before PDF 1.6, which
// know no OpenType font files, embed. Throws KitError when there is none.
std::string cffTable(const std::string& sfnt);

// The CIDSet of a subset: bit N, from the most significant bit of the first byte on, says that CID
// N is in the font program.
std::string cidSet(const std::set<unsigned>& cids);

} // namespace pdfkit::fonts
