// The run's output-file list: postage ids within file series, and the completion step before
// send-out as far as it is built.
#include "outfiles/FileDescriptorListType.h"

#include <vector>

#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "outfiles/OUT_XTF_FilesC.h"

FileDescriptorListType FileDescriptorList;

namespace {

// The run ends with this code where it meets a part of the output that is not built yet; it is
// the code of the control-file objects whose readers are not built yet.
constexpr int kNotSupportedExitCode = -110;

constexpr LogMessage kWorkItemNotSupported{
    u"the %1% workitem '%2%' of the output file '%3%' is not supported yet",
    u"Das %1%-WorkItem '%2%' der Ausgabedatei '%3%' wird noch nicht unterstuetzt"};

// The file counts of one file series.
struct SeriesFiles
{
    int seriesIndex;
    int channel1Files = 0;
    int channel2Files = 0;
};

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

// Counts the files of every series from its first file on; a channel-2 partner of a series file
// joins the series.
std::vector<SeriesFiles> countSeriesFiles(FileDescriptorListType& files, int count)
{
    std::vector<SeriesFiles> series;
    for (int first = 0; first < count; ++first) {
        if (files[first].Channel > 1 || files[first].SeriesIndex != first)
            continue;
        SeriesFiles counted{.seriesIndex = first};
        for (int i = first; i < count; ++i) {
            FileDescriptor& file = files[i];
            if (file.Channel > 1 || file.SeriesIndex != first)
                continue;
            ++counted.channel1Files;
            if (file.Channel2File != nullptr) {
                ++counted.channel2Files;
                file.Channel2File->SeriesIndex = first;
            }
        }
        series.push_back(counted);
    }
    return series;
}

void storeSeriesCounts(FileDescriptorListType& files, int count, const std::vector<SeriesFiles>& series)
{
    for (int i = 0; i < count; ++i) {
        FileDescriptor& file = files[i];
        if (file.Channel > 1) {
            if (file.Channel2File != nullptr)
                file.NoChannel2FilesInSeries = 1;
            continue;
        }
        for (const SeriesFiles& counted : series) {
            if (counted.seriesIndex != file.SeriesIndex)
                continue;
            file.NoChannel1FilesInSeries = counted.channel1Files;
            file.NoChannel2FilesInSeries = counted.channel2Files;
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
    storeSeriesCounts(*this, files, countSeriesFiles(*this, files));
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
