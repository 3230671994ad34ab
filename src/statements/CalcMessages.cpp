/*
 * Picks the English or German text of a message by the log's language setting and joins it with a
 * subject and an optional location.
 */
#include "statements/CalcMessages.h"

#include "core/EventLogC.h"
#include "core/StringC.h"

char16_t const* calcText(CalcMessage const& message)
{
    return SysLog.isLanguageGER() ? message.german : message.english;
}

StringC calcMessageAt(CalcMessage const& message, StringC const& subject, StringC const& location)
{
    StringC text(calcText(message));
    text.append(subject);
    if (location.is_used())
        text.append(calcText(calc_messages::atLine)).append(location);
    return text;
}
