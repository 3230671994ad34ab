// The packing tree of a shipment plan read from a "PAKETIERUNG" block on its own: the input is the
// block's body after its opening line. The tree read is counted at every level, weighed, stacked,
// printed and priced as the presorting results price it, then written and read back: the second
// reading must give the same tree. Only a refused line (-380, deep nesting included) or a line that
// is not UTF-8 (-4) may end the run; a crash, hang or runaway growth is a finding.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "core/LineReaderC.h"
#include "core/StringC.h"
#include "postage/AbrechnungsPreise.h"
#include "postage/Paketierung.h"
#include "postage/PalettenStellplaetze.h"
#include "postage/Versandplan.h"
#include "postage/dp_InfoPostVorsortierungErgebniseC.h"

namespace {

constexpr int kRefusedLineExitCode = -380;
constexpr int kMalformedLineExitCode = -4;
constexpr int kLevels[] = {-1, 0, 1, 2, 5};

void exercise(const Paketierung& root)
{
    for (int level : kLevels) {
        root.getAnzahlPaletten(level);
        root.getAnzahlBehaelter(level);
        root.getAnzahlBunde(level);
        root.getAnzahlSendungenBehaelter(level);
        root.getAnzahlSendungenBunde(level);
        root.getAnzahlSendungenPaletten(level);
    }
    root.getAnzahlSendungen();
    root.getGesamtgewicht();
    // The block's node stands for a plan's root: its pallets are the ones stacked.
    for (int i = -1; i < root.Kinder.count() && i < 1; ++i) {
        const Paketierung* node = i < 0 ? &root : &root.Kinder[i];
        PalettenStellplaetze singles;
        PalettenStellplaetze stacks;
        node->bildeStapel(singles, stacks);
    }
    root.PaketierungPrintOut(0);

    Versandplan plan;
    plan.Paketierung.reset(root.clone());
    AbrechnungsPreis price;
    price.Entgelt = DecimalFloat(StringC(u"0.35"));
    price.ProzentVorsortBehaelterPLZ = 0.03f;
    price.ProzentVorsortBehaelterLR = 0.02f;
    price.ProzentVorsortPaletteLR = 0.01f;
    price.ProzentVorsortPaletteLZ = 0.005f;
    dp_InfoPostVorsortierungErgebniseC results;
    results.set(plan, price, 3);
}

// The kinds, numbers and weights (by bit pattern) of the tree with its shape, each value as the
// store keeps it: what the writer leaves out (a node of no kind, values of 0 or below, a weight that
// is no positive number) comes back as the start value. Texts are left aside: their decoding is the
// line reader's.
std::string signature(const Paketierung& node)
{
    const bool kept = node.Art != Paketierung::kKeine;
    const auto positive = [&](int value) { return kept && value > 0 ? value : 0; };
    const std::uint32_t weight = kept && node.Gewicht > 0 ? std::bit_cast<std::uint32_t>(node.Gewicht) : 0;
    std::string text = "(" + std::to_string(node.Art) + "," + std::to_string(positive(node.Genauigkeit)) +
                       "," + std::to_string(weight) + "," + std::to_string(positive(node.Hoehe)) + "," +
                       std::to_string(positive(node.IstStapelbar)) + "," +
                       std::to_string(kept ? node.Von : 0) + "," +
                       std::to_string(kept && node.Bis > 0 ? node.Bis : -1);
    for (int i = 0; i < node.Kinder.count(); ++i)
        text += signature(node.Kinder[i]);
    return text + ")";
}

Paketierung readTree(const StringC& name)
{
    Paketierung root;
    LineReaderC lines;
    if (lines.open(name, false))
        root.ReadPaketierung(lines);
    return root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StringC name = StringC::fromUtf8String(fuzz::writeInputFile("packing.txt", data, size));
    fuzz::runInput([&] {
        try {
            const Paketierung root = readTree(name);
            exercise(root);
            std::ostringstream out;
            root.WritePaketierung(out, StringC());
            const std::string text = out.str();
            const std::string again = fuzz::scratchDirectory() + "again.txt";
            std::ofstream(again) << text.substr(text.find('\n') + 1);
            if (signature(readTree(StringC::fromUtf8String(again))) != signature(root))
                __builtin_trap();
        } catch (const fuzz::RunEnded& ended) {
            if (ended.code != kRefusedLineExitCode && ended.code != kMalformedLineExitCode)
                __builtin_trap();
            throw;
        }
    });
    return 0;
}
