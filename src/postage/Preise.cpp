#include "postage/Preise.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "core/EventLogC.h"
#include "postage/PostageExitCodes.h"

Preise GlPreise;

namespace {

// The smallest postage a priced product may have: anything less is a price list without a price.
const DecimalFloat& smallestPrice()
{
    static const DecimalFloat cent(StringC(u"0.01"));
    return cent;
}

[[noreturn]] void endRunWithoutPrice()
{
    SysLog.Exit(postage::kPriceExitCode, StringC(u"DPDV-Fehler: Fehler bei der Entgeltbestimmung"), StringC(),
                StringC(), StringC(), StringC());
}

bool bearsDomesticCode(const Produkt& product, int code)
{
    return product.ProduktCode == code || product.KoopCode == code || product.BZACode == code ||
           product.BZECode == code;
}

// The first product of the list's shipment types (those of the name, or all for an empty name)
// that the predicate accepts.
template <class Accepts>
Produkt* findInList(ListT<SendungsartC>& list, const StringC& sendungsart, Accepts accepts)
{
    for (int i = 0; i < list.count(); ++i) {
        SendungsartC& type = list[i];
        if (sendungsart.is_used() && type.Name != sendungsart)
            continue;
        for (int p = 0; p < type.Produkte.count(); ++p)
            if (accepts(type.Produkte[p]))
                return &type.Produkte[p];
    }
    return nullptr;
}

} // namespace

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

Produkt* Preise::ermittleProdukt(int code, StringC const& sendungsart)
{
    if (Produkt* domestic = findInList(
            Inland, sendungsart, [code](const Produkt& product) { return bearsDomesticCode(product, code); }))
        return domestic;
    // Foreign products are known to the order files by their product code alone.
    return findInList(Ausland, sendungsart,
                      [code](const Produkt& product) { return product.ProduktCode == code; });
}

DecimalFloat Preise::ermittlePreis(StringC sendungsart, StringC& produktName, int inland, double gewicht,
                                   bool& mwst)
{
    mwst = false;
    ListT<SendungsartC>& list = inland != 0 ? Inland : Ausland;
    SendungsartC* type = nullptr;
    for (int i = 0; i < list.count() && type == nullptr; ++i)
        if (list[i].Name == sendungsart)
            type = &list[i];
    if (type == nullptr)
        endRunWithoutPrice();
    const Produkt* product = nullptr;
    for (int i = 0; i < type->Produkte.count() && product == nullptr; ++i)
        if (type->Produkte[i].Verwenden && type->Produkte[i].Name == produktName)
            product = &type->Produkte[i];
    if (product == nullptr)
        endRunWithoutPrice();
    mwst = product->MwSt;
    // The weight rule is domestic InfoPost's; abroad every product has its one price.
    DecimalFloat price =
        inland != 0 && product->InfoPost != 0 ? product->BerechneInfoPostPreis(gewicht) : product->Entgelt;
    if (price < smallestPrice())
        endRunWithoutPrice();
    return price;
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
