#pragma once
// DocumentFileLinkC: a file to embed into the output PDFs, and the reading of the EMBEDDEDFILES
// settings that list them. A document and each of its parts keep their own list; the document
// completion hands them on to the output selections.
#include "core/BytestringC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class FieldOrValue;
class JFStatementListReferenceList;

class DocumentFileLinkC
{
  public:
    StringC Filename; // a path, or the name shown in the PDF when Content holds the file's bytes
    StringC Comment;
    BytestringC Content; // UTF-8, taken from a variable; empty when the file is read from Filename
    // The name came from document data (an expression setting): it is looked for only inside the
    // search paths. Names written in the control file are taken as written.
    bool FromData = false;
};

// Appends the files of every EMBEDDEDFILES value: entries separated by ";", each "file[,comment[,field]]".
// A named field without content drops its entry and logs an error once per run.
void AddEmbeddedFiles(ListT<FieldOrValue> const& settings, JFStatementListReferenceList& scopes,
                      ListT<DocumentFileLinkC>& files);
