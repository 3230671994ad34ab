#include "postage/Preise.h"

#include <algorithm>
#include <memory>
#include <vector>

Preise GlPreise;

void SendungsartC::sortProducts()
{
    if (Produkte.count() < 2)
        return;
    std::vector<std::unique_ptr<Produkt>> products;
    products.reserve(static_cast<std::size_t>(Produkte.count()));
    // Taken from the end, so that no removal shifts the list.
    while (Produkte.count() > 0)
        products.push_back(Produkte.MoveAsPointer(Produkte.count() - 1));
    std::reverse(products.begin(), products.end());
    std::stable_sort(
        products.begin(), products.end(),
        [](const std::unique_ptr<Produkt>& a, const std::unique_ptr<Produkt>& b) { return *a < *b; });
    for (auto& product : products)
        Produkte.AddAsPointer(std::move(product));
}

SendungsartC& Preise::findOrAppend(ListT<SendungsartC>& list, const StringC& name)
{
    for (int i = 0; i < list.count(); ++i)
        if (list[i].Name == name)
            return list[i];
    SendungsartC& added = list.AddNew();
    added.Name = name;
    return added;
}

void Preise::sortProducts()
{
    for (int i = 0; i < Inland.count(); ++i)
        Inland[i].sortProducts();
    for (int i = 0; i < Ausland.count(); ++i)
        Ausland[i].sortProducts();
}

void Preise::reset()
{
    Inland.Flush();
    Ausland.Flush();
}
