#pragma once
// The page classes of the TCI file: strictly increasing page-count bounds, all above 0. Several
// PAGECLASSES objects append to the one list; nothing in processing reads it.
#include <cstdint>

#include "core/ListT.h"

class LineReaderC;

class PageClasses : public ListT<int32_t>
{
};

extern PageClasses GlPageClasses;

// Reads one PAGECLASSES object after its header line, up to and including its closing line.
void Read_PageClasses(LineReaderC& reader);
