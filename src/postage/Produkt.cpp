#include "postage/Produkt.h"

bool Produkt::operator<(const Produkt& other) const
{
    if (Gewicht != other.Gewicht)
        return Gewicht < other.Gewicht;
    return Entgelt < other.Entgelt;
}
