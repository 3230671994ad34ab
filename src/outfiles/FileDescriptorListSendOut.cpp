// Send-out: the last step of a run's output files.
//
// Each step visits every file of the list before the next step starts, since later steps rely on
// what earlier ones finished for all files: PDFs are closed before any stream, streams before any
// file is registered, every file is registered before the tickets (whose registration follows the
// files') are completed. Registration order is part of the response file that job systems read:
// indicant files, then central, then decentral print files, then archive files, then XML output.
//
// A file that cannot be written completely ends the run (EndRunForUnwrittenOutput) as soon as the
// step that finds it is over, before any later step puts more files in place or completes a
// ticket that would name it; the failed run then takes back what it had put in place. A moved
// file is registered and logged under the name it finally got, which may carry a number when its
// first choice was taken.
#include "outfiles/FileDescriptorListType.h"

#include <algorithm>
#include <fstream>
#include <ostream>

#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/OutputFileC.h"
#include "core/SystemServices.h"
#include "outfiles/OUT_XTF_FilesC.h"
#include "outfiles/PlacedOutputStream.h"
#include "pdfout/PDFFileC.h"

namespace {

// The root end tag of an XML print container and of the XML output; no line end follows it.
constexpr const char* kListEndTag = "</JZ_LIST_TAG>";

constexpr LogMessage kStreamFailed{
    u"the output file '%1%' could not be written completely and is not registered",
    u"Die Ausgabedatei '%1%' konnte nicht vollstaendig geschrieben werden und wird "
    u"nicht gemeldet"};
constexpr LogMessage kReferenceStreamFailed{
    u"the reference file of '%1%' could not be written completely",
    u"Die Referenzdatei zu '%1%' konnte nicht vollstaendig geschrieben werden"};

StringC fullName(const FileDescriptor& file)
{
    return file.Directory + file.FileName + file.Extension;
}

// "application/" and the extension without its leading point.
StringC typeOf(const StringC& extension)
{
    StringC type(u"application/");
    if (extension.length() > 0 && extension[0] == u'.')
        return type + StringC(extension.view().substr(1));
    return type + extension;
}

// Closes the stream (with the end tag first, when given), places a stream written under a
// temporary name, and drops it; false when the stream had
// failed or failed now.
template <class Stream> bool finishStream(std::unique_ptr<Stream>& stream, const char* endTag)
{
    if (!stream)
        return true;
    bool good = true;
    auto* file = dynamic_cast<std::ofstream*>(stream.get());
    const bool open = file == nullptr || file->is_open();
    if (auto* placed = dynamic_cast<PlacedOutputStream*>(stream.get())) {
        if (endTag != nullptr)
            *stream << endTag;
        good = placed->place();
    } else if (open) {
        if (endTag != nullptr)
            *stream << endTag;
        stream->flush();
        if (file != nullptr)
            file->close();
        good = !stream->fail();
    }
    stream.reset();
    return good;
}

class SendOutRun
{
  public:
    explicit SendOutRun(FileDescriptorListType& files)
        : files_(files), outputPath_(GlOutputInterface.outputPath),
          archivePath_(GlOutputInterface.archivePath)
    {
    }

    void run()
    {
        closePDFs();
        writeArchiveTrailers();
        closeStreams();
        endRunIfAFileFailed();
        sendPrintFiles(FileDescriptor::kIndicantFile);
        sendPrintFiles(FileDescriptor::kCentralPrintFile);
        sendPrintFiles(FileDescriptor::kDecentralPrintFile);
        moveToArchive(FileDescriptor::kArchiveFile);
        moveToArchive(FileDescriptor::kXMLOutputFile);
        completeSeriesTickets();
        if (files_.XTFFiles)
            files_.XTFFiles->completeAll();
    }

  private:
    // A PDF whose profile asks for metadata carries the job description in its XMP.
    void closePDFs()
    {
        for (int i = 0; i < files_.count(); ++i) {
            FileDescriptor& file = files_[i];
            if (file.OutputSuppressed || !file.PDFFile)
                continue;
            PDFFileC& pdf = *file.PDFFile;
            const bool open = pdf.isOpen();
            if (open && pdf.profile != nullptr && pdf.profile->metadata)
                file.GenerateVOLasRDF(pdf.document_xmp);
            file.PDFFile->ClosePDFFile(scratch_, file.RDFJobData);
        }
    }

    // A meta file's trailer goes into the stream its writer kept open, before the streams are
    // closed: the file takes its name complete or not at all.
    void writeArchiveTrailers()
    {
        for (int i = 0; i < files_.count(); ++i) {
            FileDescriptor& file = files_[i];
            if (file.FileKind != FileDescriptor::kArchiveFile ||
                file.ContainerType != FileDescriptor::kArchiveMetaFile)
                continue;
            file.WriteArchiveFileTrailer();
            // A placed stream that failed is reported when the streams are closed.
            if (file.OutStream->fail() && dynamic_cast<PlacedOutputStream*>(file.OutStream.get()) == nullptr)
                noteFailed(i, kStreamFailed);
        }
    }

    void closeStreams()
    {
        for (int i = 0; i < files_.count(); ++i) {
            FileDescriptor& file = files_[i];
            const bool listEnd = file.FileKind == FileDescriptor::kXMLOutputFile ||
                                 file.ContainerType == FileDescriptor::kXMLContainer;
            if (!finishStream(file.OutStream, listEnd ? kListEndTag : nullptr))
                noteFailed(i, kStreamFailed);
        }
        closeReferenceStreams(&FileDescriptor::DocRefStream);
        closeReferenceStreams(&FileDescriptor::SAPRefStream);
    }

    void closeReferenceStreams(std::unique_ptr<std::ostream> FileDescriptor::*stream)
    {
        for (int i = 0; i < files_.count(); ++i)
            if (!finishStream(files_[i].*stream, nullptr))
                noteFailed(i, kReferenceStreamFailed);
    }

    // The first file that failed ends the run; the streams of the step are closed first, so that
    // each is placed or discarded.
    void noteFailed(int index, const LogMessage& message)
    {
        if (failed_)
            return;
        failed_ = true;
        failedName_ = fullName(files_[index]);
        failedMessage_ = &message;
    }

    void endRunIfAFileFailed()
    {
        if (failed_)
            EndRunForUnwrittenOutput(kUnwrittenOutputExitCode, *failedMessage_, failedName_);
    }

    // Print and indicant files are made in the output path and stay there.
    void sendPrintFiles(int kind)
    {
        for (int i = 0; i < files_.count(); ++i) {
            FileDescriptor& file = files_[i];
            if (file.FileKind != kind || file.OutputSuppressed)
                continue;
            if (files_.VolumeFiles)
                sendVolumeFile(i, outputPath_, u'O');
            else
                record(i, file.FileName + file.Extension, typeOf(file.Extension), u'O');
            file.LogSendOut(outputPath_, file.Extension);
            file.ReleaseNameReservation();
        }
    }

    // Archive and XML output files are written without extension and get it in the archive path.
    void moveToArchive(int kind)
    {
        for (int i = 0; i < files_.count(); ++i) {
            FileDescriptor& file = files_[i];
            if (file.FileKind != kind)
                continue;
            const StringC source =
                file.Directory.is_null() ? GlOutputInterface.temporaryPath : file.Directory;
            // An archive file made for a document that brought no page has nothing to send.
            if (file.NoDocs == 0 && !FileExists(source + file.FileName)) {
                file.ReleaseNameReservation();
                continue;
            }
            const StringC moved =
                CopyForOutPut(file.FileName, file.Extension, archivePath_, source, StringC());
            StringC directory;
            StringC baseName;
            StringC extension;
            SplitFileName(moved, directory, baseName, extension);
            if (files_.VolumeFiles)
                sendVolumeFile(i, archivePath_, u'I', baseName);
            else
                record(i, baseName + extension, typeOf(file.Extension), u'I');
            // The log line names the file as it was placed: what follows FileName is its number, if
            // it got one, and its extension.
            const StringC placedName = baseName + extension;
            const StringC placedSuffix(placedName.view().substr(
                static_cast<std::size_t>(std::min(file.FileName.length(), placedName.length()))));
            file.LogSendOut(archivePath_, placedSuffix);
            file.ReleaseNameReservation();
        }
    }

    // Writes the volume file, links it to the data file's final
    // name (placedBaseName: the name the move gave it, which may carry a number) and moves it to
    // the output path as ".vol", never over an existing file. The response file lists the volume
    // file in place of the data file.
    void sendVolumeFile(int index, StringC& dataDirectory, char16_t kind,
                        const StringC& placedBaseName = StringC())
    {
        FileDescriptor& file = files_[index];
        const StringC fileName = file.FileName;
        if (placedBaseName.is_used())
            file.FileName = placedBaseName;
        file.WriteVOLFile(dataDirectory);
        file.FileName = fileName;
        const StringC moved = CopyForOutPut(file.VolumeFileName, StringC(u".vol"), outputPath_,
                                            GlOutputInterface.temporaryPath, StringC());
        file.PendingVolumeFile = StringC();
        StringC directory;
        StringC baseName;
        StringC extension;
        SplitFileName(moved, directory, baseName, extension);
        record(index, baseName + extension, StringC(u"application/vol"), kind);
    }

    void completeSeriesTickets()
    {
        for (int i = 0; i < files_.count(); ++i) {
            FileDescriptor& file = files_[i];
            if (!file.XTFFile)
                continue;
            file.XTFFile->complete();
            file.XTFFile.reset();
        }
    }

    void record(int index, const StringC& name, const StringC& type, char16_t kind)
    {
        const FileDescriptor& file = files_[index];
        SysLog.statistic.addFile(name, type, kind, static_cast<unsigned>(file.NoDocs),
                                 static_cast<unsigned>(file.NoPages));
    }

    FileDescriptorListType& files_;
    StringC outputPath_;
    StringC archivePath_;
    // One buffer for every PDF close of the step.
    BytestringC scratch_;
    bool failed_ = false;
    StringC failedName_;
    const LogMessage* failedMessage_ = nullptr;
};

} // namespace

void FileDescriptorListType::SendOut()
{
    // Every file is in place and every ticket complete; the run keeps them at its end, together
    // with its stores, or takes them back.
    SendOutRun(*this).run();
}

OUT_XTF_FilesC& FileDescriptorListType::GetXTFFiles()
{
    if (!XTFFiles)
        XTFFiles = makeOpaque(std::make_unique<OUT_XTF_FilesC>());
    return *XTFFiles;
}
