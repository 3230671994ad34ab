// Archive output: an archive document goes to the first archive file of the run that still takes
// it, or to a new one, and is appended there in the form ARCHIVEFILETYPE names. The meta-file and
// XML-index writers are in BVDocumentArchiveIndex.cpp; the PDF archive writer is here.
//
// The limits only decide whether a further document goes to a file; a file once made receives
// documents until send-out. The document type separates files by its upper-cased value, so types
// differing only in letter case share a file.
#include "postproc/ArchiveOutput.h"

#include <memory>
#include <string>

#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "pdfout/PDFFileC.h"

namespace {

// Message kind OUT.
constexpr unsigned kLogOutput = 0x10;
constexpr int kOldJetFormExitCode = -9124;
constexpr int kNoPageFileExitCode = -9123;
constexpr int kOpenFailedExitCode = -4;
// The archive index entry that names the document type: exactly these letters in any case.
constexpr const char16_t* kDocTypeName = u"DOCTYPE";

// The upper-cased value of the last archive index entry named DOCTYPE in any letter case; empty
// when there is none.
StringC documentType(const InfoVarList& index)
{
    StringC type;
    for (int i = 0; i < index.count(); ++i) {
        StringC name(index[i].Name);
        if (name.length() == 7 && name.to_upper() == kDocTypeName) {
            type = index[i].Value;
            type.to_upper();
        }
    }
    return type;
}

bool takesFurtherDocument(const FileDescriptor& file, const StringC& comparisonType)
{
    const CommonSettings& settings = GlCommonSettings;
    if (file.FileKind != FileDescriptor::kArchiveFile)
        return false;
    if (settings.separateArchiveMaximumDocs > 0 && file.NoDocs >= settings.separateArchiveMaximumDocs)
        return false;
    if (file.WrittenSize > settings.separateArchiveFileSize)
        return false;
    return settings.separateArchiveDocType == 0 || file.Qualifier == comparisonType;
}

StringC firstUsedArchiveProfile(const BVOutSelectionListType& selections)
{
    for (int i = 0; i < selections.count(); ++i)
        if (selections[i].ArcPDFProfile.is_used())
            return selections[i].ArcPDFProfile;
    return StringC();
}

void appendStatements(JFStatementList& target, const JFStatementList& source)
{
    for (int i = 0; i < source.Size(); ++i)
        target.Add(source[i]);
}

FileDescriptor& newArchiveFile(FileDescriptorListType& files, const BVDocument& document, const StringC& type,
                               const StringC& comparisonType)
{
    FileDescriptor& file = files.AddNew();
    file.FileKind = FileDescriptor::kArchiveFile;
    file.Qualifier = comparisonType;
    file.ArcPDFProfile = firstUsedArchiveProfile(document.OutSelections);
    file.JobName = u"ARCHIV";
    file.Extension = u".dat";
    file.Directory = GlOutputInterface.temporaryPath;
    file.ContainsArchiveDocuments = true;
    for (int i = 0; i < document.OutSelections.count(); ++i)
        appendStatements(file.VolumeData, document.OutSelections[i].VolumeData.arcVolVars);
    if (type.is_used())
        file.VolumeData.AddVarAsFIELD(StringC(kDocTypeName), type);
    if (document.OutSelections.count() > 0)
        appendStatements(file.VolumeData, document.OutSelections[0].VolumeData.volVars);
    file.BuildNewFileName(true);
    return file;
}

// An attached file as one archive information value: name, comment and Base64 content, separated
// by ";". The separator and control characters are taken out of name and comment, so the value
// always splits into its three parts.
StringC embeddedFileText(BVFile& attached)
{
    for (StringC* text : {&attached.Filename, &attached.Comment}) {
        StringC cleaned;
        for (int i = 0; i < text->length(); ++i) {
            const char16_t c = (*text)[i];
            if (c != u';' && c >= 0x20 && c != 0x7F)
                cleaned.append(c);
        }
        *text = cleaned.trim();
    }
    BytestringC content;
    content.encodeBase64(attached.Content, false);
    StringC value = attached.Filename + u";" + attached.Comment + u";";
    return value +
           StringC::fromUtf8String(std::string(content.c_str(), static_cast<std::size_t>(content.length())));
}

// The program's own entries, told from archive index entries of the same names.
void addToArchivedPages(BVOutSelection& selection, const StringC& name, const StringC& value)
{
    for (int p = 0; p < selection.count(); ++p)
        if (selection[p].DoArchive) {
            InfoVar& entry = selection[p].ArchivInfo.AddNew();
            entry = InfoVar(name, value);
            entry.Own = true;
        }
}

} // namespace

namespace archive_output {

void LogArchived(const StringC& documentName)
{
    SysLog.Log2(kLogOutput, StringC(u"document '%1%': generated to archive file"),
                StringC(u"Dokument '%1%' an Archiv-File uebergeben"), documentName, StringC(), StringC(),
                StringC());
}

void ExitNoPageFile()
{
    SysLog.Exit2(kNoPageFileExitCode,
                 StringC(u"an internal error occurred during creation of PDF archive files"),
                 StringC(u"Interner Fehler beim Erzeugen der PDF-Archiv Files"), StringC(), StringC(),
                 StringC(), StringC());
}

void ExitOpenFailed(const StringC& path)
{
    SysLog.Exit2(kOpenFailedExitCode, StringC(u"error opening archive file '%1%'"),
                 StringC(u"Datei-Fehler beim Oeffnen der Archiv-Datei '%1%'"), path, StringC(), StringC(),
                 StringC());
}

} // namespace archive_output

void BVDocument::AssignArchive2FileDescriptors(FileDescriptorListType& files)
{
    if (GlCommonSettings.archiveOldJetForm > 0)
        SysLog.Exit2(
            kOldJetFormExitCode,
            StringC(u"creation of old jetform style archive files is not longer supported"),
            StringC(u"Erzeugung von Archivdateien im alten JetForm-Format wird nicht mehr unterstuetzt"),
            StringC(), StringC(), StringC(), StringC());
    const StringC type = documentType(ArchivInfo);
    const StringC comparisonType = GlCommonSettings.separateArchiveDocType != 0 ? type : StringC();
    for (int i = 0; i < files.count(); ++i) {
        if (takesFurtherDocument(files[i], comparisonType)) {
            AddDocToArchiveFile(files[i]);
            return;
        }
    }
    AddDocToArchiveFile(newArchiveFile(files, *this, type, comparisonType));
}

void BVDocument::AddDocToArchiveFile(FileDescriptor& file)
{
    switch (GlCommonSettings.archiveFileType) {
    case CommonSettings::kMetaPdf:
    case CommonSettings::kMetaBase64:
        AddDocToArchiveFileMeta(file);
        return;
    case CommonSettings::kXmlPdf:
    case CommonSettings::kXmlBase64:
        AddDocToArchiveFileXML(file);
        return;
    case CommonSettings::kPrintFile:
    case CommonSettings::kArchiveFile:
        AddDocToArchiveFilePDF(file);
        return;
    default:
        return;
    }
}

void BVDocument::AddDocToArchiveFilePDF(FileDescriptor& file)
{
    if (OutSelections.count() == 0)
        return;
    BVOutSelection& first = OutSelections[0];
    if (first.count() > 0)
        first[0].ArchivInfo = ArchivInfo;
    for (int p = 0; p < first.count(); ++p)
        first[p].DoArchive = true;

    // The archive PDF is written in the archive path under its name without extension and gets
    // the extension when the send-out moves it there.
    file.Directory = GlOutputInterface.archivePath;
    if (file.PDFProfileIndex == -1)
        file.FindPDFProfile(true);
    if (!file.PDFFile)
        file.PDFFile = makeOpaque(std::make_unique<PDFFileC>());
    file.PDFFile->in_memory = false;
    file.Extension = StringC();

    for (int s = 0; s < OutSelections.count(); ++s)
        addToArchivedPages(OutSelections[s], StringC(u"DOCREF"), DocRef);
    if (GlPDFSettings.profiles[file.PDFProfileIndex].fileEmbedding) {
        for (int s = 0; s < OutSelections.count(); ++s) {
            BVOutSelection& selection = OutSelections[s];
            for (int f = 0; f < selection.Files.count(); ++f)
                addToArchivedPages(selection, StringC(u"EMBEDDED_FILE"),
                                   embeddedFileText(selection.Files[f]));
        }
    }

    const int pages = first.count();
    ToPDF(true, false, false, file, false);
    file.Extension = u".pdf";
    file.NoDocs += 1;
    file.NoPages += pages;
    file.NoSheets += pages;
    archive_output::LogArchived(DocRef);
}
