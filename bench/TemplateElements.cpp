// Template elements as a design read meets them: a field's font, margin, value and extras read
// from their XML elements and copied, as a "use" of a prototype copies them. The budget is 20
// microseconds per element.
#include <benchmark/benchmark.h>

#include "core/BytestringC.h"
#include "core/XML_File.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_KeepMargin.h"
#include "xfa/elements/XDesign_Value.h"

#include <stdexcept>

namespace {

const char* const kField = R"(<field name="amount">
  <font typeface="Arial" size="10pt" weight="bold" underline="1"><fill><color value="0,0,255"/></fill>
    <extras><text name="note">n</text></extras></font>
  <margin topInset="1mm" rightInset="2mm" bottomInset="1mm" leftInset="2mm"/>
  <value><decimal>1234.56</decimal></value>
  <extras name="meta"><text name="alternativeColor">#ff0000</text><float name="LineSpacingPoints">12</float>
    <integer name="i">3</integer><extras name="inner"><text name="k">v</text></extras></extras>
</field>)";

XML_Bit& child(XML_Bit& parent, const char16_t* name)
{
    for (int i = 0; i < parent.children.count(); ++i)
        if (parent.children[i].kind == XML_KindElement && parent.children[i].name == name)
            return parent.children[i];
    throw std::runtime_error("bench field lacks a child");
}

void readAndCopyFieldProperties(benchmark::State& state)
{
    XML_File file;
    StringC error;
    if (file.readString(BytestringC(kField), error) != 1)
        state.SkipWithError("field does not parse");
    XML_Bit& field = file.children[0];
    XML_Bit& fontXml = child(field, u"font");
    XML_Bit& marginXml = child(field, u"margin");
    XML_Bit& valueXml = child(field, u"value");
    XML_Bit& extrasXml = child(field, u"extras");
    ProtoPointerList stack;
    for (auto _ : state) {
        XDesign_Font font(fontXml, stack);
        XDesign_Margin margin(marginXml, stack);
        XDesign_Value value(valueXml, stack, StringC());
        XDesign_Extras extras(extrasXml, stack);
        XDesign_Font fontCopy(font);
        XDesign_Margin marginCopy(margin);
        XDesign_Value valueCopy(value);
        XDesign_Extras extrasCopy(extras);
        benchmark::DoNotOptimize(fontCopy.size + marginCopy.topInset);
        benchmark::DoNotOptimize(valueCopy.kind);
        benchmark::DoNotOptimize(extrasCopy.texts.count());
    }
    // Four elements read and copied per iteration.
    state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(readAndCopyFieldProperties)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
