// The ticket files the run writes: the raw ticket with its documents as they come and the doc
// subtree of one output document. Completion is in OUT_XTF_FileC_complete.cpp.
#include "outfiles/OUT_XTF_FileC.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/EventLogMessages.h"
#include "core/SystemServices.h"
#include "core/TextCodecs.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/OUT_XTF_FileC_local.h"
#include "outfiles/TicketingVarsConfigC.h"
#include "outfiles/XTF_Format.h"
#include "transpromo/TP_ResourceFileListC.h"

namespace {

using outxtf::utf8Of;

constexpr int kTicketOpenExitCode = -4;
// Bytes of the raw ticket buffered before they are written: documents are appended a few hundred
// bytes at a time while the run goes on.
constexpr std::size_t kRawBufferBytes = 64 * 1024;
// Log scanners match these texts exactly, spelling included.
constexpr LogMessage kOpenFailed{u"error opening XTF output file '%1%'",
                                 u"Datei-Fehler beim Oeffnen der XTF-Output-Datei '%1%'"};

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

// The longest suffix that the spool files of a raw ticket add to its name.
constexpr const char16_t* kLongestSpoolSuffix = u".bodies";

// The raw ticket's name: the ticket's own name, the run's process and start, and ".xtfraw". Its
// spool files add their suffix to it, and all of them must fit in a file name wherever the ticket's
// own name fits, so the ticket's name gives up its end for them, a character at a time.
StringC rawTicketName(const StringC& folder, const StringC& ticketName)
{
    const StringC tail = StringC(u".") + decimal(::getpid()) + u"-" + startStamp() + u".xtfraw";
    StringC stem = ticketName;
    while (stem.is_used() && LocalFileName(stem + tail + kLongestSpoolSuffix).size() > NAME_MAX) {
        int cut = stem.length() - 1;
        if (cut > 0 && textcodec::isLowSurrogate(stem[cut]) && textcodec::isHighSurrogate(stem[cut - 1]))
            --cut;
        stem.remove(cut, stem.length() - cut);
    }
    return folder + stem + tail;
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
    return GlOutputInterface.outputPath + selection.OutputFile->FileName +
           selection.OutputFile->WrittenExtension();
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
    static constexpr const char16_t* kPrefixes[] = {
        u"WHITESPACE", u"WHITESPACEFISTPAGE", u"POSITION", u"POSITIONFIRSTPAGE", u"PAGE", u"FIRSTPAGE"};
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
    rawName_ = rawTicketName(GlOutputInterface.outputPath, fileName);
    const int fd = CreateEnteredFile(rawPath_, LocalFileName(rawName_), O_WRONLY | O_CLOEXEC, 0600);
    if (fd >= 0) {
        raw_ = ::fdopen(fd, "w");
        if (raw_ == nullptr)
            ::close(fd);
        else
            bufferRawTicket();
    }
    if (raw_ == nullptr)
        SysLog.Exit2(kTicketOpenExitCode, kOpenFailed.english, kOpenFailed.german, rawName_, StringC(),
                     StringC(), StringC());
    writeRaw(XTF_StreamedStartString());
}

// The C library takes the size only with a buffer of ours: given none, it buffers a page.
void OUT_XTF_FileC::bufferRawTicket()
{
    if (!rawBuffer_)
        rawBuffer_ = std::make_unique_for_overwrite<char[]>(kRawBufferBytes);
    std::setvbuf(raw_, rawBuffer_.get(), _IOFBF, kRawBufferBytes);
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
                                   const TicketingVarsConfigC& switches, int selectionMode,
                                   bool useSecondCounter)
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
            setStatements(container.varSets, selections[0].VolumeData.volVars);
        }
    }

    if (switches.transPromo != 0) {
        static const StringC transPromo(u"transPromo");
        for (int i = 0; i < document.TransPromoHits.count(); ++i) {
            const TP_ResourceHitC& hit = document.TransPromoHits[i];
            container.varSets.setVar(transPromo, transPromoVariableName(hit, i + 1),
                                     GlTP_ResourceFileList.getResource(hit.resourceIndex).id);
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
        setStatements(parent->varSets, selection.VolumeData.volVars);
    }

    static const StringC metaData(u"metaData");
    static const StringC archive(u"archive");
    static const StringC pageLabel(u"PAGE_LABEL");
    static const StringC doArchive(u"DOARCHIVE");
    static const StringC one(u"1");
    XTF_ContainerC* sheet =
        parent->containers.count() > 0 ? &parent->containers[parent->containers.count() - 1] : nullptr;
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

void OUT_XTF_FileC::writeDocument(BVDocument& document, const TicketingVarsConfigC& switches,
                                  bool useSecondCounter)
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
