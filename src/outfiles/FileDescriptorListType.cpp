// The run's output-file list: postage ids within file series, and the completion step before
// send-out as far as it is built.
#include "outfiles/FileDescriptorListType.h"

#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "inserter/MaterialC.h"
#include "outfiles/FileSeriesCounter.h"
#include "outfiles/OUT_XTF_FilesC.h"

FileDescriptorListType FileDescriptorList;

namespace {

// The run ends with this code where it meets a part of the output that is not built yet; it is
// the code of the control-file objects whose readers are not built yet.
constexpr int kNotSupportedExitCode = -110;

constexpr LogMessage kWorkItemNotSupported{
    u"the %1% workitem '%2%' of the output file '%3%' is not supported yet",
    u"Das %1%-WorkItem '%2%' der Ausgabedatei '%3%' wird noch nicht unterstuetzt"};

[[noreturn]] void workItemNotSupported(const char16_t* kind, const FileDescriptor& file,
                                       const StringC& workItem)
{
    SysLog.Exit2(kNotSupportedExitCode, kWorkItemNotSupported.english, kWorkItemNotSupported.german,
                 StringC(kind), workItem, file.Directory + file.FileName + file.Extension, StringC());
}

// Header and trailer documents are built first for every file, trailer before header; indicant
// files follow once all files have them.
void refuseWorkItems(FileDescriptorListType& files, int count)
{
    for (int i = 0; i < count; ++i) {
        const FileDescriptor& file = files[i];
        if (file.TrailerWorkItem.is_used())
            workItemNotSupported(u"Trailer", file, file.TrailerWorkItem);
        if (file.HeaderWorkItem.is_used())
            workItemNotSupported(u"Header", file, file.HeaderWorkItem);
    }
    for (int i = 0; i < count; ++i) {
        if (files[i].IndicantWorkItem.is_used())
            workItemNotSupported(u"IndicantJob", files[i], files[i].IndicantWorkItem);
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

// Adds the source's pieces to the material of the same id in the target, or appends a copy.
void mergeMaterials(MaterialsC& target, const MaterialsC* source)
{
    if (source == nullptr)
        return;
    for (int i = 0; i < source->count(); ++i) {
        const MaterialC& material = (*source)[i];
        if (target.findMaterialID(material.MaterialID) >= 0)
            target.findOrCreate(material.MaterialID)->No += material.No;
        else
            target.Add(material);
    }
}

void addChannel1File(FileSeriesCounter& series, const FileDescriptor& file)
{
    ++series.NoChannel1FilesInSeries;
    series.NoDocsInSeries += file.NoDocs;
    series.NoChannel1PagesInSeries += file.NoPages;
    series.NoChannel1SheetsInSeries += file.NoSheets;
    series.NoChannel1PagesInSeriesFill += file.NoPagesFill;
    series.NoChannel1SheetsInSeriesFill += file.NoSheetsFill;
    mergeMaterials(series.EnvelopeMaterials, file.EnvelopeMaterials.get());
    if (file.LetterMaterials) {
        mergeMaterials(series.LetterMaterials.sheets, &file.LetterMaterials->sheets);
        mergeMaterials(series.LetterMaterials.insertions, &file.LetterMaterials->insertions);
    }
}

void addChannel2File(FileSeriesCounter& series, const FileDescriptor& partner)
{
    ++series.NoChannel2FilesInSeries;
    series.NoChannel2PagesInSeries += partner.NoPages;
    series.NoChannel2SheetsInSeries += partner.NoSheets;
    series.NoChannel2PagesInSeriesFill += partner.NoPagesFill;
    series.NoChannel2SheetsInSeriesFill += partner.NoSheetsFill;
    if (partner.LetterMaterials)
        mergeMaterials(series.LetterMaterials.sheets, &partner.LetterMaterials->sheets);
}

} // namespace

// A partner is counted as a file of the series too when the scan reaches it as a channel-1 file.
ListT<FileSeriesCounter> FileDescriptorListType::BuildSeriesCounters()
{
    FileDescriptorListType& files = *this;
    const int count = this->count();
    ListT<FileSeriesCounter> counters;
    for (int first = 0; first < count; ++first) {
        if (files[first].Channel > 1 || files[first].SeriesIndex != first)
            continue;
        FileSeriesCounter series;
        series.SeriesIndex = first;
        for (int i = first; i < count; ++i) {
            FileDescriptor& file = files[i];
            if (file.Channel > 1 || file.SeriesIndex != first)
                continue;
            addChannel1File(series, file);
            if (file.Channel2File != nullptr) {
                addChannel2File(series, *file.Channel2File);
                file.Channel2File->SeriesIndex = first;
            }
        }
        counters.Add(series);
    }
    return counters;
}

namespace {

void storeSeriesCounts(FileDescriptorListType& files, int count, const ListT<FileSeriesCounter>& counters)
{
    for (int i = 0; i < count; ++i) {
        FileDescriptor& file = files[i];
        if (file.Channel > 1) {
            if (file.Channel2File != nullptr)
                file.NoChannel2FilesInSeries = 1;
            continue;
        }
        for (int c = 0; c < counters.count(); ++c) {
            if (counters[c].SeriesIndex != file.SeriesIndex)
                continue;
            file.NoChannel1FilesInSeries = counters[c].NoChannel1FilesInSeries;
            file.NoChannel2FilesInSeries = counters[c].NoChannel2FilesInSeries;
        }
    }
}

} // namespace

FileDescriptorListType::FileDescriptorListType() : ListT<FileDescriptor>(kInitialFiles, kGrowthStep) {}

FileDescriptorListType::~FileDescriptorListType()
{
    // The members go in reverse order (tickets, input name, volume switch), the records with the
    // base list after them.
}

void FileDescriptorListType::CopyPostalIDs()
{
    // The count is read anew for every step.
    for (int i = 0; i < count(); ++i) {
        FileDescriptor& file = (*this)[i];
        if (file.SeriesIndex < 0 || file.SeriesIndex >= count())
            continue;
        const FileDescriptor& first = (*this)[file.SeriesIndex];
        if (&first == &file)
            continue;
        for (int id = 0; id < first.ShipmentPlanIDs.count(); ++id)
            file.ShipmentPlanIDs.addID(first.ShipmentPlanIDs[id]);
        for (int id = 0; id < first.StatementIDs.count(); ++id)
            file.StatementIDs.addID(first.StatementIDs[id]);
    }
}

void FileDescriptorListType::BuildHeaderAndTrailerPages()
{
    const int files = count();
    refuseWorkItems(*this, files);
    for (int i = 0; i < files; ++i)
        keepDocumentCounters((*this)[i]);
    const ListT<FileSeriesCounter> counters = BuildSeriesCounters();
    storeSeriesCounts(*this, files, counters);
}

void FileDescriptorListType::CloseXTFFiles()
{
    XTFFiles.reset();
}

void FileDescriptorListType::AbandonOpenFiles()
{
    for (int i = 0; i < count(); ++i)
        (*this)[i].Abandon();
    if (XTFFiles)
        XTFFiles->abandonAll();
}

void FileDescriptorListType::reset()
{
    XTFFiles.reset();
    InputFileName = StringC();
    VolumeFiles = false;
    Flush();
}
