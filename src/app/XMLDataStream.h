#pragma once
// The XML data-stream input: an XML file whose elements carry the data of business documents. The
// file is cut into documents (the root element is one document, or in list mode each child of the
// root is one), each converted into document data, its names corrected as the XML ini file says
// and handed to the document sink. The JSON input runs the same document loop over the XML it
// builds.
#include "core/StringC.h"

struct cXML_ReadHandle;
class JFStatementList;

// The name of the global that carries a document's element name.
extern const StringC STXXML_DOCNAMEs;

// Reads the XML ini file, then converts and processes the file; returns only on success.
// `listMode` not 0 forces list mode, else the XML ini file decides.
void ProcessXMLFile(const StringC& fileName, int listMode);
// Opens the file and runs the document loop; false with the reader's message in `error`.
bool ConvertXML2Fld(const StringC& fileName, bool listMode, StringC& error);
// The document loop over an open XML handle, which it closes; false with the parser's message in
// `error` at a parser error (documents processed before it stay processed).
bool ConvertXMLEstablishment2Fld(cXML_ReadHandle* handle, bool listMode, StringC& error);

// A trailing run of digits is removed when a non-digit precedes it: ITEM12 gives ITEM, A1B2 gives
// A1B; 12 and ITEM stay.
void RemoveTrailingNumbers(StringC& name);
// The same for the names of the list's position entries, at every depth.
void RemoveTrailingNumbersFromPositionNames(JFStatementList& list);
