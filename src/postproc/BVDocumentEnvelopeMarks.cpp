// Before a document is written: its selections go to their print files, the letter is numbered in
// its channel-1 file and given match codes that tell the inserter's channels apart, and the
// envelope marks are set.
#include <cstdlib>
#include <memory>

#include "core/EventLogC.h"
#include "inserter/EnvelopeSortKeywords.h"
#include "inserter/EnvelopeSortSystemTypeC.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/DataFileEnvelopeMarks.h"
#include "postproc/EnvelopeMatchCodes.h"
#include "postproc/FinishingCloseMarks.h"
#include "postproc/GenericEnvelopeMarks.h"
#include "postproc/MarkBuilderFamily.h"
#include "postproc/PostageRecordFields.h"

namespace {

// The match-code ranges, widest first, with the slots of FileDescriptor::ChannelMatchMemory (own
// code at 2k, partner code at 2k + 1).
constexpr int kRanges[4] = {63, 31, 15, 7};

// The first code of the range for the start value, moved on past the last codes of both channels.
int drawCode(int range, int start, int lastChannel1, int lastChannel2)
{
    int code = start % range + 1;
    // Each step moves by two within the range; the two codes to avoid cannot cover a whole cycle of
    // a range of at least 7 codes, so this ends within a few steps.
    while (code == std::abs(lastChannel1) || code == std::abs(lastChannel2))
        code = (code + 1) % range + 1;
    return code;
}

// The tray assignment of an output file, made when the first letter asks for it.
MaterialsC& fileTrays(FileDescriptor& file)
{
    if (!file.EnvelopeMaterials)
        file.EnvelopeMaterials = makeOpaque(std::make_unique<MaterialsC>());
    return *file.EnvelopeMaterials;
}

StringC decimal(int value)
{
    return StringC(value, 10);
}

} // namespace

void BVDocument::SetEnvelopeSortMarks(const StringC& jobName)
{
    AssignPrint2FileDescriptors(FileDescriptorList, jobName);
    DetermineReferenceVars();
    // A letter without an envelope sort system has no marks to set.
    const StringC sortSystem = EnvelopeInfo.EnvelopeSortSystemType;
    if (!sortSystem.is_used())
        return;
    const int channel1 = EnvelopeInfo.Channel1Sel;
    const int channel2 = EnvelopeInfo.Channel2Sel;
    const int selections = OutSelections.count();
    if (channel1 < 0 || channel1 >= selections) {
        // Only a finishing line marks the selections of a document that goes into no envelope.
        if (sortSystem != StringC(u"FINISHINGCLOSE"))
            return;
        for (int i = 0; i < selections; ++i) {
            BVOutSelection& selection = OutSelections[i];
            const int32_t channel = selection.Channel;
            selection.Channel = 1;
            SetEnvelopeSortMarks(selection, false);
            selection.Channel = channel;
        }
        return;
    }
    FileDescriptor* file1 = OutSelections[channel1].OutputFile;
    if (sortSystem != StringC(u"NONE") && file1 != nullptr)
        EnvelopeInfo.materials.insertions.evaluateTrays(fileTrays(*file1));
    if (channel2 >= 0 && channel2 < selections)
        SetEnvelopeSortMarks(OutSelections[channel2], false);
    SetEnvelopeSortMarks(OutSelections[channel1], false);
}

void BVDocument::SetEnvelopeSortMarks(BVOutSelection& envelope, bool header)
{
    GlEnvelopeSortSystemTypeList.AddMissingDefs();
    const StringC& sortSystem = EnvelopeInfo.EnvelopeSortSystemType;
    // An envelope without its output file counts on a file of its own.
    FileDescriptor unassigned;
    FileDescriptor& file = envelope.OutputFile != nullptr ? *envelope.OutputFile : unassigned;
    if (const EnvelopeSortSystemTypeC* type = GlEnvelopeSortSystemTypeList.Find(sortSystem)) {
        markGenericEnvelope(*this, envelope, file, header, *type);
        return;
    }
    const EnvelopeSortKeyword* keyword = findEnvelopeSortKeyword(sortSystem);
    if (keyword == nullptr) {
        SysLog.Error2NotRepeat(StringC(u"unknown EnvelopeSortSystem Type '%1%'"),
                               StringC(u"unbekannter EnvelopeSortSystem-Type '%1%'"), sortSystem, StringC(),
                               StringC(), StringC());
        placeOMRDesign(*this, envelope, OMRSheetSelection::AllSheets, false);
        return;
    }
    switch (keyword->branch) {
    case EnvelopeSortBranch::None:
        break;
    case EnvelopeSortBranch::FinishingClose:
        markFinishingClose(*this, envelope, file);
        break;
    case EnvelopeSortBranch::MarkBuilder: {
        // Every builder row of the keyword table has its branch (the table test keeps it so).
        const MarkBranch branch = findMarkBranch(sortSystem);
        MarkBranchContext context{*this, EnvelopeInfo, envelope, file, sortSystem};
        if (!branch(context))
            return;
        break;
    }
    case EnvelopeSortBranch::Veldrawqs:
    case EnvelopeSortBranch::OrvantTivorMerido:
    case EnvelopeSortBranch::RicohMerido:
        markDataFileEnvelope(*this, envelope, file, keyword->branch);
        break;
    }
    placeOMRDesign(*this, envelope, keyword->omrSheets, keyword->omrOnBackPage);
}

void BVDocument::AssignPrint2FileDescriptors(FileDescriptorListType& files, const StringC& jobName)
{
    const int channel1 = EnvelopeInfo.Channel1Sel;
    const int channel2 = EnvelopeInfo.Channel2Sel;
    const int selections = OutSelections.count();
    const bool hasChannel1 = channel1 >= 0 && channel1 < selections;
    if (hasChannel1 && channel2 >= 0 && channel2 < selections && OutSelections[channel1].OutputFile == nullptr) {
        BVOutSelection& first = OutSelections[channel1];
        BVOutSelection& second = OutSelections[channel2];
        first.AssignOutSelectionsFileDescriptors(files, EnvelopeInfo, *this, jobName);
        FileDescriptor& file1 = *first.OutputFile;
        if (file1.Channel2File != nullptr) {
            second.OutputFile = file1.Channel2File;
        } else {
            second.AssignOutSelectionsFileDescriptors2(files, *this, file1, jobName);
            FileDescriptor& file2 = *second.OutputFile;
            file1.Channel2File = &file2;
            file1.Channel2Printer = file2.Printer;
            file1.Channel2FileName = file2.FileName;
            file1.HasChannel2 = 1;
        }
    }
    StringC& provider = DPDVInfo.PSP;
    StringC& product = postage_fields::Produkt(DPDVInfo);
    const bool postage = provider.is_used() && product.is_used();
    for (int i = 0; i < selections; ++i) {
        BVOutSelection& selection = OutSelections[i];
        if (postage) {
            selection.HeaderData.AddVarAsFIELD(StringC(u"PSP"), provider);
            selection.HeaderData.AddVarAsFIELD(StringC(u"PSP_PRODUCT"), product);
            selection.TrailerData.AddVarAsFIELD(StringC(u"PSP"), provider);
            selection.TrailerData.AddVarAsFIELD(StringC(u"PSP_PRODUCT"), product);
            if (hasChannel1) {
                JFStatementList& indicant = OutSelections[channel1].IndicantData;
                indicant.AddVarAsFIELD(StringC(u"PSP"), provider);
                indicant.AddVarAsFIELD(StringC(u"PSP_PRODUCT"), product);
            }
        }
        selection.AssignOutSelectionsFileDescriptors(files, EnvelopeInfo, *this, jobName);
    }
}

void BVDocument::DetermineReferenceVars()
{
    const int channel1 = EnvelopeInfo.Channel1Sel;
    if (channel1 < 0 || channel1 >= OutSelections.count() || OutSelections[channel1].OutputFile == nullptr)
        return;
    FileDescriptor& file1 = *OutSelections[channel1].OutputFile;
    const int channel2 = EnvelopeInfo.Channel2Sel;
    FileDescriptor* file2 = channel2 >= 0 && channel2 < OutSelections.count() ? OutSelections[channel2].OutputFile
                                                                                : nullptr;

    const int number = file1.DocumentIDCounter + 1;
    file1.DocumentIDCounter = number;
    EnvelopeInfo.DocumentID = number;
    if (file2 != nullptr)
        file2->DocumentIDCounter = number;
    EnvelopeInfo.JobID = file1.JobID;

    if (EnvelopeInfo.RefFieldValue == 0)
        EnvelopeInfo.RefFieldValue = EnvelopeInfo.DocumentID;
    // Taken as a wider type so that the lowest int has an absolute value too.
    const long long start = std::llabs(static_cast<long long>(EnvelopeInfo.RefFieldValue));

    int codes[4];
    for (int k = 0; k < 4; ++k) {
        const int range = kRanges[k];
        const int startInRange = static_cast<int>(start % range);
        codes[k] = drawCode(range, startInRange, file1.ChannelMatchMemory[2 * k],
                            file2 != nullptr ? file2->ChannelMatchMemory[2 * k + 1] : 0);
    }
    envelope_fields::MatchCode64(EnvelopeInfo) = codes[0];
    envelope_fields::MatchCode32(EnvelopeInfo) = codes[1];
    EnvelopeInfo.MatchCode16 = codes[2];
    EnvelopeInfo.MatchCode8 = codes[3];
    for (int k = 0; k < 4; ++k) {
        file1.ChannelMatchMemory[2 * k] = codes[k];
        if (file2 != nullptr)
            file2->ChannelMatchMemory[2 * k + 1] = codes[k];
    }

    Globals.Add(BVField(StringC(u"CHANNELMATCH8"), decimal(codes[3])));
    Globals.Add(BVField(StringC(u"CHANNELMATCH16"), decimal(codes[2])));
    Globals.Add(BVField(StringC(u"CHANNELMATCH32"), decimal(codes[1])));
    Globals.Add(BVField(StringC(u"CHANNELMATCH64"), decimal(codes[0])));
    Globals.Add(BVField(StringC(u"DOCUMENTIDMATCH"), decimal(EnvelopeInfo.DocumentID)));
}
