#pragma once
// The finishing instructions of a finishing line that staples or closes the sets of an envelope:
// the closing sheet's finishing text and intray, or the whole envelope sorted out when it has too
// many sheets.
class BVDocument;
class BVOutSelection;
class FileDescriptor;

// Only a channel-1 envelope gets finishing instructions.
void markFinishingClose(BVDocument& document, BVOutSelection& envelope, FileDescriptor& file);
