#pragma once
// A layout that records the steps the document pipeline asks of it, and a completion that records
// the documents it gets, so that the pipeline can be followed in-process.
#include <string>
#include <vector>

#include "config/WorkItem.h"
#include "core/StringC.h"
#include "document/Document.h"
#include "document/DocumentLayout.h"
#include "document/DocumentSteps.h"
#include "statements/JFStatementListReferenceList.h"

class FakeLayout : public DocumentLayoutI
{
  public:
    FakeLayout() { SetDocumentLayout(this); }
    ~FakeLayout() override { SetDocumentLayout(nullptr); }

    void SetStatus(DocumentPart& part, WorkItem& workItem, StringC& form,
                   JFStatementListReferenceList& scopes, bool preprinted) override
    {
        part.workItem = &workItem;
        part.aliasName = workItem.aliasName.Get(scopes).to_upper();
        part.layout = workItem.layout.Get(scopes).to_upper();
        part.archive = workItem.archive.GetInt(scopes);
        StringC const entry = part.dataEntry->FindField(StringC(u"N"));
        note("SetStatus " + part.name.toStdUtf8String() +
             (entry.is_used() ? " entry " + entry.toStdUtf8String() : "") + " form '" +
             form.toStdUtf8String() + "'" + (preprinted ? " preprinted" : ""));
    }
    void ConvertPositions(DocumentPart&, WorkItem&, PositionsType&, JFStatementList&, StringC&,
                          JFStatementListReferenceList&) override
    {
        note("ConvertPositions");
    }
    void KillEmptySubForms(DocumentPart&) override { note("KillEmptySubForms"); }
    void setArchiveIndex(DocumentPart&, JFStatementListReferenceList&) override { note("setArchiveIndex"); }
    void CalcPDFImportPages(DocumentPart&, WorkItem&, JFStatementListReferenceList&) override
    {
        note("CalcPDFImportPages");
    }
    void SetHeaderTrailerFields(DocumentPart&, WorkItem&, JFStatementListReferenceList&) override
    {
        note("SetHeaderTrailerFields");
    }
    void CalcPreprintedPageBreaks(DocumentPart&, WorkItem&, StringC&, DocPreprintedPageListType& pages,
                                  PositionsType&, JFStatementList&, ListT<StringC>& materialNames) override
    {
        note("CalcPreprintedPageBreaks " + std::to_string(pages.Count()));
        for (StringC const& name : materialsToName)
            materialNames.Add(name);
    }
    void BuildTables(DocumentPart&, JFStatementList&, StringC&) override { note("BuildTables"); }
    void CalcPageBreaksWithWhiteSpace(DocumentPart&, WorkItem&, StringC&) override
    {
        note("CalcPageBreaksWithWhiteSpace");
    }
    void CalcLayoutPages(DocumentPart&, WorkItem&, StringC&, OutSelectionListType*) override
    {
        note("CalcLayoutPages");
    }
    void FillUpPDFImportPages(DocumentPart&) override { note("FillUpPDFImportPages"); }

    // Only the lines that begin with `prefix`.
    std::vector<std::string> calls(std::string const& prefix) const
    {
        std::vector<std::string> found;
        for (std::string const& call : log)
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }

    std::vector<std::string> log;
    std::vector<StringC> materialsToName;

  private:
    void note(std::string call) { log.push_back(std::move(call)); }
};

// Records the name and part count of every document the pipeline completes.
class FakeCompletion
{
  public:
    FakeCompletion()
    {
        completed().clear();
        DocumentSteps.finshDocument = [](Document& document, DocumentVal&) {
            completed().push_back(document.docName.toStdUtf8String() + ":" +
                                  std::to_string(document.parts.count()));
        };
    }
    ~FakeCompletion() { DocumentSteps.reset(); }

    static std::vector<std::string>& completed()
    {
        static std::vector<std::string> names;
        return names;
    }
};
