// Control files: the input is read as a TCI file and as an application ini file, through the
// control-file line reader (includes, sections, code pages, entities) into the program-wide lists.
// The ini pass reads under the UTF-8 code page, the TCI pass under the local one.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "config/ApplicationIni.h"
#include "config/PDFSettingsC.h"
#include "config/TCIReader.h"
#include "core/LineReaderC.h"
#include "core/StringC.h"

namespace {

void resetIni()
{
    APPIniFile.close();
    GlPDFSettings = PDFSettingsC();
    JobIDBegin = 0;
    JobIDEnd = 60000;
    PendingIniObjects.Flush();
    LineReaderCodePage = StringC();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const StringC name = StringC::fromUtf8String(fuzz::writeInputFile("control.tci", data, size));
    fuzz::runInput([&] {
        ResetTCI();
        StringC file = name;
        Read_TCI(file);
    });
    ResetTCI();

    fuzz::runInput([&] {
        resetIni();
        LineReaderCodePage = StringC(u"UTF-8");
        StringC file = name;
        Read_JZ_INI(file);
    });
    resetIni();
    return 0;
}
