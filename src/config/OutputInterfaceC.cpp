/*
 * Holds the run's global paths and lookup lists and reads past the obsolete configuration block of
 * the same name, whose lines are consumed without being stored.
 */
#include "config/OutputInterfaceC.h"

#include "config/ConfigFailures.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"

OutputInterfaceC GlOutputInterface;

void OutputInterfaceC::reset()
{
    archivePath.flush();
    sourceCopyPath.flush();
    outputPath.flush();
    temporaryPath.flush();
    iniPath.flush();
    fontPaths.Flush();
    searchPaths.Flush();
}

void Read_OutputInterface(LineReaderC& reader)
{
    // The English text ends with a blank; log scanners match it as it is.
    SysLog.Error2NotRepeat(
        StringC(u"key word OUTPUTINTERFACE is obsolete and unsupported "),
        StringC(u"Das Schluesselwort OUTPUTINTERFACE ist veraltet und wird nicht mehr unterstuetzt"),
        StringC(), StringC(), StringC(), StringC());
    while (!reader.eof()) {
        // The first character is looked at only when the line is used. It alone decides, so any
        // line beginning with "}" closes the block.
        StringC const& line = reader.read_line();
        if (line.is_used() && line[0] == u'}')
            return;
    }
    // Reached only when the input ends before a closing line.
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of OutputInterface object at line %1%",
                 u"Unerwartetes Ende des OutputInterface-Objektes auf Zeile %1%", reader.getPosition());
}
