// The PREISE container and its product blocks: which keyword fills which product field, the
// defaults that follow from the shipment type, and the checks of a finished product.
#include <memory>
#include <string_view>

#include "core/LineReaderC.h"
#include "postage/PostageConfiguration.h"
#include "postage/PostageExitCodes.h"
#include "postage/PostageValues.h"
#include "postage/Preise.h"

namespace {

using namespace postage;

// Indexes of the premium-address product ids of a product.
enum PremiumAddressProduct { kBasis, kPlus, kFokus, kReport, kRetoure, kRetoureExtra, kHybrid };

// Keywords must be spelled in upper case, because they are compared with the upper-cased first
// word of a line. The lambdas capture nothing and so convert to plain function pointers, which
// allows the table to be `constexpr`. A new keyword needs just a new row.
struct ProductKeywordRow
{
    std::u16string_view keyword;
    void (*apply)(Produkt& product, const StringC& value);
};

// The value is the line's second word, case kept.
constexpr ProductKeywordRow kProductKeywords[] = {
    {u"GEWICHT", [](Produkt& p, const StringC& v) { p.Gewicht = readDouble(v); }},
    {u"BLATTANZAHL", [](Produkt& p, const StringC& v) { p.BlattAnzahl = v.to_int(); }},
    {u"ENTGELT", [](Produkt& p, const StringC& v) { p.Entgelt = readDecimal(v); }},
    {u"N200", [](Produkt& p, const StringC& v) { p.N200 = readDecimal(v); }},
    {u"INFOPOST", [](Produkt& p, const StringC& v) { p.InfoPost = v.to_int(); }},
    {u"FAKTOR", [](Produkt& p, const StringC& v) { p.Faktor = readDecimal(v); }},
    {u"BASISGEWICHT", [](Produkt& p, const StringC& v) { p.BasisGewicht = readDouble(v); }},
    {u"NACHLASS", [](Produkt& p, const StringC& v) { p.Nachlass = v; }},
    {u"LAENGEMIN", [](Produkt& p, const StringC& v) { p.LaengeMin = v.to_int(); }},
    {u"LAENGEMAX", [](Produkt& p, const StringC& v) { p.LaengeMax = v.to_int(); }},
    {u"BREITEMIN", [](Produkt& p, const StringC& v) { p.BreiteMin = v.to_int(); }},
    {u"BREITEMAX", [](Produkt& p, const StringC& v) { p.BreiteMax = v.to_int(); }},
    {u"DICKE", [](Produkt& p, const StringC& v) { p.Dicke = readDouble(v); }},
    {u"UMSCHLAG", [](Produkt& p, const StringC& v) { p.Umschlag = isYesValue(v); }},
    {u"VERWENDEN", [](Produkt& p, const StringC& v) { p.Verwenden = isYesValue(v); }},
    {u"EUROPA", [](Produkt& p, const StringC& v) { p.Europa = isYesValue(v); }},
    {u"EU", [](Produkt& p, const StringC& v) { p.EU = isYesValue(v); }},
    {u"LUFT", [](Produkt& p, const StringC& v) { p.Luft = isYesValue(v); }},
    {u"PREISJEKILO", [](Produkt& p, const StringC& v) { p.PreisJeKilo = readDecimal(v); }},
    {u"PRODUKTID", [](Produkt& p, const StringC& v) { p.ProduktID = v.to_int(); }},
    {u"PREMIUMADRESSBASISPRODUKTID",
     [](Produkt& p, const StringC& v) { p.PremiumAdressProduktIDs[kBasis] = v.to_int(); }},
    {u"PREMIUMADRESSPLUSPRODUKTID",
     [](Produkt& p, const StringC& v) { p.PremiumAdressProduktIDs[kPlus] = v.to_int(); }},
    {u"PREMIUMADRESSFOKUSPRODUKTID",
     [](Produkt& p, const StringC& v) { p.PremiumAdressProduktIDs[kFokus] = v.to_int(); }},
    {u"PREMIUMADRESSREPORTPRODUKTID",
     [](Produkt& p, const StringC& v) { p.PremiumAdressProduktIDs[kReport] = v.to_int(); }},
    {u"PREMIUMADRESSRETOUREPRODUKTID",
     [](Produkt& p, const StringC& v) { p.PremiumAdressProduktIDs[kRetoure] = v.to_int(); }},
    {u"PREMIUMADRESSRETOUREEXTRAPRODUKTID",
     [](Produkt& p, const StringC& v) { p.PremiumAdressProduktIDs[kRetoureExtra] = v.to_int(); }},
    {u"PREMIUMADRESSHYBRIDPRODUKTID",
     [](Produkt& p, const StringC& v) { p.PremiumAdressProduktIDs[kHybrid] = v.to_int(); }},
    {u"PRODUKTCODE", [](Produkt& p, const StringC& v) { p.ProduktCode = v.to_int(); }},
    {u"KOOPCODE", [](Produkt& p, const StringC& v) { p.KoopCode = v.to_int(); }},
    {u"BZACODE", [](Produkt& p, const StringC& v) { p.BZACode = v.to_int(); }},
    {u"BZECODE", [](Produkt& p, const StringC& v) { p.BZECode = v.to_int(); }},
    {u"VORSORTBEHAELTERPLZCODE",
     [](Produkt& p, const StringC& v) { p.VorsortBehaelterPLZCode = v.to_int(); }},
    {u"VORSORTBEHAELTERLRCODE", [](Produkt& p, const StringC& v) { p.VorsortBehaelterLRCode = v.to_int(); }},
    {u"VORSORTPALETTELRCODE", [](Produkt& p, const StringC& v) { p.VorsortPaletteLRCode = v.to_int(); }},
    {u"VORSORTPALETTELZCODE", [](Produkt& p, const StringC& v) { p.VorsortPaletteLZCode = v.to_int(); }},
    {u"AUFZAHLCODE", [](Produkt& p, const StringC& v) { p.AufzahlCode = v.to_int(); }},
    {u"MWST", [](Produkt& p, const StringC& v) { p.MwSt = isYesValue(v); }},
    {u"BZEIDRABATT", [](Produkt& p, const StringC& v) { p.SetBZEIDRabattProductCode(v.to_int()); }},
    {u"BZEIDRABATTE12", [](Produkt& p, const StringC& v) { p.SetBZEIDRabattE12ProductCode(v.to_int()); }},
    {u"BZELAUFZEITRABATT",
     [](Produkt& p, const StringC& v) { p.SetBZELaufzeitRabattProductCode(v.to_int()); }},
    {u"BZAIDRABATT", [](Produkt& p, const StringC& v) { p.SetBZAIDRabattProductCode(v.to_int()); }},
    {u"BZAIDRABATTE12", [](Produkt& p, const StringC& v) { p.SetBZAIDRabattE12ProductCode(v.to_int()); }},
    {u"BZALAUFZEITRABATT",
     [](Produkt& p, const StringC& v) { p.SetBZALaufzeitRabattProductCode(v.to_int()); }},
};

// Only the keyword is upper-cased; the value goes to the row unchanged, which matters for text
// such as NACHLASS. "Gewicht 20" becomes GEWICHT and sets the weight to 20. A repeated keyword
// that simply assigns its field overwrites the earlier value.
void applyProductLine(LineReaderC& reader, Produkt& product, const StringC& line)
{
    LineWords words = wordsOf(line);
    words.first.to_upper();
    // Checked before the table so that the user learns that the keyword has been withdrawn.
    // Otherwise it would end as an unknown keyword with another exit code.
    if (words.first == u"PREMIUMADRESSPRODUKTID")
        endRun(kObsoleteKeywordExitCode,
               StringC(u"Das Schluesselwort PremiumAdressProduktID ist nicht mehr gueltig"));
    for (const ProductKeywordRow& row : kProductKeywords) {
        // The whole word has to match, so BZEIDRABATT does not catch BZEIDRABATTE12 and the order
        // of the rows has no influence.
        if (words.first.view() == row.keyword) {
            row.apply(product, words.second);
            return;
        }
    }
    // Reached only when no row matched. The reader is passed along for the line number in the
    // message.
    endRunUnknownKeyword(kUnexpectedKeywordExitCode,
                         u"Unerwartetes Schluesselwort '%1%' im Preise/Produkt-Objekt auf Zeile %2%",
                         words.first, reader);
}

// Premium-address products without an id of their own use the product's id.
void defaultPremiumAddressIds(Produkt& product)
{
    // Must run after the whole block has been read, because PRODUKTID may follow the
    // premium-address lines. With a product id of 51 and only the Plus id set to 77, Plus keeps 77
    // and the others become 51. An id given explicitly as 0 is treated as not given.
    for (int& id : product.PremiumAdressProduktIDs)
        if (id == 0)
            id = product.ProduktID;
}

// Ends the run on the first violated rule, so a product that returns from here has a base weight
// and a factor or neither, and a weight and a price of at least 0.01.
void checkProduct(const Produkt& product, const StringC& shipmentType)
{
    const DecimalFloat zero = DecimalFloat::zero();
    const bool hasBaseWeight = product.BasisGewicht != 0;
    const bool hasFactor = product.Faktor != zero;
    // Unequal flags mean that exactly one of the two was given. A base weight of 20 with a factor
    // of 0 fails, while both at 0 pass.
    if (hasBaseWeight != hasFactor)
        endRun(
            kBaseWeightFactorExitCode,
            StringC(
                u"Ein Basisgewicht bedarf immer eines Fakors und umgekehrt: in der Sendungsart '%1%' Produkt "
                u"'%2%'."),
            shipmentType, product.Name);
    // The price limit is built from text because a double cannot represent 0.01 exactly. Both
    // limits are themselves allowed: a price of 0.01 passes, 0 does not.
    const double kSmallestWeight = 0.01; // grams
    const DecimalFloat kSmallestPrice(StringC(u"0.01"));
    // The pair check above lets a negative base weight with a factor through, so it is caught
    // here.
    if (product.Gewicht < kSmallestWeight || product.Entgelt < kSmallestPrice || product.BasisGewicht < 0)
        endRun(kProductValuesExitCode,
               StringC(u"Fehlerhafte Gewichts- oder Preisangaben in der Sendungsart '%1%' Produkt '%2%'."),
               shipmentType, product.Name);
}

// Does not convert the case, unlike the handling of keywords and product lines, so the caller has
// to supply the name in upper case.
bool isPriceListName(const StringC& name)
{
    return name == u"INLAND" || name == u"AUSLAND";
}

// The shipment type (first word) and the product name (up to the next "{") of a product's opening
// line, both upper-cased.
void splitProductLine(const StringC& line, StringC& shipmentType, StringC& productName)
{
    // Works on a copy, as trimming changes the text. "  Infopost Standard Plus {" gives the type
    // "INFOPOST" and the name "STANDARD PLUS".
    StringC text = line;
    text.trim();
    // The first space ends the shipment type; further spaces belong to the name. Without a space
    // the whole text becomes the type and the name stays empty.
    const int blank = text.find(u' ');
    const int nameStart = blank < 0 ? text.length() : blank + 1;
    shipmentType.substring(text, 0, blank < 0 ? text.length() : blank);
    shipmentType.to_upper();
    // The search starts at the name, so the position found is never before `nameStart` and the
    // length below cannot become negative. Without a brace the name runs to the end of the text.
    int brace = text.find(u'{', nameStart);
    if (brace < 0)
        brace = text.length();
    productName.substring(text, nameStart, brace - nameStart);
    productName.trim().to_upper();
}

} // namespace

// Reads the lines of one product up to the end of its block, which leaves the reader at the next
// product for the loop in `Read_Preise`. Products with the same shipment type are collected under
// one entry of the list.
void ReadProdukt(LineReaderC& reader, ListT<SendungsartC>& list, StringC const& shipmentType,
                 StringC const& productName)
{
    SendungsartC& type = Preise::findOrAppend(list, shipmentType);
    // Belongs to this function until it is handed to the list at the end, so the list never holds
    // a half-read or unchecked product.
    auto product = std::make_unique<Produkt>();
    product->Name = productName;
    // Expects the shipment type in upper case, as `splitProductLine` supplies it. These defaults
    // must be set before the lines are read, since an INFOPOST line may replace the first one. No
    // keyword in the table sets the other two directly.
    product->InfoPost = shipmentType == u"INFOPOST" ? 1 : 0;
    product->DialogPost = shipmentType == u"DIALOGPOST" ? 1 : 0;
    product->InfoBrief = shipmentType == u"INFOBRIEF" ? 1 : 0;
    StringC line;
    while (nextObjectLine(reader, line))
        applyProductLine(reader, *product, line);
    // Filling in the ids and checking come after the last line because both depend on several
    // fields, which may appear in any order.
    defaultPremiumAddressIds(*product);
    checkProduct(*product, shipmentType);
    // Transfers ownership to the list; `product` is null afterwards.
    type.Produkte.AddAsPointer(std::move(product));
}

// Reads one price list, product by product. Each line seen by this loop is the opening line of a
// product, because `ReadProdukt` consumes the lines inside the block.
void Read_Preise(LineReaderC& reader, StringC const& name)
{
    ListT<SendungsartC>& list = name == u"AUSLAND" ? GlPreise.Ausland : GlPreise.Inland;
    StringC line;
    while (nextObjectLine(reader, line)) {
        // The check sits inside the loop, so an unsupported name ends the run at its first product
        // line. The choice of the inland list above therefore never brings a product of such a
        // name into it.
        if (!isPriceListName(name))
            endRun(kUnexpectedKeywordExitCode,
                   StringC(u"Produkt-Typ '%1%' ist nicht unterstuetzt auf Zeile %2%"), name,
                   reader.getPosition());
        StringC shipmentType;
        StringC productName;
        splitProductLine(line, shipmentType, productName);
        ReadProdukt(reader, list, shipmentType, productName);
    }
    // Sorting waits until the products of this container have been added. It covers the whole
    // price list and runs again for a further container, whose products were appended at the end.
    GlPreise.sortProducts();
}
