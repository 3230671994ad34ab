#include "config/ConfigFailures.h"

#include "core/EventLogC.h"

namespace {

// "%1%" to "%3%" of the text replaced in one pass, so that inserted text is never read again.
StringC withArguments(char16_t const* text, StringC const* const (&arguments)[3])
{
    StringC const pattern(text);
    StringC result;
    int from = 0;
    for (int at = pattern.find(u'%'); at >= 0; at = pattern.find(u'%', from)) {
        result.append(pattern.wc_str() + from, at - from);
        bool const is_placeholder = at + 2 < pattern.length() && pattern[at + 2] == u'%' &&
                                    pattern[at + 1] >= u'1' && pattern[at + 1] <= u'3';
        if (!is_placeholder) {
            result.append(u'%');
            from = at + 1;
            continue;
        }
        result.append(*arguments[pattern[at + 1] - u'1']);
        from = at + 3;
    }
    result.append(pattern.wc_str() + from, pattern.length() - from);
    return result;
}

} // namespace

void endConfigRun(int code, char16_t const* english, char16_t const* german, StringC const& a1,
                  StringC const& a2, StringC const& a3)
{
    StringC const* const arguments[3] = {&a1, &a2, &a3};
    endConfigRunWith(code, withArguments(SysLog.isLanguageGER() ? german : english, arguments));
}

void endConfigRunWith(int code, StringC const& message)
{
    // The whole message goes in as the last placeholder's value, which the log inserts last.
    StringC const whole(u"%4%");
    SysLog.Exit2(code, whole, whole, StringC(), StringC(), StringC(), message);
}
