// The sub-objects of the postage configuration read on their own: an address, the REPORTING object
// and the consolidation conditions (KONDITIONEN). The first byte of the input chooses the reader, the
// rest is the object's body after its opening line. The conditions read are then asked for a
// condition, as the consolidation asks them.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/LineReaderC.h"
#include "core/StringC.h"
#include "postage/DPDVAdresseC.h"
#include "postage/DPDVReportingC.h"
#include "postage/EinliefererVerweis.h"

namespace {

// Quantities the conditions are asked for: none, the usual steps, the largest.
constexpr int kQuantities[] = {0, 999, 1000, 10000, 2147483647};

void readObject(std::uint8_t reader, LineReaderC& lines)
{
    switch (reader % 3) {
    case 0: {
        DPDVAdresseC address;
        address.read(lines);
        address.asString(true);
        break;
    }
    case 1: {
        DPDVReportingC reporting;
        reporting.read(lines);
        break;
    }
    default: {
        KonsolidierungsKonditionenC conditions;
        conditions.read(lines);
        for (int i = 0; i < conditions.count(); ++i)
            for (int quantity : kQuantities)
                conditions.findKondition(conditions[i].ProduktCode, quantity);
        break;
    }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const StringC name = StringC::fromUtf8String(fuzz::writeInputFile("object.txt", data + 1, size - 1));
    fuzz::runInput([&] {
        LineReaderC lines;
        if (lines.open(name, false))
            readObject(data[0], lines);
    });
    return 0;
}
