/*
 * Replaces characters one for one in a copy, so neither length nor positions change.
 */
#include "postage/ReportText.h"

StringC reportValue(const StringC& value)
{
    StringC text = value;
    for (int i = 0; i < text.length(); ++i) {
        const char16_t c = text[i];
        if (c < 0x20 || c == 0x7f)
            text[i] = u' ';
        else if (c == u'~')
            text[i] = u'-';
    }
    return text;
}
