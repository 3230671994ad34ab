// Barcode encoding against zint's own: 10,000 values each of Code 128 (20 characters), EAN-13,
// Code 39, QR Code (60 bytes), DataMatrix (40 bytes) and PDF417 (100 bytes). buildMetaText runs the
// data filters, the encoding and the rows; zint's ZBarcode_Encode alone is measured on the same
// data in the same run. Our Code 128 encoder is measured against zint's CODE128 on the same data.
// The resident memory after 1,000 and after 10,000 encodings shows that nothing accumulates.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/StringC.h"
#include "kits/barcode/BarcodeKit.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

namespace {

constexpr int kValues = 10000;

struct Kind
{
    const char16_t* type;
    int zint;
    std::size_t length;
    bool digitsOnly;
};

// Indexed by the benchmark's argument.
const Kind kKinds[] = {
    {u"CODE128", BARCODE_CODE128, 20, false},       {u"EAN13", BARCODE_EANX, 12, true},
    {u"CODE39", BARCODE_CODE39, 12, false},         {u"QRCODE", BARCODE_QRCODE, 60, false},
    {u"DATAMATRIX", BARCODE_DATAMATRIX, 40, false}, {u"PDF417", BARCODE_PDF417, 100, false},
};

// Values that differ from one another, of characters every symbology of the table takes.
std::vector<std::string> valuesOf(const Kind& kind)
{
    std::vector<std::string> values;
    values.reserve(kValues);
    unsigned seed = 12345;
    for (int i = 0; i < kValues; ++i) {
        std::string value;
        for (std::size_t k = 0; k < kind.length; ++k) {
            seed = seed * 1103515245u + 12345u;
            const unsigned r = (seed >> 16) % 36;
            value +=
                kind.digitsOnly || r < 10 ? static_cast<char>('0' + r % 10) : static_cast<char>('A' + r - 10);
        }
        values.push_back(std::move(value));
    }
    return values;
}

long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return 0;
}

void buildMetaText(benchmark::State& state)
{
    const Kind& kind = kKinds[state.range(0)];
    const std::vector<std::string> values = valuesOf(kind);
    std::vector<StringC> texts;
    for (const std::string& value : values)
        texts.emplace_back(value);
    KVBarcodeDefinitionC definition;
    definition.setType(kind.type);
    definition.completeDefinition();
    KVBarcodeResultC result;
    long afterThousand = 0;
    for (auto _ : state) {
        for (int i = 0; i < kValues; ++i) {
            definition.buildMetaText(texts[static_cast<std::size_t>(i)], result);
            if (i == 999)
                afterThousand = residentKilobytes();
        }
    }
    state.counters["rss_growth_kB"] = static_cast<double>(residentKilobytes() - afterThousand);
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(buildMetaText)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

void zintEncode(benchmark::State& state)
{
    const Kind& kind = kKinds[state.range(0)];
    const std::vector<std::string> values = valuesOf(kind);
    for (auto _ : state) {
        for (const std::string& value : values) {
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = kind.zint;
            ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char*>(value.data()),
                            static_cast<int>(value.size()));
            benchmark::DoNotOptimize(symbol->width);
            ZBarcode_Delete(symbol);
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(zintEncode)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

// Our Code 128 encoder through the kit alone, on the Code 128 values.
void kitCode128(benchmark::State& state)
{
    const std::vector<std::string> values = valuesOf(kKinds[0]);
    barcodekit::Request request;
    request.symbology = 20; // the kit's Code 128
    barcodekit::Result result;
    for (auto _ : state) {
        for (const std::string& value : values) {
            request.data = value;
            barcodekit::encode(request, result);
            benchmark::DoNotOptimize(result.rows.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kValues);
}
BENCHMARK(kitCode128)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
