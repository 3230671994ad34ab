// Assignment of output selections to print files. Central selections share central files that may
// be separated by document properties and limited in documents or sheets; a file passed over
// because of a limit is closed and the next file of its keys continues its series. Decentral
// selections get one file per printer and pair of process qualifiers; the second channel of a
// two-channel production gets a file of its own beside its channel-1 file.
#include <memory>

#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVDocument.h"
#include "outdoc/BVOutSelection.h"
#include "outdoc/EnvelopeInfo.h"
#include "outdoc/PaperTypeList.h"
#include "outfiles/FileDescriptorListType.h"
#include "postproc/PostageRecordFields.h"

namespace {

constexpr char16_t kCentralJobName[] = u"Zentral";
constexpr char16_t kDecentralJobName[] = u"Dezentral";

// Creates the list on first use, so even a mere comparison in matchesCentral can leave an empty
// list in the file; that is why the file is taken as non-const.
PaperTypeList& paperTypesOf(FileDescriptor& file)
{
    if (!file.PaperTypes)
        file.PaperTypes = makeOpaque(std::make_unique<PaperTypeList>());
    return *file.PaperTypes;
}

MaterialsC& envelopeMaterialsOf(FileDescriptor& file)
{
    if (!file.EnvelopeMaterials)
        file.EnvelopeMaterials = makeOpaque(std::make_unique<MaterialsC>());
    return *file.EnvelopeMaterials;
}

// Returns only the sheets part of the letter materials, which makes the same counting helper
// usable for sheets and envelopes.
MaterialsC& sheetMaterialsOf(FileDescriptor& file)
{
    if (!file.LetterMaterials)
        file.LetterMaterials = makeOpaque(std::make_unique<MaterialTypsC>());
    return file.LetterMaterials->sheets;
}

// A material not in the set yet joins it with its own count; one already there counts `amount` more.
void countMaterial(MaterialsC& set, const MaterialC& material, int amount)
{
    // A negative index means the material is absent. Where callers pass the material's own No as
    // amount, both branches raise the set alike: No 2 followed by No 3 gives 5.
    if (set.findMaterialID(material.MaterialID) < 0)
        set.Add(material);
    else
        set.findOrCreate(material.MaterialID)->No += amount;
}

void recordPostageIDs(FileDescriptor& file, BVDocument& document)
{
    file.ShipmentPlanIDs.addID(postage_fields::VersandplanID(document.DPDVInfo));
    file.StatementIDs.addID(postage_fields::EntgeltabrechnungsNr(document.DPDVInfo));
}

StringC orDefault(const StringC& name, const char16_t* fallback)
{
    return name.is_used() ? name : StringC(fallback);
}

// The members every new print file takes from its selection.
void fillFromSelection(FileDescriptor& file, const BVOutSelection& selection)
{
    file.Printer = selection.Printer;
    file.JobParameters = selection.JobParameters;
    file.Extension = u".pdf";
    file.Directory = GlOutputInterface.outputPath;
    file.PDFProfile = selection.PDFProfile;
    file.ArcPDFProfile = selection.ArcPDFProfile;
}

// Kept apart from fillFromSelection because a decentral file goes without work items when
// strictlyCentralCheck is set.
void takeWorkItems(FileDescriptor& file, const BVOutSelection& selection)
{
    file.HeaderWorkItem = selection.HeaderWorkItem;
    file.TrailerWorkItem = selection.TrailerWorkItem;
    file.IndicantWorkItem = selection.IndicantWorkItem;
}

// Names the file (reserving the name) and hands it to the list; the list's file is returned.
FileDescriptor& nameAndAppend(FileDescriptorListType& files, std::unique_ptr<FileDescriptor> file)
{
    // The callers set the file's fields before this point. The move then hands over ownership, so
    // they may go on only with the returned reference.
    file->BuildNewFileName(true);
    return *files.AddAsPointer(std::move(file));
}

// Runs for a selection that joins an existing file as well as for one that opens a new file.
// Header, trailer and indicant variables are added only if the selection itself has that work
// item; volume and document PDF data are added regardless.
void mergeVariables(FileDescriptor& file, const BVOutSelection& selection)
{
    if (selection.HeaderWorkItem.is_used())
        file.HeaderData.AddList(selection.HeaderData);
    if (selection.TrailerWorkItem.is_used())
        file.TrailerData.AddList(selection.TrailerData);
    if (selection.IndicantWorkItem.is_used())
        file.IndicantData.AddList(selection.IndicantData);
    file.VolumeData.AddList(selection.VolumeData.volVars);
    file.DocumentPDFData.AddList(selection.DocPDFData);
}

bool sameProcessQualifiers(const FileDescriptor& file, const EnvelopeInfo& envelope)
{
    return file.ProcessQualifier == envelope.ProcessQualifier && file.ProcessQualifier2 == envelope.ProcessQualifier2;
}

// Tells whether a central file has the keys of this selection, leaving the limits to the caller.
// Each separation setting adds one key and is ignored at 0, while the process qualifiers must
// agree in every case. The printer is not compared, so a shared file keeps the printer of the
// selection that opened it.
bool matchesCentral(FileDescriptor& file, const BVOutSelection& selection, const EnvelopeInfo& envelope,
                    const BVDocument& document)
{
    const CommonSettings& settings = GlCommonSettings;
    if (file.FileKind != FileDescriptor::kCentralPrintFile)
        return false;
    if (settings.separateCentralSimplex != 0 && file.SimplexJob != document.IsExtraSimplex)
        return false;
    if (settings.separateCentralChannels != 0 && file.Channel != selection.Channel)
        return false;
    // A new central file stores its Qualifier only under this same setting, so the comparison has
    // a meaning only when the setting is on.
    if (settings.separateCentralQualifiers != 0 && !(file.Qualifier == document.Qualifier))
        return false;
    // Compared with the types of every selection assigned to the file so far, since each
    // assignment merges its own list into the file's.
    if (settings.separateCentralIncompatiblePaperTypes != 0 && !paperTypesOf(file).isCompatible(selection.PaperTypes))
        return false;
    return sameProcessQualifiers(file, envelope);
}

// The sums and the first file of the series that a new central file continues.
struct SeriesSoFar
{
    int passed = 0;
    int pages = 0;
    int sheets = 0;
    int pagesFill = 0;
    int sheetsFill = 0;
    int docs = 0;
    // Stays -1 until a file with serial number 1 has been passed; a new file then starts a series
    // of its own.
    int firstIndex = -1;
};

} // namespace

void BVOutSelection::AssignOutSelectionsFileDescriptors(FileDescriptorListType& files, EnvelopeInfo& envelope,
                                                        BVDocument& document, const StringC& collectorID)
{
    // A repeated call only adds postage IDs and the archive flag. Returning here keeps materials
    // and variables from being merged twice.
    if (OutputFile != nullptr) {
        FileDescriptor& file = *OutputFile;
        // Postage IDs are collected in the first file of a series. An index outside the list, such
        // as the -1 of a file that starts a series, means the file is its own head.
        FileDescriptor& head = file.SeriesIndex >= 0 && file.SeriesIndex < files.count() ? files[file.SeriesIndex] : file;
        recordPostageIDs(head, document);
        if (containsArchiveDocuments)
            file.ContainsArchiveDocuments = true;
        return;
    }

    int sheetLimit = GlCommonSettings.separateCentralMaximumPages;
    // A selection larger than the limit must still fit into some file, so the limit rises to its
    // size for this call. With a limit of 500 and 620 sheets, an empty file takes it, but one that
    // already holds a sheet does not.
    if (sheetLimit > 0 && sheetLimit < SheetNo)
        sheetLimit = SheetNo;
    const int docLimit = GlCommonSettings.separateCentralMaximumDocs;

    FileDescriptor* chosen = nullptr;
    if (Central != 0) {
        SeriesSoFar series;
        for (int i = 0; i < files.count(); ++i) {
            FileDescriptor& file = files[i];
            if (!matchesCentral(file, *this, envelope, document))
                continue;
            const bool closed = file.SeriesContinued != 0;
            // The limit itself may be reached: with 1000 allowed, 990 sheets plus 10 fit and 990
            // plus 11 do not.
            const bool sheetsFit = sheetLimit <= 0 || file.NoSheets + SheetNo <= sheetLimit;
            bool takes = false;
            if (docLimit <= 0 && sheetLimit <= 0)
                takes = true;
            else if (docLimit > 0)
                takes = !closed && file.NoDocs < docLimit && sheetsFit;
            else
                takes = !closed && sheetsFit;
            if (takes) {
                chosen = &file;
                break;
            }
            // The sums are rebuilt on each call from all matching files passed, closed ones
            // included. After files of 400 and 350 sheets, a new file gets serial number 3 and 750
            // sheets before it.
            ++series.passed;
            series.pages += file.NoPages;
            series.sheets += file.NoSheets;
            series.pagesFill += file.NoPagesFill;
            series.sheetsFill += file.NoSheetsFill;
            series.docs += file.NoDocs;
            if (file.FileSerialNo == 1) {
                file.SeriesIndex = i;
                series.firstIndex = i;
            }
            // Once closed, a file takes no more selections under a limit, not even a small one
            // that would fit. Otherwise the sums stored in its successors would no longer be
            // right.
            if (!closed) {
                file.SeriesContinued = 1;
                // A linked channel-2 file is closed together with its channel-1 file and takes
                // over its serial number.
                if (file.Channel2File != nullptr) {
                    file.Channel2File->SeriesContinued = 1;
                    file.Channel2File->FileSerialNo = file.FileSerialNo;
                }
            }
        }
        if (chosen == nullptr) {
            auto file = std::make_unique<FileDescriptor>();
            file->FileKind = FileDescriptor::kCentralPrintFile;
            fillFromSelection(*file, *this);
            takeWorkItems(*file, *this);
            file->JobName = orDefault(CentralJobName, kCentralJobName);
            file->FileSerialNo = 1 + series.passed;
            file->PagesBeforeInSeries = series.pages;
            file->SheetsBeforeInSeries = series.sheets;
            file->PagesFillBeforeInSeries = series.pagesFill;
            file->SheetsFillBeforeInSeries = series.sheetsFill;
            file->DocsBeforeInSeries = series.docs;
            file->SeriesIndex = series.firstIndex;
            file->Channel = Channel;
            if (GlCommonSettings.separateCentralQualifiers != 0)
                file->Qualifier = document.Qualifier;
            file->ProcessQualifier = envelope.ProcessQualifier;
            file->ProcessQualifier2 = envelope.ProcessQualifier2;
            file->RunName = envelope.RunName;
            file->SimplexJob = document.IsExtraSimplex;
            file->ExternalConsolidator = postage_fields::ExternalConsolidator(document.DPDVInfo) != 0;
            file->SoftwareConsolidator = postage_fields::SoftwareConsolidator(document.DPDVInfo) != 0;
            file->ConsolidatorID = postage_fields::ConsolidatorID(document.DPDVInfo);
            file->ConsolidatorNo = postage_fields::ConsolidatorNo(document.DPDVInfo);
            file->CollectorID = collectorID;
            file->ContainsArchiveDocuments = containsArchiveDocuments;
            // The IDs must go to the same head file that the repeated call above looks up, and
            // must be recorded before the new file is moved into the list.
            if (series.firstIndex >= 0)
                recordPostageIDs(files[series.firstIndex], document);
            else
                recordPostageIDs(*file, document);
            chosen = &nameAndAppend(files, std::move(file));
        }
    } else {
        // Decentral files have neither limits nor series, so the first file with the same printer
        // and process qualifiers takes the selection.
        for (int i = 0; i < files.count() && chosen == nullptr; ++i) {
            FileDescriptor& file = files[i];
            if (file.FileKind == FileDescriptor::kDecentralPrintFile && file.Printer == Printer &&
                sameProcessQualifiers(file, envelope))
                chosen = &file;
        }
        if (chosen == nullptr) {
            auto file = std::make_unique<FileDescriptor>();
            file->FileKind = FileDescriptor::kDecentralPrintFile;
            fillFromSelection(*file, *this);
            if (GlCommonSettings.strictlyCentralCheck == 0)
                takeWorkItems(*file, *this);
            file->JobName = orDefault(DecentralJobName, kDecentralJobName);
            file->Channel = 0;
            file->ProcessQualifier = envelope.ProcessQualifier;
            file->ProcessQualifier2 = envelope.ProcessQualifier2;
            file->RunName = envelope.RunName;
            file->ContainsArchiveDocuments = containsArchiveDocuments;
            chosen = &nameAndAppend(files, std::move(file));
        }
    }

    // Must happen for each assignment, because later compatibility checks rely on the merged list.
    paperTypesOf(*chosen).integrateList(PaperTypes);

    // A decentral selection counts its own entries. A central one counts the envelope and all
    // letter sheets of the whole envelope, but only on channel 1, so that two channels do not
    // count them twice.
    if (Central == 0) {
        MaterialsC& sheets = sheetMaterialsOf(*chosen);
        for (int i = 0; i < count(); ++i)
            countMaterial(sheets, (*this)[i].Material, (*this)[i].Material.No);
    } else if (Channel == 1) {
        countMaterial(envelopeMaterialsOf(*chosen), envelope.materials.envelope, 1);
        MaterialsC& sheets = sheetMaterialsOf(*chosen);
        const MaterialsC& letterSheets = envelope.materials.sheets;
        for (int i = 0; i < letterSheets.count(); ++i)
            countMaterial(sheets, letterSheets[i], letterSheets[i].No);
    }

    mergeVariables(*chosen, *this);
    // From here on, further calls for this selection take the short path at the top.
    OutputFile = chosen;
}

// Opens the channel-2 file without searching for an existing one. The keys and serial number come
// from the channel-1 file, which must therefore be assigned first and, as its address is kept,
// must outlive the new file. No materials or postage IDs are recorded here.
void BVOutSelection::AssignOutSelectionsFileDescriptors2(FileDescriptorListType& files, BVDocument& /*document*/,
                                                         FileDescriptor& channel1File, const StringC& collectorID)
{
    if (OutputFile != nullptr)
        return;
    auto file = std::make_unique<FileDescriptor>();
    file->FileKind = channel1File.FileKind;
    fillFromSelection(*file, *this);
    takeWorkItems(*file, *this);
    file->JobName = orDefault(CentralJobName, kCentralJobName);
    file->FileSerialNo = channel1File.FileSerialNo;
    file->Channel = 2;
    file->Qualifier = channel1File.Qualifier;
    file->ProcessQualifier = channel1File.ProcessQualifier;
    file->ProcessQualifier2 = channel1File.ProcessQualifier2;
    // The header and trailer variables of the channel-2 file read the same run name and
    // consolidator flags as those of its channel-1 file.
    file->RunName = channel1File.RunName;
    file->SoftwareConsolidator = channel1File.SoftwareConsolidator;
    file->SimplexJob = channel1File.SimplexJob;
    file->ExternalConsolidator = channel1File.ExternalConsolidator;
    file->ConsolidatorID = channel1File.ConsolidatorID;
    file->ConsolidatorNo = channel1File.ConsolidatorNo;
    file->CollectorID = collectorID;
    // Stays false whatever the selection's own flag says.
    file->ContainsArchiveDocuments = false;
    file->Channel1File = &channel1File;
    FileDescriptor& added = nameAndAppend(files, std::move(file));

    // The list now owns the descriptor, so the work continues on the returned reference.
    paperTypesOf(added).integrateList(PaperTypes);
    mergeVariables(added, *this);
    OutputFile = &added;
}
