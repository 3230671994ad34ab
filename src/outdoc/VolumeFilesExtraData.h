#pragma once
// The extra variables a work item asks to be written into the job files of an output selection: the
// volume file, the archive volume file, the document-reference file and the SAP-reference file, one
// statement list each. The document part fills them from the document's variables; each output
// selection takes over its part's lists.
#include "core/ListT.h"
#include "core/StringC.h"
#include "statements/JFStatementList.h"

class JFStatementListReferenceList;

class VolumeFilesExtraData
{
  public:
    // One global per name whose value the scopes give (a name without value adds nothing), named by
    // the last name of the name read as a location path.
    static void PopulateVolData(ListT<StringC> const& names, JFStatementListReferenceList& scopes,
                                JFStatementList& target);
    // Fills the four lists, in member order, from the VOLFIELDS, ARCVOLFIELDS, DOCREFVOLFIELDS and
    // SAPREFVOLFIELDS names.
    void PopulateVolData(ListT<StringC> const& volNames, ListT<StringC> const& arcVolNames,
                         ListT<StringC> const& docRefNames, ListT<StringC> const& sapRefNames,
                         JFStatementListReferenceList& scopes);
    // Merges each of the other's lists into the matching list: a known name takes the other's value
    // unless that is empty, new names are appended.
    void AddAllAsList(VolumeFilesExtraData const& other);

    JFStatementList volVars;       // the volume file ("^VOL")
    JFStatementList arcVolVars;    // the archive volume file ("^AVOL")
    JFStatementList docRefVolVars; // the document-reference file
    JFStatementList sapRefVolVars; // the SAP-reference file
};
