// Data streams: the input is read as JSON, as an XML data stream (once as one document and once as
// a list of documents), as CSV, as caret statements and as fixed-column records of two definitions,
// each document handed to a sink that only counts.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "FuzzSupport.h"
#include "app/CSVFile.h"
#include "app/InputDispatch.h"
#include "app/JFDataStream.h"
#include "app/JSONInput.h"
#include "app/XMLDataStream.h"
#include "app/RecordFile.h"
#include "app/XMLSettingsC.h"
#include "config/CONF_RecordC.h"
#include "core/StringC.h"

namespace {

long documents = 0;

void countDocument(Document&)
{
    ++documents;
}

// A header with a length-prefixed field and items that restart entries on a changing field.
void defineRecords()
{
    auto head = std::make_unique<CONF_RecordC>(StringC(u"H"));
    head->startPos = 1;
    head->documentRestartControl = CONF_RecordC::kRestartWithChangingField;
    head->documentRestartField = StringC(u"NO");
    head->positionRestartControl = CONF_RecordC::kAddToGlobal;
    CONF_RecordFieldC& number = head->fields.AddNew();
    number.name = StringC(u"NO");
    number.length = 4;
    CONF_RecordFieldC& text = head->fields.AddNew();
    text.name = StringC(u"TEXT");
    text.sizeLength = 3;
    GlRecordFormat.AddAsPointer(head.release());
    auto item = std::make_unique<CONF_RecordC>(StringC(u"I"));
    item->positionRestartControl = CONF_RecordC::kRestartWithChangingField;
    item->positionRestartField = StringC(u"K");
    CONF_RecordFieldC& key = item->fields.AddNew();
    key.name = StringC(u"K");
    key.length = 2;
    key.startPos = 2;
    key.defaultValue = StringC(u"none");
    GlRecordFormat.AddAsPointer(item.release());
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
    StringC input = name;
    fuzz::runInput([&] {
        setDocumentSink(&countDocument);
        ProcessCSVDataFile(input);
    });
    fuzz::runInput([&] {
        setDocumentSink(&countDocument);
        ProcessJFDataFile(input);
    });
    fuzz::runInput([&] {
        setDocumentSink(&countDocument);
        defineRecords();
        ProcessRecordDataFile(input);
        GlRecordFormat.Flush();
    });
    GlRecordFormat.Flush();
    setDocumentSink(nullptr);
    return 0;
}
