// The blocks of the postage accounting store read on their own: a price list, one price record, the
// reference counters, the statement-number counters, a destination run, a shipment plan, and a whole
// store. The first byte of the input chooses the reader, the rest is the block's body after its
// opening line (or the whole store). What was read is written back and the counters are asked for a
// number, as the next run would. The only way a block may end the run is its refusal of a line
// (-380); a whole store may also fail to be read or written (-4).
#include <cstddef>
#include <cstdint>
#include <sstream>

#include "FuzzSupport.h"
#include "core/DateTimeC.h"
#include "core/LineReaderC.h"
#include "core/StringC.h"
#include "postage/AbrechnungsPreise.h"
#include "postage/DatenaustauschreferenzProAbsenderIDList.h"
#include "postage/DestinationCountry.h"
#include "postage/EntgeltAbrechnungsNrProKundeVerfahrenListe.h"
#include "postage/Entgeltabrechnungen.h"
#include "postage/Konsolidierung.h"
#include "postage/Versandplan.h"

namespace {

constexpr int kRefusedLineExitCode = -380;
constexpr int kFileExitCode = -4;

void readBlock(std::uint8_t reader, LineReaderC& lines, const StringC& name)
{
    std::ostringstream out;
    const StringC indent(u"  ");
    switch (reader % 7) {
    case 0: {
        AbrechnungsPreise prices;
        prices.ReadAbrechnungsPreise(lines);
        prices.WriteAbrechnungsPreise(out, indent);
        break;
    }
    case 1: {
        AbrechnungsPreis price;
        price.ReadAbrechnungsPreis(lines);
        price.WriteAbrechnungsPreis(out, indent);
        break;
    }
    case 2: {
        DatenaustauschreferenzProAbsenderIDList references;
        references.Read(lines);
        for (int i = 0; i < references.count(); ++i)
            references.getNextReferenz(references[i].AbsenderID);
        references.Write(out, indent);
        break;
    }
    case 3: {
        EntgeltAbrechnungsNrProKundeVerfahrenListe numbers;
        numbers.Read(lines);
        for (int i = 0; i < numbers.count(); ++i) {
            numbers.nextNumber(numbers[i].KundenNr, numbers[i].VerfahrensNr, numbers[i].Inland);
            numbers.nextConsolidationNumber(numbers[i].KundenNr);
        }
        numbers.Write(out, indent);
        break;
    }
    case 4: {
        DestinationCountry destination;
        destination.Read(lines);
        destination.Write(out, indent);
        break;
    }
    case 5: {
        Versandplan plan;
        plan.ReadVersandplan(lines);
        plan.WriteVersandplan(out, indent);
        Versandplan copy = plan;
        copy.Gesamtanzahl();
        break;
    }
    default: {
        DateTimeC today;
        today.setDate(StringC(u"01.06.2024"));
        GlEntgeltabrechnungen.reset();
        GlKonsolidierungen.reset();
        GlEntgeltabrechnungen.ReadEntgeltabrechnungen(name, today);
        GlEntgeltabrechnungen.Geaendert = true;
        GlEntgeltabrechnungen.WriteEntgeltabrechnungen(name + StringC(u".out"));
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const StringC name = StringC::fromUtf8String(fuzz::writeInputFile("block.txt", data + 1, size - 1));
    fuzz::runInput([&] {
        try {
            LineReaderC lines;
            if (lines.open(name, false))
                readBlock(data[0], lines, name);
        } catch (const fuzz::RunEnded& ended) {
            if (ended.code != kRefusedLineExitCode && ended.code != kFileExitCode)
                __builtin_trap();
            throw;
        }
    });
    return 0;
}
