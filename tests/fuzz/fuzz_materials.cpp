// Materials: the input is read as the body of a MATERIALS object, as the body of a PAPERFORMATS
// object, and line by line as material descriptions (malformed UTF-8 read as U+FFFD), each completed
// for every kind and written back. The registry starts from its built-in lists for every input, so
// nothing may grow across inputs.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "FuzzSupport.h"
#include "core/LineReaderC.h"
#include "core/StringC.h"
#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"
#include "inserter/MaterialsReader.h"

namespace {

void readObject(const StringC& file, void (*read)(LineReaderC&))
{
    fuzz::runInput([&] {
        GlMaterialsFormats.reset();
        LineReaderC reader;
        if (reader.open(file, true))
            read(reader);
    });
}

void roundTrips(const std::uint8_t* data, std::size_t size)
{
    std::istringstream lines(std::string(reinterpret_cast<const char*>(data), size));
    for (std::string line; std::getline(lines, line);) {
        const StringC description = fuzz::decodedText(line);
        for (MaterialTypeE kind : {SHEET, INSERTION, SHEETINSERTION, ENVELOPE}) {
            fuzz::runInput([&] {
                GlMaterialsFormats.reset();
                MaterialC material;
                material.set(description);
                material.complete(kind);
                MaterialC again;
                again.set(material.toString());
                MaterialTypsC letter;
                letter.envelope.Height = material.Height;
                letter.envelope.Width = material.Width;
                letter.sheets.Add(again);
                letter.insertions.Add(material);
                letter.foldingIntoEnvelopeIfPossible();
                letter.insertions[0].defolding();
            });
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StringC file = StringC::fromUtf8String(fuzz::writeInputFile("materials.txt", data, size));
    readObject(file, ReadMaterials);
    readObject(file, ReadPaperFormats);
    roundTrips(data, size);
    GlMaterialsFormats.reset();
    return 0;
}
