/*
 * Holds the starting values of the DialogPost settings, the lookups in the discount list and the
 * container defaults that Read_DialogPostContainer applies once its object is read.
 */
#include "postage/ProductFamilySettings.h"

InfoPostConfig InfoPostConfig::dialogPostDefaults()
{
    InfoPostConfig config;
    config.MindestmengeLR = 200;
    config.MindestmengeLB = 200;
    config.InfoBriefMoeglich = 0;
    return config;
}

DecimalFloat Entgeltermaessigung::getErmaessigung(const StringC& art, const StringC& vorsortierung,
                                                  int menge) const
{
    // The search does not stop at a hit, so the last fitting entry wins. With minimums 200 and
    // 1000 in that order, 1500 pieces get the second discount.
    const EntgeltermaessigungContainer* match = nullptr;
    for (int i = 0; i < count(); ++i) {
        const EntgeltermaessigungContainer& entry = (*this)[i];
        if (entry.Art == art && entry.Vorsortierung == vorsortierung && entry.Mindestmenge <= menge)
            match = &entry;
    }
    return match ? match->Ermaessigung : DecimalFloat::zero();
}

int Entgeltermaessigung::getNaechsteAufzahlmenge(int menge) const
{
    // The smallest minimum above the quantity is the first of the sorted distinct minimums above it.
    bool found = false;
    // Returned unchanged if no minimum is higher. With 200, 500 and 1000, a quantity of 300 gives
    // 500 and 1000 gives 1000.
    int next = menge;
    for (int i = 0; i < count(); ++i) {
        const int minimum = (*this)[i].Mindestmenge;
        if (minimum > menge && (!found || minimum < next)) {
            next = minimum;
            found = true;
        }
    }
    return next;
}

void DialogPostContainer::applyContainerDefaults()
{
    // Tares (kg) and heights (mm) of the usual letter containers of both sizes.
    constexpr double kType1Tare = 0.95;
    constexpr double kType2Tare = 1.45;
    constexpr int kType1Height = 150;
    constexpr int kType2Height = 280;
    // Zero stands for not configured.
    if (Behaelter1.Gewicht == 0)
        Behaelter1.Gewicht = kType1Tare;
    if (Behaelter2.Gewicht == 0)
        Behaelter2.Gewicht = kType2Tare;
    if (Behaelter1.Hoehe == 0)
        Behaelter1.Hoehe = kType1Height;
    if (Behaelter2.Hoehe == 0)
        Behaelter2.Hoehe = kType2Height;
}
