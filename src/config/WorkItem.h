#pragma once
// Work items: the output products a document definition makes of a recognised document (the letter,
// a copy, an archive copy, a supplement, the header, trailer or indicant document of an output file).
// A WORKITEM object of a TCI file fills one; the document model finds it by name and reads its members
// directly, evaluating each setting against the document when it builds the document part. Apart from
// the two PDF import getters nothing here evaluates anything.
//
// Work items live in GlWorkItemList from the reading of their TCI file until the end of the run and
// are never changed once read.
#include "config/EnvelopeSortSystemC.h"
#include "config/FLDCalc.h"
#include "config/PositionGroup.h"
#include "config/TCI_PageC.h"
#include "core/HashListT.h"
#include "core/ListT.h"
#include "core/StringC.h"

class JFStatementListReferenceList;
class LineReaderC;

class WorkItem
{
  public:
    WorkItem();
    explicit WorkItem(StringC const& name);
    WorkItem(WorkItem const&) = delete;
    WorkItem& operator=(WorkItem const&) = delete;
    ~WorkItem();

    // Sets the integer defaults (copies, occurrence 1; archive, duplex, do-not-count-pages 0), deletes
    // the page definitions and clears the flags of the old page logic. The pages order stays.
    void init();
    StringC const& GetHashName() const { return name; }

    void SetPDFImportDocuments(StringC const& value, StringC const& position);
    // The PDF files to import, as one text the layout splits.
    StringC GetPDFImportDocuments(JFStatementListReferenceList& scopes);
    void SetPDFImportType(StringC const& value, StringC const& position);
    int GetPDFImportType(JFStatementListReferenceList& scopes);

    StringC name;
    StringC headerWorkItem;  // upper-case names of the work items whose documents open, close
    StringC trailerWorkItem; // and mark an output file
    StringC indicantWorkItem;
    FieldOrValue occurrence;
    FieldOrValue dataBind; // upper-case literal
    FieldOrValue pdfProfile;
    FieldOrValue archivePdfProfile;
    // Field names or location paths, upper-case.
    ListT<StringC> headerFields;
    ListT<StringC> trailerFields;
    ListT<StringC> indicantFields;
    ListT<StringC> volumeFields;
    ListT<StringC> archiveVolumeFields;
    ListT<StringC> docRefVolumeFields;
    ListT<StringC> sapRefVolumeFields;
    ListT<StringC> pdfFields;
    ListT<StringC> workItemFields;
    ListT<StringC> envelopeSortSystemFields;
    FieldOrValue formFileName;
    FieldOrValue contributionFileName; // TransPromo
    FieldOrValue resourceFileName;     // TransPromo
    FieldOrValue aliasName;
    FieldOrValue layout;
    ListT<FieldOrValue> embeddedFiles;
    // The one-line page settings of the old page logic; the reader turns them into the page
    // definitions "FIRST" and "NEXT" of `pages`.
    FieldOrValue firstPage;
    FieldOrValue nextPage;
    ListT<FieldOrValue> designsFirst;
    ListT<FieldOrValue> designsNext;
    ListT<FieldOrValue> archiveDesignsFirst;
    ListT<FieldOrValue> archiveDesignsNext;
    FieldOrValue duplexFirst;
    FieldOrValue duplexNext;
    FieldOrValue gutterFirst;
    FieldOrValue gutterNext;
    FieldOrValue paperTypeFirst;
    FieldOrValue paperTypeNext;
    FieldOrValue inTrayFirst;
    FieldOrValue inTrayNext;
    FieldOrValue outTrayFirst;
    FieldOrValue outTrayNext;
    FieldOrValue finishingFirst;
    FieldOrValue finishingNext;
    FieldOrValue backPageFirst;
    FieldOrValue backPageNext;
    ListT<FieldOrValue> backPageDesignsFirst;
    ListT<FieldOrValue> backPageDesignsNext;
    FieldOrValue rotateToFirst;
    FieldOrValue rotateInputToFirst; // stays here: no page definition carries it
    FieldOrValue rotateToNext;
    FieldOrValue rotateInputToNext; // stays here: no page definition carries it
    FieldOrValue pageDescriptorFirst;
    FieldOrValue pageDescriptorNext;
    FieldOrValue materialFirst;
    bool materialFirstGiven = false;
    FieldOrValue materialNext;
    bool materialNextGiven = false;
    StringC subtotalField; // upper-case
    StringC totalPosition; // upper-case
    StringC startPosition; // upper-case
    StringC stopPosition;  // as written
    FieldOrValue copies;
    FieldOrValue printer;
    FieldOrValue central;
    FieldOrValue print;
    FieldOrValue archive;
    FieldOrValue archiveText;
    ListT<StringC> archiveReferenceFields; // upper-case
    FieldOrValue country;
    FieldOrValue currency;
    FieldOrValue form;
    FieldOrValue company;
    ListT<PositionGroup> positionGroups; // the document part's positions, in order
    FieldOrValue copyText;
    FLDCalcListType calc;
    FLDCalcListType afterCalc;
    EnvelopeSortSystemC envelopeSortSystem;
    RecognitionC recognition;
    ListT<FieldOrValue> jobParameters;
    FieldOrValue centralJobName;
    FieldOrValue decentralJobName;
    FieldOrValue compelledDuplexFill;
    FieldOrValue duplexFillPage;
    FieldOrValue pageReverser;
    FieldOrValue suppressEnvelopeMarks;
    FieldOrValue continuationTextPage;
    FieldOrValue continuationTextBackPage;
    FieldOrValue joinBefore;      // upper-case literal
    FieldOrValue doNotCountPages; // upper-case literal
    TCI_PageListC pages;          // the first serves a part's first page, the second the others
    ListT<StringC> pagesOrder;    // stored only
    bool pagesFromOldPageLogic = false;
    FieldOrValue pdfImportDocuments; // through SetPDFImportDocuments
    FieldOrValue pdfImportType;      // through SetPDFImportType
};

// ARCREFFIELDS names with this prefix take the document's whole net field text.
inline constexpr char16_t const* kArchiveNetFieldsPrefix = u"ANF=";

// The archive index entry an ARCREFFIELDS name gives the documents: the last name of its path,
// without the net-fields prefix, in upper case.
StringC ArchiveIndexEntryName(StringC listed);

// Every work item of the TCI files read, in reading order; a look-up by name finds the first of that
// name. Owns the work items.
extern HashListT<StringC, WorkItem> GlWorkItemList;

// Reads the body of a WORKITEM object after its header line, up to and including its closing line,
// into a new work item appended to GlWorkItemList.
void Read_WorkItem(LineReaderC& reader, StringC const& name);
