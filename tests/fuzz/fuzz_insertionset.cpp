// Insertion-set files: the input and its first half (a file cut short) are read into a tray store;
// a store that reads is written as text and read back, which must give the same text. A refused
// file is a clean answer. The store is a local object, so nothing grows across inputs.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "FuzzSupport.h"
#include "core/BytestringC.h"
#include "postproc/InsertionTraySets.h"

namespace {

void readStore(const char* data, std::size_t size)
{
    fuzz::runInput([&] {
        INSS_MaterialTrayProductionDaySetC store;
        try {
            store.setFromXMLString(BytestringC(data, static_cast<int>(size)));
        } catch (const INSS_ExceptionC&) {
            return;
        }
        const std::string text = store.toXMLString().toStdUtf8String();
        INSS_MaterialTrayProductionDaySetC again;
        again.setFromXMLString(BytestringC(text.data(), static_cast<int>(text.size())));
        if (again.toXMLString() != store.toXMLString())
            std::abort();
    });
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    readStore(bytes, size);
    readStore(bytes, size / 2);
    return 0;
}
