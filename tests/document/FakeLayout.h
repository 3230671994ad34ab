#pragma once
// A page building that records the steps the document parts ask of it, and a completion that records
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

    void CalcPreprintedPageBreaks(DocumentPart& part, WorkItem&, StringC&, DocPreprintedPageListType& pages,
                                  PositionsType&, JFStatementList&, ListT<StringC>& materialNames) override
    {
        note("CalcPreprintedPageBreaks " + describe(part) + " " + std::to_string(pages.Count()));
        for (StringC const& name : materialsToName)
            materialNames.Add(name);
    }
    void BuildTables(DocumentPart& part, JFStatementList&, StringC& form) override
    {
        note("BuildTables " + describe(part) + " form '" + form.toStdUtf8String() + "'");
    }
    void CalcPageBreaksWithWhiteSpace(DocumentPart& part, WorkItem&, StringC&) override
    {
        note("CalcPageBreaksWithWhiteSpace " + describe(part));
    }
    void CalcPageBreaks(DocumentPart& part, WorkItem&, StringC&, bool countPages, PagesSpaceUsageC&) override
    {
        note("CalcPageBreaks " + describe(part) + (countPages ? " counting" : ""));
    }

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
    // The part's name, its DATABIND entry's field N when it has one, and its row count.
    static std::string describe(DocumentPart& part)
    {
        std::string text = part.Name.toStdUtf8String();
        StringC const entry =
            part.DataBindEntry != nullptr ? part.DataBindEntry->FindField(StringC(u"N")) : StringC();
        if (entry.is_used())
            text += " entry " + entry.toStdUtf8String();
        return text + " rows " + std::to_string(part.SubForms.Size());
    }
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
