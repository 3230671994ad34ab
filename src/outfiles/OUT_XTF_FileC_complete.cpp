// Completion of a ticket: the raw ticket read back one document at a time, the final ticket
// written and registered, and the link file with volume files.
#include "outfiles/OUT_XTF_FileC.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/FileNameReference.h"
#include "core/OutputFileC.h"
#include "core/RunScratchFiles.h"
#include "core/SystemServices.h"
#include "core/XML_File.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/OUT_XTF_FileC_local.h"
#include "outfiles/XTF_Format.h"
#include "outfiles/XTF_StreamOptimizerC.h"

namespace {

using outxtf::utf8Of;

// Job-numbered final names tried before completion gives up, when the name drawn is taken.
constexpr int kMaxFinalNameAttempts = 100;

// Log scanners match these texts exactly, spelling included.
constexpr LogMessage kRawNotWritten{
    u"the XTF ticket '%1%' could not be written completely and is not completed",
    u"Das XTF-Ticket '%1%' konnte nicht vollstaendig geschrieben werden und wird nicht abgeschlossen"};
constexpr LogMessage kRawNotRead{u"the XTF ticket '%1%' cannot be read for completion: %2%",
                                 u"Das XTF-Ticket '%1%' kann zum Abschliessen nicht gelesen werden: %2%"};
constexpr LogMessage kFinalNotWritten{u"the XTF ticket '%1%' cannot be written",
                                      u"Das XTF-Ticket '%1%' kann nicht geschrieben werden"};
constexpr LogMessage kLinkNotWritten{u"the XTF link file '%1%' cannot be written",
                                     u"Die XTF-Verweisdatei '%1%' kann nicht geschrieben werden"};

// The spool files of the completion under way by their local names, from before each file exists
// until it is gone: the run's end removes them however it ends.
std::string headsInCompletion;
std::string bodiesInCompletion;
const RunScratchFile headsWatch{headsInCompletion};
const RunScratchFile bodiesWatch{bodiesInCompletion};

// A scratch file of completion beside the raw ticket, created exclusively and removed when done.
// Its local name goes into `entered`, a name the run's end removes, before the file exists.
class SpoolFile
{
  public:
    // Bytes buffered per read or write of the file: documents are a few hundred bytes each.
    static constexpr std::size_t kSpoolBufferBytes = 256 * 1024;

    SpoolFile(const StringC& name, std::string& entered) : name_(name), entered_(entered)
    {
        const int fd = CreateEnteredFile(entered_, LocalFileName(name_), O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        file_ = ::fdopen(fd, "w+");
        if (file_ == nullptr) {
            ::close(fd);
            return;
        }
        // The C library takes the size only with a buffer of ours: given none, it buffers a page.
        buffer_ = std::make_unique_for_overwrite<char[]>(kSpoolBufferBytes);
        std::setvbuf(file_, buffer_.get(), _IOFBF, kSpoolBufferBytes);
    }
    // A file that stays after its tries is named in the log, as every working file is.
    ~SpoolFile()
    {
        if (file_ != nullptr)
            std::fclose(file_);
        ReleaseRunScratchFile(entered_);
    }
    SpoolFile(const SpoolFile&) = delete;
    SpoolFile& operator=(const SpoolFile&) = delete;

    bool good() const { return file_ != nullptr && !failed_; }
    const StringC& name() const { return name_; }
    void write(const StringC& text)
    {
        const BytestringC bytes = utf8Of(text);
        write(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
    }
    void write(const char* bytes, std::size_t length)
    {
        if (good() && std::fwrite(bytes, 1, length, file_) != length)
            failed_ = true;
    }
    // Everything written reaches the file and reading starts from its beginning.
    bool rewind()
    {
        if (!good() || std::fflush(file_) != 0 || std::fseek(file_, 0, SEEK_SET) != 0)
            failed_ = true;
        return good();
    }
    bool read(std::string& buffer, std::size_t length)
    {
        buffer.resize(length);
        if (good() && std::fread(buffer.data(), 1, length, file_) != length)
            failed_ = true;
        return good();
    }

  private:
    StringC name_;
    std::string& entered_;
    std::FILE* file_ = nullptr;
    std::unique_ptr<char[]> buffer_; // file_'s buffer; the destructor closes file_ first
    bool failed_ = false;
};

// The own members of a document (all but its children) in the heads spool of completion: each
// number as 4 bytes, each text as its length and its UTF-16 units, in the order written here.
class HeadRecord
{
  public:
    static void write(std::string& out, const XTF_ContainerC& head)
    {
        putNumber(out, head.type);
        putVariable(out, head.name);
        putVariable(out, head.envelope);
        putNumber(out, head.insertions.count());
        for (int i = 0; i < head.insertions.count(); ++i)
            putText(out, head.insertions[i]);
        putNumber(out, head.insertionsPresent ? 1 : 0);
        for (int i = 0; i < XTF_SheetPageAttributesC::kTextAttributeCount; ++i)
            putVariable(out, head.attributes.textAttribute(i));
        putNumber(out, head.attributes.duplex);
        putText(out, head.href);
        putNumber(out, head.from);
        putNumber(out, head.to);
        putNumber(out, head.varSets.count());
        for (int s = 0; s < head.varSets.count(); ++s) {
            const XTF_VarsC& set = head.varSets[s];
            putText(out, set.type);
            putNumber(out, set.count());
            for (int v = 0; v < set.count(); ++v)
                putVariable(out, set[v]);
        }
    }

    // False when the record is cut short.
    bool read(const std::string& record, XTF_ContainerC& head)
    {
        at_ = record.data();
        end_ = at_ + record.size();
        head.type = static_cast<XTF_ContainerC::TypeE>(number());
        variable(head.name);
        variable(head.envelope);
        for (int i = number(); i > 0 && good_; --i)
            head.insertions.Add(text());
        head.insertionsPresent = number() != 0;
        for (int i = 0; i < XTF_SheetPageAttributesC::kTextAttributeCount; ++i)
            variable(head.attributes.textAttribute(i));
        head.attributes.duplex = number();
        head.href = text();
        head.from = number();
        head.to = number();
        for (int s = number(); s > 0 && good_; --s) {
            XTF_VarsC& set = head.varSets.AddNew();
            set.type = text();
            for (int v = number(); v > 0 && good_; --v)
                variable(set.AddNew());
        }
        return good_;
    }

  private:
    static void putNumber(std::string& out, std::int32_t value)
    {
        out.append(reinterpret_cast<const char*>(&value), 4);
    }
    static void putText(std::string& out, const StringC& value)
    {
        putNumber(out, value.length());
        out.append(reinterpret_cast<const char*>(value.view().data()),
                   value.view().size() * sizeof(char16_t));
    }
    static void putVariable(std::string& out, const XTF_VarC& variable)
    {
        putText(out, variable.value);
        putText(out, variable.name);
        putNumber(out, variable.present ? 1 : 0);
    }

    std::int32_t number()
    {
        std::int32_t value = 0;
        if (end_ - at_ < 4) {
            good_ = false;
            return 0;
        }
        std::memcpy(&value, at_, 4);
        at_ += 4;
        return value;
    }
    StringC text()
    {
        const std::int32_t units = number();
        if (units < 0 || (end_ - at_) / 2 < units) {
            good_ = false;
            return StringC();
        }
        std::u16string buffer(static_cast<std::size_t>(units), u'\0');
        std::memcpy(buffer.data(), at_, static_cast<std::size_t>(units) * 2);
        at_ += static_cast<std::ptrdiff_t>(units) * 2;
        return StringC(std::u16string_view(buffer));
    }
    void variable(XTF_VarC& variable)
    {
        variable.value = text();
        variable.name = text();
        variable.present = number() != 0;
    }

    const char* at_ = nullptr;
    const char* end_ = nullptr;
    bool good_ = true;
};

// Collects small pieces for the commit-or-discard writer, which writes each call through at once.
class BufferedOutput
{
  public:
    // Bytes collected before they go to the file.
    static constexpr std::size_t kBufferBytes = 256 * 1024;

    explicit BufferedOutput(OutputFileC& out) : out_(out) { buffer_.reserve(kBufferBytes); }
    void write(const char* bytes, std::size_t length)
    {
        if (buffer_.size() + length > kBufferBytes)
            flush();
        if (length >= kBufferBytes)
            out_.write(bytes, length);
        else
            buffer_.append(bytes, length);
    }
    void flush()
    {
        if (!buffer_.empty())
            out_.write(buffer_.data(), buffer_.size());
        buffer_.clear();
    }

  private:
    OutputFileC& out_;
    std::string buffer_;
};

// The next child of the job with its subtree; null at the end of the job. A child read from an
// empty-element tag leaves that tag current, which is released here. (The job's own tag is never
// one: raw tickets and spools are written with start and end tags.)
XTF_ContainerC* nextChild(XTF_FileC& reader)
{
    XTF_ContainerC* child = reader.readContainer(/*recursive=*/true, &reader.root).container();
    if (child != nullptr && reader.currentIsEmptyTag())
        reader.releaseCurrentItem();
    return child;
}

// Completes one raw ticket in two passes over its documents, holding one document at a time.
// The first pass abstracts and optimises each document, counts what the job may take over from
// the documents, and spools the document's own element (its "head") apart from its children,
// which are final already. The second pass hoists the shared values into the job, takes them from
// each head and writes the final ticket: job, materials, and every head around its children.
class TicketCompletion
{
  public:
    TicketCompletion(const StringC& rawName, bool abstractMaterials, bool optimize)
        : rawName_(rawName), abstractMaterials_(abstractMaterials), optimize_(optimize),
          heads_(rawName + u".heads", headsInCompletion), bodies_(rawName + u".bodies", bodiesInCompletion)
    {
    }

    // The first pass; the run ends when the raw ticket or a spool file fails.
    void readRawTicket()
    {
        StringC error;
        if (!reader_.openFile(rawName_, error, /*forReading=*/true))
            EndRunForUnwrittenOutput(kUnwrittenOutputExitCode, kRawNotRead, rawName_, error);
        reader_.readContainer(/*recursive=*/false, nullptr);
        while (XTF_ContainerC* document = nextChild(reader_)) {
            spool(*document);
            reader_.root.containers.Flush();
        }
        reader_.closeFile();
        if (!heads_.rewind() || !bodies_.rewind())
            EndRunForUnwrittenOutput(kUnwrittenOutputExitCode, kRawNotRead, rawName_,
                                     StringC(u"the spool files of completion cannot be written"));
    }

    // The second pass into `finalName`, which is never replaced when it exists; false when it
    // cannot be written.
    bool writeFinalTicket(const StringC& finalName, const XTF_VarsListC& jobVariables)
    {
        XTF_ContainerC& job = reader_.root;
        job.varSets = jobVariables;
        if (optimize_)
            optimizer_.hoistInto(job);
        OutputFileC out(LocalFileName(finalName));
        BufferedOutput buffered(out);
        const auto write = [&](const StringC& text) {
            const BytestringC bytes = utf8Of(text);
            buffered.write(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
        };
        StringC text(XTF_DeclarationLine);
        write(text);
        job.getAsXMLStartString(text, 0);
        write(text);
        writeMaterialSet(write);

        std::string head;
        std::string body;
        for (const std::uint32_t length : bodyLengths_) {
            std::uint32_t headLength = 0;
            XTF_ContainerC document;
            if (!heads_.read(head, sizeof headLength))
                return false;
            std::memcpy(&headLength, head.data(), sizeof headLength);
            if (!heads_.read(head, headLength) || !HeadRecord().read(head, document) ||
                !bodies_.read(body, length))
                return false;
            if (optimize_)
                optimizer_.clearFrom(document);
            writeDocument(document, body, write, buffered);
        }
        job.getAsXMLStopString(text, 0);
        write(text);
        buffered.flush();
        return out.commit(OutputFileC::CommitMode::KeepExisting);
    }

  private:
    void spool(XTF_ContainerC& document)
    {
        if (abstractMaterials_)
            reader_.abstractMaterial(document);
        if (optimize_) {
            document.optimize();
            optimizer_.addChild(document);
        }
        StringC text;
        std::uint32_t length = 0;
        for (int i = 0; i < document.containers.count(); ++i) {
            document.containers[i].getAsXMLString(text, 2);
            const BytestringC bytes = utf8Of(text);
            bodies_.write(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
            length += static_cast<std::uint32_t>(bytes.length());
        }
        bodyLengths_.push_back(length);
        document.containers.Flush();
        std::string head;
        HeadRecord::write(head, document);
        const auto headLength = static_cast<std::uint32_t>(head.size());
        heads_.write(reinterpret_cast<const char*>(&headLength), sizeof headLength);
        heads_.write(head.data(), head.size());
    }

    template <class Write> void writeMaterialSet(Write&& write)
    {
        const MaterialsHashListC& materials = reader_.materials;
        if (materials.count() == 0)
            return;
        XML_Bit set(u"materialSet", u"");
        for (int i = 0; i < materials.count(); ++i)
            set.children.AddAsPointer(
                new XML_Bit(StringC(u"material"), StringC(),
                            new XML_Attribut(StringC(u"value"), materials[i].toString())));
        write(set.to_String(1));
    }

    // A document at depth 1: its head with its children spooled in the first pass in between.
    template <class Write>
    static void writeDocument(const XTF_ContainerC& head, const std::string& body, Write&& write,
                              BufferedOutput& out)
    {
        StringC text;
        if (body.empty()) {
            head.getAsXMLString(text, 1);
            write(text);
            return;
        }
        XML_Bit holder;
        head.getAsXMLBit(holder, /*recursive=*/false);
        const XML_Bit& element = holder.children[0];
        int depth = 1;
        text = element.to_StartString(depth);
        for (int i = 0; i < element.children.count(); ++i)
            text += element.children[i].to_String(depth);
        write(text);
        out.write(body.data(), body.size());
        write(XML_Bit(XTF_TypeName(head.type), u"").to_StopString(depth));
    }

    StringC rawName_;
    bool abstractMaterials_;
    bool optimize_;
    XTF_FileC reader_;
    XTF_StreamOptimizerC optimizer_{XTF_ContainerC::job};
    SpoolFile heads_;
    SpoolFile bodies_;
    std::vector<std::uint32_t> bodyLengths_;
};

} // namespace

// ---- completion

void OUT_XTF_FileC::complete()
{
    if (completed_)
        return;
    completed_ = true;
    const bool written = closeRawTicket();
    // A run ending with an exit number keeps the raw ticket as it stands.
    if (SysLog.getExitNo() != 0)
        return;
    if (!written) {
        // A ticket cut short (a full disk, a file-size limit) names no complete job: it is not left
        // beside the print files for a job system to pick up.
        RemoveRunScratchFile(rawPath_);
        EndRunForUnwrittenOutput(kUnwrittenOutputExitCode, kRawNotWritten, rawName_);
    }
    completeClosed();
}

void OUT_XTF_FileC::abandon()
{
    if (!isOpen())
        return;
    std::fclose(raw_);
    raw_ = nullptr;
    completed_ = true;
    // The run's end may have removed the raw ticket already, and emptied its name with it.
    RemoveRunScratchFile(rawPath_);
}

namespace {

// The raw ticket whose completion is under way; empty between completions.
StringC rawTicketInCompletion;

class CompletionUnderWay
{
  public:
    explicit CompletionUnderWay(const StringC& rawName)
    {
        rawTicketInCompletion = rawName;
    }
    ~CompletionUnderWay()
    {
        rawTicketInCompletion = StringC();
        headsInCompletion.clear();
        bodiesInCompletion.clear();
    }
    CompletionUnderWay(const CompletionUnderWay&) = delete;
    CompletionUnderWay& operator=(const CompletionUnderWay&) = delete;
};

} // namespace

void OUT_XTF_FileC::forgetInterruptedCompletion()
{
    // The run ends through exit(), which leaves the spool files' owners on the stack undestroyed;
    // the raw ticket and both spool files are watched names, which the run's end removed before it
    // answered. What stays to do is to forget them.
    rawTicketInCompletion = StringC();
    headsInCompletion.clear();
    bodiesInCompletion.clear();
}

void OUT_XTF_FileC::completeClosed()
{
    // A completion that fails ends the run from here, which removes the raw ticket and the spool
    // files with it.
    const CompletionUnderWay underWay(rawName_);
    TicketCompletion completion(rawName_, abstractMaterials, optimizeTicket);
    completion.readRawTicket();
    const StringC finalName = finalNameToTake();
    if (!completion.writeFinalTicket(finalName, root.varSets))
        EndRunForUnwrittenOutput(kUnwrittenOutputExitCode, kFinalNotWritten, finalName);
    // A raw ticket that stays keeps its name, which the run's end tries again and names.
    RemoveRunScratchFile(rawPath_);

    StringC directory;
    StringC baseName;
    StringC extension;
    SplitFileName(finalName, directory, baseName, extension);
    if (FileDescriptorList.VolumeFiles) {
        writeLinkFile(finalName, baseName);
        SysLog.statistic.addFile(baseName + u"_xtf.vol", StringC(u"application/vol"), u'X', 0, 0);
        return;
    }
    SysLog.statistic.addFile(baseName + u".xtf", StringC(u"application/xtf"), u'X', 0, 0);
}

StringC OUT_XTF_FileC::finalNameToTake()
{
    StringC finalName;
    for (int attempt = 0; attempt < kMaxFinalNameAttempts; ++attempt) {
        const StringC name = useNewFileName ? BuildNewFileName(fileName) : fileName;
        finalName = GlOutputInterface.outputPath + name + u".xtf";
        // A drawn name is taken by its link file too; a ticket named after its print file had both
        // names reserved with the print file's.
        const bool linkTaken = useNewFileName && FileDescriptorList.VolumeFiles &&
                               FileExists(GlOutputInterface.outputPath + name + u"_xtf.vol");
        if (!FileExists(finalName) && !linkTaken)
            return finalName;
        // Only a job-numbered name is drawn anew; a ticket named after its print file keeps its name.
        if (!useNewFileName)
            break;
    }
    EndRunForUnwrittenOutput(kUnwrittenOutputExitCode, kFinalNotWritten, finalName);
}

void OUT_XTF_FileC::writeLinkFile(const StringC& finalName, const StringC& baseName)
{
    XML_File link;
    link.kind = XML_KindElement;
    link.name = StringC(u"vol");
    link.pretty = true;
    link.children.AddAsPointer(new XML_Bit(u"FileLink", FileNameReference(GetFullFileName(finalName))));
    auto* variables = link.children.AddAsPointer(new XML_Bit(u"variables", u""));
    auto* variable = variables->children.AddAsPointer(
        new XML_Bit(u"variable", u"", new XML_Attribut(StringC(u"name"), StringC(u"JZ_FileType"))));
    variable->children.AddAsPointer(new XML_Bit(u"value", fileType));
    const StringC linkName = GlOutputInterface.outputPath + baseName + u"_xtf.vol";
    if (!link.writeNewFile(linkName))
        EndRunForUnwrittenOutput(kUnwrittenVolumeFileExitCode, kLinkNotWritten, linkName);
}
