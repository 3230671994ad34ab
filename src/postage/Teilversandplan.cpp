/*
 * Collects the foreign shipments of one product and moves them to and from their store block. A
 * new sub-plan needs set first, which copies the product's flags out of the global price list
 * GlPreise. AddShipment then maintains the destination runs only; the count and the weight are
 * raised by the caller. Reading fills the fields keyword by keyword, and writing emits the same
 * keywords, leaving out values that equal a field's default where noted.
 */
#include "postage/Teilversandplan.h"

#include "core/LineReaderC.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"
#include "postage/Preise.h"
#include "postage/StoreBlockLines.h"

namespace {

const char16_t kObjectName[] = u"Teilversandplan";

// Prices per kilogram below a cent are none.
constexpr double kKiloPriceThreshold = 0.009;
constexpr double kLimitThreshold = 0.009;

// Searches only the first shipment type of that name, and passes over products not marked
// Verwenden. The result points into GlPreise itself, so it is for immediate use and not for
// keeping.
const Produkt* foreignProduct(const StringC& sendungsart, const StringC& produkt)
{
    for (int t = 0; t < GlPreise.Ausland.count(); ++t) {
        const SendungsartC& type = GlPreise.Ausland[t];
        if (type.Name != sendungsart)
            continue;
        for (int p = 0; p < type.Produkte.count(); ++p)
            if (type.Produkte[p].Verwenden && type.Produkte[p].Name == produkt)
                return &type.Produkte[p];
        return nullptr;
    }
    return nullptr;
}

// The reader takes exactly "1" as true and any other value as false.
StringC flag(bool value)
{
    return StringC(value ? u"1" : u"0");
}

} // namespace

void Teilversandplan::set(const StringC& produkt, const StringC& sendungsart, int produktCode)
{
    Produkt = produkt;
    ProduktCode = produktCode;
    // The leading :: is needed because the member Produkt hides the type of the same name here.
    const ::Produkt* product = foreignProduct(sendungsart, produkt);
    if (product == nullptr)
        postage::endRun(postage::kPriceExitCode, StringC(u"DPDV-Fehler: Fehler bei der Entgeltbestimmung"));
    Europa = product->Europa;
    EU = product->EU;
    Luft = product->Luft;
    // A price of 0.01 per kilogram sets the flag, 0.005 does not.
    KiloTarif = product->PreisJeKilo.toLongDouble() > kKiloPriceThreshold;
}

void Teilversandplan::AddShipment(int number, const StringC& lkz)
{
    // Only the last run can grow, so a country that returns later gets a second run: 1 FR, 2 FR, 3
    // IT, 4 FR give 1-2 FR, 3-3 IT, 4-4 FR. Bis takes the number unchecked, which means numbers
    // have to arrive in rising order.
    if (Destinations.count() > 0 && Destinations[Destinations.count() - 1].LKZ == lkz) {
        Destinations[Destinations.count() - 1].Bis = number;
        return;
    }
    DestinationCountry& run = Destinations.AddNew();
    run.Von = number;
    run.Bis = number;
    run.LKZ = lkz;
}

void Teilversandplan::GetShipmentsInterval(int& von, int& bis) const
{
    von = Destinations.count() > 0 ? Destinations[0].Von : 0;
    bis = Destinations.count() > 0 ? Destinations[Destinations.count() - 1].Bis : 0;
}

void Teilversandplan::ReadTeilversandplan(LineReaderC& reader)
{
    StringC line;
    // A keyword that does not occur leaves its field as it was. DESTINATION hands this same reader
    // to the new run, which reads its nested block before the loop goes on.
    while (postage::nextStoreLine(reader, line)) {
        const postage::KeywordAndRest entry = postage::keywordAndRest(line);
        const StringC& key = entry.keyword;
        const StringC& value = entry.rest;
        if (key == u"PRODUKT")
            Produkt = value;
        else if (key == u"PRODUKTCODE")
            ProduktCode = value.to_int();
        else if (key == u"DESTINATION")
            Destinations.AddNew().Read(reader);
        else if (key == u"ANZAHL")
            Anzahl = value.to_int();
        else if (key == u"EUROPA")
            Europa = value == u"1";
        else if (key == u"EU")
            EU = value == u"1";
        else if (key == u"LUFT")
            Luft = value == u"1";
        else if (key == u"KILOTARIF")
            KiloTarif = value == u"1";
        else if (key == u"BISGEWICHT")
            BisGewicht = postage::readDouble(value);
        else if (key == u"GEWICHT")
            Gewicht = postage::readDouble(value);
        // Older stores kept one run without country outside the destination blocks.
        else if (key == u"VON") {
            // A VON without BIS stands for a single shipment, hence Bis starts out equal to Von.
            DestinationCountry& run = Destinations.AddNew();
            run.Von = value.to_int();
            run.Bis = run.Von;
        } else if (key == u"BIS") {
            // VON 3 followed by BIS 8 gives the run 3 to 8; BIS 8 with no run before it gives 8 to
            // 8.
            if (Destinations.count() == 0)
                Destinations.AddNew().Von = value.to_int();
            Destinations[0].Bis = value.to_int();
        } else
            postage::refuseStoreLine(kObjectName);
    }
}

void Teilversandplan::WriteTeilversandplan(std::ostream& out, const StringC& indent) const
{
    using postage::writeStoreLine;
    writeStoreLine(out, indent, "TEILVERSANDPLAN {");
    const StringC inner = indent + StringC(u"  ");
    writeStoreLine(out, inner, StringC(u"PRODUKT ") + Produkt);
    // Zero is the field's default, so the line can be left out without changing what is read back.
    if (ProduktCode != 0)
        writeStoreLine(out, inner, "PRODUKTCODE", ProduktCode);
    for (int i = 0; i < Destinations.count(); ++i)
        Destinations[i].Write(out, inner);
    writeStoreLine(out, inner, "ANZAHL", Anzahl);
    writeStoreLine(out, inner, StringC(u"EUROPA ") + flag(Europa));
    writeStoreLine(out, inner, StringC(u"EU ") + flag(EU));
    // Luft starts as true, so a 0 has to be written out; without the line it would be read back as
    // true.
    writeStoreLine(out, inner, StringC(u"LUFT ") + flag(Luft));
    writeStoreLine(out, inner, StringC(u"KILOTARIF ") + flag(KiloTarif));
    if (BisGewicht > kLimitThreshold)
        writeStoreLine(out, inner, StringC(u"BISGEWICHT ") + postage::storeNumber(BisGewicht));
    writeStoreLine(out, inner, StringC(u"GEWICHT ") + postage::storeNumber(Gewicht));
    writeStoreLine(out, indent, "}");
}
