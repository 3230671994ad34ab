// Print-file output: a document's first output selection goes into its print file as PDF pages,
// or as one part of a MIME or XML print container that carries the document's PDF in Base64
// beside its volume fields; the file counts the document either way.
#include <memory>
#include <ostream>
#include <string>

#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "core/XmlNames.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/RDFElementC.h"
#include "postproc/DocumentPDFBuffer.h"
#include "postproc/PrintContainerFile.h"

namespace {

// Message kind OUT.
constexpr unsigned kLogOutput = 0x10;
// Spare capacity the document PDF buffer keeps between documents.
constexpr int32_t kDocumentBufferWaste = 15728640;

// The boundary named here has to match the separator line that writeMimePart writes, which is the
// same text after two hyphens.
constexpr char kMimeHead[] =
    "MIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"MIME_END_TEXT\";\n";
// The list element opened here stays open while documents are added, so each document element
// becomes its child; that is why writeXmlPart starts at depth 1.
constexpr char kXmlHead[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<JZ_LIST_TAG>\n";

// The length passed on is that of the UTF-8 bytes, not of the UTF-16 text: one "ä" counts as two.
void writeUtf8(std::ostream& out, const StringC& text)
{
    const std::string bytes = text.toStdUtf8String();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A MIME header line must stay one line: line breaks and other control characters become "|".
StringC oneLine(const StringC& text, bool controls)
{
    StringC line(text);
    for (int i = 0; i < line.length(); ++i) {
        const char16_t c = line[i];
        // Each character is replaced singly, so the length stays and CR LF gives "||". With
        // `controls` false a tab survives, as in field values; names and the document reference
        // are written with it true and get "|" instead.
        if (c == u'\r' || c == u'\n' || (controls && (c < 0x20 || c == 0x7F)))
            line[i] = u'|';
    }
    return line;
}

// Writes two sections: a text section with DOC= and one name=value line per volume field, then,
// after the separator line, the PDF section.
void writeMimePart(std::ostream& out, const BVDocument& document, const JFStatementList& volume,
                   const StringC& pdfPath, const BytestringC& base64)
{
    out << "Content-Type: text/plain; charset=\"utf8\"\n";
    out << "DOC=";
    writeUtf8(out, oneLine(document.DocRef, true));
    out << '\n';
    for (int i = 0; i < volume.Size(); ++i) {
        writeUtf8(out, oneLine(volume[i].name, true));
        out << '=';
        writeUtf8(out, oneLine(volume[i].value, false));
        out << '\n';
    }
    out << "--MIME_END_TEXT\n";
    out << "Content-Type: application/pdf; name=\"";
    const BytestringC path(pdfPath);
    for (int i = 0; i < path.length(); ++i) {
        const char c = path.c_str()[i];
        // The name stands in a quoted string, so a quote or backslash inside it needs a backslash
        // before it: a"b becomes a\"b. A line break becomes "|" to keep the header on one line.
        if (c == '"' || c == '\\')
            out << '\\';
        out << (c == '\n' || c == '\r' ? '|' : c);
    }
    out << "\"\n";
    out << "Content-Transfer-Encoding: base64\n";
    // Counts the Base64 text as written, not the decoded PDF, and leaves out the line feed that
    // follows it.
    out << "Content-Length: " << base64.length() << '\n';
    out.write(base64.c_str(), base64.length());
    out << '\n';
}

// The document and file elements are written as separate start and stop tags, so the Base64 text
// goes straight to the stream between them and never has to enter an XML tree. The small variables
// element is built and written whole.
void writeXmlPart(std::ostream& out, const BVDocument& document, const JFStatementList& volume,
                  const BytestringC& base64)
{
    XML_Bit element(u"document", StringC(), new XML_Attribut(StringC(u"docRef"), document.DocRef));
    int depth = 1;
    writeUtf8(out, element.to_StartString(depth));

    XML_Bit variables(u"variables", u"");
    for (int i = 0; i < volume.Size(); ++i) {
        XML_Bit* field = variables.children.AddAsPointer(new XML_Bit(u"_", volume[i].value));
        // Volume field names need not be valid XML names, so the element is created as "_" and
        // then given the converted name.
        field->name = XmlNCNameForWriting(volume[i].name);
    }
    writeUtf8(out, variables.to_String(2));

    XML_Bit file(u"file", u"");
    // The tree writes attributes from the last added to the first.
    file.attributes.AddAsPointer(new XML_Attribut(u"transferEncoding", u"base64"));
    file.attributes.AddAsPointer(new XML_Attribut(u"contentType", u"application/pdf"));
    int fileDepth = 2;
    writeUtf8(out, file.to_StartString(fileDepth));
    out.write(base64.c_str(), base64.length());
    out << '\n';
    writeUtf8(out, file.to_StopString(fileDepth));
    writeUtf8(out, element.to_StopString(depth));
}

// The container's stream, opened on first use with the head written; the run ends when the
// container cannot be created.
std::ostream& containerStream(FileDescriptor& file)
{
    if (!file.OutStream) {
        auto stream = std::make_unique<PrintContainerStream>();
        const StringC name = file.Directory + file.FileName + file.Extension;
        if (!stream->open(name))
            SysLog.Exit2(-4, StringC(u"error opening file '%1%'"),
                         StringC(u"Fehler beim Oeffnen der Datei '%1%'"), ContainerTemporaryName(name),
                         StringC(), StringC(), StringC());
        if (file.ContainerType == FileDescriptor::kMIMEContainer)
            *stream << kMimeHead;
        else
            *stream << kXmlHead;
        // The descriptor takes over the stream once the head is written. Later documents find it
        // set and append their part without a second head.
        file.OutStream = std::move(stream);
    }
    return *file.OutStream;
}

// Renders the document through a temporary descriptor into Base64 text in memory, then appends
// that text as one part to the container's own stream. Needs at least one output selection, which
// AddDocToFile checks first.
void writeContainerPart(BVDocument& document, FileDescriptor& file)
{
    BVOutSelection& selection = document.OutSelections[0];
    FileDescriptor temporary;
    temporary.Directory = file.Directory;
    // NoDocs is raised after this part is written, so the number is the count of documents before
    // this one: with two already counted, the third gets 2.
    temporary.FileName = file.FileName + u"_D" + StringC(file.NoDocs, 10);
    temporary.PDFProfile = file.PDFProfile;
    temporary.PDFProfileIndex = file.PDFProfileIndex;
    temporary.ArcPDFProfile =
        selection.ArcPDFProfile.is_used() ? selection.ArcPDFProfile : file.ArcPDFProfile;
    temporary.DocumentPDFData = selection.DocPDFData;
    // A selection's own PDF profile replaces the file's in XML containers but not in MIME ones.
    // The copied index belongs to the file's profile, so it is reset to -1 before the new lookup.
    if (file.ContainerType == FileDescriptor::kXMLContainer && selection.PDFProfile.is_used()) {
        temporary.PDFProfile = selection.PDFProfile;
        temporary.PDFProfileIndex = -1;
        temporary.FindPDFProfile(false);
    }
    // The PDF file is created here, ahead of ToPDF, so that both flags are already set when the
    // pages are produced.
    auto pdf = std::make_unique<PDFFileC>();
    pdf->in_memory = true;
    pdf->base64_result = true;
    temporary.PDFFile = makeOpaque(std::move(pdf));

    document.ToPDF(false, true, true, temporary, false);
    // The metadata has to be in document_xmp before ClosePDFFile, which completes the PDF and
    // delivers it as Base64.
    PDFFileC& written = *temporary.PDFFile;
    if (written.profile != nullptr && written.profile->metadata)
        document.GenerateRDF(written.document_xmp);
    // This buffer is shared between documents, so the previous document's text is emptied first,
    // and its content holds good just until the next document is rendered.
    BytestringC& base64 = DocumentPDFBuffer();
    base64.set("", 0);
    written.ClosePDFFile(base64, temporary.DocumentPDFData);

    const bool mime = file.ContainerType == FileDescriptor::kMIMEContainer;
    std::ostream& out = containerStream(file);
    // A stream's fail state persists, so without this check one failed write would be reported
    // again for each later document of the container.
    const bool failedBefore = out.fail();
    const JFStatementList& volume = selection.VolumeData.volVars;
    if (mime)
        writeMimePart(out, document, volume, temporary.Directory + temporary.FileName + temporary.Extension,
                      base64);
    else
        writeXmlPart(out, document, volume, base64);
    // Flushing brings out errors of still buffered data now, while they can be tied to this part.
    out.flush();
    if (out.fail() && !failedBefore)
        SysLog.Error2(StringC(u"error writing file '%1%'"), StringC(u"Fehler beim Schreiben der Datei '%1%'"),
                      file.Directory + file.FileName + file.Extension, StringC(), StringC(), StringC());
}

} // namespace

// Creates the buffer on first call and returns the same one from then on. The spare capacity is a
// static setting of BytestringC, not of this one buffer, and is set before the buffer is created.
BytestringC& DocumentPDFBuffer()
{
    static std::unique_ptr<BytestringC> buffer;
    if (!buffer) {
        BytestringC::maxwaste = kDocumentBufferWaste;
        buffer = std::make_unique<BytestringC>();
    }
    return *buffer;
}

// Appends to `xmp` without clearing it: first the document id, then a description made of the
// non-empty keys, the first selection's profiles and its volume fields.
void BVDocument::GenerateRDF(StringC& xmp)
{
    RDFElementC element;
    xmp += element.DocIDtoString(DocRef);
    JFStatementList description;
    if (DocRef.is_used())
        description.AddVarAsGLOBAL(StringC(u"DocRef"), DocRef);
    if (Qualifier.is_used())
        description.AddVarAsGLOBAL(StringC(u"Qualifier"), Qualifier);
    if (SortKey.is_used())
        description.AddVarAsGLOBAL(StringC(u"SortKey"), SortKey);
    if (JoinKey.is_used())
        description.AddVarAsGLOBAL(StringC(u"JoinKey"), JoinKey);
    if (OutSelections.count() > 0) {
        BVOutSelection& selection = OutSelections[0];
        if (selection.PDFProfile.is_used())
            description.AddVarAsGLOBAL(StringC(u"PDFProfile"), selection.PDFProfile);
        if (selection.ArcPDFProfile.is_used())
            description.AddVarAsGLOBAL(StringC(u"ArcPDFProfile"), selection.ArcPDFProfile);
        const JFStatementList& volume = selection.VolumeData.volVars;
        for (int i = 0; i < volume.Size(); ++i)
            description.SetField(volume[i].name, volume[i].value, 0, false);
    }
    element.setKnownNameSpace(u"kvDoc");
    xmp += element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(description);
}

// Resolves the file's profile, writes the document as plain PDF pages or as a container part, then
// adds its counts to the file. `insertAtFront` affects plain PDF alone; container parts go at the
// end.
void BVDocument::AddDocToFile(FileDescriptor& file, bool insertAtFront)
{
    // Without an output selection the document is neither written nor counted nor logged.
    if (OutSelections.count() == 0)
        return;
    // An index of -1 means that no profile has been looked up yet; it must be resolved before it
    // is used to index the profile list below.
    if (file.PDFProfileIndex == -1)
        file.FindPDFProfile(false);
    const PDFProfileC& profile = GlPDFSettings.profiles[file.PDFProfileIndex];

    // The counters are taken before the pages are consumed.
    const BVOutSelection& selection = OutSelections[0];
    const int pageNo = selection.PageNo;
    const int sheetNo = selection.SheetNo;
    const int pageNoFill = selection.PageNoFill;
    const int sheetNoFill = selection.SheetNoFill;
    const int fillPages = selection.FillPages;

    // Suppression skips the writing alone, so a container is not even opened for such a document,
    // while the counters below still rise.
    if (profile.suppressOutput)
        file.OutputSuppressed = true;
    else if (file.ContainerType == FileDescriptor::kPlainPDF)
        ToPDF(false, true, false, file, insertAtFront);
    else
        writeContainerPart(*this, file);

    file.NoDocs += 1;
    file.NoPages += pageNo;
    file.NoSheets += sheetNo;
    // A fill count of 0 means none was kept, so the plain count stands in: 3 pages with fill count
    // 0 add 3, with fill count 4 they add 4. Sheets follow the same rule.
    file.NoPagesFill += pageNoFill != 0 ? pageNoFill : pageNo;
    file.NoSheetsFill += sheetNoFill != 0 ? sheetNoFill : sheetNo;
    file.NoFillPages += fillPages;

    if (DocRef.is_used())
        SysLog.Log2(kLogOutput, StringC(u"document '%1%' generated to '%2%'"),
                    StringC(u"Dokument '%1%' erzeugt in '%2%'"), DocRef, file.FileName + file.Extension,
                    StringC(), StringC());
}
