// The header, trailer and indicant pages of the run's output files, once the job's documents are
// written. The phases depend on each other: header and trailer documents are built first (trailer
// before header) and their pages counted into their files, so that the series totals include them;
// the totals give every file its series counts; only then do the documents get their counter
// variables and go into their files, and the indicant files follow with their tickets.
//
// The files present when the step starts are visited; indicant files appended by the step get no
// documents of their own.
#include "outfiles/FileDescriptorListType.h"

#include <memory>
#include <span>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVDocument.h"
#include "outdoc/PaperTypeList.h"
#include "outfiles/FileSeriesCounter.h"
#include "outfiles/HeaderTrailerDocuments.h"
#include "outfiles/OUT_XTF_FileC.h"
#include "outfiles/OUT_XTF_FilesC.h"
#include "outfiles/TicketingVarsConfigC.h"
#include "pdfout/MetaDataNames.h"

namespace {

// The variable of the central series ticket that names the kind of the file it describes.
constexpr char16_t const* kFileTypeVariable = u"FILETYPE";
// The job name of an indicant file whose selection names no decentral job.
constexpr char16_t const* kDefaultIndicantJobName = u"Dezentral";

StringC fileTypeName(int fileKind)
{
    switch (fileKind) {
    case FileDescriptor::kDecentralPrintFile:
        return StringC(u"DECENTRAL");
    case FileDescriptor::kArchiveFile:
        return StringC(u"ARCHIVE");
    case FileDescriptor::kIndicantFile:
        return StringC(u"INDICANT");
    case FileDescriptor::kXMLOutputFile:
        return StringC(u"XMLOUTPUT");
    default:
        return StringC(u"CENTRAL");
    }
}

void keepDocumentCounters(FileDescriptor& file)
{
    file.NoPagesOnlyDocs = file.NoPages;
    file.NoSheetsOnlyDocs = file.NoSheets;
    file.NoPagesFillOnlyDocs = file.NoPagesFill;
    file.NoSheetsFillOnlyDocs = file.NoSheetsFill;
    file.NoFillPagesOnlyDocs = file.NoFillPages;
}

// The document's pages, sheets, paper types and sheet materials count into the file.
void countIntoFile(FileDescriptor& file, BVDocument& document)
{
    if (document.OutSelections.count() == 0)
        return;
    BVOutSelection& selection = document.OutSelections[0];
    file.NoPages += selection.PageNo;
    file.NoSheets += selection.SheetNo;
    file.NoPagesFill += selection.PageNoFill;
    file.NoSheetsFill += selection.SheetNoFill;
    file.NoFillPages += selection.FillPages;
    if (!file.PaperTypes)
        file.PaperTypes = makeOpaque(std::make_unique<PaperTypeList>());
    file.PaperTypes->integrateList(selection.PaperTypes);
    if (!file.LetterMaterials)
        file.LetterMaterials = makeOpaque(std::make_unique<MaterialTypsC>());
    MaterialsC& sheets = file.LetterMaterials->sheets;
    for (int p = 0; p < selection.count(); ++p) {
        MaterialC const& material = selection[p].Material;
        if (sheets.findMaterialID(material.MaterialID) >= 0)
            ++sheets.findOrCreate(material.MaterialID)->No;
        else
            sheets.Add(material);
    }
}

void buildHeaderAndTrailerDocuments(FileDescriptor& file)
{
    keepDocumentCounters(file);
    if (file.TrailerWorkItem.is_used()) {
        std::unique_ptr<BVDocument> trailer = file.BuildHeaderOrTrailerOS1(file.TrailerData, false);
        if (trailer)
            file.TrailerDocument = makeOpaque(std::move(trailer));
    }
    if (file.HeaderWorkItem.is_used()) {
        std::unique_ptr<BVDocument> header = file.BuildHeaderOrTrailerOS1(file.HeaderData, true);
        if (header)
            file.HeaderDocument = makeOpaque(std::move(header));
    }
    if (file.TrailerDocument)
        countIntoFile(file, *file.TrailerDocument);
    if (file.HeaderDocument)
        countIntoFile(file, *file.HeaderDocument);
}

// The position of each series' counter, by the index of the series' first file: every file finds
// its counter at once, however many series the run has.
class SeriesCounterIndex
{
  public:
    SeriesCounterIndex(int files, const ListT<FileSeriesCounter>& counters)
        : positions_(static_cast<size_t>(files), -1)
    {
        for (int c = counters.count() - 1; c >= 0; --c) {
            const int series = counters[c].SeriesIndex;
            if (series >= 0 && series < files)
                positions_[static_cast<size_t>(series)] = c;
        }
    }
    // -1 when the series has no counter.
    int of(int seriesIndex) const
    {
        return seriesIndex >= 0 && seriesIndex < static_cast<int>(positions_.size())
                   ? positions_[static_cast<size_t>(seriesIndex)]
                   : -1;
    }

  private:
    std::vector<int> positions_;
};

void storeSeriesCounts(FileDescriptorListType& files, int count, const ListT<FileSeriesCounter>& counters,
                       const SeriesCounterIndex& index)
{
    for (int i = 0; i < count; ++i) {
        FileDescriptor& file = files[i];
        if (file.Channel > 1) {
            if (file.Channel2File != nullptr)
                file.NoChannel2FilesInSeries = 1;
            continue;
        }
        const int counter = index.of(file.SeriesIndex);
        if (counter < 0)
            continue;
        file.NoChannel1FilesInSeries = counters[counter].NoChannel1FilesInSeries;
        file.NoChannel2FilesInSeries = counters[counter].NoChannel2FilesInSeries;
    }
}

bool namesWorkItem(FileDescriptor const& file)
{
    return file.HeaderWorkItem.is_used() || file.TrailerWorkItem.is_used() || file.IndicantWorkItem.is_used();
}

// The position of the file's series counter; -1 when it has none or names no work item.
int counterPosition(FileDescriptor const& file, const SeriesCounterIndex& index)
{
    return namesWorkItem(file) ? index.of(file.SeriesIndex) : -1;
}

void place(FileDescriptor& file, OpaquePtr<BVDocument>& document, bool header,
           const ListT<FileSeriesCounter>& counters, int counter)
{
    if (!document)
        return;
    file.BuildHeaderOrTrailerCounter(counters, counter, document->Globals);
    file.BuildHeaderOrTrailerOS2(*document, header);
    document.reset();
}

// The files of each series by the series' first file, in list order, for the central series
// tickets; grouped on first use, so that a run without them pays nothing. Only the files present
// when the step starts can belong to a series: the indicant files it appends belong to none.
class SeriesMembers
{
  public:
    SeriesMembers(FileDescriptorListType const& files, int count) : files_(files), count_(count) {}
    // Empty when `base` belongs to no series.
    std::span<int const> of(FileDescriptor const& base)
    {
        if (base.SeriesIndex < 0)
            return {};
        if (!grouped_)
            group();
        auto const found = members_.find(base.SeriesIndex);
        return found != members_.end() ? std::span<int const>(found->second) : std::span<int const>();
    }

  private:
    void group()
    {
        for (int i = 0; i < count_; ++i)
            if (files_[i].SeriesIndex >= 0)
                members_[files_[i].SeriesIndex].push_back(i);
        grouped_ = true;
    }

    FileDescriptorListType const& files_;
    int count_;
    bool grouped_ = false;
    std::unordered_map<int, std::vector<int>> members_;
};

// The base file's name first, then each file of its series once.
StringC seriesFileNames(FileDescriptorListType& files, FileDescriptor const& base, std::span<int const> series)
{
    std::unordered_set<std::u16string_view> names{base.FileName.view()};
    StringC joined = base.FileName;
    for (int const i : series) {
        FileDescriptor const& file = files[i];
        if (!names.insert(file.FileName.view()).second)
            continue;
        joined += u",";
        joined += file.FileName;
    }
    return joined;
}

void setMetaData(OUT_XTF_FileC& ticket, JFStatementList const& variables)
{
    for (int i = 0; i < variables.Size(); ++i)
        if (variables[i].name.is_used() && variables[i].value.is_used())
            ticket.root.varSets.setVar(StringC(MetaDataS), variables[i].name, variables[i].value);
}

// The central series ticket of an indicant file: the series' variables, and with the letter M the
// indicant document and the variables in the tickets of the series' files.
void writeSeriesTicket(FileDescriptorListType& files, FileDescriptor& base, std::span<int const> seriesFiles,
                       FileDescriptor& indicantFile, BVDocument& document, JFStatementList& variables,
                       TicketingVarsConfigC const& series)
{
    auto ticket = std::make_unique<OUT_XTF_FileC>(indicantFile.FileName + u".cs");
    ticket->optimizeTicket = series.optimized != 0;
    ticket->abstractMaterials = series.abstractMaterial != 0;
    ticket->fileType = StringC(u"CSXTF");
    for (int i = 0; i < base.VolumeData.Size(); ++i)
        variables.SetField(StringC(u"DOC_") + base.VolumeData[i].name, base.VolumeData[i].value, 0, false);
    variables.SetField(StringC(kFileTypeVariable), fileTypeName(FileDescriptor::kIndicantFile), 0, false);
    variables.AddVarAsFIELD(StringC(u"FILES"), seriesFileNames(files, base, seriesFiles));
    if (series.metadata != 0) {
        setMetaData(*ticket, variables);
        ticket->writeIndicantDocument(document, series, /*useSecondCounter=*/false);
        variables.SetField(StringC(kFileTypeVariable), fileTypeName(base.FileKind), 0, false);
        if (base.XTFFile)
            setMetaData(*base.XTFFile, variables);
        for (int const i : seriesFiles) {
            FileDescriptor& file = files[i];
            if (!file.XTFFile)
                continue;
            variables.SetField(StringC(kFileTypeVariable), fileTypeName(file.FileKind), 0, false);
            setMetaData(*file.XTFFile, variables);
        }
    }
    ticket->complete();
}

// The indicant file's record: the base file's names and ids, the indicant selection's printer,
// job and profiles.
void describeIndicantFile(FileDescriptor& file, FileDescriptor const& base, BVOutSelection const& selection)
{
    file.FileKind = FileDescriptor::kIndicantFile;
    file.RunName = base.FileName;
    file.Printer = selection.Printer;
    file.JobParameters = selection.JobParameters;
    file.Qualifier = base.Qualifier;
    file.ProcessQualifier = base.ProcessQualifier;
    file.ProcessQualifier2 = base.ProcessQualifier2;
    file.Channel = base.Channel;
    file.FileSerialNo = base.FileSerialNo;
    file.JobName =
        selection.DecentralJobName.is_used() ? selection.DecentralJobName : StringC(kDefaultIndicantJobName);
    file.PDFProfile = selection.GetPDFProfile();
    file.ArcPDFProfile = selection.ArcPDFProfile;
    file.DocumentPDFData = selection.DocPDFData;
    file.VolumeData = selection.VolumeData.volVars;
    file.Directory = GlOutputInterface.outputPath;
    file.ShipmentPlanIDs = base.ShipmentPlanIDs;
    file.StatementIDs = base.StatementIDs;
    file.ConsolidatorID = base.ConsolidatorID;
    file.ConsolidatorNo = base.ConsolidatorNo;
    file.ExternalConsolidator = base.ExternalConsolidator;
    file.SoftwareConsolidator = base.SoftwareConsolidator;
    file.Extension = u".pdf";
}

void buildIndicantFile(FileDescriptorListType& files, int baseIndex, const ListT<FileSeriesCounter>& counters,
                       int counter, SeriesMembers& seriesMembers)
{
    JFStatementList variables;
    std::unique_ptr<BVDocument> document =
        files[baseIndex].BuildIndicantFD(counters, files[baseIndex].IndicantData, variables, counter);
    if (!document || document->OutSelections.count() == 0)
        return;
    FileDescriptor& base = files[baseIndex];
    BVOutSelection& selection = document->OutSelections[0];
    FileDescriptor& indicantFile = files.AddNew();
    describeIndicantFile(indicantFile, base, selection);
    indicantFile.BuildNewFileName(/*checkExisting=*/true);
    indicantFile.PaperTypes = makeOpaque(std::make_unique<PaperTypeList>());
    indicantFile.PaperTypes->integrateList(selection.PaperTypes);
    selection.OutputFile = &indicantFile;

    HeaderTrailerDocumentsI& documents = *GetHeaderTrailerDocuments();
    TicketingVarsConfigC const& ticketing = documents.TicketingVarsConfig();
    if (ticketing.enabled != 0)
        files.GetXTFFiles().writeDocument(*document, ticketing, /*useSecondCounter=*/false);
    TicketingVarsConfigC const& series = documents.SeriesTicketingVarsConfig();
    if (series.enabled != 0)
        writeSeriesTicket(files, base, seriesMembers.of(base), indicantFile, *document, variables, series);
    document->AddDocToFile(indicantFile, /*insertAtFront=*/false);
}

} // namespace

void FileDescriptorListType::BuildHeaderAndTrailerPages()
{
    const int files = count();
    for (int i = 0; i < files; ++i)
        buildHeaderAndTrailerDocuments((*this)[i]);
    const ListT<FileSeriesCounter> counters = BuildSeriesCounters();
    const SeriesCounterIndex index(files, counters);
    storeSeriesCounts(*this, files, counters, index);
    SeriesMembers seriesMembers(*this, files);
    for (int i = 0; i < files; ++i) {
        FileDescriptor& file = (*this)[i];
        const int counter = counterPosition(file, index);
        place(file, file.TrailerDocument, false, counters, counter);
        place(file, file.HeaderDocument, true, counters, counter);
        if (file.IndicantWorkItem.is_used() &&
            (GlCommonSettings.indicantOnlyForFirstSpoolInSeries == 0 || file.FileSerialNo <= 1))
            buildIndicantFile(*this, i, counters, counter, seriesMembers);
    }
}
