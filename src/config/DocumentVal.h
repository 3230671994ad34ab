#pragma once
// The DOCDEF objects of the TCI files: one per kind of business document. A definition says which
// design the document is laid out with, which work items it yields, how its fields are cut into data
// position entries and grouped, which Calc blocks run over its fields, and the per-document switches
// and keys of printing, archiving, sorting and joining. The document model processes a recognised
// document with its definition; every setting is evaluated then, in the document's scopes.
#include <cstdint>

#include "config/FLDCalc.h"
#include "config/FieldOrValue.h"
#include "config/GroupingC.h"
#include "config/PositioningC.h"
#include "config/RecognitionC.h"
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class DocumentVal
{
  public:
    // The defaults of a definition without lines (copies are set by the reader).
    explicit DocumentVal(StringC const& definitionName);
    DocumentVal(DocumentVal const&) = delete;
    DocumentVal& operator=(DocumentVal const&) = delete;

    StringC const& GetHashName() const { return name; }

    StringC name;             // upper-case; DOCREC entries select the definition by it
    RecognitionC recognition; // tested after a DOCREC entry chose this definition; empty holds always
    ListT<FieldOrValue> embeddedFiles; // EMBEDDEDFILES: "name,text,field" entries separated by ';'
    FieldOrValue designFile;           // MDFFILENAME, FORMFILENAME
    StringC workListVariant;           // WORKLISTVARIANT: used when no work items are listed
    ListT<FieldOrValue> workItems;     // WORKLIST, WORKITEMS: joined with ',' they name the work items
    int32_t taskPrint = 1;             // TASKPRINT: not consulted, the print switch is PRINT
    int32_t taskARep = 0;              // TASKAREP: not consulted
    int32_t taskIRep = 0;              // TASKIREP: not consulted
    int32_t taskArchive = 1;           // TASKARCHIVE: when not 0, archived parts get their archive index
    FieldOrValue copies;               // COPY: an integer; empty or negative counts as 1
    FieldOrValue printer;              // PRINTER
    FieldOrValue printer2;             // PRINTER2: not consulted
    FieldOrValue country;              // COUNTRY: not consulted
    FieldOrValue currency;             // CURRENCY: not consulted
    FieldOrValue form;                 // FORM: not consulted
    FieldOrValue company;              // COMPANY: not consulted
    FieldOrValue archive;              // ARCHIVE: integer switch
    FieldOrValue print;                // PRINT: integer switch
    FieldOrValue documentReference;    // DOCREF
    FieldOrValue sourceCopy;           // SOURCECOPY: 1 writes the document into the source copy
    FieldOrValue qualifier;            // QUALIFIER
    FieldOrValue autoPositioning;      // AUTOPOSITIONING: integer switch
    FieldOrValue sortKey;              // SORTKEY
    FieldOrValue joinKey;              // JOINKEY
    FieldOrValue materialExchangeSet;  // MATERIALEXCHANGESET: a set's name, upper-cased when used
    FieldOrValue supplementWorkItem;   // SUPPLEMENTWORKITEM: a work item's name, upper-cased when used
    FieldOrValue xmlOutput;      // XMLOUTPUT: "1"/"BEFORE" before positioning, "2"/"AFTER" after grouping
    PositioningC positioning;    // POSITIONING: cuts the flat field list into data position entries
    GroupingC grouping;          // GROUPING: gathers entries into groups
    StringC userField;           // USERFIELD: not consulted
    StringC process;             // PROCESS: not consulted
    FLDCalcListType beforeCalc;  // CALC, BEFORECALC: after positioning and grouping
    FLDCalcListType afterCalc;   // AFTERCALC: after the work items
    ListT<StringC> docRefFields; // DOCREFFIELDS, upper-case: fields copied into the reference data
};

// Every document definition of the run, by name; owns them. A second definition of a name is kept
// but never found, and the check for double definitions ends the run over it.
extern HashListT<StringC, DocumentVal> GlDocumentList;

// Reads one DOCDEF object after its header line, up to and including its closing line; `name` is
// upper-cased. The definition is appended to GlDocumentList before its body is read.
void Read_DocDef(LineReaderC& reader, StringC const& name);
