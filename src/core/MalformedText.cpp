/*
 * Logs one English and German warning with line number and file name on the first call for a file,
 * and returns silently once the caller's flag is set.
 */
#include "core/MalformedText.h"

#include <string>

#include "core/EventLogC.h"
#include "core/StringC.h"

void ReportMalformedUtf8(bool& reported, const StringC& fileName, long long line)
{
    if (reported)
        return;
    reported = true;
    SysLog.Warn2(StringC(u"malformed UTF-8 in line %1% of file '%2%' read as U+FFFD (reported once per file)"),
                 StringC(u"fehlerhaftes UTF-8 in Zeile %1% der Datei '%2%' als U+FFFD gelesen (einmal je Datei "
                         u"gemeldet)"),
                 StringC(std::to_string(line)), fileName, StringC(), StringC());
}
