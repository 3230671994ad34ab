#include "postproc/XMLOutputFile.h"

#include <memory>
#include <string>

#include "core/EventLogC.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/PrintContainerFile.h"

namespace {

constexpr int kOpenFailedExitCode = -4;
constexpr char kXmlOutputHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<JZ_LIST_TAG>\n";

// Makes `file` the run's XML output file, named by a fresh job number whose file does not exist yet.
void prepareXMLOutputFile(FileDescriptor& file)
{
    file.FileKind = FileDescriptor::kXMLOutputFile;
    file.ContainerType = FileDescriptor::kXMLContainer;
    file.JobName = u"XMLOUTPUT";
    file.Channel = -1;
    file.Extension = u".xml";
    file.BuildNewFileName(true);
}

// The file is written without its extension in the temporary path; send-out adds the extension
// when it moves the file to the archive path.
std::ostream& openedStream(FileDescriptor& file)
{
    if (!file.OutStream) {
        auto stream = std::make_unique<PrintContainerStream>();
        const StringC name = file.Directory + file.FileName;
        if (!stream->open(name))
            SysLog.Exit2(kOpenFailedExitCode, StringC(u"error opening file '%1%'"),
                         StringC(u"Fehler beim Oeffnen der Datei '%1%'"), ContainerTemporaryName(name),
                         StringC(), StringC(), StringC());
        *stream << kXmlOutputHead;
        file.OutStream = std::move(stream);
    }
    return *file.OutStream;
}

} // namespace

void AddXMLOutput(const StringC& xmlText, FileDescriptor& file)
{
    if (xmlText.is_null())
        return;
    ++file.NoDocs;
    std::ostream& out = openedStream(file);
    const std::string bytes = xmlText.toStdUtf8String();
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void FileDescriptorListType::AssignXMLOutput(const StringC& xmlText)
{
    if (xmlText.is_null())
        return;
    for (int i = 0; i < count(); ++i) {
        if ((*this)[i].FileKind == FileDescriptor::kXMLOutputFile) {
            AddXMLOutput(xmlText, (*this)[i]);
            return;
        }
    }
    FileDescriptor& file = AddNew();
    prepareXMLOutputFile(file);
    AddXMLOutput(xmlText, file);
}
