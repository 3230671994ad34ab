// Page layouts and imported pages of document parts:
//   - "UP" over 1,000 and 10,000 element pages of 40 rows each (three fields a row) onto pages of two
//     content areas: at most 20 µs per content page, and linear: the large layout no more per
//     content page than the small one, within 20 %. Only CalcLayoutPages is timed; the deep copy of
//     an element page alone is measured beside it.
//   - one import file named by 10,000 parts (two entries each, the whole file and one selected
//     page): the file is measured once (the loads counter must be 1), each part at most 20 µs per
//     entry. The file is answered by a fake design registry of three pages, so that the figure is
//     the document layout's own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>

#include "config/WorkItem.h"
#include "document/Document.h"
#include "document/DocumentPart.h"
#include "document/OutSelection.h"
#include "document/PDFImportDocReminderListC.h"
#include "pdfout/PDFDesignPages.h"
#include "statements/JFStatementListReferenceList.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

constexpr int kRowsPerElementPage = 40;

struct Setup
{
    WorkItem item{StringC(u"SHEET")};
    XDesign_PageSubform sheet;
};

Setup& setUp()
{
    static Setup* setup = nullptr;
    if (setup != nullptr)
        return *setup;
    setup = new Setup;
    setup->sheet.name = u"SHEET";
    setup->sheet.place.w = 1190;
    setup->sheet.place.h = 842;
    for (char16_t const* name : {u"LEFTHALF", u"RIGHTHALF"}) {
        XDesign_ContentArea& area = setup->sheet.contentAreas.AddNew();
        area.name = name;
        area.place.w = 595;
        area.place.h = 842;
    }
    return *setup;
}

// One selection of `count` element pages, each with one content area of 40 rows.
void makeElements(OutSelectionListType& elements, int count)
{
    OutSelection& selection = elements.AddNew();
    selection.AliasName = u"LETTER";
    for (int p = 0; p < count; ++p) {
        DocPage& page = selection.AddNew();
        page.PageName = u"FRONT";
        page.MDFFileName = u"letter.xdp";
        DocContentArea& area = page.ContentAreas.AddNew();
        area.Name = u"BODY";
        for (int r = 0; r < kRowsPerElementPage; ++r) {
            SubFormC& row = area.Rows.AddNew();
            row.name = u"ROW";
            row.fields.AddField(StringC(u"NR"), StringC(r, 10), 0);
            row.fields.AddField(StringC(u"TEXT"), StringC(u"some article text"), 0);
            row.fields.AddField(StringC(u"PRICE"), StringC(u"12,50"), 0);
        }
    }
}

// Seconds spent laying the element pages out once, two up.
double layOutOnce(Document& document, OutSelectionListType& elements)
{
    Setup& setup = setUp();
    DocumentPart part(setup.item.name);
    part.Doc = &document;
    part.DataBindEntry = &document;
    part.FirstPage.DesignPage = &setup.sheet;
    part.FirstPage.PageName = u"SHEET";
    part.NextPage = part.FirstPage;
    part.Layout = u"UP";
    StringC form(u"sheet.xdp");
    auto const start = std::chrono::steady_clock::now();
    part.CalcLayoutPages(setup.item, form, &elements);
    auto const spent = std::chrono::steady_clock::now() - start;
    benchmark::DoNotOptimize(part.Pages.count());
    return std::chrono::duration<double>(spent).count();
}

void BM_LayoutUp(benchmark::State& state)
{
    Document document;
    int const count = static_cast<int>(state.range(0));
    OutSelectionListType elements;
    makeElements(elements, count);
    layOutOnce(document, elements);
    double seconds = 1e9;
    for (auto _ : state)
        seconds = std::min(seconds, layOutOnce(document, elements));
    state.counters["us_per_content_page"] = seconds * 1e6 / count;
}

// The deep copy of one element page alone, the part of a content page's cost that the page model
// decides, printed beside the layout's figure.
void BM_ElementPageCopy(benchmark::State& state)
{
    OutSelectionListType elements;
    makeElements(elements, 10000);
    OutSelection const& pages = elements[0];
    double seconds = 1e9;
    for (auto _ : state) {
        ListT<DocPage> copies;
        auto const start = std::chrono::steady_clock::now();
        for (int i = 0; i < pages.count(); ++i)
            copies.AddAsPointer(std::make_unique<DocPage>(pages[i]));
        seconds = std::min(seconds,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["us_per_page_copy"] = seconds * 1e6 / pages.count();
}

// Both sizes in one run, the fastest of several runs of each, as the machine is shared.
void BM_LayoutUpLargeAgainstSmall(benchmark::State& state)
{
    Document document;
    OutSelectionListType small;
    OutSelectionListType large;
    makeElements(small, 1000);
    makeElements(large, 10000);
    layOutOnce(document, small);
    layOutOnce(document, large);
    double smallSeconds = 1e9;
    double largeSeconds = 1e9;
    for (auto _ : state) {
        largeSeconds = std::min(largeSeconds, layOutOnce(document, large));
        smallSeconds = std::min(smallSeconds, layOutOnce(document, small));
    }
    state.counters["per_page_ratio_10k_to_1k"] = (largeSeconds / 10000) / (smallSeconds / 1000);
}

// An import file of three pages, counted per load.
class ThreePageFile : public PDFDesignPagesI
{
  public:
    PDFPageSubformI* findPage(const StringC&, const StringC&, bool, StringC&, int&) override
    {
        return nullptr;
    }
    void appendDocumentVariables(int, BVFieldList&) override {}
    std::unique_ptr<PDFPageSubformI> buildImportedPage(int, const StringC&, const StringC&, const StringC&,
                                                       float, float) override
    {
        return nullptr;
    }
    bool findAndLoadFile(const StringC& file_name, PDFImportDimensionsNamesC& pages, StringC&) override
    {
        ++loads;
        for (int i = 1; i <= 3; ++i) {
            PDFImportDimensionNameC& page = pages.AddNew();
            page.width = 595;
            page.height = 842;
            page.page_name = StringC(i, 10);
            page.file_name = file_name;
        }
        return true;
    }
    int loads = 0;
};

void BM_ImportFileNamedByManyParts(benchmark::State& state)
{
    int const parts = static_cast<int>(state.range(0));
    constexpr int kEntries = 2;
    ThreePageFile file;
    PDFDesignPages::Register(&file);
    Document document;
    WorkItem item{StringC(u"LETTER")};
    item.SetPDFImportDocuments(StringC(u"letterhead.pdf;letterhead.pdf|2"), StringC());
    JFStatementListReferenceList scopes(&document);
    double seconds = 1e9;
    for (auto _ : state) {
        ResetPDFImportDocReminders();
        file.loads = 0;
        auto const start = std::chrono::steady_clock::now();
        for (int p = 0; p < parts; ++p) {
            DocumentPart part(item.name);
            part.CalcPDFImportPages(item, scopes);
            benchmark::DoNotOptimize(part.PDFImportPages.count());
        }
        seconds = std::min(seconds,
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    PDFDesignPages::Register(nullptr);
    ResetPDFImportDocReminders();
    state.counters["loads"] = file.loads;
    state.counters["us_per_part_and_entry"] = seconds * 1e6 / parts / kEntries;
}

} // namespace

BENCHMARK(BM_LayoutUp)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ElementPageCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LayoutUpLargeAgainstSmall)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportFileNamedByManyParts)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK_MAIN();
