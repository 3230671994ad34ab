// The document and its processing pipeline: recognition against the DOCREC rules, the document
// settings of the DOCDEF and its work list, and the DOCDEF's steps with the two passes over the work
// items. Parking documents for sorting is in DocumentSortFile.cpp.
#include "document/Document.h"

#include <istream>

#include "config/DocumentRec.h"
#include "config/DocumentVal.h"
#include "config/FieldOrValue.h"
#include "config/JobData.h"
#include "config/OutputInterfaceC.h"
#include "config/TCIReader.h"
#include "config/WorkItem.h"
#include "config/WorkListVariant.h"
#include "core/EventLogC.h"
#include "core/XML_Bit.h"
#include "core/XML_File.h"
#include "document/DocumentLayout.h"
#include "document/DocumentRun.h"
#include "document/DocumentSteps.h"
#include "statements/CaretRecordCodec.h"
#include "statements/DocumentScopes.h"
#include "statements/JFStatementListReferenceList.h"

DocumentStepsC DocumentSteps;
DocumentRunC DocumentRun;

namespace {

constexpr unsigned kGeneralKind = 0x02; // "-LMT GEN"
constexpr int kRecognitionExitCode = -24;
constexpr int kWorkItemNotFoundExitCode = -311;
constexpr int kVariantNotFoundExitCode = -301;
constexpr int kVariantFailedExitCode = -302;
constexpr int kNotSupportedExitCode = -110;

DocumentLayoutI* registeredLayout = nullptr;

void logGeneral(char16_t const* english, char16_t const* german, StringC const& a1, StringC const& a2)
{
    SysLog.Log2(kGeneralKind, StringC(english), StringC(german), a1, a2, StringC(), StringC());
}

[[noreturn]] void endRun(int code, char16_t const* english, char16_t const* german, StringC const& a1,
                         StringC const& a2 = StringC())
{
    SysLog.Exit2(code, StringC(english), StringC(german), a1, a2, StringC(), StringC());
}

// DOCREF without the blanks and line feeds around it; leading blanks stay before a line feed.
StringC cleanedDocRef(StringC value)
{
    while (value.is_used() && (value[value.length() - 1] == u' ' || value[value.length() - 1] == u'\n'))
        value.remove(value.length() - 1, 1);
    if (!value.contains(u'\n'))
        value.trimLeading();
    return value.trim();
}

} // namespace

DocumentLayoutI* GetDocumentLayout()
{
    return registeredLayout;
}

void SetDocumentLayout(DocumentLayoutI* layout)
{
    registeredLayout = layout;
}

void EndDocumentStepNotSupported(char16_t const* step, StringC const& docName)
{
    endRun(kNotSupportedExitCode, u"the step '%1%' of document '%2%' is not supported yet",
           u"Der Schritt '%1%' des Dokuments '%2%' wird noch nicht unterstuetzt", StringC(step), docName);
}

Document::Document() : parts(4), workList(4), embeddedFiles(4) {}

Document::~Document() = default;

// --- recognition ---------------------------------------------------------------------------------

void Document::ProcessSortedDataStream()
{
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    for (int i = 0; i < CommandLineVars.Size(); ++i)
        SetField(CommandLineVars[i].name, CommandLineVars[i].value, scopes, 1, true);

    StringC const docDefName = Recognition(GlDocumentRecList);
    ++DocumentRun.DocNumber;
    if (docName.is_null())
        docName = StringC(DocumentRun.DocNumber, 10);

    if (docDefName.is_null()) {
        StringC const dumpName = GlOutputInterface.sourceCopyPath + StringC(u"document_dump.ext");
        XML_File dump;
        ToXMLBit(dump.children.AddNew());
        // Best effort: without the dump the run ends with the same message.
        if (dump.writeFile(dumpName))
            SysLog.Error2(
                kGeneralKind, StringC(u"the unknown document '%1%' was saved for analysis to '%2%'"),
                StringC(u"Das nicht erkannte Dokument '%1%' wurde fuer die Analyse nach '%2%' gesichert"),
                docName, dumpName, StringC(), StringC());
        endRun(kRecognitionExitCode, u"document recognition for document '%1%' failed in docrec",
               u"Keine Erkennung zum Dokument '%1%' in der DOCREC gefunden", docName);
    }
    logGeneral(u"doc '%1%' was recognized for document '%2%'",
               u"Es wurde ein Doc '%1%' fuer das Dokument '%2%' erkannt", docDefName, docName);
    DocumentVal* docDef = GlDocumentList.Find(docDefName);
    if (docDef == nullptr)
        endRun(kRecognitionExitCode, u"recognized doc '%1%' for document '%2%' not found",
               u"Kann das DocDef '%1%' fuer das Dokument '%2%' nicht finden", docDefName, docName);
    ProcessDocDef(*docDef);
}

StringC Document::Recognition(ListT<DocumentRec>& rules)
{
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    for (int i = 0; i < rules.count(); ++i) {
        DocumentRec& rule = rules[i];
        if (!rule.recognition.process(scopes))
            continue;
        if (rule.tciFileName.is_used()) {
            StringC file = rule.tciFileName;
            Read_TCI_Plus(file);
        }
        DocumentVal const* docDef = GlDocumentList.Find(rule.name);
        if (docDef != nullptr && !docDef->recognition.process(scopes))
            continue;
        return rule.name;
    }
    return StringC();
}

int Document::RecognitionVariant(WorkListVariant const& variant, ListT<StringC>& names)
{
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    return variant.GetWorkItems(scopes, names);
}

// --- document settings and work list ------------------------------------------------------------

void Document::SetStatus(DocumentVal& docDef)
{
    print = 1;
    archive = 1;
    printer = docDef.printer.Get(*this);
    sourceCopy = docDef.sourceCopy.GetInt(*this);
    formFileName = docDef.designFile.Get(*this);
    archive = docDef.archive.GetInt(*this);
    print = docDef.print.GetInt(*this);
    materialExchangeSet = docDef.materialExchangeSet.Get(*this);
    materialExchangeSet.to_upper();
    supplementWorkItem = docDef.supplementWorkItem.Get(*this);
    supplementWorkItem.to_upper();

    StringC const docRef = docDef.documentReference.Get(*this);
    if (docRef.is_used())
        docName = cleanedDocRef(docRef);

    StringC const copyValue = docDef.copies.Get(*this);
    copies = copyValue.to_int();
    if (copyValue.is_null() || copies < 0)
        copies = 1;

    StringC joined;
    for (int i = 0; i < docDef.workItems.count(); ++i) {
        if (joined.is_used() && joined[joined.length() - 1] != u',')
            joined += u',';
        joined += docDef.workItems[i].Get(*this);
        joined.trim();
    }
    workList.Flush();
    if (joined.is_used()) {
        joined.to_upper();
        // Empty names, as a trailing comma leaves them, name no work item.
        for (StringC& name : joined.split(StringC(u",")))
            if (name.trim().is_used())
                workList.Add(name);
        return;
    }
    if (docDef.workListVariant.is_null())
        return;
    StringC variantName = docDef.workListVariant;
    variantName.to_upper();
    WorkListVariant const* variant = GlWorkListVariantList.Find(variantName);
    if (variant == nullptr)
        endRun(kVariantNotFoundExitCode, u"error worklistvariant '%1%' not found",
               u"Das WorkListVariant-Objekt '%1%' wurde nicht gefunden", variantName);
    if (RecognitionVariant(*variant, workList) == 0)
        endRun(
            kVariantFailedExitCode, u"worklist recognition in worklistvariant '%1%' has failed",
            u"Die im WorkListVariant-Objekt '%1%' erkannte WorkList ist leer oder die Erkennung schlug fehl",
            variantName);
}

// --- the DOCDEF pipeline ------------------------------------------------------------------------

StringC Document::xmlTextNow()
{
    XML_Bit root;
    ToXMLBit(root.children.AddNew());
    return root.to_String(1);
}

void Document::ProcessDocDef(DocumentVal& docDef)
{
    if (DocumentSteps.deleteInvoiceDocumentIfPresent)
        DocumentSteps.deleteInvoiceDocumentIfPresent();
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);

    autoPositioning = docDef.autoPositioning.GetInt(*this);
    formFileName = docDef.designFile.Get(*this);

    StringC mode = docDef.xmlOutput.Get(*this);
    mode.to_upper();
    xmlOutputMode = (mode == u"1" || mode == u"BEFORE") ? 1 : (mode == u"2" || mode == u"AFTER") ? 2 : 0;
    xmlText.flush();
    if (xmlOutputMode == 1)
        xmlText = xmlTextNow();

    if (DocumentSteps.positioning)
        DocumentSteps.positioning(*this, docDef.positioning);
    else if (docDef.positioning.pairs.count() > 0)
        EndDocumentStepNotSupported(u"POSITIONING", docName);
    if (DocumentSteps.grouping)
        DocumentSteps.grouping(*this, docDef.grouping);
    else if (docDef.grouping.groups.count() > 0)
        EndDocumentStepNotSupported(u"GROUPING", docName);
    if (xmlOutputMode == 2)
        xmlText = xmlTextNow();

    resourceDesign = formFileName;
    docDef.beforeCalc.Process(scopes);
    SetStatus(docDef);
    if (sourceCopy == 1) {
        if (DocumentSteps.buildSourceCopy == nullptr)
            EndDocumentStepNotSupported(u"SOURCECOPY", docName);
        DocumentSteps.buildSourceCopy(*this);
    }

    runWorkList(docDef, Pass::First, nullptr);

    OutSelectionListType* aliasSelections = nullptr;
    if (DocumentSteps.startGeneratingAlias) {
        aliasSelections = DocumentSteps.startGeneratingAlias(*this, docDef);
    } else {
        for (int i = 0; i < parts.count(); ++i)
            if (parts[i].AliasName.is_used())
                EndDocumentStepNotSupported(u"LAYOUTELEMENT", docName);
    }
    // The alias selections live until the end of the pipeline, whatever ends it.
    struct AliasGuard
    {
        OutSelectionListType* selections;
        ~AliasGuard()
        {
            if (selections != nullptr && DocumentSteps.destroyAliasSelections)
                DocumentSteps.destroyAliasSelections(selections);
        }
    } guard{aliasSelections};

    runWorkList(docDef, Pass::Second, aliasSelections);
    docDef.afterCalc.Process(scopes);
    buildEmbeddedFiles(docDef);

    if (DocumentSteps.finshDocument == nullptr)
        EndDocumentStepNotSupported(u"document completion", docName);
    DocumentSteps.finshDocument(*this, docDef);
}

void Document::runWorkList(DocumentVal& docDef, Pass pass, OutSelectionListType* aliasSelections)
{
    JFStatementListReferenceList documentScopes(this);
    BuildDocumentScopes(*this, documentScopes);
    bool const first = pass == Pass::First;

    for (int w = 0; w < workList.count(); ++w) {
        StringC const& workItemName = workList[w];
        WorkItem* workItem = GlWorkItemList.Find(workItemName);
        if (workItem == nullptr)
            endRun(kWorkItemNotFoundExitCode, u"workitem '%1%' not found",
                   u"Das WorkItem-Objekt '%1%' konnte nicht gefunden werden", workItemName);

        StringC const dataBind = workItem->dataBind.Get(documentScopes);
        int const entries = dataBind.is_used() ? GetPositionEntryCounter(dataBind, documentScopes) : 1;
        for (int j = 0; j < entries; ++j) {
            JFStatementList* entry = this;
            if (dataBind.is_used()) {
                entry = GetPositionEntry(dataBind, documentScopes, j);
                if (entry == nullptr)
                    break;
            }
            JFStatementListReferenceList scopes(this);
            BuildWorkItemScopes(*this, *entry, scopes);

            if (workItem->aliasName.Get(scopes).is_used() != first)
                break;
            if (!workItem->recognition.process(scopes)) {
                logGeneral(u"workitem '%1%' for doc '%2%' omitted",
                           u"Das WorkItem '%1%' des Doc '%2%' wird uebersprungen", workItemName, docDef.name);
                continue;
            }
            logGeneral(u"workitem '%1%' for doc '%2%' processed",
                       u"Das WorkItem '%1%' des Doc '%2%' wird verarbeitet", workItemName, docDef.name);

            int const occurrences =
                first ? workItem->occurrence.GetInt(scopes) : workItem->occurrence.GetInt(*this);
            for (int n = 0; n < occurrences; ++n) {
                resourceDesign = workItem->resourceFileName.Get(scopes);
                if (resourceDesign.is_null())
                    resourceDesign = workItem->formFileName.Get(scopes);
                if (resourceDesign.is_null())
                    resourceDesign = docDef.designFile.Get(scopes);
                workItem->calc.Process(scopes);
                StringC form = workItem->formFileName.Get(scopes);
                if (form.is_null())
                    form = first ? docDef.designFile.Get(*this) : docDef.designFile.Get(scopes);
                bool const preprinted = preprintedPages.Count() > 0 && form.is_null();

                DocumentPart& part = parts.AddNew();
                part.Name = workItemName;
                part.Doc = this;
                part.DataBindEntry = entry;
                if (first)
                    part.RunFirstPass(*workItem, form, scopes, preprinted, docDef.taskArchive != 0);
                else
                    part.RunSecondPass(*workItem, form, scopes, preprinted, docDef.taskArchive != 0,
                                       aliasSelections);
            }
        }
    }
}

void Document::buildEmbeddedFiles(DocumentVal& docDef)
{
    JFStatementListReferenceList scopes(this);
    BuildDocumentScopes(*this, scopes);
    AddEmbeddedFiles(docDef.embeddedFiles, scopes, embeddedFiles);
}

// --- look-ups and text forms --------------------------------------------------------------------

StringC Document::FindField(StringC const& name, JFStatementListReferenceList const& scopes) const
{
    if (name.is_null())
        return StringC();
    StringC value = JFStatementList::FindField(name, scopes);
    if (value.is_null() && name.startsWith(u"*."))
        return groups.FindField(name, scopes);
    return value;
}

StringC Document::GetAllNettoFields() const
{
    StringC out = JFStatementList::GetAllNettoFields();
    for (int g = 0; g < groups.count(); ++g) {
        PositionsType const& group = groups[g];
        for (int e = 0; e < group.Size(); ++e) {
            out += u'~';
            group[e].appendNettoFields(out);
        }
    }
    return out;
}

void Document::ToXMLBit(XML_Bit& node) const
{
    ScopeDocument::ToXMLBit(node);
    if (groups.count() > 0)
        groups.ToXMLBit(node.children.AddNew());
}

StringC Document::ToDocumentJetForm() const
{
    StringC out = ScopeDocument::ToDocumentJetForm();
    out += groups.ToJetForm();
    return out;
}

// --- the document as the scopes see it ----------------------------------------------------------

StringC Document::DocumentPrinter() const
{
    return printer;
}

int Document::PartCount() const
{
    return parts.count();
}

DocumentPart* Document::PartAt(int i)
{
    return &parts[i];
}

bool Document::HasGroup(StringC const& groupName) const
{
    return groups.FindGroupByName(groupName) >= 0;
}

DocPreprintedPageListType* Document::PreprintedPages()
{
    return &preprintedPages;
}

bool Document::HasTransPromoDesign() const
{
    return resourceDesign.is_used();
}

StringC Document::TransPromoDesign() const
{
    return resourceDesign;
}

// --- the sort-file record -----------------------------------------------------------------------

StringC Document::ToSerialized() const
{
    StringC out(u"^D\n");
    appendSerialized(out);
    out += groups.ToSerialized();
    preprintedPages.appendSerialized(out);
    // The envelope record and the name travel too, so that a replayed document loses nothing a
    // reader gave it.
    out += envelopeInfo.ToSerialized();
    if (docName.is_used())
        caret::appendField(out, StringC(u"docName"), docName);
    out += u"^DE\n";
    return out;
}

void Document::FromSerialized(std::istream& stream)
{
    BytestringC lineBuffer;
    StringC line, field, value;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^DE"))
            return;
        if (line.startsWith(u"^D"))
            continue;
        if (line.startsWith(u"^L"))
            JFStatementList::FromSerialized(stream, StringC(), lineBuffer);
        else if (line.startsWith(u"^R"))
            groups.FromSerialized(stream, lineBuffer);
        else if (line.startsWith(u"^Y"))
            preprintedPages.FromSerialized(stream, lineBuffer);
        else if (line.startsWith(u"^EVI"))
            envelopeInfo.FromSerialized(stream, lineBuffer);
        else if (line.startsWith(u"^F") && caret::readField(stream, lineBuffer, line, field, value) &&
                 field == u"docName")
            docName = value;
    }
}
