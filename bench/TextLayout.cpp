// Text layout as every field and draw runs it: a 200-character paragraph built from plain text,
// trimmed, broken into a 200-point box and measured (wanted at most 20 µs), and a one-line field
// value (wanted at most 5 µs). Both go through the whole road: building, space runs, end
// characters, tabs, line breaks and heights.
#include <benchmark/benchmark.h>

#include "core/StringC.h"
#include "text/ContentParagraphs.h"
#include "text/ContentStyle.h"
#include "text/XFE_FontEnquireC.h"

namespace {

// A family of the host fonts the project's tests also use.
constexpr const char16_t* kTypeface = u"DejaVu Sans";
constexpr int kParagraphLength = 200;

ContentFont hostFont(float size)
{
    StringC message;
    ContentFont font;
    font.link.SetID(FontEnquire.getFont(StringC(kTypeface), false, false, message));
    font.link.SetSize(size);
    return font;
}

// Builds, trims and lays the text out; returns the laid-out height.
float layOut(const ContentParaStyle& style, const ContentFont& font, const StringC& text, float width)
{
    ContentParagraphs content;
    content.setFromString(style, font, text, /*inlineCommands=*/true);
    content.trimSpaceRun();
    ContentPlace place{.w = width, .h = 0, .maxH = 10000};
    content.calculateDimensionAndLineBreaks(place, RenderingQolm, StringC(u"Bench"), u',', false);
    return content.totalHeight;
}

void paragraphOf200CharactersIn200Points(benchmark::State& state)
{
    const ContentFont font = hostFont(10);
    const ContentParaStyle style;
    StringC text(u"Sehr geehrte Frau M\u00FCller, wir danken Ihnen f\u00FCr Ihren Auftrag vom 12. M\u00E4rz. "
                 u"Die Lieferung erfolgt in den n\u00E4chsten Tagen;\tbitte pr\u00FCfen Sie die Ware bei Erhalt "
                 u"und melden Sie M\u00E4ngel umgehend. Mit freundlichen Gr\u00FC\u00DFen, Ihr Team.");
    if (text.length() < kParagraphLength)
        state.SkipWithError("the text is too short");
    text.remove(kParagraphLength, text.length() - kParagraphLength);
    for (auto _ : state) {
        benchmark::DoNotOptimize(layOut(style, font, text, 200));
    }
    state.SetItemsProcessed(state.iterations() * kParagraphLength);
}
BENCHMARK(paragraphOf200CharactersIn200Points);

void oneLineFieldValue(benchmark::State& state)
{
    const ContentFont font = hostFont(9);
    const ContentParaStyle style;
    const StringC value(u"1.234.567,89 EUR");
    for (auto _ : state) {
        benchmark::DoNotOptimize(layOut(style, font, value, 120));
    }
}
BENCHMARK(oneLineFieldValue);

} // namespace

BENCHMARK_MAIN();
