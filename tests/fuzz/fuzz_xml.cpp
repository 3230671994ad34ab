// XML documents: the input is parsed into a tree (the validating parser under the reader), and
// what was read is written out again, so that the writer meets whatever text the parser gives.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "core/XML_File.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0; // the parser's buffer length is an int; inputs this long teach nothing more
    fuzz::runInput([&] {
        XML_File document;
        StringC error;
        document.readString(BytestringC(reinterpret_cast<const char*>(data), static_cast<int>(size)), error);
        (void)document.to_String();
        document.writeFile(StringC::fromUtf8String(fuzz::scratchDirectory() + "out.xml"));
    });
    return 0;
}
