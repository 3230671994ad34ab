#pragma once
// The finished output document: everything the post-processor needs to assign a business document
// to output files, work out its postage, print inserter marks and write its pages, without the
// input, work items or templates that produced it. It owns all it holds; destroying it destroys its
// lists, selections, pages and records.
//
// Parked documents travel through the document store as the caret-tag block "^DOC" .. "^DOCE"
// (ToSerialized, FromSerialized). What the block does not carry (the working values of the postage
// record among them) comes back with its defaults.
#include <iosfwd>

#include "core/StringC.h"
#include "outdoc/BVField.h"
#include "outdoc/BVOutSelectionListType.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/EnvelopeInfo.h"
#include "outdoc/InfoVarList.h"
#include "statements/JFStatementList.h"
#include "transpromo/TP_ResourceHitC.h"

class BytestringC;
class FileDescriptor;
class FileDescriptorListType;

// The fields of DocRefFields by which a document leaves itself out of its doc-ref or SAP-ref file.
inline constexpr const char16_t* NODOCREFs = u"NODOCREF";
inline constexpr const char16_t* NOSAPREFs = u"NOSAPREF";

class BVDocument
{
  public:
    BVDocument() = default;

    // The whole "^DOC" block. Trims Qualifier and names ArchivInfo "ArchivInfo" in the document
    // itself, and tidies the name of DocRefFields when it is written; changes nothing else. Builds
    // the block in a buffer kept for the run, so it is not reentrant.
    StringC ToSerialized();
    // Reads one block from the stream's position (at the "^DOC" line or before it) up to "^DOCE" or
    // the end of the stream into this freshly constructed document. Reports nothing: lines of an
    // unknown kind are skipped and a block cut short gives what was read.
    void FromSerialized(std::istream& stream);

    // Moves the fields of Globals into a new page-global list and makes every page of every
    // selection name that list in its GDDP; nothing happens when Globals is empty.
    void CopyGlobalsToRefPageGlobals();
    // Adds `offset` to every page's GDDP entries that are 0 or greater (negative ones name nothing).
    void ShiftPageGlobalsReference(int offset);
    // Absorbs `other` into this letter: its page globals, pages, selections, envelope names, materials
    // and reference fields move here and the envelope counts are worked out again. `other` keeps only
    // what does not move (its emptied selections among it); the caller destroys it. See
    // BVDocumentJoin.cpp.
    void JoinDocument(BVDocument& other);

    // Writes the pages of the first selection into the PDF of `file` (opened on first use) and
    // destroys each page once it is printed; see BVDocumentToPDF.cpp.
    void ToPDF(bool archive, bool withFiles, bool singleDocument, FileDescriptor& file, bool insertAtFront);
    // Appends the first selection to a print file (PDF, MIME or XML container) and counts it there;
    // nothing for a document without selections.
    void AddDocToFile(FileDescriptor& file, bool insertAtFront);
    // Assigns the selections to print files of the program-wide output-file list, draws the match
    // codes and sets the envelope marks; see BVDocumentEnvelopeMarks.cpp.
    void SetEnvelopeSortMarks(const StringC& jobName);
    // Marks one envelope of the document for its envelope sort system; `header` is set only for
    // the header document of an output file.
    void SetEnvelopeSortMarks(BVOutSelection& envelope, bool header);
    // Gives every selection its print file in `files`; the channel-2 selection of a letter gets the
    // partner file of its channel-1 file. Selections that have their file keep it.
    void AssignPrint2FileDescriptors(FileDescriptorListType& files, const StringC& jobName);
    // Finds or creates the archive file the document goes to (by the archive limits and, when
    // archive files are separated by it, the document type) and appends the document to it; see
    // BVDocumentArchive.cpp.
    void AssignArchive2FileDescriptors(FileDescriptorListType& files);
    // Appends the document in the form ARCHIVEFILETYPE chooses: a meta file, an XML index or a PDF
    // archive file.
    void AddDocToArchiveFile(FileDescriptor& file);
    void AddDocToArchiveFileMeta(FileDescriptor& file);
    void AddDocToArchiveFileXML(FileDescriptor& file);
    void AddDocToArchiveFilePDF(FileDescriptor& file);
    // Writes every page of the first selection as a PDF of its own, named after `file` and its
    // document count, and appends each written file's full name without extension to `names`;
    // see BVDocumentSinglePages.cpp.
    void ToPDFSinglePages(ListT<StringC>& names, FileDescriptor& file);
    // Numbers the letter in its channel-1 file and draws its four match codes (nothing for a
    // document without channel-1 selection).
    void DetermineReferenceVars();

    // Writes a volume link file to `path`: `link` names the file it announces, `fileType` and the
    // variables follow as "JZ_FileType" and "JZ_Doc_" rows; false when it could not be written or a file
    // stands at `path` already (it is never replaced).
    static bool WriteVolumeFile(const StringC& link, const StringC& fileType,
                                const JFStatementList& variables, const StringC& path);
    // Appends the document's line to the doc-ref (SAP-ref) file of `file`, creating the file, and
    // with -VOL its link file, at the file's first document; see BVDocumentReferenceFiles.cpp.
    void AddDocRef(FileDescriptor& file);
    void AddSAPRef(FileDescriptor& file);

    // Franks a document whose postage record is enabled through the franking service and publishes
    // the result as DPDVFREI_ variables; see BVDocumentDPDVFrei.cpp. `processQualifier` names the
    // shipment list, a non-empty `jobName` keeps it as the envelope's process qualifier.
    void CalulateDPDVFrei(const StringC& processQualifier, const StringC& jobName);

    // Appends the document's XMP description ("kvDoc") to `xmp`.
    void GenerateRDF(StringC& xmp);
    // Calculates a provider letter (not "DPAG") with its postal service provider and publishes the
    // result as PSP_ variables; `processQualifier` goes to the letter, the provider index is not
    // used. See BVDocumentPostalServiceProvider.cpp.
    void CalulatePostalServiceProvider(const StringC& processQualifier, int provider);
    // The sheets, insertions and envelope the letter consumes, and its finishings, as texts for the
    // reference variables PAPER_CONSUMPTION and FINISHING_CONSUMPTION. See
    // BVDocumentConsumptionReports.cpp.
    StringC getPaperConsumptionReport() const;
    StringC getFinishingConsumptionReport() const;

    BVFieldList Globals;
    BVFieldLists PageGlobals;
    BVOutSelectionListType OutSelections;
    ::EnvelopeInfo EnvelopeInfo;
    ::DPDVInfo DPDVInfo;
    InfoVarList ArchivInfo;
    StringC Qualifier;
    bool IsExtraSimplex = false;
    StringC DocRef;
    JFStatementList DocRefFields;
    StringC SortKey;
    StringC JoinKey;
    // Not in the record.
    TP_ResourceHitsC TransPromoHits;
};
