/*
 * Supports following a letter from one postal service provider to the next: it detects a repeated
 * provider, words the error for a circle and turns a provider's postage text into an amount. The
 * functions keep no state; the caller owns the list of providers asked.
 */
#include "postproc/ProviderChain.h"

#include <stdexcept>

#include "core/EventLogC.h"

bool providerAsked(ListT<StringC> const& asked, StringC const& provider)
{
    for (int i = 0; i < asked.count(); ++i)
        if (asked[i] == provider)
            return true;
    return false;
}

// With A and B asked and A repeated, the chain part reads "A -> B -> A".
StringC providerCircleText(ListT<StringC> const& asked, StringC const& repeated)
{
    StringC chain;
    for (int i = 0; i < asked.count(); ++i)
        chain += asked[i] + StringC(u" -> ");
    chain += repeated;
    return StringC(u"fallback providers lead in a circle: ") + chain;
}

DecimalFloat providerPostageAmount(StringC const& postage)
{
    // The work is done on a copy, so the warning can quote the postage as the provider wrote it.
    StringC text = postage;
    text.trim();
    text.replace_all(u',', u'.');
    if (text.is_null())
        return DecimalFloat::zero();
    try {
        return DecimalFloat(text);
    } catch (std::runtime_error const&) {
        // The provider file wrote something else: the letter is priced at nothing, and the log says so.
        SysLog.Warn2NotRepeat(StringC(u"the postage '%1%' of a postal service provider is no amount"),
                              StringC(u"Das Porto '%1%' eines Postdienstleisters ist kein Betrag"), postage,
                              StringC(), StringC(), StringC());
        return DecimalFloat::zero();
    }
}
