// Building rich text from a value: a 200-character value with six inline commands (wanted at most
// 10 µs) and a 200-character XHTML body of three spans, parsing included (wanted at most 80 µs),
// each beside the plain-text path on the same text. A third benchmark builds 10,000 and then
// 100,000 values with inline pictures and reports the resident memory after each (wanted: the
// second within 10 % of the first; the inline pictures are stored once per distinct text).
#include <benchmark/benchmark.h>

#include "core/StringC.h"
#include "core/XML_Bit.h"
#include "text/ContentParagraphs.h"
#include "text/ContentStyle.h"
#include "text/XFE_FontEnquireC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Content.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_InlineRecourceDir.h"

#include <fstream>
#include <string>

namespace {

constexpr const char16_t* kTypeface = u"DejaVu Sans";
constexpr int kValueLength = 200;

ContentFont hostFont()
{
    FontEnquire.SetDefaultFont(StringC(kTypeface));
    FontEnquire.SetIgnoreNonExistingResources(true);
    StringC message;
    ContentFont font;
    font.link.SetID(FontEnquire.getFont(StringC(kTypeface), false, false, message));
    font.link.SetSize(10);
    return font;
}

StringC ofLength(const char16_t* text)
{
    StringC value(text);
    while (value.length() < kValueLength)
        value += u" und so weiter";
    value.remove(kValueLength, value.length() - kValueLength);
    return value;
}

// Six commands in 200 characters.
StringC inlineValue()
{
    return ofLength(
        u"Sehr geehrte \\b.Frau M\u00FCller\\b0., wir danken Ihnen f\u00FCr Ihren \\i.Auftrag\\i0. "
        u"vom 12. M\u00E4rz. \\fs120.Die Lieferung\\fs100. erfolgt \\ul.in den n\u00E4chsten Tagen; "
        u"bitte pr\u00FCfen Sie die Ware bei Erhalt und melden Sie M\u00E4ngel umgehend.");
}

// A body of one paragraph with three spans, 200 characters in all.
StringC xhtmlValue()
{
    StringC value(u"<body><p><span style=\"font-weight:bold\">Sehr geehrte Frau M\u00FCller,</span>"
                  u"<span> wir danken Ihnen f\u00FCr Ihren Auftrag vom 12. M\u00E4rz.</span>"
                  u"<span style=\"font-style:italic\"> Die Lieferung erfolgt bald.");
    while (value.length() < kValueLength - 22)
        value += u" x";
    value += u"</span></p></body>";
    return value;
}

int build(const ContentFont& font, const StringC& text, bool inlineCommands)
{
    ContentParagraphs content;
    content.setFromString(ContentParaStyle(), font, text, inlineCommands);
    return content.paragraphs.count();
}

void inlineCommands200(benchmark::State& state)
{
    const ContentFont font = hostFont();
    const StringC text = inlineValue();
    for (auto _ : state)
        benchmark::DoNotOptimize(build(font, text, true));
}
BENCHMARK(inlineCommands200);

void inlineCommands200PlainPath(benchmark::State& state)
{
    const ContentFont font = hostFont();
    const StringC text = inlineValue();
    for (auto _ : state)
        benchmark::DoNotOptimize(build(font, text, false));
}
BENCHMARK(inlineCommands200PlainPath);

void xhtmlBody200(benchmark::State& state)
{
    const ContentFont font = hostFont();
    const StringC text = xhtmlValue();
    for (auto _ : state)
        benchmark::DoNotOptimize(build(font, text, false));
}
BENCHMARK(xhtmlBody200);

// The same characters as plain text: a leading blank keeps them from being read as XHTML.
void xhtmlBody200PlainPath(benchmark::State& state)
{
    const ContentFont font = hostFont();
    const StringC text = StringC(u" ") + xhtmlValue();
    for (auto _ : state)
        benchmark::DoNotOptimize(build(font, text, false));
}
BENCHMARK(xhtmlBody200PlainPath);

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void buildValues(const ContentFont& font, int count)
{
    const StringC text = inlineValue();
    const StringC xhtml = xhtmlValue();
    for (int i = 0; i < count; ++i) {
        build(font, text, true);
        build(font, xhtml, false);
        XML_Bit image(u"image",
                      StringC(u"iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNkYPhfDwAChwGA"));
        ProtoPointerList stack;
        XDesign_Image read(image, stack);
        benchmark::DoNotOptimize(read.href);
    }
}

void memoryOf100000Values(benchmark::State& state)
{
    const ContentFont font = hostFont();
    for (auto _ : state) {
        GlXDesign_InlineRecourceDir.reset();
        buildValues(font, 10000);
        const long after10000 = residentKilobytes();
        buildValues(font, 90000);
        const long after100000 = residentKilobytes();
        state.counters["rss_kB_10000"] = static_cast<double>(after10000);
        state.counters["rss_kB_100000"] = static_cast<double>(after100000);
        state.counters["growth_percent"] = 100.0 * static_cast<double>(after100000 - after10000) /
                                           static_cast<double>(after10000 > 0 ? after10000 : 1);
        state.counters["inline_entries"] = GlXDesign_InlineRecourceDir.count();
    }
}
BENCHMARK(memoryOf100000Values)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
