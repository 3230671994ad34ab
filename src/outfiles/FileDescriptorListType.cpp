// The run's output-file list: postage ids and totals of file series. The header, trailer and
// indicant pages are in FileDescriptorListHeaderPages.cpp.
#include "outfiles/FileDescriptorListType.h"

#include <cstddef>
#include <vector>

#include "core/EventLogC.h"
#include "core/OutputFileC.h"
#include "core/SystemServices.h"
#include "inserter/MaterialC.h"
#include "outfiles/FileSeriesCounter.h"
#include "outfiles/OUT_XTF_FilesC.h"

FileDescriptorListType FileDescriptorList;

namespace {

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

// One pass in list order: a series' first file opens its counter, every later channel-1 file of the
// series adds to it. A partner joins its file's series at once, so that it is counted as a file of
// the series too when the pass reaches it as a channel-1 file.
ListT<FileSeriesCounter> FileDescriptorListType::BuildSeriesCounters()
{
    FileDescriptorListType& files = *this;
    const int count = this->count();
    ListT<FileSeriesCounter> counters;
    std::vector<int> counterOfSeries(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i) {
        FileDescriptor& file = files[i];
        if (file.Channel > 1)
            continue;
        if (file.SeriesIndex == i) {
            counterOfSeries[static_cast<std::size_t>(i)] = counters.count();
            counters.AddNew().SeriesIndex = i;
        }
        const int series = file.SeriesIndex;
        if (series < 0 || series > i || counterOfSeries[static_cast<std::size_t>(series)] < 0)
            continue;
        FileSeriesCounter& counter = counters[counterOfSeries[static_cast<std::size_t>(series)]];
        addChannel1File(counter, file);
        if (file.Channel2File != nullptr) {
            addChannel2File(counter, *file.Channel2File);
            file.Channel2File->SeriesIndex = series;
        }
    }
    return counters;
}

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
    OUT_XTF_FileC::forgetInterruptedCompletion();
    // The run's end has kept or taken back what was placed already, before it answered.
    OutputFileC::keepPlaced();
}

void EndRunForUnwrittenOutput(int code, const LogMessage& message, const StringC& name, const StringC& reason)
{
    SysLog.Exit2(code, message.english, message.german, name, reason, StringC(), StringC());
}

void FileDescriptorListType::reset()
{
    XTFFiles.reset();
    ArchivePDFs.reset();
    InputFileName = StringC();
    VolumeFiles = false;
    OutputFileC::keepPlaced();
    Flush();
}
