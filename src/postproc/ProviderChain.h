#pragma once
// What the two walks along a letter's chain of postal service providers share: the pre-calculation
// of a parked letter and the letter postage asked for before output. A provider that names an
// alternative is followed to it, each provider at most once, so that two providers naming each
// other cannot keep a letter in a circle.
#include "core/DecimalFloat.h"
#include "core/ListT.h"
#include "core/StringC.h"

// Whether the provider was asked before in this chain.
bool providerAsked(ListT<StringC> const& asked, StringC const& provider);
// The error text of a chain that comes back to `repeated`: the providers in the order asked.
StringC providerCircleText(ListT<StringC> const& asked, StringC const& repeated);
// A provider's postage text as an exact amount, a comma read as a point; an empty text is 0, and
// so is a text that is no number, with a warning (once per text).
DecimalFloat providerPostageAmount(StringC const& postage);
