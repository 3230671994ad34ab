// The job description of an output file, in its two forms: the volume file beside the output file
// for the job system (-VOL), and the job namespace in the XMP of an output PDF (METADATA).
//
// Both forms list the same facts; one builder makes the rows of both, and the differences (name
// prefix, counters always present or only above 0, the container type) are its parameters.
#include "outfiles/FileDescriptor.h"

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "config/OutputInterfaceC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/FileNameReference.h"
#include "core/XML_File.h"
#include "inserter/MaterialC.h"
#include "outdoc/PaperTypeList.h"
#include "pdfout/RDFElementC.h"
#include "postage/KonsolVertragspartnerC.h"
#include "postage/Konsolidierung.h"

namespace {

constexpr int kVolumeCreateExitCode = -8001;
constexpr LogMessage kVolumeNotCreated{u"error creating XML file '%1%'",
                                       u"Fehler beim Anlegen des XML-Files '%1%'"};

constexpr const char16_t* kJobSchemaLabel = u"job conclusion and description by kestrovane";

using AddRow = std::function<void(const StringC& name, const StringC& value)>;

// What tells the volume file's rows from those of the job description.
struct RowStyle
{
    const char16_t* prefix; // in front of every name: "JZ_" or nothing
    bool countersAlways;    // counters even at 0 (job description)
    bool volumeOnly;        // "NumberPages", the fill pages of documents alone, the container
    bool xmlOutputTyped;    // FileKind 5 typed "XMLOUTPUT"
};

constexpr RowStyle kVolumeStyle{u"JZ_", false, true, true};
constexpr RowStyle kJobStyle{u"", true, false, false};

StringC number(int value)
{
    return StringC(std::to_string(value));
}

StringC fileType(int kind, bool xmlOutputTyped)
{
    switch (kind) {
    case FileDescriptor::kDecentralPrintFile:
        return StringC(u"DECENTRAL");
    case FileDescriptor::kArchiveFile:
        return StringC(u"ARCHIVE");
    case FileDescriptor::kIndicantFile:
        return StringC(u"INDICANT");
    case FileDescriptor::kXMLOutputFile:
        if (xmlOutputTyped)
            return StringC(u"XMLOUTPUT");
        break;
    default:
        break;
    }
    return StringC(u"CENTRAL");
}

StringC outputType(int containerType)
{
    if (containerType == FileDescriptor::kMIMEContainer)
        return StringC(u"MIME");
    if (containerType == FileDescriptor::kXMLContainer)
        return StringC(u"XML");
    return StringC(u"PDF");
}

class JobRows
{
  public:
    JobRows(FileDescriptor& file, const RowStyle& style, AddRow add)
        : file_(file), style_(style), add_(std::move(add))
    {
    }

    void build()
    {
        const FileDescriptor& f = file_;
        if (style_.countersAlways || f.Printer.is_used())
            row(u"Printer", f.Printer);
        row(u"JobID", f.JobID);
        if (style_.volumeOnly)
            add_(StringC(u"NumberPages"), number(f.NoPages));
        counter(u"No_FillPages", f.NoFillPages);
        counter(u"No_Pages", f.NoPages);
        counter(u"No_Sheets", f.NoSheets);
        counter(u"No_Pages_Fill", f.NoPagesFill);
        counter(u"No_Sheets_Fill", f.NoSheetsFill);
        if (style_.volumeOnly)
            counter(u"No_FillPages_OnlyDocs", f.NoFillPagesOnlyDocs);
        counter(u"No_Pages_OnlyDocs", f.NoPagesOnlyDocs);
        counter(u"No_Sheets_OnlyDocs", f.NoSheetsOnlyDocs);
        counter(u"No_Pages_Fill_OnlyDocs", f.NoPagesFillOnlyDocs);
        counter(u"No_Sheets_Fill_OnlyDocs", f.NoSheetsFillOnlyDocs);
        counter(u"No_Docs", f.NoDocs);
        if (f.Channel >= 0)
            row(u"Channel", number(f.Channel));
        seriesRows();
        optional(u"VersandplanIDs", f.ShipmentPlanIDs.getAsKommaSeparatedString());
        const StringC statementIDs = f.StatementIDs.getAsKommaSeparatedString();
        optional(u"EAIDs", statementIDs);
        optional(u"KAID", GetKAID(statementIDs));
        optional(u"ProcessQualifier", f.ProcessQualifier);
        optional(u"ProcessQualifier2", f.ProcessQualifier2);
        optional(u"Qualifier", f.Qualifier);
        optional(u"RunName", f.RunName);
        optional(u"Channel2Printer", f.Channel2Printer);
        optional(u"Channel2FileLink", FileNameReference(f.Channel2FileName));
        flag(u"SimplexJob", f.SimplexJob);
        flag(u"ContainsArchiveDocuments", f.ContainsArchiveDocuments);
        consolidatorRows();
        row(u"FileType", fileType(f.FileKind, style_.xmlOutputTyped));
        if (style_.volumeOnly)
            row(u"OuputType", outputType(f.ContainerType));
        materialRows();
        paperTypeRows();
        for (int i = 0; i < f.VolumeData.Size(); ++i)
            row(u"Doc_", f.VolumeData[i].value, f.VolumeData[i].name);
    }

  private:
    void row(const char16_t* name, const StringC& value, const StringC& suffix = StringC())
    {
        add_(StringC(style_.prefix) + StringC(name) + suffix, value);
    }
    void counter(const char16_t* name, int value)
    {
        if (style_.countersAlways || value > 0)
            row(name, number(value));
    }
    void optional(const char16_t* name, const StringC& value)
    {
        if (value.is_used())
            row(name, value);
    }
    void flag(const char16_t* name, bool set)
    {
        if (set)
            row(name, StringC(u"1"));
    }

    void seriesRows()
    {
        const FileDescriptor& f = file_;
        if (f.FileSerialNo <= 1 && f.SeriesContinued == 0)
            return;
        row(u"FileSerialCount", number(f.FileSerialNo));
        // The volume file spells these two without its usual prefix, in capitals.
        add_(
            (style_.volumeOnly ? StringC(u"NO_CHANNEL1FILESINSERIES") : StringC(u"No_Channel1FilesInSeries")),
            number(f.NoChannel1FilesInSeries));
        add_(
            (style_.volumeOnly ? StringC(u"NO_CHANNEL2FILESINSERIES") : StringC(u"No_Channel2FilesInSeries")),
            number(f.NoChannel2FilesInSeries));
    }

    void consolidatorRows()
    {
        const FileDescriptor& f = file_;
        if (f.ProcessQualifier.is_null() || f.ProcessQualifier.length() == 0)
            return;
        flag(u"ExternerKonsolidierer", f.ExternalConsolidator);
        flag(u"SoftwareKonsolidierer", f.SoftwareConsolidator);
        optional(u"KonsolidiererNr", f.ConsolidatorNo);
        if (f.ConsolidatorID.is_used()) {
            StringC name;
            optional(u"KonsolidiererAdresse", GetKonsolidierer(f.ConsolidatorID, name));
            optional(u"KonsolidiererName", name);
        }
        optional(u"SammlerID", f.CollectorID);
    }

    void materialGroup(const char16_t* group, const MaterialsC& materials)
    {
        for (int i = 0; i < materials.count(); ++i) {
            const MaterialC& material = materials[i];
            const StringC base = StringC(group) + number(i + 1);
            if (material.MaterialID.is_used())
                row(u"", material.MaterialID, base + u"_ID");
            if (material.Description.is_used())
                row(u"", material.Description, base + u"_DESCRIPTION");
            if (material.Tray.is_used())
                row(u"", material.Tray, base + u"_TRAY");
            row(u"", number(material.No), base + u"_NO");
        }
    }

    void materialRows()
    {
        if (file_.EnvelopeMaterials)
            materialGroup(u"Envelope", *file_.EnvelopeMaterials);
        if (file_.LetterMaterials) {
            materialGroup(u"Material", file_.LetterMaterials->sheets);
            materialGroup(u"Insertion", file_.LetterMaterials->insertions);
        }
    }

    void paperTypeRows()
    {
        if (!file_.PaperTypes)
            return;
        PaperTypeList& types = *file_.PaperTypes;
        if (types.count() > 1)
            types.quickAsc(0, types.count() - 1, true);
        std::vector<std::pair<StringC, int>> sums;
        for (int i = 0; i < types.count(); ++i) {
            const PaperType& entry = types[i];
            const std::u16string_view tray = entry.Intray.view();
            if (tray.find(u'<') != std::u16string_view::npos || tray.find(u'>') != std::u16string_view::npos)
                continue;
            if (entry.Intray.is_used())
                row(u"PaperTray_", entry.Paper, entry.Intray);
            if (!entry.Paper.is_used())
                continue;
            auto known = std::find_if(sums.begin(), sums.end(),
                                      [&](const auto& sum) { return sum.first == entry.Paper; });
            if (known != sums.end())
                known->second += entry.Count;
            else
                sums.emplace_back(entry.Paper, entry.Count);
        }
        StringC joined;
        for (const auto& [paper, count] : sums) {
            row(u"PaperType_", number(count), paper);
            if (joined.is_used())
                joined += u",";
            joined += paper;
        }
        optional(u"PaperTypes", joined);
    }

    FileDescriptor& file_;
    const RowStyle& style_;
    AddRow add_;
};

} // namespace

void FileDescriptor::WriteVOLFile(StringC& targetDirectory)
{
    XML_File document;
    document.kind = XML_KindElement;
    document.name = StringC(u"vol");
    document.pretty = true;
    const StringC extension = Extension.is_used() ? Extension : StringC(u".pdf");
    document.children.AddAsPointer(
        new XML_Bit(u"FileLink", FileNameReference(targetDirectory + FileName + extension)));
    auto* variables = document.children.AddAsPointer(new XML_Bit(u"variables", u""));
    JobRows(*this, kVolumeStyle, [variables](const StringC& name, const StringC& value) {
        auto* variable = variables->children.AddAsPointer(
            new XML_Bit(StringC(u"variable"), StringC(u""), new XML_Attribut(StringC(u"name"), name)));
        variable->children.AddAsPointer(new XML_Bit(u"value", value));
    }).build();

    // Written in the temporary path, never beside the data file: a print file without extension
    // would be overwritten there. Send-out moves it into place.
    // Its name belongs to the file's reserved set; a file found there is another's and stays.
    const StringC path = GlOutputInterface.temporaryPath + FileName;
    if (!document.writeNewFile(path))
        SysLog.Exit2(kVolumeCreateExitCode, kVolumeNotCreated.english, kVolumeNotCreated.german, path,
                     StringC(), StringC(), StringC());
    PendingVolumeFile = path;
    VolumeFileName = FileName;
}

void FileDescriptor::GenerateVOLasRDF(StringC& xmpText)
{
    JobRows(*this, kJobStyle, [this](const StringC& name, const StringC& value) {
        RDFJobData.AddVarAsGLOBAL(name, value);
    }).build();
    RDFElementC element;
    element.setKnownNameSpace(u"kvJob");
    element.setNameSpace(element.prefix(), element.nameSpaceURI(), StringC(kJobSchemaLabel));
    xmpText +=
        element.createExtensionSchemaContainerWithKestrovaneSingleDocumentDescriptionSchema(RDFJobData);
}
