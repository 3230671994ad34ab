// Page breaking over preprinted pages: the selection and order of the position entries by the work
// item's position-driven page rules, one page per selected entry, the pages the imported PDF pages
// need, and the page variables.
#include "document/PreprintedPageBreaking.h"

#include <memory>
#include <vector>

#include "config/WorkItem.h"
#include "core/EventLogC.h"
#include "document/DocumentPart.h"
#include "document/PosSort.h"
#include "outdoc/DocPreprintedPageListType.h"
#include "statements/JFStatementList.h"
#include "statements/PositionsType.h"

namespace {

// The field of a position entry that names the input page it shows, by index.
constexpr char16_t const* kPreprintedPosField = u"PREPRINTEDPOS";

enum PDFImportTypeE : int32_t {
    ImportUpToImportPages = 0,  // pages added while there are fewer than import pages
    ImportAfterFirstPage = 1,   // one page more than import pages, the first of the part's own
    ImportAppended = 2,         // one page per import page after the part's pages
    ImportNoPagesFromStart = 3, // no pages added, import from the first page
    ImportNoPagesAfterFirst = 4,
};

// The position entries a rule selects, by index: those with a key value sorted by key, then those
// without one in the order they were tested.
class Selection
{
  public:
    explicit Selection(PositionPageRule const& rule) : rule_(rule) {}

    void test(JFStatementList const& entry, int index)
    {
        if (!namesEntry(entry))
            return;
        StringC const key = entry.FindField(rule_.keyField);
        if (key.is_null()) {
            // One page per entry, however many of the rule's names match it.
            unmatched_.push_back(index);
            return;
        }
        PosSort& record = matched_.AddNew();
        record.SetMatch(key);
        record.Index = index;
    }

    std::vector<int> order()
    {
        if (matched_.count() > 1)
            matched_.quickAsc(0, matched_.count() - 1, rule_.ascending);
        std::vector<int> indexes;
        for (int i = 0; i < matched_.count(); ++i)
            indexes.push_back(matched_[i].Index);
        indexes.insert(indexes.end(), unmatched_.begin(), unmatched_.end());
        return indexes;
    }

  private:
    bool namesEntry(JFStatementList const& entry) const
    {
        for (int n = 0; n < rule_.positionNames.count(); ++n) {
            StringC const& name = rule_.positionNames[n];
            if (name.view() == u"*" || name == entry.name)
                return true;
        }
        return false;
    }

    PositionPageRule const& rule_;
    ListT<PosSort> matched_;
    std::vector<int> unmatched_;
};

// The index of that very list among the position entries; -1 when it is none of them.
int indexAmong(PositionsType const& positions, JFStatementList const& data)
{
    for (int i = 0; i < positions.Size(); ++i)
        if (&positions[i] == &data)
            return i;
    return -1;
}

std::vector<int> select(PositionPageRule const& rule, PositionsType const& positions,
                        JFStatementList const& data)
{
    Selection selection(rule);
    if (data.name.is_null()) {
        for (int n = 0; n < data.positions.Size(); ++n)
            selection.test(data.positions[n], n);
    } else {
        int const index = indexAmong(positions, data);
        if (index >= 0)
            selection.test(data, index);
    }
    return selection.order();
}

// The input page a position entry shows: the one its PREPRINTEDPOS names, else its own index. Logs
// an error and answers -1 when that is no input page of the document.
int shownPage(PositionsType const& positions, int index, DocPreprintedPageListType const& preprinted,
              StringC const& workItemName)
{
    StringC named =
        index < positions.Size() ? positions[index].FindField(StringC(kPreprintedPosField)) : StringC();
    int const shown = named.is_used() ? StringC(named).trim().to_int() : index;
    if (shown >= 0 && shown < preprinted.Count())
        return shown;
    StringC const value = named.is_used() ? named : StringC(index, 10);
    SysLog.Error2(StringC(u"PREPRINTEDPOS '%1%' of work item '%2%' names no preprinted page of the document, "
                          u"the page is left out"),
                  StringC(u"PREPRINTEDPOS '%1%' des WorkItems '%2%' bezeichnet keine vorgedruckte Seite des "
                          u"Dokuments, die Seite entfaellt"),
                  value, workItemName, StringC(), StringC());
    return -1;
}

void addRulePages(DocumentPart& part, std::vector<int> const& order, PositionsType const& positions,
                  DocPreprintedPageListType& preprinted, ListT<StringC>& names)
{
    bool first = true;
    for (std::size_t t = 0; t < order.size(); ++t) {
        int const index = order[t];
        int const shown = shownPage(positions, index, preprinted, part.Name);
        if (shown < 0)
            continue;
        if (index < preprinted.Count())
            names.Add(preprinted.pages[index].MaterialText);
        // The page's own back page gives way when the next selected input page is a back side.
        bool suppressBackPage = false;
        if (t + 1 < order.size() && order[t + 1] < preprinted.Count())
            suppressBackPage = !preprinted.pages[order[t + 1]].isFrontPage;
        DocumentPageC const* definition = first ? &part.FirstPage : &part.NextPage;
        part.Pages.AddAsPointer(
            std::make_unique<DocPage>(part, definition, preprinted.pages[shown], first, suppressBackPage));
        first = false;
    }
}

// An imported page, from FirstPage only as the part's very first page; it shows the import entry's
// size and keeps neither its file nor its page name.
void addImportPage(DocumentPart& part, PDFImportDimensionNameC const& entry)
{
    bool const first = part.Pages.count() == 0;
    DocumentPageC const* definition = first ? &part.FirstPage : &part.NextPage;
    DocPage* page = part.Pages.AddAsPointer(
        std::make_unique<DocPage>(part, definition, entry.file_name, entry.page_name, first ? 1 : 0));
    page->DimW = entry.width;
    page->DimH = entry.height;
    page->MDFFileName.flush();
    page->PageName.flush();
}

void reserveImportPages(DocumentPart& part)
{
    int const imported = part.PDFImportPages.count();
    int const pages = part.Pages.count();
    switch (part.PDFImportType) {
    case ImportUpToImportPages:
        part.PDFImportStart = 0;
        for (int added = pages; added < imported; ++added)
            addImportPage(part, part.PDFImportPages[added]);
        return;
    case ImportAfterFirstPage:
        part.PDFImportStart = 1;
        for (int added = pages; added <= imported; ++added) {
            if (added == 0) {
                // The import pages follow a first page of the part's own, which there is not.
                SysLog.Error2(StringC(u"PDFIMPORTTYPE '%1%' of work item '%2%' needs a page before the "
                                      u"imported pages, none was built"),
                              StringC(u"PDFIMPORTTYPE '%1%' des WorkItems '%2%' braucht eine Seite vor den "
                                      u"importierten Seiten, es wurde keine erstellt"),
                              StringC(part.PDFImportType, 10), part.Name, StringC(), StringC());
                continue;
            }
            addImportPage(part, part.PDFImportPages[added - 1]);
        }
        return;
    case ImportAppended:
        part.PDFImportStart = pages;
        for (int i = 0; i < imported; ++i)
            addImportPage(part, part.PDFImportPages[i]);
        return;
    case ImportNoPagesFromStart:
        part.PDFImportStart = 0;
        return;
    case ImportNoPagesAfterFirst:
        part.PDFImportStart = 1;
        return;
    default:
        return;
    }
}

void setPageVariables(DocumentPart& part)
{
    int const count = part.Pages.count();
    for (int k = 0; k < count; ++k) {
        DocPage& page = part.Pages[k];
        FieldListC& globals = page.PageSubForm.fields;
        globals.AddFieldAsGLOBAL(StringC(u"PAGE_NO"), part.DoNotCountPages ? StringC() : StringC(k + 1, 10));
        globals.AddFieldAsGLOBAL(StringC(u"PAGE_NA"), part.DoNotCountPages ? StringC() : StringC(count, 10));
        globals.AddFieldAsGLOBAL(StringC(u"PAGEDESCRIPTOR"), page.PageDescriptor);
    }
}

} // namespace

bool ParsePositionPageRule(StringC const& entry, PositionPageRule& rule)
{
    if (entry.contains(u'['))
        return false;
    int const open = entry.find(u'(');
    int const close = open < 0 ? -1 : entry.find(u')', open + 1);
    if (close < 0)
        return false;
    StringC names;
    names.substring(entry, 0, open);
    StringC key;
    key.substring(entry, open + 1, close - open - 1);
    rule.ascending = !key.contains(u'-');
    key.replace_all(StringC(u"-"), StringC());
    rule.keyField = key.trim();
    rule.positionNames.Flush();
    names.tokenizer(u'|', rule.positionNames, /*skipEmpty=*/true);
    for (int i = 0; i < rule.positionNames.count(); ++i)
        rule.positionNames[i].trim();
    return true;
}

int CalcPreprintedPageBreaks(DocumentPart& part, WorkItem& item, StringC&,
                             DocPreprintedPageListType& preprinted, PositionsType& positions,
                             JFStatementList& data, ListT<StringC>& names)
{
    for (int e = 0; e < item.pagesOrder.count(); ++e) {
        PositionPageRule rule;
        if (!ParsePositionPageRule(item.pagesOrder[e], rule))
            continue;
        addRulePages(part, select(rule, positions, data), positions, preprinted, names);
    }
    reserveImportPages(part);
    setPageVariables(part);
    return part.Pages.count();
}
