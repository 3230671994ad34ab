// The ticket files the run writes: the raw ticket with its documents as they come, the doc subtree
// of one output document, and the completion into the final ticket with its registration.
#include "outfiles/OUT_XTF_FileC.h"

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <cstddef>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/OutputFileC.h"
#include "core/SystemServices.h"
#include "core/XML_File.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/TicketingVarsConfigC.h"
#include "outfiles/XTF_StreamOptimizerC.h"
#include "outfiles/XTF_Format.h"
#include "postproc/BVDocument.h"
#include "transpromo/TP_ResourceFileListC.h"

namespace {

constexpr int kTicketOpenExitCode = -4;
// Bytes of the raw ticket buffered before they are written: documents are appended a few hundred
// bytes at a time while the run goes on.
constexpr std::size_t kRawBufferBytes = 64 * 1024;
// Job-numbered final names tried before completion gives up, when the name drawn is taken.
constexpr int kMaxFinalNameAttempts = 100;

// Log scanners match these texts exactly, spelling included.
constexpr LogMessage kOpenFailed{u"error opening XTF output file '%1%'",
                                 u"Datei-Fehler beim Oeffnen der XTF-Output-Datei '%1%'"};
constexpr LogMessage kRawNotWritten{
    u"the XTF ticket '%1%' could not be written completely and is not completed",
    u"Das XTF-Ticket '%1%' konnte nicht vollstaendig geschrieben werden und wird nicht abgeschlossen"};
constexpr LogMessage kRawNotRead{u"the XTF ticket '%1%' cannot be read for completion: %2%",
                                 u"Das XTF-Ticket '%1%' kann zum Abschliessen nicht gelesen werden: %2%"};
constexpr LogMessage kFinalNotWritten{
    u"the XTF ticket '%1%' cannot be written; its raw form is kept as '%2%'",
    u"Das XTF-Ticket '%1%' kann nicht geschrieben werden; die Rohform bleibt als '%2%' erhalten"};
constexpr LogMessage kLinkNotWritten{u"the XTF link file '%1%' cannot be written",
                                     u"Die XTF-Verweisdatei '%1%' kann nicht geschrieben werden"};

// Set once the process has begun to end (std::exit, also from the end of a run): tickets still
// open then are left as they are, since nothing can be registered after the response file.
bool processEnding = false;

void watchProcessEnd()
{
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit([] { processEnding = true; }); });
}

StringC decimal(long long value)
{
    return StringC(std::to_string(value));
}

StringC twoDigits(int value)
{
    return StringC(std::string(value < 10 ? "0" : "") + std::to_string(value));
}

// The run's start as yyyymmddhhmmss: with the process id it names the run's raw tickets.
StringC startStamp()
{
    const DateTimeC& start = SysLog.statistic.startTime;
    return decimal(start.year) + twoDigits(start.month) + twoDigits(start.day) + twoDigits(start.hour) +
           twoDigits(start.minute) + twoDigits(start.second);
}

BytestringC utf8Of(const StringC& text)
{
    BytestringC bytes;
    try {
        bytes.encodeUTF8(text, false);
    } catch (const std::range_error&) {
        // An unpaired surrogate from document data is written by itself rather than lost.
        bytes.encodeUTF8_LegacyMethodByVarnelThatDoesNotThrowEvenIfInputStringIsNotValid(text, false);
    }
    return bytes;
}

std::string localName(const StringC& name)
{
    const BytestringC bytes(name);
    return std::string(bytes.c_str(), static_cast<std::size_t>(bytes.length()));
}

void logError(const LogMessage& message, const StringC& a1, const StringC& a2 = StringC())
{
    SysLog.Error2(message.english, message.german, a1, a2, StringC(), StringC());
}

bool takes(const BVOutSelection& selection, int selectionMode)
{
    switch (selectionMode) {
    case OUT_XTF_FileC::kWithoutChannel:
        return selection.Channel < 0;
    case OUT_XTF_FileC::kWithChannel:
        return selection.Channel >= 0;
    default:
        return true;
    }
}

StringC fileNameOf(const BVOutSelection& selection)
{
    return selection.OutputFile != nullptr ? selection.OutputFile->FileName : StringC();
}

StringC fileReferenceOf(const BVOutSelection& selection)
{
    if (selection.OutputFile == nullptr)
        return StringC();
    return GlOutputInterface.outputPath + selection.OutputFile->FileName + selection.OutputFile->Extension;
}

void setStatements(XTF_VarsListC& sets, const JFStatementList& statements)
{
    static const StringC metaData(u"metaData");
    for (int i = 0; i < statements.Size(); ++i)
        sets.setVar(metaData, statements[i].name, statements[i].value);
}

int sheetDuplex(int duplex)
{
    return duplex >= -1 && duplex <= 3 ? duplex : 0;
}

// The next page number of the selection's output file; 0 for a selection without file.
int nextPageNumber(const BVOutSelection& selection, bool useSecondCounter)
{
    if (selection.OutputFile == nullptr)
        return 0;
    return ++selection.OutputFile->XTFDocCounters[useSecondCounter ? 1 : 0];
}

XTF_ContainerC* addPage(XTF_ContainerC& sheet, const BVOutSelection& selection, bool useSecondCounter)
{
    XTF_ContainerC* page = sheet.addContainer(StringC(), XTF_ContainerC::page);
    page->from = nextPageNumber(selection, useSecondCounter);
    page->to = page->from;
    return page;
}

XTF_ContainerC* addSheet(XTF_ContainerC& parent, const BVDocPage& page)
{
    XTF_ContainerC* sheet = parent.addContainer(StringC(), XTF_ContainerC::sheet);
    XTF_SheetPageAttributesC& attributes = sheet->attributes;
    attributes.duplex = sheetDuplex(page.Duplex);
    attributes.paperType.value = page.PaperType;
    attributes.finishing.value = page.Finishing;
    attributes.trayIn.value = page.Intray;
    attributes.trayOut.value = page.Outtray;
    attributes.material.value = page.Material.toString();
    return sheet;
}

// The name of the variable of a TransPromo hit: the kind's word and the hit's position among all
// the document's hits. Job systems match these names, the spelling of the second word included.
StringC transPromoVariableName(const TP_ResourceHitC& hit, int position)
{
    static constexpr const char16_t* kPrefixes[] = {u"WHITESPACE", u"WHITESPACEFISTPAGE", u"POSITION",
                                                    u"POSITIONFIRSTPAGE", u"PAGE", u"FIRSTPAGE"};
    const StringC number(position, 10);
    if (hit.type < TP_ResourceHitC::WhiteSpace || hit.type > TP_ResourceHitC::FirstPage)
        return number;
    return StringC(kPrefixes[hit.type - TP_ResourceHitC::WhiteSpace]) + number;
}

// The envelope and the insertions of the letter. A doc container gets them once, however many
// selections it takes: the letter has each insertion once.
void addLetterMaterials(const BVDocument& document, XTF_ContainerC& doc)
{
    const MaterialTypsC& materials = document.EnvelopeInfo.materials;
    if (materials.envelope.MaterialID.is_used())
        doc.envelope.value = materials.envelope.toString();
    for (int i = 0; i < materials.insertions.count(); ++i)
        doc.insertions.Add(materials.insertions[i].toString());
}

// A scratch file of completion beside the raw ticket, created exclusively and removed when done.
class SpoolFile
{
  public:
    // Bytes buffered per read or write of the file: documents are a few hundred bytes each.
    static constexpr std::size_t kSpoolBufferBytes = 256 * 1024;

    explicit SpoolFile(const StringC& name) : name_(name)
    {
        const int fd = ::open(localName(name_).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0)
            return;
        created_ = true;
        file_ = ::fdopen(fd, "w+");
        if (file_ == nullptr) {
            ::close(fd);
            return;
        }
        std::setvbuf(file_, nullptr, _IOFBF, kSpoolBufferBytes);
    }
    ~SpoolFile()
    {
        if (file_ != nullptr)
            std::fclose(file_);
        if (created_)
            ::unlink(localName(name_).c_str());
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
    std::FILE* file_ = nullptr;
    bool created_ = false;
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
    static void putNumber(std::string& out, std::int32_t value) { out.append(reinterpret_cast<const char*>(&value), 4); }
    static void putText(std::string& out, const StringC& value)
    {
        putNumber(out, value.length());
        out.append(reinterpret_cast<const char*>(value.view().data()), value.view().size() * sizeof(char16_t));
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
          heads_(rawName + u".heads"), bodies_(rawName + u".bodies")
    {
    }

    // The first pass; false with the error logged when the raw ticket or a spool file fails.
    bool readRawTicket()
    {
        StringC error;
        if (!reader_.openFile(rawName_, error, /*forReading=*/true)) {
            logError(kRawNotRead, rawName_, error);
            return false;
        }
        reader_.readContainer(/*recursive=*/false, nullptr);
        while (XTF_ContainerC* document = nextChild(reader_)) {
            spool(*document);
            reader_.root.containers.Flush();
        }
        reader_.closeFile();
        if (heads_.rewind() && bodies_.rewind())
            return true;
        logError(kRawNotRead, rawName_, StringC(u"the spool files of completion cannot be written"));
        return false;
    }

    // The second pass into `finalName`, which is never replaced when it exists; false when it
    // cannot be written.
    bool writeFinalTicket(const StringC& finalName, const XTF_VarsListC& jobVariables)
    {
        XTF_ContainerC& job = reader_.root;
        job.varSets = jobVariables;
        if (optimize_)
            optimizer_.hoistInto(job);
        OutputFileC out(localName(finalName));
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
            if (!heads_.read(head, headLength) || !HeadRecord().read(head, document) || !bodies_.read(body, length))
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
            set.children.AddAsPointer(new XML_Bit(StringC(u"material"), StringC(),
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

OUT_XTF_FileC::OUT_XTF_FileC(const StringC& name)
{
    init();
    fileName = name;
    createRawTicket();
}

OUT_XTF_FileC::~OUT_XTF_FileC()
{
    if (!isOpen())
        return;
    if (processEnding || SysLog.getExitNo() != 0) {
        closeRawTicket();
        return;
    }
    complete();
}

void OUT_XTF_FileC::init()
{
    materials = MaterialsHashListC();
    fileName = StringC();
    root.init();
    useNewFileName = false;
    optimizeTicket = false;
    abstractMaterials = false;
    fileType = StringC();
    closeFile();
}

void OUT_XTF_FileC::createRawTicket()
{
    watchProcessEnd();
    rawName_ = GlOutputInterface.outputPath + fileName + u"." + decimal(::getpid()) + u"-" + startStamp() +
               u".xtfraw";
    const int fd = ::open(localName(rawName_).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        raw_ = ::fdopen(fd, "w");
        if (raw_ == nullptr)
            ::close(fd);
        else
            std::setvbuf(raw_, nullptr, _IOFBF, kRawBufferBytes);
    }
    if (raw_ == nullptr)
        SysLog.Exit2(kTicketOpenExitCode, kOpenFailed.english, kOpenFailed.german, rawName_, StringC(), StringC(),
                     StringC());
    writeRaw(XTF_StreamedStartString());
}

bool OUT_XTF_FileC::writeRaw(const StringC& text)
{
    if (raw_ == nullptr)
        return false;
    const BytestringC bytes = utf8Of(text);
    const auto length = static_cast<std::size_t>(bytes.length());
    if (std::fwrite(bytes.c_str(), 1, length, raw_) != length)
        rawFailed_ = true;
    return !rawFailed_;
}

bool OUT_XTF_FileC::closeRawTicket()
{
    if (raw_ == nullptr)
        return !rawFailed_;
    writeRaw(XTF_StreamedStopString());
    if (std::fclose(raw_) != 0)
        rawFailed_ = true;
    raw_ = nullptr;
    return !rawFailed_;
}

// ---- documents

bool OUT_XTF_FileC::getXTFDocument(BVDocument& document, XTF_ContainerC& container,
                                   const TicketingVarsConfigC& switches, int selectionMode, bool useSecondCounter)
{
    container.init();
    container.type = XTF_ContainerC::doc;
    container.name.value = document.DocRef;

    BVOutSelectionListType& selections = document.OutSelections;
    if (selections.count() == 1)
        container.href = fileReferenceOf(selections[0]);

    bool sameFile = true;
    int firstTaken = -1;
    for (int i = 0; i < selections.count() && sameFile; ++i) {
        if (!takes(selections[i], selectionMode))
            continue;
        if (firstTaken < 0)
            firstTaken = i;
        else
            sameFile = fileNameOf(selections[i]) == fileNameOf(selections[firstTaken]);
    }

    if (switches.metadata != 0) {
        setStatements(container.varSets, document.DocRefFields);
        if (sameFile && selections.count() > 0) {
            setStatements(container.varSets, selections[0].WorkItemData);
            setStatements(container.varSets, selections[0].VolumeData.VolumeFile);
        }
    }

    if (switches.transPromo != 0) {
        static const StringC transPromo(u"transPromo");
        for (int i = 0; i < document.TransPromoHits.count(); ++i) {
            const TP_ResourceHitC& hit = document.TransPromoHits[i];
            container.varSets.setVar(transPromo, transPromoVariableName(hit, i + 1),
                                     GlTP_ResourceFileList.getResource(hit.resourceIndex).identifier);
        }
    }

    bool lettered = false;
    for (int i = 0; i < selections.count(); ++i) {
        if (!takes(selections[i], selectionMode))
            continue;
        if (!lettered) {
            addLetterMaterials(document, container);
            lettered = true;
        }
        addSelection(document, selections[i], container, sameFile, switches, useSecondCounter);
    }
    return true;
}

void OUT_XTF_FileC::addSelection(BVDocument& document, BVOutSelection& selection, XTF_ContainerC& doc,
                                 bool sameFile, const TicketingVarsConfigC& switches, bool useSecondCounter)
{
    XTF_ContainerC* parent = &doc;
    if (selection.Channel >= 0)
        parent = doc.addContainer(decimal(selection.Channel), XTF_ContainerC::channel);
    else if (!sameFile)
        parent = doc.addContainer(StringC(), XTF_ContainerC::group);
    if (document.OutSelections.count() != 1)
        parent->href = fileReferenceOf(selection);
    if (switches.metadata != 0 && !sameFile) {
        setStatements(parent->varSets, selection.WorkItemData);
        setStatements(parent->varSets, selection.VolumeData.VolumeFile);
    }

    static const StringC metaData(u"metaData");
    static const StringC archive(u"archive");
    static const StringC pageLabel(u"PAGE_LABEL");
    static const StringC doArchive(u"DOARCHIVE");
    static const StringC one(u"1");
    XTF_ContainerC* sheet = parent->containers.count() > 0 ? &parent->containers[parent->containers.count() - 1]
                                                           : nullptr;
    for (int p = 0; p < selection.count(); ++p) {
        const BVDocPage& page = selection[p];
        // A page that is no front page joins the current sheet; without one it opens a sheet.
        if (page.FrontPage != 0 || sheet == nullptr || sheet->type != XTF_ContainerC::sheet)
            sheet = addSheet(*parent, page);
        XTF_ContainerC* front = addPage(*sheet, selection, useSecondCounter);
        if (switches.metadata != 0 && page.Label.is_used())
            front->varSets.setVar(metaData, pageLabel, page.Label);
        if (switches.archive != 0) {
            if (page.DoArchive)
                front->varSets.setVar(archive, doArchive, one);
            for (int v = 0; v < page.ArchivInfo.count(); ++v)
                front->varSets.setVar(archive, page.ArchivInfo[v].Name, page.ArchivInfo[v].Value);
        }
        if (page.BackPage.is_null())
            continue;
        XTF_ContainerC* back = addPage(*sheet, selection, useSecondCounter);
        if (switches.archive != 0 && page.DoArchive && GlCommonSettings.archiveBackPages != 0)
            back->varSets.setVar(archive, doArchive, one);
    }
}

void OUT_XTF_FileC::writeDocument(const XTF_ContainerC& container)
{
    StringC text;
    container.getAsXMLString(text, 1);
    writeRaw(text);
}

void OUT_XTF_FileC::writeDocument(BVDocument& document, const TicketingVarsConfigC& switches, bool useSecondCounter)
{
    if (document.EnvelopeInfo.Channel1Sel < 0 && document.EnvelopeInfo.Channel2Sel < 0)
        return;
    XTF_ContainerC container;
    getXTFDocument(document, container, switches, kWithChannel, useSecondCounter);
    writeDocument(container);
}

void OUT_XTF_FileC::writeIndicantDocument(BVDocument& document, const TicketingVarsConfigC& switches,
                                          bool useSecondCounter)
{
    XTF_ContainerC container;
    getXTFDocument(document, container, switches, kWithoutChannel, useSecondCounter);
    writeDocument(container);
}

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
        logError(kRawNotWritten, rawName_);
        return;
    }
    completeClosed();
}

void OUT_XTF_FileC::completeClosed()
{
    TicketCompletion completion(rawName_, abstractMaterials, optimizeTicket);
    if (!completion.readRawTicket())
        return;
    const StringC finalName = finalNameToTake();
    if (finalName.is_null())
        return;
    if (!completion.writeFinalTicket(finalName, root.varSets)) {
        logError(kFinalNotWritten, finalName, rawName_);
        return;
    }
    FileDelete(rawName_);

    StringC directory;
    StringC baseName;
    StringC extension;
    SplitFileName(finalName, directory, baseName, extension);
    if (FileDescriptorList.VolumeFiles) {
        if (!writeLinkFile(finalName, baseName))
            return;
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
        if (!FileExists(finalName))
            return finalName;
        // Only a job-numbered name is drawn anew; a ticket named after its print file keeps its name.
        if (!useNewFileName)
            break;
    }
    logError(kFinalNotWritten, finalName, rawName_);
    return StringC();
}

bool OUT_XTF_FileC::writeLinkFile(const StringC& finalName, const StringC& baseName)
{
    XML_File link;
    link.kind = XML_KindElement;
    link.name = StringC(u"vol");
    link.pretty = true;
    link.children.AddAsPointer(new XML_Bit(u"FileLink", GetFullFileName(finalName)));
    auto* variables = link.children.AddAsPointer(new XML_Bit(u"variables", u""));
    auto* variable = variables->children.AddAsPointer(
        new XML_Bit(u"variable", u"", new XML_Attribut(StringC(u"name"), StringC(u"JZ_FileType"))));
    variable->children.AddAsPointer(new XML_Bit(u"value", fileType));
    const StringC linkName = GlOutputInterface.outputPath + baseName + u"_xtf.vol";
    if (link.writeFile(linkName))
        return true;
    logError(kLinkNotWritten, linkName);
    return false;
}
