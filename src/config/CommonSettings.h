#pragma once
// The COMMONSETTINGS object of the TCI file: the run-wide switches and limits that belong to no single
// document definition or work item. One program-wide object holds them; it has its defaults from
// static initialisation, is set while the main TCI file is read and only read afterwards.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class LineReaderC;

class CommonSettings
{
  public:
    // Archive file forms (ARCHIVEFILETYPE): 0 and 1 the meta-file writer, 2 and 3 the XML writer,
    // 4 and 5 the PDF writer.
    enum ArchiveFileType : int32_t {
        kMetaPdf = 0,
        kMetaBase64 = 1,
        kXmlPdf = 2,
        kXmlBase64 = 3,
        kPrintFile = 4,
        kArchiveFile = 5,
    };
    // 1.5 GB: the size up to which an archive file takes further documents.
    static constexpr int64_t kDefaultArchiveFileSize = 1610612736;

    CommonSettings() = default;
    // Every field back to its default. For tests.
    void reset();

    int32_t separateCentralSimplex = 0;
    int32_t separateCentralChannels = 0;
    int32_t separateCentralQualifiers = 0;
    int32_t separateCentralMaximumPages = 0; // 0: no limit
    int32_t separateCentralMaximumDocs = 0;  // 0: no limit
    int32_t separateCentralIncompatiblePaperTypes = 0;
    int32_t separateArchiveMaximumDocs = 0; // 0: no limit
    int32_t separateArchiveDocType = 0;
    int64_t separateArchiveFileSize = kDefaultArchiveFileSize; // bytes
    int32_t ignoreUndefinedPositions = 0;
    int32_t postalService = 0;
    int32_t oldEntgeltFormatForDocRef = 0;
    int32_t resolveEntities = 1;
    int32_t trimFields = 0;
    int32_t archiveOldJetForm = 0;
    int32_t archiveSinglePages = 0;
    int32_t strictlyCentralCheck = 0;
    int32_t archiveBackPages = 0;
    int32_t archiveDuplexFillUp = 0;
    int32_t autoProtectTables = 0;
    int32_t removeEmptyTables = 1;
    int32_t jetFormGroupCompatible = 0;
    int32_t alphaNumJobId = 1;
    int32_t sortAllOutputDocuments = 0;
    int32_t resolveInlineEntities = 0;
    int32_t useJoinKeyAsDocRef = 0;
    int32_t indicantOnlyForFirstSpoolInSeries = 0;
    int32_t alignPaperTypeWithMaterial = 0;
    int32_t alignInTrayWithMaterial = 0;
    int32_t pageBreakSpaceEfficiency = 1;
    int32_t archiveFileType = kArchiveFile;
    ListT<StringC> outFileDocRefFields; // upper-cased
    ListT<StringC> outFileSapRefFields; // upper-cased
    StringC outFileDocRefHeader;
    StringC outFileSapRefHeader;
    int32_t decentralRefFiles = 1;
    float maxJoinWeight = 0.0f; // grams
    int32_t cancelOnInsertionMismatch = 1;
};

extern CommonSettings GlCommonSettings;
// Whether material descriptions appear in the paper and finishing consumption reports.
extern bool includeDescriptionInPaperConsumption;

// Reads one COMMONSETTINGS object after its header line, up to and including its closing line.
void Read_CommonSettings(LineReaderC& reader);
