// Choosing the per-file tickets of a document.
#include "outfiles/OUT_XTF_FilesC.h"

#include <memory>

#include "core/SystemServices.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/TicketingVarsConfigC.h"

namespace {

// Reduces the input file name to its base name; directory and extension are split off and dropped.
StringC inputBaseName()
{
    StringC directory;
    StringC baseName;
    StringC extension;
    SplitFileName(FileDescriptorList.InputFileName, directory, baseName, extension);
    return baseName;
}

// The selection at `index` of the document; null for -1 and for an index out of range.
BVOutSelection* selectionAt(BVDocument& document, int index)
{
    if (index < 0 || index >= document.OutSelections.count())
        return nullptr;
    return &document.OutSelections[index];
}

// The ticket of a channel selection is named after its print file, or after the first file of the
// series that file belongs to.
StringC channelTicketName(const BVOutSelection& selection)
{
    const FileDescriptor* file = selection.OutputFile;
    if (file == nullptr)
        return StringC();
    // A series index outside the descriptor list, such as a negative one, means the file's own
    // name is used.
    if (file->SeriesIndex >= 0 && file->SeriesIndex < FileDescriptorList.count())
        return FileDescriptorList[file->SeriesIndex].FileName;
    return file->FileName;
}

bool hasSelectionWithoutChannel(const BVDocument& document)
{
    for (int i = 0; i < document.OutSelections.count(); ++i)
        if (document.OutSelections[i].Channel < 0)
            return true;
    return false;
}

} // namespace

// The switches and useNewFileName take effect only when the ticket is created. A later call with a
// known name returns the existing ticket with the settings of its first use.
OUT_XTF_FileC& OUT_XTF_FilesC::ticket(const StringC& name, const TicketingVarsConfigC& switches, bool useNewFileName)
{
    if (OUT_XTF_FileC* found = Find(name))
        return *found;
    auto created = std::make_unique<OUT_XTF_FileC>(name);
    created->optimizeTicket = switches.optimized != 0;
    created->fileType = StringC(u"XTF");
    created->useNewFileName = useNewFileName;
    // The reference is taken before the move, because created is null once the set has taken
    // ownership.
    OUT_XTF_FileC& added = *created;
    AddAsPointer(std::move(created));
    return added;
}

bool OUT_XTF_FilesC::writeDocument(BVDocument& document, const TicketingVarsConfigC& switches, bool useSecondCounter)
{
    const auto write = [&](OUT_XTF_FileC& file, int selectionMode) {
        XTF_ContainerC container;
        file.getXTFDocument(document, container, switches, selectionMode, useSecondCounter);
        file.writeDocument(container);
    };
    const StringC baseName = inputBaseName();
    // A document with a channel-2 selection only goes to the ticket of that selection's file.
    BVOutSelection* channelSelection = selectionAt(document, document.EnvelopeInfo.Channel1Sel);
    // Channel2Sel is consulted only when Channel1Sel yields no selection, so the first one wins
    // when both are valid.
    if (channelSelection == nullptr)
        channelSelection = selectionAt(document, document.EnvelopeInfo.Channel2Sel);
    const StringC channelName = channelSelection != nullptr ? channelTicketName(*channelSelection) : StringC();

    // An empty channel name means no valid selection or one without an output file. For an input
    // base name "job7" the ticket is then "job7_out"; with join it takes all selections, even if a
    // channel exists.
    if (switches.join != 0 || channelName.is_null()) {
        write(ticket(baseName + u"_out", switches, /*useNewFileName=*/true),
              switches.join != 0 ? OUT_XTF_FileC::kAllSelections : OUT_XTF_FileC::kWithoutChannel);
        return true;
    }
    write(ticket(channelName, switches, /*useNewFileName=*/false), OUT_XTF_FileC::kWithChannel);
    // The check comes first because ticket() creates what it does not find, so a document with
    // channels throughout would otherwise open a second ticket.
    if (hasSelectionWithoutChannel(document))
        write(ticket(baseName, switches, /*useNewFileName=*/true), OUT_XTF_FileC::kWithoutChannel);
    return true;
}

void OUT_XTF_FilesC::completeAll()
{
    for (int i = 0; i < count(); ++i)
        (*this)[i].complete();
    // The swap hands the completed tickets to the local set, which destroys them when the method
    // returns.
    OUT_XTF_FilesC fresh;
    swap(fresh);
}

void OUT_XTF_FilesC::abandonAll()
{
    // Abandoning has to precede the swap, since destroying a ticket that is still open would
    // complete it.
    for (int i = 0; i < count(); ++i)
        (*this)[i].abandon();
    OUT_XTF_FilesC fresh;
    swap(fresh);
}

OUT_XTF_FileC& SeriesXTFFile(FileDescriptor& file, const TicketingVarsConfigC& seriesSwitches)
{
    // All files of a series resolve to the same first descriptor and so share one ticket; a file
    // without a valid series index acts as its own first file.
    FileDescriptor& first = file.SeriesIndex >= 0 && file.SeriesIndex < FileDescriptorList.count()
                                ? FileDescriptorList[file.SeriesIndex]
                                : file;
    if (!first.XTFFile) {
        auto created = std::make_unique<OUT_XTF_FileC>(first.FileName + u".cs");
        created->optimizeTicket = seriesSwitches.optimized != 0;
        created->abstractMaterials = seriesSwitches.abstractMaterial != 0;
        created->fileType = StringC(u"CSXTF");
        first.XTFFile = makeOpaque(std::move(created));
    }
    return *first.XTFFile;
}
