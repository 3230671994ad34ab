// JSON and XML data streams: the input is read as JSON and as an XML data stream, once as one
// document and once as a list of documents, each document handed to a sink that only counts.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "app/InputDispatch.h"
#include "app/JSONInput.h"
#include "app/XMLDataStream.h"
#include "app/XMLSettingsC.h"
#include "core/StringC.h"

namespace {

long documents = 0;

void countDocument(Document&)
{
    ++documents;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 1 << 20)
        return 0; // the parser's buffer length is an int; inputs this long teach nothing more
    const StringC name = StringC::fromUtf8String(fuzz::writeInputFile("input.dat", data, size));
    fuzz::runInput([&] {
        setDocumentSink(&countDocument);
        StringC json = name;
        ProcessJSONFile(json);
    });
    for (const bool listMode : {false, true}) {
        fuzz::runInput([&] {
            GlXML.reset();
            setDocumentSink(&countDocument);
            StringC error;
            ConvertXML2Fld(name, listMode, error);
        });
    }
    setDocumentSink(nullptr);
    return 0;
}
