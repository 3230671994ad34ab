/*
 * Holds the run's registry objects and puts them, together with settings of other folders, back to
 * their defaults in one call. The order matters in one place: the control definitions go before
 * the envelope sort types that point into them.
 */
#include "document/RunGlobals.h"

#include "config/ApplicationIni.h"
#include "config/JobData.h"
#include "config/PDFSettingsC.h"
#include "config/TCIReader.h"
#include "core/LineReaderC.h"
#include "document/DocumentSortFile.h"
#include "document/PDFImportDocReminderListC.h"
#include "inserter/EnvelopeSortSystemTypeC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "outfiles/FileDescriptorListType.h"
#include "pdfout/PDFFileC.h"
#include "statements/EstimatePCI.h"
#include "text/XFE_FontEnquireC.h"

ProductInfoC ProductInfo;
RunSettingsC RunSettings;
LineReaderC RDIIniFile;

namespace {

// Closing alone would leave the include directories and variables of one run in force for the
// next.
void resetReader(LineReaderC& reader)
{
    reader.close();
    reader.includeDirectories().Flush();
    reader.includeVariables().Flush();
}

} // namespace

void ResetRunGlobals()
{
    ProductInfo.reset();
    RunSettings.reset();
    DocumentRun.reset();
    ResetDocumentSortFile();
    EstimatePCI = 0;
    CommandLineVars.FlushAll();
    JobData.FlushAll();
    LineReaderCodePage = StringC();
    // Also empties GlOutputInterface and the common settings.
    ResetTCI();
    // The types point into the definitions ResetTCI has just freed.
    GlEnvelopeSortSystemTypeList.reset();
    resetReader(TCIFile);
    resetReader(APPIniFile);
    resetReader(RDIIniFile);
    GlPDFSettings = PDFSettingsC();
    PendingIniObjects.Flush();
    // The job ID range opens again to its full default, 0 to 60000.
    JobIDBegin = 0;
    JobIDEnd = 60000;
    FontEnquire.reset();
    FileDescriptorList.reset();
    PDFOutputRun.reset();
    GlMaterialsFormats.reset();
    ResetPDFImportDocReminders();
}
