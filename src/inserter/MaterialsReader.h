#pragma once
// The readers of the MATERIALS and PAPERFORMATS objects of the application ini file and of the TCI
// files. Each is called with the reader just past the object's opening line and returns after its
// closing line; what they read goes into the registry (GlMaterialsFormats), a later definition of
// an id or a format name replacing an earlier one. Faults end the run.
#include "inserter/MaterialC.h"

class LineReaderC;

// Blocks ENVELOPE, SHEET, INSERTION and SHEETINSERTION (any case), each "KEYWORD {" and a material
// description a line, completed for the block's kind.
void ReadMaterials(LineReaderC& reader);
// One block: every description completed for `kind`; a later line of an id already in `materials`
// replaces the earlier one in place.
void ReadMaterialsOneKind(LineReaderC& reader, MaterialsC& materials, MaterialTypeE kind);
// "NAME WIDTH HEIGHT" a line ("CARD 85.6x54" alike), lengths with an optional unit.
void ReadPaperFormats(LineReaderC& reader);
