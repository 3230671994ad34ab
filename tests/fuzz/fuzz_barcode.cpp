// Barcode encoding: the input is a definition and a value. The first line names the type, the
// check-digit method and the options as the BARCODES object writes them ("KEY=value" separated by
// ";"); the rest is the value (UTF-8, malformed bytes read as U+FFFD the way the data streams that
// carry field values read them). The definition is completed and encodes the value; the kit
// refusing the value is a clean answer, a crash, hang or runaway growth is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"
#include "core/StringC.h"
#include "xfa/charts/KVBarcodeDefinitionC.h"
#include "xfa/charts/KVBarcodeResultC.h"

namespace {

void applySetting(KVBarcodeDefinitionC& definition, const StringC& key, const StringC& value)
{
    using Setter = void (KVBarcodeDefinitionC::*)(const StringC&);
    struct Row
    {
        const char16_t* key;
        Setter set;
    };
    static const Row kRows[] = {
        {u"DMSIZE", &KVBarcodeDefinitionC::setDMSize},
        {u"AZTECSIZE", &KVBarcodeDefinitionC::setAztecSize},
        {u"QRVERSION", &KVBarcodeDefinitionC::setQRVersion},
        {u"QRMASK", &KVBarcodeDefinitionC::setQRMask},
        {u"ESC", &KVBarcodeDefinitionC::setEsc},
        {u"MAXIMODE", &KVBarcodeDefinitionC::setMaxiCodeMode},
        {u"AZTECEC", &KVBarcodeDefinitionC::setAztecErrorCorrection},
        {u"AZTECFORMAT", &KVBarcodeDefinitionC::setAztecFormatSpecifier},
        {u"AZTECBINARY", &KVBarcodeDefinitionC::setAztecBinaryEncoding},
        {u"RUNE", &KVBarcodeDefinitionC::setAztecRuneMode},
        {u"ISO15434", &KVBarcodeDefinitionC::setISO15434},
        {u"USEPREAMBLE", &KVBarcodeDefinitionC::setMaxiCodeUsePreamble},
        {u"DATALENGTH", &KVBarcodeDefinitionC::setDataLength},
        {u"ROWS", &KVBarcodeDefinitionC::setRows},
        {u"COLUMNS", &KVBarcodeDefinitionC::setColumns},
        {u"RATIO", &KVBarcodeDefinitionC::setRatio},
        {u"FORMATSTRING", &KVBarcodeDefinitionC::setStringFormat},
        {u"START", &KVBarcodeDefinitionC::setStartChar},
        {u"END", &KVBarcodeDefinitionC::setEndChar},
        {u"ECLEVEL", &KVBarcodeDefinitionC::setErrorCorrectionLevel},
        {u"PREAMBLE", &KVBarcodeDefinitionC::setMaxiCodePreamble},
        {u"SERVICECLASS", &KVBarcodeDefinitionC::setMaxiCodeSCMServiceClass},
        {u"COUNTRY", &KVBarcodeDefinitionC::setMaxiCodeSCMCountryCode},
        {u"POSTALCODE", &KVBarcodeDefinitionC::setMaxiCodeSCMPostalCode},
        {u"AI", &KVBarcodeDefinitionC::setAI},
    };
    if (key == StringC(u"TYPE")) {
        definition.setType(value);
    } else if (key == StringC(u"CHECKDIGIT")) {
        definition.setCheckDigit(value);
    } else if (key == StringC(u"FORMAT")) {
        definition.setFormat(value);
    } else if (key == StringC(u"QRCHARSET")) {
        definition.setQRCharset(value);
    } else {
        for (const Row& row : kRows)
            if (key == StringC(row.key))
                (definition.*row.set)(value);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t lineEnd = input.find('\n');
    const StringC settings = fuzz::decodedText(input.substr(0, lineEnd));
    const StringC value =
        fuzz::decodedText(lineEnd == std::string::npos ? std::string() : input.substr(lineEnd + 1));
    fuzz::runInput([&] {
        KVBarcodeDefinitionC definition;
        for (const StringC& setting : settings.split(u";")) {
            const int at = setting.find(u'=');
            if (at <= 0)
                continue;
            StringC key;
            StringC text;
            key.substring(setting, 0, at);
            text.substring(setting, at + 1, setting.length() - at - 1);
            applySetting(definition, key, text);
        }
        definition.completeDefinition();
        KVBarcodeResultC result;
        for (int round = 0; round < 2; ++round) {
            try {
                definition.buildMetaText(value, result);
            } catch (const KVBarcodeDefinitionC::Exception&) {
                // The kit refusing the value is the answer to bad data.
            }
        }
    });
    return 0;
}
