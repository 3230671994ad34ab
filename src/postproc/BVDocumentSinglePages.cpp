// Single-page archive PDFs: each page of a document's first selection as a PDF file of its own,
// named after its archive file, the document's number there and the page number. The names handed
// back are full paths without extension, so the archive writers read and name the files where they
// were written whatever the archive and temporary paths are.
//
// The PDF forms keep the page files beside the archive file in the archive path; the Base64 forms
// only read them back into the archive file and write them in the archive file's own (temporary)
// directory. A page's rear side, when archived, is a file of its own beside the front, marked "_B".
#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/RDFElementC.h"

namespace {

// Single pages carry no attachments.
BVFiles NoFiles;

bool namedByFile()
{
    const int type = GlCommonSettings.archiveFileType;
    return type == CommonSettings::kMetaPdf || type == CommonSettings::kXmlPdf;
}

// The page's fields receive copies of the page-global lists it names.
void addPageGlobals(BVDocPage& page, const BVFieldLists& globals)
{
    for (const int32_t reference : page.GDDP) {
        if (reference < 0 || reference >= globals.count())
            continue;
        const BVFieldList& shared = globals[reference];
        for (int f = 0; f < shared.count(); ++f)
            page.Fields.Add(shared[f]);
    }
}

// Writes one side of the page as the PDF `path` + ".pdf" in the archive profile `profileName`
// (empty: the profile "ARCHIVE").
void writePageFile(BVDocPage& page, bool rear, const StringC& path, const StringC& profileName,
                   JFStatementList& variables, RDFFieldList& fields)
{
    FileDescriptor record;
    record.ArcPDFProfile = profileName;
    const int profile = record.FindPDFProfile(true);
    PDFFileC pdf;
    pdf.OpenPDFFile(path + u".pdf", GlPDFSettings.profiles[profile], variables, true);
    if (rear)
        pdf.PrintPage(fields, page, page.BackPage, page.BackPageDesign, true, NoFiles, false, page.DoArchive,
                      -1, true, 0);
    else
        pdf.PrintPage(fields, page, page.PageName, page.Design, false, NoFiles, false, page.DoArchive, -1,
                      true, 0);
    BytestringC none;
    pdf.ClosePDFFile(none, variables);
}

} // namespace

void BVDocument::ToPDFSinglePages(ListT<StringC>& names, FileDescriptor& file)
{
    if (OutSelections.count() == 0)
        return;
    BVOutSelection& selection = OutSelections[0];
    const StringC directory = namedByFile() ? GlOutputInterface.archivePath : file.Directory;
    const bool rearSides =
        GlCommonSettings.archiveBackPages != 0 || GlCommonSettings.archiveDuplexFillUp != 0;
    const StringC documentPart = file.FileName + u"_D" + StringC(file.NoDocs, 10) + u"_P";
    RDFFieldList frontFields;
    for (int p = 0; p < selection.count(); ++p) {
        BVDocPage& page = selection[p];
        addPageGlobals(page, PageGlobals);
        const StringC front = directory + documentPart + StringC(p + 1, 10);
        writePageFile(page, false, front, file.ArcPDFProfile, file.VolumeData, frontFields);
        names.Add(front);
        if (rearSides && page.BackPage.is_used()) {
            RDFFieldList rearFields;
            const StringC rear = front + u"_B";
            writePageFile(page, true, rear, StringC(), file.VolumeData, rearFields);
            names.Add(rear);
        }
    }
}
