#pragma once
// The pricing of a list of domestic letters of one process name at the end of a run. Letters have
// no bulk price: a list either reaches the letter quantity of the configuration (BRIEF
// MINDESTMENGE) and is franked at the letter price, or it is downgraded.
#include "core/DecimalFloat.h"
#include "core/StringC.h"
#include "postage/PostageState.h"
#include "postage/SendungsVersandListe.h"

// State 3 below the letter quantity `minimum`; otherwise state 0 with the total of the list: the
// number of letters times the letter price, or, without a letter price, the sum of the letters' own
// simulated prices (`records` are the parked documents' records). No VAT factor applies.
template <class Records> void priceLetterList(dp_SendungsVersandListe& list, Records& records, int minimum)
{
    int const letters = list.count();
    if (letters < minimum) {
        list.Preisstatus = 3;
        list.Gesamtpreis = DecimalFloat();
        return;
    }
    list.Preisstatus = 0;
    static DecimalFloat const cent(StringC(u"0.01"));
    if (list.EntgeltRueckBrief < cent)
        list.summierePreise(records);
    else
        list.Gesamtpreis = list.EntgeltRueckBrief * DecimalFloat(static_cast<long double>(letters));
}

// Domestic letters (BRIEF MINDESTMENGE) and letters abroad (AUSLANDBRIEF MINDESTMENGE).
template <class Records> void BerechnungBrief(dp_SendungsVersandListe& list, Records& records)
{
    priceLetterList(list, records, PostageState.GlBriefConfig.Mindestmenge);
}
template <class Records> void BerechnungAuslandBrief(dp_SendungsVersandListe& list, Records& records)
{
    priceLetterList(list, records, PostageState.GlAuslandBriefConfig.Mindestmenge);
}
