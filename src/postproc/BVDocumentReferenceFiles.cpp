// Reference files: one line per document of an output file, for the doc-ref and the SAP-ref file,
// each optionally announced by a volume link file (-VOL).
//
// A reference file is this run's own: it is created exclusively under a temporary name beside its
// final name and send-out moves it into place without replacing a file of that name, so a run
// never appends to or overwrites what an earlier run left. The file, or with -VOL its link file, is
// registered once it is in place.
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/FileNameReference.h"
#include "core/XML_AttributList.h"
#include "core/XML_File.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/PrintContainerFile.h"

namespace {

constexpr int kReferenceOpenExitCode = -4;
constexpr LogMessage kReferenceNotOpened{u"the reference file '%1%' cannot be created",
                                         u"Die Referenzdatei '%1%' kann nicht angelegt werden"};
constexpr LogMessage kLinkNotWritten{
    u"the volume link file '%1%' could not be written and is not registered",
    u"Die Volume-Datei '%1%' konnte nicht geschrieben werden und wird nicht gemeldet"};

// Kind letter of reference and link files in the response file.
constexpr char16_t kReferenceKind = u'R';

// What tells the doc-ref file from the SAP-ref file.
struct ReferenceKind
{
    const char16_t* suppressField; // "1" leaves the document out
    std::unique_ptr<std::ostream> FileDescriptor::*stream;
    const ListT<StringC>& fields;
    const StringC& header;
    const char16_t* extension;
    const char16_t* linkSuffix;
    const char16_t* fileType;
    JFStatementList VolumeFilesExtraData::*volumeVariables;
    const char16_t* mimeType;
};

bool isLiteral(const StringC& piece)
{
    return piece.length() > 0 && (piece[0] == u'"' || piece[0] == u'\'');
}

// A column never splits a line or the columns of a line.
void appendColumn(std::u16string& line, std::u16string_view column)
{
    for (const char16_t c : column)
        if (c != u';' && c != u'\r' && c != u'\n')
            line.push_back(c);
}

// Empty columns at the start of a line leave no trace: a ';' comes only after something. The line
// is built in `line`, which the caller reuses from one document to the next.
void buildReferenceLine(const JFStatementList& values, const ListT<StringC>& fields, std::u16string& line)
{
    line.clear();
    for (int i = 0; i < fields.count(); ++i) {
        const StringC& piece = fields[i];
        if (piece.length() == 0)
            continue;
        if (!line.empty())
            line.push_back(u';');
        if (isLiteral(piece))
            appendColumn(line, piece.view());
        else
            appendColumn(line, values.FindField(piece).view());
    }
}

void registerFile(const StringC& name, const char16_t* type)
{
    SysLog.statistic.addFile(name, StringC(type), kReferenceKind, 0, 0);
}

// Announces a placed reference file: with -VOL writes and registers the link file naming it,
// without it registers the reference file itself.
void announceReferenceFile(const StringC& placedName, const ReferenceKind& kind, const StringC& linkName,
                           const JFStatementList& variables)
{
    const StringC directory = GlOutputInterface.outputPath;
    if (!FileDescriptorList.VolumeFiles) {
        registerFile(StringC(placedName.view().substr(static_cast<std::size_t>(directory.length()))),
                     kind.mimeType);
        return;
    }
    if (!BVDocument::WriteVolumeFile(placedName, StringC(kind.fileType), variables, directory + linkName))
        EndRunForUnwrittenOutput(kUnwrittenVolumeFileExitCode, kLinkNotWritten, directory + linkName);
    registerFile(linkName, u"application/vol");
}

// Creates the reference stream of `file`. Send-out places it beside the print files without
// replacing a file of that name, and only then is it announced, under the name it got.
void openReferenceFile(BVDocument& doc, FileDescriptor& file, const ReferenceKind& kind)
{
    const StringC directory = GlOutputInterface.outputPath;
    const StringC name = file.FileName + StringC(kind.extension);
    auto stream = std::make_unique<PrintContainerStream>();
    if (!stream->open(directory + name))
        SysLog.Exit2(kReferenceOpenExitCode, kReferenceNotOpened.english, kReferenceNotOpened.german,
                     directory + name, StringC(), StringC(), StringC());
    if (kind.header.length() > 0)
        *stream << kind.header << '\n';
    static const JFStatementList kNoVariables;
    const JFStatementList& variables =
        doc.OutSelections.count() > 0 ? doc.OutSelections[0].VolumeData.*kind.volumeVariables : kNoVariables;
    stream->keepExisting(
        directory + file.FileName, StringC(kind.extension),
        [kind, linkName = file.FileName + StringC(kind.linkSuffix), variables](const StringC& placedName) {
            announceReferenceFile(placedName, kind, linkName, variables);
        });
    file.*kind.stream = std::move(stream);
}

void addReference(BVDocument& doc, FileDescriptor& file, const ReferenceKind& kind)
{
    static const StringC suppressed(u"1");
    if (!(doc.DocRefFields.name.view() == suppressed.view()) ||
        doc.DocRefFields.FindField(StringC(kind.suppressField)).view() == suppressed.view())
        return;
    if (!(file.*kind.stream))
        openReferenceFile(doc, file, kind);
    static std::u16string line;
    buildReferenceLine(doc.DocRefFields, kind.fields, line);
    *(file.*kind.stream) << StringC(line) << '\n';
}

} // namespace

bool BVDocument::WriteVolumeFile(const StringC& link, const StringC& fileType,
                                 const JFStatementList& variables, const StringC& path)
{
    XML_File document;
    document.kind = XML_KindElement;
    document.name = StringC(u"vol");
    document.pretty = true;
    document.children.AddAsPointer(new XML_Bit(u"FileLink", FileNameReference(link)));
    auto* list = document.children.AddAsPointer(new XML_Bit(u"variables", u""));
    auto addRow = [list](const StringC& name, const StringC& value) {
        auto* variable = list->children.AddAsPointer(
            new XML_Bit(StringC(u"variable"), StringC(u""), new XML_Attribut(StringC(u"name"), name)));
        variable->children.AddAsPointer(new XML_Bit(u"value", value));
    };
    addRow(StringC(u"JZ_FileType"), fileType);
    for (int i = 0; i < variables.Size(); ++i)
        addRow(StringC(u"JZ_Doc_") + variables[i].name, variables[i].value);
    return document.writeNewFile(path);
}

void BVDocument::AddDocRef(FileDescriptor& file)
{
    addReference(*this, file,
                 {NODOCREFs, &FileDescriptor::DocRefStream, GlCommonSettings.outFileDocRefFields,
                  GlCommonSettings.outFileDocRefHeader, u".docref", u"_docref.vol", u"DOCREF",
                  &VolumeFilesExtraData::docRefVolVars, u"application/docref"});
}

void BVDocument::AddSAPRef(FileDescriptor& file)
{
    addReference(*this, file,
                 {NOSAPREFs, &FileDescriptor::SAPRefStream, GlCommonSettings.outFileSapRefFields,
                  GlCommonSettings.outFileSapRefHeader, u".sapref", u"_sapref.vol", u"SAPREF",
                  &VolumeFilesExtraData::sapRefVolVars, u"application/sapref"});
}
