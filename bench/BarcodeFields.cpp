// Barcode fields written into a PDF: 10,000 fields each of Code 128 (20 characters), EAN-13, QR
// Code (60 bytes) and DataMatrix (40 bytes), one per page of one PDF file, drawn through
// applyBarcode. Measured side by side in the same run on the same values: bwip-js writing the
// symbols as SVG with toSVG under the machine's Node.js (bench/peers, installed by "make bench"),
// and zint's own ZBarcode_Encode_and_Buffer_Vector. The resident memory after 1,000 and after
// 10,000 fields shows that nothing accumulates.
#include <benchmark/benchmark.h>
#include <zint.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "../tests/core/CommandOutput.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "core/XML_File.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontEnquireC.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/render/BarcodeFieldDrawing.h"
#include "xfa/template/XDesign_DrawField.h"

namespace {

// Also the pages of one PDF file. It has to stay at 1,000 or more, since the memory baseline is
// taken at index 999.
constexpr int kFields = 10000;

// One row drives every benchmark here: the template text, zint's symbology number and the argument
// for the Node.js script all come from it, so the three measure the same symbology.
struct Kind
{
    const char* type; // the template's barcode type
    const char* bwip; // bwip-js's name of the symbology
    int zint;
    // EAN-13 gets 12 digits because the thirteenth is a check digit the encoder works out from
    // them.
    std::size_t length;
    bool digitsOnly;
    const char* size; // the field's box
};

// The benchmark argument is the index into this table, so a new row also needs the upper bound of
// each DenseRange raised.
const Kind kKinds[] = {
    {"code128", "code128", BARCODE_CODE128, 20, false, R"(w="200pt" h="40pt")"},
    {"EAN13", "ean13", BARCODE_EANX, 12, true, R"(w="150pt" h="60pt")"},
    {"QRCode", "qrcode", BARCODE_QRCODE, 60, false, R"(w="100pt" h="100pt")"},
    {"DataMatrix", "datamatrix", BARCODE_DATAMATRIX, 40, false, R"(w="80pt" h="80pt")"},
};

// The fixed seed makes every call return the same list for a kind, which is what lets the separate
// benchmarks be compared.
std::vector<std::string> valuesOf(const Kind& kind)
{
    std::vector<std::string> values;
    values.reserve(kFields);
    unsigned seed = 4711;
    for (int i = 0; i < kFields; ++i) {
        std::string value;
        for (std::size_t k = 0; k < kind.length; ++k) {
            // Unsigned arithmetic wraps, so the overflow is well defined. The draw below takes the
            // upper bits because the low bits of such a generator repeat after short periods.
            seed = seed * 1103515245u + 12345u;
            // r runs from 0 to 35: 7 gives '7', 10 gives 'A' and 35 gives 'Z'. For digits only, r
            // is folded by % 10, so 23 gives '3'.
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
    // Reached when the status file is absent or has no VmRSS line.
    return 0;
}

std::string scratch(const std::string& name)
{
    return (std::filesystem::temp_directory_path() / name).string();
}

// The library may enter a benchmark function more than once, so the flag keeps the font from being
// registered again. The name Mono must match the typeface in the field's template text.
void loadBenchFont()
{
    static bool loaded = false;
    if (loaded)
        return;
    const std::string ini = scratch("brevantis_bench_fonts.ini");
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before it is loaded.
    std::ofstream(ini)
        << "Mono, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf, TTF, "
           "0.8, 0.2, 0.1\n";
    FontEnquire.loadFontIniFile(StringC::fromUtf8String(ini));
    loaded = true;
}

// Parses a one-field template and builds the drawing object from its first element, passing over
// other node kinds. Null when there is no element.
std::unique_ptr<XDesign_DrawField> fieldOf(const Kind& kind)
{
    const std::string xml = std::string(R"(<field name="code" x="0pt" y="0pt" )") + kind.size +
                            R"(><font typeface="Mono" size="9pt"/><ui><barcode type=")" + kind.type +
                            R"("/></ui></field>)";
    XML_File file;
    StringC error;
    file.readString(BytestringC(xml), error);
    ProtoPointerList stack;
    stack.isXDP = true;
    for (int i = 0; i < file.children.count(); ++i)
        if (file.children[i].kind == XML_KindElement)
            return std::make_unique<XDesign_DrawField>(file.children[i], stack, true, StringC(u"en_US"));
    return nullptr;
}

// The field is built once, outside the timing; only the value changes from page to page. Opening
// and finishing the PDF file count towards the time.
void applyBarcodeFields(benchmark::State& state)
{
    loadBenchFont();
    const Kind& kind = kKinds[state.range(0)];
    std::vector<StringC> values;
    for (const std::string& value : valuesOf(kind))
        values.emplace_back(value);
    std::unique_ptr<XDesign_DrawField> field = fieldOf(kind);
    const std::string path = scratch("brevantis_bench_barcodes.pdf");
    long afterThousand = 0;
    for (auto _ : state) {
        PDFFileC file;
        file.adapter = std::make_unique<PDFlibAdapter>();
        file.adapter->begin_document(StringC::fromUtf8String(path).view(), u"");
        for (int i = 0; i < kFields; ++i) {
            file.adapter->begin_page(595, 842);
            applyBarcode(*field, file, field->place, values[static_cast<std::size_t>(i)],
                         XDesign_Point(40, 600));
            file.adapter->end_page();
            // Each iteration overwrites the baseline, so the counter compares the last file's
            // thousandth page with the state after that file object is gone.
            if (i == 999)
                afterThousand = residentKilobytes();
        }
        file.adapter->end_document(u"");
    }
    state.counters["rss_growth_kB"] = static_cast<double>(residentKilobytes() - afterThousand);
    state.SetItemsProcessed(state.iterations() * kFields);
    std::remove(path.c_str());
}
BENCHMARK(applyBarcodeFields)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

void zintEncodeAndBufferVector(benchmark::State& state)
{
    const Kind& kind = kKinds[state.range(0)];
    const std::vector<std::string> values = valuesOf(kind);
    for (auto _ : state) {
        for (const std::string& value : values) {
            // Creating and deleting the symbol is part of the measured time; the delete also frees
            // the vector, so it has to follow the last use.
            zint_symbol* symbol = ZBarcode_Create();
            symbol->symbology = kind.zint;
            ZBarcode_Encode_and_Buffer_Vector(symbol, reinterpret_cast<const unsigned char*>(value.data()),
                                              static_cast<int>(value.size()), 0);
            benchmark::DoNotOptimize(symbol->vector);
            ZBarcode_Delete(symbol);
        }
    }
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(zintEncodeAndBufferVector)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(2);

// bwip-js on the same values; the time is what the script reports for its toSVG calls alone.
void bwipjsToSVG(benchmark::State& state)
{
    const Kind& kind = kKinds[state.range(0)];
    const std::filesystem::path peers = std::filesystem::path(BREVANTIS_SOURCE_DIR) / "bench" / "peers";
    if (!std::filesystem::exists(peers / "node_modules" / "bwip-js")) {
        state.SkipWithError("bwip-js is not installed: make bench installs bench/peers");
        return;
    }
    const std::string list = scratch("brevantis_bench_values.txt");
    {
        std::ofstream out(list);
        for (const std::string& value : valuesOf(kind))
            out << value << '\n';
    }
    const std::vector<std::string> command{"node", (peers / "bwip-svg.js").string(), kind.bwip, list};
    for (auto _ : state) {
        const test_support::CommandResult peer = test_support::runCommand(command);
        double milliseconds = -1;
        if (peer.status != 0 || std::sscanf(peer.output.c_str(), "%lf", &milliseconds) != 1) {
            state.SkipWithError("bwip-js did not run");
            break;
        }
        // With UseManualTime this figure replaces the measured one, which leaves out the start of
        // Node.js and the reading of the list. The library expects seconds: 2500 ms becomes 2.5.
        state.SetIterationTime(milliseconds / 1000.0);
    }
    std::remove(list.c_str());
    state.SetItemsProcessed(state.iterations() * kFields);
}
BENCHMARK(bwipjsToSVG)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace

BENCHMARK_MAIN();
