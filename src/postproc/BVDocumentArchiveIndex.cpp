// The text forms of archive output: the meta file (ARCHIVEFILETYPE METAPDF and METABASE64) and the
// XML index (XMLPDF and XMLBASE64). Each document is listed with its archive index; its PDF, or
// with ARCHIVESINGLEPAGES each of its pages as a PDF of its own, is named by file (the PDF forms)
// or embedded in Base64 (the Base64 forms).
//
// Archive loaders split the meta file into lines and each line at its first "=": index names and
// values are data and must never make a line of their own (DOK=, FILE=, INDEXENDE), so control
// characters become "|" and a "=" in a name "_". A file name is written as the hrefs write it, with
// LF and CR as "%0A" and "%0D" besides (FileNameLineReference). The XML index holds names as
// element names: a name that is no XML name gets "_" for each character that cannot stand there.
//
// Both files are this run's own from the start: created exclusively under a temporary name, they
// take their name at send-out, complete or not at all. The archive PDFs they name are this run's
// too: each is placed under a name that was free (the archive file's name reserves every name of
// its documents and pages), and a run that fails before its send-out is over takes them back with
// the index.
#include "postproc/ArchiveOutput.h"

#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/WorkItem.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/FileNameReference.h"
#include "core/OutputFileC.h"
#include "core/SystemServices.h"
#include "core/XML_Bit.h"
#include "core/XmlNames.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/RDFElementC.h"
#include "postproc/DocumentPDFBuffer.h"
#include "postproc/PrintContainerFile.h"

namespace {

constexpr char kXmlIndexHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<JZ_LIST_TAG>\n";
// Archive loaders find embedded PDFs by these lines, 76 characters each.
constexpr char kCommentStart[] =
    "^comment Start PDF _________________________________________________________";
constexpr char kCommentStop[] =
    "^comment Stop PDF __________________________________________________________";
static_assert(sizeof(kCommentStart) == 77 && sizeof(kCommentStop) == 77);

bool isBase64Form()
{
    const int type = GlCommonSettings.archiveFileType;
    return type == CommonSettings::kMetaBase64 || type == CommonSettings::kXmlBase64;
}

void writeBytes(std::ostream& out, const BytestringC& bytes)
{
    out.write(bytes.c_str(), bytes.length());
}

void writeUtf8(std::ostream& out, const StringC& text)
{
    const std::string bytes = text.toStdUtf8String();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The file's text stream, opened on the first document with the head written.
std::ostream& archiveStream(FileDescriptor& file, int containerType, const char16_t* extension,
                            const char* head)
{
    if (!file.OutStream) {
        auto stream = std::make_unique<PrintContainerStream>();
        const StringC name = file.Directory + file.FileName;
        if (!stream->open(name))
            archive_output::ExitOpenFailed(ContainerTemporaryName(name));
        if (head != nullptr)
            *stream << head;
        file.OutStream = std::move(stream);
        file.ContainerType = containerType;
        file.Extension = extension;
    }
    return *file.OutStream;
}

// Reports a write or flush that failed with this document; the send-out then leaves the file out.
void flushReporting(std::ostream& out, bool failedBefore, const FileDescriptor& file)
{
    out.flush();
    if (out.fail() && !failedBefore)
        SysLog.Error2(StringC(u"error writing file '%1%'"), StringC(u"Fehler beim Schreiben der Datei '%1%'"),
                      file.Directory + file.FileName, StringC(), StringC(), StringC());
}

// --- the document's PDF -------------------------------------------------------------------------

// Renders the document through a PDF writer of its own: into the document PDF buffer as Base64
// for the Base64 forms, else as Directory + FileName + ".pdf" in the archive path. With the
// profile's metadata the PDF describes the document and its archive index.
void renderDocumentPDF(BVDocument& document, const FileDescriptor& file, int number,
                       FileDescriptor& temporary)
{
    const bool base64 = isBase64Form();
    BVOutSelection& selection = document.OutSelections[0];
    temporary.ArcPDFProfile =
        selection.ArcPDFProfile.is_used() ? selection.ArcPDFProfile : file.ArcPDFProfile;
    temporary.DocumentPDFData = selection.DocPDFData;
    temporary.FileName = file.FileName + u"_D" + StringC(number, 10);
    temporary.Directory = base64 ? StringC() : GlOutputInterface.archivePath;
    auto pdf = std::make_unique<PDFFileC>();
    pdf->in_memory = true;
    pdf->base64_result = base64;
    temporary.PDFFile = makeOpaque(std::move(pdf));

    document.ToPDF(true, true, true, temporary, false);
    PDFFileC& written = *temporary.PDFFile;
    if (written.profile != nullptr && written.profile->metadata) {
        document.GenerateRDF(written.document_xmp);
        RDFElementC element;
        element.setKnownNameSpace(u"kvDocArc");
        RDFPropertyNames names;
        archive_output::GiveArchiveIndexNames(names);
        written.document_xmp +=
            element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(
                document.ArchivInfo, names);
    }
    BytestringC& buffer = DocumentPDFBuffer();
    buffer.set("", 0);
    written.ClosePDFFile(buffer, temporary.DocumentPDFData);
}

// --- single-page files ---------------------------------------------------------------------------

ListT<StringC> singlePageFiles(BVDocument& document, FileDescriptor& file)
{
    ListT<StringC> names;
    document.ToPDFSinglePages(names, file);
    if (names.count() == 0)
        archive_output::ExitNoPageFile();
    return names;
}

// The Base64 text of a page file, which is deleted once read. A page file that is not where it
// was written means pages would be missing from the archive: the run ends.
BytestringC takePageFile(const StringC& path)
{
    if (!FileExists(path))
        archive_output::ExitNoPageFile();
    std::ifstream in(LocalFileName(path), std::ios::binary);
    if (!in.is_open())
        archive_output::ExitOpenFailed(path);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    in.close();
    BytestringC base64;
    base64.encodeBase64(bytes.data(), static_cast<long>(bytes.size()), true);
    FileDelete(path);
    OutputFileC::forgetPlaced(LocalFileName(path));
    return base64;
}

StringC fileNameOf(const StringC& path)
{
    StringC directory;
    StringC base;
    StringC extension;
    SplitFileName(path, directory, base, extension);
    return base + extension;
}

StringC absolute(const StringC& path)
{
    if (path.length() > 0 && path[0] == Sep)
        return path;
    return GetCurrentWorkingPath() + path;
}

// --- the meta file -------------------------------------------------------------------------------

// A text that stays on its line: every control character becomes "|".
StringC& oneLine(StringC& text)
{
    for (int i = 0; i < text.length(); ++i)
        if (text[i] < 0x20 || text[i] == 0x7F)
            text[i] = u'|';
    return text;
}

void writeIndexLines(std::ostream& out, InfoVarList& index)
{
    for (int i = 0; i < index.count(); ++i) {
        InfoVar& entry = index[i];
        StringC name(entry.Name);
        oneLine(name).replace_all(u'=', u'_');
        out << name << '=' << oneLine(entry.Value) << '\n';
    }
}

void writeCommentBlock(std::ostream& out, const BytestringC& base64)
{
    out << kCommentStart << '\n';
    writeBytes(out, base64);
    out << '\n' << kCommentStop << '\n';
}

// --- the XML index -------------------------------------------------------------------------------

XML_Bit* variablesElement(const InfoVarList& index)
{
    auto* variables = new XML_Bit(u"variables", u"");
    for (int i = 0; i < index.count(); ++i) {
        XML_Bit* entry = variables->children.AddAsPointer(new XML_Bit(u"_", index[i].Value));
        entry->name = XmlNCNameForWriting(index[i].Name);
    }
    return variables;
}

// A "file" element; the tree writes attributes from the last added to the first.
XML_Bit* fileElement(const char16_t* secondName, const StringC& secondValue, const StringC& text)
{
    auto* file = new XML_Bit(u"file", text);
    file->attributes.AddAsPointer(new XML_Attribut(StringC(secondName), secondValue));
    file->attributes.AddAsPointer(new XML_Attribut(u"contentType", u"application/pdf"));
    return file;
}

void writeElement(std::ostream& out, const XML_Bit& element, int depth)
{
    BytestringC bytes;
    element.to_UTF8(bytes, depth);
    writeBytes(out, bytes);
}

// The document with its PDF in Base64, streamed so the PDF text is not copied into the tree.
void writeEmbeddedDocument(std::ostream& out, const XML_Bit& document, const BytestringC& base64)
{
    int depth = 1;
    writeUtf8(out, document.to_StartString(depth));
    writeUtf8(out, document.children[0].to_String(2));
    XML_Bit file(u"file", u"");
    file.attributes.AddAsPointer(new XML_Attribut(u"transferEncoding", u"base64"));
    file.attributes.AddAsPointer(new XML_Attribut(u"contentType", u"application/pdf"));
    int fileDepth = 2;
    writeUtf8(out, file.to_StartString(fileDepth));
    writeBytes(out, base64);
    out << '\n';
    writeUtf8(out, file.to_StopString(fileDepth));
    writeUtf8(out, document.to_StopString(depth));
}

} // namespace

void BVDocument::AddDocToArchiveFileMeta(FileDescriptor& file)
{
    if (OutSelections.count() == 0 || OutSelections[0].count() == 0)
        return;
    std::ostream& out = archiveStream(file, FileDescriptor::kArchiveMetaFile, u".dat", nullptr);
    const bool failedBefore = out.fail();
    file.NoDocs += 1;
    out << "DOK=" << file.NoDocs << '\n';
    writeIndexLines(out, ArchivInfo);
    const int pages = OutSelections[0].count();
    out << "PAGES=" << pages << '\n';
    file.NoPages += pages;
    file.NoSheets += pages;

    const bool base64 = isBase64Form();
    if (GlCommonSettings.archiveSinglePages != 0) {
        const ListT<StringC> names = singlePageFiles(*this, file);
        for (int i = 0; i < names.count(); ++i) {
            const StringC path = names[i] + u".pdf";
            if (base64) {
                writeCommentBlock(out, takePageFile(path));
            } else {
                out << "FILE=" << FileNameLineReference(fileNameOf(path)) << '\n';
            }
        }
    } else {
        FileDescriptor temporary;
        renderDocumentPDF(*this, file, file.NoDocs, temporary);
        if (base64) {
            writeCommentBlock(out, DocumentPDFBuffer());
        } else {
            out << "FILE=" << FileNameLineReference(temporary.FileName + u".pdf") << '\n';
        }
    }
    archive_output::LogArchived(DocRef);
    file.WrittenSize = static_cast<std::int64_t>(out.tellp());
    flushReporting(out, failedBefore, file);
}

void BVDocument::AddDocToArchiveFileXML(FileDescriptor& file)
{
    if (OutSelections.count() == 0 || OutSelections[0].count() == 0)
        return;
    std::ostream& out = archiveStream(file, FileDescriptor::kXMLContainer, u".xml", kXmlIndexHead);
    const bool failedBefore = out.fail();
    XML_Bit document(u"document", StringC(), new XML_Attribut(StringC(u"docRef"), DocRef));
    document.children.AddAsPointer(variablesElement(ArchivInfo));
    const int pages = OutSelections[0].count();

    const bool base64 = isBase64Form();
    if (GlCommonSettings.archiveSinglePages != 0) {
        const ListT<StringC> names = singlePageFiles(*this, file);
        for (int i = 0; i < names.count(); ++i) {
            const StringC path = names[i] + u".pdf";
            if (base64) {
                const BytestringC text = takePageFile(path);
                document.children.AddAsPointer(
                    fileElement(u"transferEncoding", StringC(u"base64"),
                                StringC::fromUtf8String(
                                    std::string(text.c_str(), static_cast<std::size_t>(text.length()))) +
                                    u"\n"));
            } else {
                document.children.AddAsPointer(
                    fileElement(u"href", FileNameReference(absolute(path)), StringC()));
            }
        }
        writeElement(out, document, 2);
    } else {
        FileDescriptor temporary;
        renderDocumentPDF(*this, file, file.NoDocs, temporary);
        if (base64) {
            writeEmbeddedDocument(out, document, DocumentPDFBuffer());
        } else {
            const StringC path = temporary.Directory + temporary.FileName + u".pdf";
            document.children.AddAsPointer(
                fileElement(u"href", FileNameReference(absolute(path)), StringC()));
            writeElement(out, document, 2);
        }
    }
    flushReporting(out, failedBefore, file);
    file.NoDocs += 1;
    file.NoPages += pages;
    file.NoSheets += pages;
    archive_output::LogArchived(DocRef);
    file.WrittenSize = static_cast<std::int64_t>(out.tellp());
}

void archive_output::GiveArchiveIndexNames(RDFPropertyNames& names)
{
    std::vector<StringC> entries;
    for (int i = 0; i < GlWorkItemList.count(); ++i) {
        const ListT<StringC>& listed = GlWorkItemList[i].archiveReferenceFields;
        for (int f = 0; f < listed.count(); ++f)
            entries.push_back(ArchiveIndexEntryName(listed[f]));
    }
    names.giveAll(static_cast<int>(entries.size()),
                  [&entries](int n) -> const StringC& { return entries[n]; });
}
