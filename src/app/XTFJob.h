#pragma once
// XTF ticket jobs: an XTF job ticket given as input. Every doc container of the ticket becomes one
// business document of the input pages its pages name, with the print properties, variables,
// insertions and envelope the ticket gives them (inherited from enclosing containers).
//
// The ticket is read one container at a time: a doc is read whole, processed, and deleted with
// everything read for it, so memory stays bounded by one document whatever the ticket's size.
#include "core/StringC.h"

class JFStatementList;
class XTF_ContainerC;
class XTF_FileC;
class XTF_FilePageCountersC;
class xStream_Document;

// Processes one ticket file; returns only on success.
void ProcessBrevantisXTFFile(StringC& fileName);
// Walks the ticket and processes all its documents; reader errors end the run inside the reader.
bool ConvertXTF2Brevantis(XTF_FileC& file, StringC& error);
// Reads the next container below `parent` and processes the next document found there; false when
// the input is exhausted.
bool FindAndProcessNextXTFDoc(XTF_FileC& file, XTF_ContainerC* parent, XTF_FilePageCountersC& counters);

// The document of one doc container: its pages collected, its variables, insertions and envelope
// set, then handed to the document assembly.
void ProcessBrevantisFileAsXTFDoc(XTF_FileC& file, XTF_ContainerC& doc, XTF_FilePageCountersC& counters);
// An element below the doc: a channel numbers its sheets, a sheet or page stands without channel.
void ProcessXTFChannel(XTF_FileC& file, xStream_Document& document, XTF_ContainerC& element,
                       XTF_FilePageCountersC& counters, JFStatementList& documentVars);
// A sheet: its pages share one size and take the positions 1, 2, 3 ... on it.
void ProcessXTFSheet(XTF_FileC& file, xStream_Document& document, XTF_ContainerC& element,
                     XTF_FilePageCountersC& counters, JFStatementList& documentVars, int channel);
// Appends the input page of a page element; `width` and `height` (points) are the sheet's, read
// from the first page that needs them.
void ProcessXTFPage(XTF_FileC& file, xStream_Document& document, XTF_ContainerC& element,
                    XTF_FilePageCountersC& counters, int channel, int sheetPosition, JFStatementList& documentVars,
                    float& width, float& height);
