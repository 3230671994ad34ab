#pragma once
// The run's XML print output file: the XML texts of the documents, in the order the documents
// finish, inside one list element. The file is made at the first non-empty text, so a run without
// XML texts draws no job number for it; send-out closes the list and moves the file to the
// archive path.
#include "core/StringC.h"

class FileDescriptor;

// Writes `xmlText` into `file`, opening the file with its head on the first text. An empty text
// writes and counts nothing. The file is created exclusively under a temporary name and takes its
// name at send-out; a file that cannot be created ends the run with -4.
void AddXMLOutput(const StringC& xmlText, FileDescriptor& file);
