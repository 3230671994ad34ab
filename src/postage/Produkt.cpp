#include "postage/Produkt.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "inserter/MaterialC.h"

namespace {

// A lower and an upper bound in millimetres, either 0 when not bounded.
struct Bounds
{
    int lower;
    int upper;

    // A bound pair given the wrong way round still means the range between them.
    Bounds ordered() const { return lower <= upper ? *this : Bounds{upper, lower}; }
    // A zero size or a zero bound is not tested.
    bool admits(int size) const
    {
        if (size == 0)
            return true;
        if (lower != 0 && size < lower)
            return false;
        return upper == 0 || size <= upper;
    }
};

// A size cut to whole millimetres; a size no sheet can have (not a number, beyond a kilometre) counts
// as none rather than overflowing the integer.
int wholeMillimetres(float size)
{
    constexpr float kLargestSize = 1.0e6f;
    if (!(std::fabs(size) < kLargestSize))
        return 0;
    return static_cast<int>(size);
}

} // namespace

bool Produkt::operator<(const Produkt& other) const
{
    if (Gewicht != other.Gewicht)
        return Gewicht < other.Gewicht;
    return Entgelt < other.Entgelt;
}

bool Produkt::CheckProduktGroesse(const MaterialC& material) const
{
    const int height = wholeMillimetres(material.Height);
    const int width = wholeMillimetres(material.Width);
    const int length = std::max(height, width);
    const int breadth = std::min(height, width);
    Bounds lengthBounds = Bounds{LaengeMin, LaengeMax}.ordered();
    Bounds breadthBounds = Bounds{BreiteMin, BreiteMax}.ordered();
    // The longer side of the product is its length, however the file names the two.
    if (lengthBounds.upper < breadthBounds.upper)
        std::swap(lengthBounds, breadthBounds);
    return lengthBounds.admits(length) && breadthBounds.admits(breadth);
}

DecimalFloat Produkt::BerechneInfoPostPreis(const double& weight) const
{
    if (Faktor == DecimalFloat::zero() || BasisGewicht == 0)
        return Entgelt;
    const double above = weight - BasisGewicht;
    // Less than one whole gram above the base weight (or no weight at all) costs the plain price.
    if (!(above >= 1.0) || !std::isfinite(above))
        return Entgelt;
    static const DecimalFloat hundred(100.0L);
    static const DecimalFloat half(0.5L);
    static const DecimalFloat one(1.0L);
    // A cent is exactly 0.01 in decimal: multiplying by it is exact and cheaper than dividing.
    static const DecimalFloat cent(StringC(u"0.01"));
    const DecimalFloat grams(static_cast<long double>(std::trunc(above)));
    const DecimalFloat cents = hundred * (Entgelt + Faktor * grams);
    DecimalFloat wholeCents = cents.truncated();
    if (cents - wholeCents >= half)
        wholeCents += one;
    return wholeCents * cent;
}
