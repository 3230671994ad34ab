// The font paths text layout runs on every field: the look-up of a typeface already resolved
// (wanted at most 1 µs), the width of a 40-character Latin text (at most 1 µs), and selecting a
// font on every page of an output file, where the font must be loaded into the file only once.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/StringC.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontC.h"
#include "text/XFE_FontEnquireC.h"
#include "text/XFE_FontLinkC.h"

namespace {

// A family of the host fonts the project's tests also use.
constexpr const char16_t* kTypeface = u"DejaVu Sans";

void getFontOfAResolvedFamily(benchmark::State& state)
{
    StringC typeface(kTypeface);
    StringC message;
    FontEnquire.getFont(typeface, true, false, message);
    FontEnquire.getFont(StringC(u"DejaVu Serif"), false, false, message);
    for (auto _ : state) {
        benchmark::DoNotOptimize(FontEnquire.getFont(typeface, true, false, message));
    }
}
BENCHMARK(getFontOfAResolvedFamily);

void stringWidthOfLatinText(benchmark::State& state)
{
    StringC message;
    const XFE_FontC& font = FontEnquire.GetFontByIndex(FontEnquire.getFont(StringC(kTypeface), false, false, message));
    const std::u16string text = u"Sehr geehrte Frau M\u00FCller, Ihre Rechnung!";
    if (text.size() != 40)
        state.SkipWithError("the text must have 40 characters");
    for (auto _ : state) {
        benchmark::DoNotOptimize(font.stringWidth(text, 10.5f));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<long>(text.size()));
}
BENCHMARK(stringWidthOfLatinText);

// Counts the fonts loaded into a kit instance.
class FontLoadCounter : public KitCallRecorderI
{
  public:
    void onKitCall(const KitCallC& call) override { loads += call.operation == "load_font" ? 1 : 0; }
    int loads = 0;
};

// Pages of one in-memory output file, each selecting the same font and showing a line.
void applyOnEveryPage(benchmark::State& state)
{
    StringC message;
    XFE_FontLinkC link;
    link.SetID(FontEnquire.getFont(StringC(kTypeface), false, false, message));
    link.SetSize(10);
    FontLoadCounter calls;
    PDFFileC file;
    file.adapter = std::make_unique<PDFlibAdapter>(&calls);
    file.adapter->begin_document(u"", u"");
    long pages = 0;
    for (auto _ : state) {
        file.adapter->begin_page(595, 842);
        link.apply(file);
        file.adapter->set_text_pos(50, 700);
        file.adapter->show(u"Invoice line");
        file.adapter->end_page();
        ++pages;
    }
    file.adapter->end_document(u"");
    long size = 0;
    file.adapter->get_buffer(&size);
    if (calls.loads != 1)
        state.SkipWithError("the font was loaded into the file more than once");
    state.counters["font_loads"] = calls.loads;
    state.counters["pages"] = static_cast<double>(pages);
    state.counters["bytes_per_page"] = pages > 0 ? static_cast<double>(size) / static_cast<double>(pages) : 0;
}
BENCHMARK(applyOnEveryPage)->Iterations(2000);

} // namespace

BENCHMARK_MAIN();
