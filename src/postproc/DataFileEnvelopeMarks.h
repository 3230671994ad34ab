#pragma once
// The inserters that read a data file instead of printed marks: each envelope hands the file a
// routing-region change flag, its running number in the print-file series and the letter's address
// data, as work-item fields of the envelope.
#include "inserter/EnvelopeSortKeywords.h"

class BVDocument;
class BVOutSelection;
class FileDescriptor;

// `branch` is one of Veldrawqs, OrvantTivorMerido and RicohMerido. Envelopes of channel 0 and 1 get
// the change flag; channel 2 only the number and the address data; other channels nothing.
void markDataFileEnvelope(BVDocument& document, BVOutSelection& envelope, FileDescriptor& file,
                          EnvelopeSortBranch branch);
