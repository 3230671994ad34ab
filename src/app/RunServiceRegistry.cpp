#include "app/RunServiceRegistry.h"

#include "app/CalcAddressFunction.h"
#include "app/CalcPostageRegistration.h"
#include "app/DesignRegistryAdapter.h"
#include "app/DocumentDesignsAdapter.h"
#include "app/FrankingService.h"
#include "app/HeaderTrailerDocumentsService.h"
#include "app/InsertionTrayStoreService.h"
#include "app/JobAndDataInputs.h"
#include "app/PostageBillingRegistration.h"
#include "app/RunServices.h"
#include "app/TransPromoSourceAdapter.h"
#include "app/xStream_File.h"
#include "config/ApplicationIni.h"
#include "config/DesignSubformResolver.h"
#include "config/FLDCalcBlockC.h"
#include "config/Substitute.h"
#include "core/ListT.h"
#include "core/StringC.h"
#include "document/DesignRegistry.h"
#include "document/DocumentAlias.h"
#include "document/DocumentDesigns.h"
#include "document/DocumentOutput.h"
#include "document/DocumentPositioning.h"
#include "document/DocumentSteps.h"
#include "document/PageLayout.h"
#include "document/RunGlobals.h"
#include "document/TransPromoSource.h"
#include "einvoice/CalcEInvoiceFunctions.h"
#include "einvoice/core/ElectronicInvoiceMaker.h"
#include "inserter/MaterialsReader.h"
#include "inserter/PSP_Configuration.h"
#include "inserter/PSP_PostalServiceManagerC.h"
#include "outdoc/BVDocument.h"
#include "outdoc/BVFile.h"
#include "outdoc/DPDVInfo.h"
#include "outdoc/EnvelopeInfo.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/HeaderTrailerDocuments.h"
#include "pdfin/CalcPdfFunctions.h"
#include "pdfout/InvoiceMetadataService.h"
#include "pdfout/RDFElementC.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/PostageConfiguration.h"
#include "postproc/BrevantisPostProcessor.h"
#include "postproc/ProductionSplitIni.h"
#include "statements/ILocales.h"
#include "text/XFE_FontEnquireC.h"
#include "text/locales/LocalesSetup.h"
#include "transpromo/TP_TranspromoResult.h"
#include "xfa/charts/BarcodeSettingsC.h"
#include "xfa/charts/BuildChartTable.h"
#include "xfa/charts/KVBarcodeInitC.h"
#include "xfa/elements/XDesign_Content.h"
#include "xfa/render/DesignPages.h"
#include "xfa/render/PDFColorProfilesC.h"
#include "xfa/template/XDesign_SubformResolver.h"

// The barcode kit starts with the program and ends at its exit.
KVBarcodeInitC KVBarcodeInit;

namespace {

// The postal service providers of psp.ini; the file's name is the run's (-IPS, joined to the ini path).
PSP_ProviderManagerC postalServiceProviders(RunSettings.PSPINIs);

// The "-ARP" folders as the font registry looks files up in them: the name is appended as it is.
ListT<StringC> fontSearchPaths;

void setFontPaths(const ListT<StringC>& paths)
{
    fontSearchPaths.Flush();
    for (int i = 0; i < paths.count(); ++i) {
        StringC folder = paths[i];
        if (!folder.is_null() && !folder.endsWith(StringC(u"/")))
            folder += u"/";
        fontSearchPaths.Add(folder);
    }
}

void loadFontIniFile(const StringC& name)
{
    StartFontRegistry(fontSearchPaths, name);
}

ILocales* createLocales()
{
    InstallLocales();
    return pGlLocales;
}

// The locale table follows the event log's language, which is what the driver hands over.
void setLocalesLanguage(bool /*german*/)
{
    SetLocalesLanguage();
}

// The e-invoice entries of an attached file as the output documents keep them.
InvoiceMetadataAnswer invoiceMetadataOf(StringC const& fileName, BytestringC const& content)
{
    InvoiceMetadataAnswer answer;
    const auto metadata = zugferd::pdfa::InvoiceMetadataService::evaluateMetadata(fileName, content);
    if (!metadata)
        return answer;
    answer.valid = true;
    answer.metadata = {metadata->schemaName,      metadata->namespaceURI,     metadata->prefix,
                       metadata->documentType,    metadata->documentFileName, metadata->version,
                       metadata->conformanceLevel};
    return answer;
}

// The e-invoice maker: settings and default locale at start-up, the search paths, an invoice per
// document definition, and the version the PDF metadata reads.
void registerInvoiceMaker()
{
    registerCalcEInvoiceFunctions();
    RunServices.initializeInvoices = ElectronicInvoiceMaker::initialize;
    RunServices.setInvoicePaths = ElectronicInvoiceMaker::setPathes;
    RunServices.createInvoiceDocumentIfAbsent = ElectronicInvoiceMaker::createDocumentIfAbsent;
    DocumentSteps.deleteInvoiceDocumentIfPresent = ElectronicInvoiceMaker::deleteDocumentIfPresent;
    RDFSetZFVersionSource(ElectronicInvoiceMaker::getZFVersion);
    registerInvoiceMetadataService(invoiceMetadataOf);
}

} // namespace

void registerRunServices()
{
    // The Calc functions CALCBLOCK and SUBSTITUTE reach the control file's objects.
    registerCalcBlocks();
    registerSubstituteTables();
    // The application ini reader and the output file reach the font registry.
    registerFontEnquire();
    // The text layout reads rich text through the template's fonts and paras.
    registerTemplateHtmlReader();
    registerCalcPdfFunctions();
    registerCalcTransPromoFunctions();
    registerCalcAddressFunction();
    registerCalcPostage();
    registerPostageBilling();
    registerCalcChartTableFunction();
    registerInvoiceMaker();
    BarcodesIniReader = Read_Barcodes;
    ProductionSplitIniReader = Read_ProductionSplit;
    MaterialsObjectReader = ReadMaterials;
    PaperFormatsObjectReader = ReadPaperFormats;
    // After the PDF functions: the page-stream input replaces their default window reader.
    registerPageStreamInput();
    registerJobAndDataInputs();
    RunServices.createLocales = createLocales;
    RunServices.setLocalesLanguage = setLocalesLanguage;
    RunServices.setFontPaths = setFontPaths;
    RunServices.loadFontIniFile = loadFontIniFile;
    // The postage configuration file is read like every control file: search paths and "-ADV".
    RunServices.postageIniReader = &DPDVIniFile;
    // The provider file likewise; its letters are calculated by the providers of that file, and the
    // debug option traces their product search.
    RunServices.postalServiceIniReader = &PostalServiceIniFile;
    GlPostalServiceManager = &postalServiceProviders;
    setPSPDebugSwitch([] { return RunSettings.DebugPDF != 0; });
    // Deutsche Post letters are priced before output by the postage simulation.
    registerFrankingService();
    // The production split keeps the inserter tray sets in the insertion-set file.
    registerInsertionTrayStore();
    // The postage accounting store: read after the control file, booked before the send-out, kept or
    // taken back at the end of the run; its statements age by the run's day ("-SSP").
    RunServices.readPostageStore = [] {
        ReadEntgeltabrechnungen(RunSettings.EntgeltDBFileName, RunSettings.StartPoint);
    };
    RunServices.writePostageStore = [] { BookEntgeltabrechnungen(RunSettings.EntgeltDBFileName); };
    RunServices.postageStoreBooked = &PostageStoreBooked;
    RunServices.keepPostageStore = &KeepPostageBooking;
    RunServices.takeBackPostageStore = &TakeBackPostageBooking;
    // Positions that name a design sub-form find it, and its height, in the loaded designs.
    RegisterDesignSubformResolver(&XDesignSubformResolver());
    // Document parts load the designs of their pages and find their subforms in the same registry.
    SetDesignRegistry(&XDesignRegistry());
    // The page breaking fills white space from the designs' contribution and resource files.
    SetTransPromoSource(&XTransPromoSource());
    // The parked documents are written before the output files are finished.
    RunServices.completeDocuments = [] { BVProcessor.StartDocumentProcessing(); };
    // The output file draws its pages through the page composer.
    PDFDesignPages::Register(&XDesignPages());
    // The document model finds template pages, and measures subforms, through the loaded designs.
    SetDocumentDesigns(&AppDocumentDesigns());
    // Document parts build their tables and pages, and break them, through the page layout.
    SetDocumentLayout(&DocumentPageLayout());
    RunServices.sendOutFiles = [] { FileDescriptorList.SendOut(); };
    // Output files get their header, trailer and indicant documents from the document model.
    SetHeaderTrailerDocuments(&AppHeaderTrailerDocuments());
    // Output files load their output intent and ICC-based colour spaces through the per-file lists.
    RegisterPDFColorProfiles();
    DocumentSteps.positioning = DocumentPositioningStep;
    DocumentSteps.grouping = DocumentGroupingStep;
    DocumentSteps.startGeneratingAlias = StartGeneratingAliasStep;
    DocumentSteps.destroyAliasSelections = DestroyAliasSelectionsStep;
    // Documents are completed into output documents, which the post-processor takes over.
    DocumentSteps.finshDocument = DocumentCompletionStep;
    DocumentSteps.buildSourceCopy = DocumentSourceCopyStep;
    DocumentOutput.supplyDocument = [](BVDocument* document) { BVProcessor.SupplyDocument(document); };
    DocumentOutput.supplyArchiveDocument = [](BVDocument* document) {
        BVProcessor.SupplyArchiveDocument(document);
    };
    DocumentOutput.supplyXMLOutput = [](StringC const& xmlText) { BVProcessor.SupplyXMLOutput(xmlText); };
    DocumentOutput.calulateChannelSelection = &DocumentChannelSelectionStep;
    DocumentOutput.analyseDocForBrevantis = &DocumentAnalysisStep;
    DocumentOutput.buildTransPromoInsertions = &DocumentTransPromoInsertionStep;
    DocumentOutput.evaluateLetterPostage = [](StringC const& documentName, EnvelopeInfo& envelope,
                                              DPDVInfo& postage) {
        DPDVInfoReturnC result;
        return BVProcessor.EvaluateLetterPostage(documentName, envelope, postage, result);
    };
}
