/*
 * Hands faults in location paths to the event log, each text in English and German: a malformed
 * path ends the run, an unknown variable prefix is only logged.
 */
#include "statements/LocationFaults.h"

#include "core/EventLogC.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Fills the argument places for which a message has no marker.
StringC const none;

} // namespace

void endRunIncorrectLocation(StringC const& path)
{
    SysLog.Exit2(-161, StringC(u"incorrect location '%1%'"), StringC(u"fehlerhafte Ortsangabe '%1%'"), path,
                 none, none, none);
}

void endRunIncorrectLocationStep()
{
    // The step check sees only a name and an index, not the path they came from, so this message
    // names none.
    SysLog.Exit2(-161, StringC(u"incorrect location"), StringC(u"fehlerhafte Ortsangabe"), none, none, none,
                 none);
}

void endRunIncorrectLocationForWriting(StringC const& path)
{
    SysLog.Exit2(-162, StringC(u"incorrect location for writing '%1%'"),
                 StringC(u"fehlerhafte Ortsangabe fuers Schreiben '%1%'"), path, none, none, none);
}

void JFStatementListReferenceList::reportUnknownPrefix(StringC const& name)
{
    SysLog.Log2(StringC(u"unknown variable prefix '%1%'"),
                StringC(u"unbekanntes Prefix im Variablennamen '%1%'"), name, none, none, none);
}
