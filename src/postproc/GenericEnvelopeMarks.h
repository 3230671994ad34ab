#pragma once
// The marks of one envelope for an envelope sort system that the TCI files define, and the OMR
// design that every envelope sort system lays over the pages carrying marks.
#include "inserter/EnvelopeSortKeywords.h"

class BVDocument;
class BVOutSelection;
class EnvelopeSortSystemTypeC;
class FileDescriptor;

// Writes the envelope's sheet fields from the type's settings and Calc blocks, advances the
// counters of `file` and places the OMR design. `header` marks the header document of a file,
// which precedes the documents already written there.
void markGenericEnvelope(BVDocument& document, BVOutSelection& envelope, FileDescriptor& file, bool header,
                         const EnvelopeSortSystemTypeC& type);

// Appends the envelope's OMR design (of its channel) to the Design of the pages of the chosen
// sheets: their front pages, or their back pages when `onBackPage`.
void placeOMRDesign(const BVDocument& document, BVOutSelection& envelope, OMRSheetSelection sheets,
                    bool onBackPage);
