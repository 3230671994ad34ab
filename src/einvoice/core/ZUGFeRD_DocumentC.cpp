/*
 * Routes values into the invoice and writes it out as XML. A text path gets an empty component for
 * the root in front; the component behind it decides whether the registry, one of the three
 * members or the root once more takes the rest. `toString` has `toXMLBit` build the node tree from
 * the members and turns it into text. In the other direction, elements come back to the document
 * for their IDs, the currencies and the locale.
 */
#include "einvoice/core/ZUGFeRD_DocumentC.h"

#include "core/XML_Bit.h"
#include "core/XML_File.h"
#include "einvoice/core/ZUGFeRD_URLsC.h"
#include "statements/ILocales.h"

#include <iterator>
#include <string_view>

namespace {

constexpr const char16_t* kRootPath = u"CrossIndustryInvoice";

// The namespace declarations of the root, in the order they are written. "a" binds the qualified
// data type namespace a second time, as receivers of the earlier output may rely on it.
constexpr std::pair<const char16_t*, const char16_t*> kNamespaces[] = {
    {u"xmlns:xsi", u"http://www.w3.org/2001/XMLSchema-instance"},
    {u"xmlns:udt", u"urn:un:unece:uncefact:data:standard:UnqualifiedDataType:100"},
    {u"xmlns:xs", u"http://www.w3.org/2001/XMLSchema"},
    {u"xmlns:ram", u"urn:un:unece:uncefact:data:standard:ReusableAggregateBusinessInformationEntity:100"},
    {u"xmlns:qdt", u"urn:un:unece:uncefact:data:standard:QualifiedDataType:100"},
    {u"xmlns:rsm", u"urn:un:unece:uncefact:data:standard:CrossIndustryInvoice:100"},
    {u"xmlns:a", u"urn:un:unece:uncefact:data:standard:QualifiedDataType:100"},
};

// The root's own component in front of the parsed path.
ZUGFeRD_URLsC rootPath(const StringC& path)
{
    // The parser refuses an empty path, so an empty text is not parsed and yields the root
    // component alone. 'ExchangedDocument.ID' yields three: an empty one, ExchangedDocument and
    // ID.
    ZUGFeRD_URLsC parsed;
    if (path.is_used())
        parsed.set(path);
    ZUGFeRD_URLsC components;
    components.append(ZUGFeRD_URLC());
    for (int i = 0; i < parsed.count(); ++i)
        components.append(parsed[i]);
    return components;
}

} // namespace

// The members receive the document while it is still being built. `registry_` is declared before
// them, so it exists before the first and outlives the last.
ZUGFeRD_DocumentC::ZUGFeRD_DocumentC()
    : ZUGFeRD_BasicObjectC(this), context_(this), exchangedDocument_(this), transaction_(this)
{
    init();
}

ZUGFeRD_DocumentC::~ZUGFeRD_DocumentC()
{
    // The registry is gone by the time the element base is destroyed.
    setID(-1);
}

int ZUGFeRD_DocumentC::set(const StringC& path, const ListT<StringC>& values)
{
    return set(rootPath(path), values, StringC(), StringC(), -1);
}

// The ID becomes the first component: ID 7 and 'Name' give '7.Name', which the routing recognises
// by its number and sends to the registry.
int ZUGFeRD_DocumentC::set(int id, const StringC& path, const ListT<StringC>& values)
{
    StringC relative(id, 10);
    relative += u'.';
    relative += path;
    return set(relative, values);
}

int ZUGFeRD_DocumentC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC, const StringC&,
                           int)
{
    // Set before any routing, since the members are given this path as their parent path.
    if (!getPath().is_used())
        setPath(StringC(kRootPath));
    if (path.count() <= 1)
        return registerOnce();
    // path[0] stands for the root itself, so path[1] is the first to choose a target. No element
    // name is a number, so a number here is an element ID.
    const ZUGFeRD_URLC& component = path[1];
    if (component.nameUpper.is_number())
        return redirectToRegistry(path, values);
    const std::u16string_view wanted = component.nameUpper.view();
    // Drops only the root's component, so the member receives its own first:
    // 'ExchangedDocument.ID' goes on as ExchangedDocument and ID.
    const ZUGFeRD_URLsC surplus = path.surplus();
    if (wanted == u"EXCHANGEDDOCUMENTCONTEXT" || wanted == u"SPECIFIEDEXCHANGEDDOCUMENTCONTEXT")
        return context_.set(surplus, values, getPath(),
                            StringC(wanted == u"EXCHANGEDDOCUMENTCONTEXT"
                                        ? u"ExchangedDocumentContext"
                                        : u"SpecifiedExchangedDocumentContext"),
                            -1);
    if (wanted == u"EXCHANGEDDOCUMENT" || wanted == u"HEADEREXCHANGEDDOCUMENT")
        return exchangedDocument_.set(
            surplus, values, getPath(),
            StringC(wanted == u"EXCHANGEDDOCUMENT" ? u"ExchangedDocument" : u"HeaderExchangedDocument"), -1);
    if (wanted == u"SUPPLYCHAINTRADETRANSACTION" || wanted == u"SPECIFIEDSUPPLYCHAINTRADETRANSACTION")
        return transaction_.set(surplus, values, getPath(),
                                StringC(wanted == u"SUPPLYCHAINTRADETRANSACTION"
                                            ? u"SupplyChainTradeTransaction"
                                            : u"SpecifiedSupplyChainTradeTransaction"),
                                -1);
    // The root's own name takes the place of the empty component in front, and the same routing
    // runs on a path shorter by one.
    if (wanted == u"CROSSINDUSTRYINVOICE" || wanted == u"CROSSINDUSTRYDOCUMENT")
        return set(surplus, values, getPath(), StringC(), -1);
    refuseComponent(component);
}

XML_Bit* ZUGFeRD_DocumentC::toXMLBit(XML_Bit& node, bool mandatory)
{
    if (!mandatory && !isUsed())
        return nullptr;
    // Kind, name and text are overwritten, but attributes are added, so the node should come
    // without any.
    node.kind = XML_KindElement;
    node.pretty = true;
    node.name = StringC(u"rsm:CrossIndustryInvoice");
    node.text = StringC();
    // The XML layer writes an element's attributes last-first; appended in reverse, the text lists
    // the declarations in the order above, the order readers of our invoices know.
    for (auto it = std::rbegin(kNamespaces); it != std::rend(kNamespaces); ++it)
        node.attributes.Add(XML_Attribut(it->first, it->second));
    // The CrossIndustryInvoice schema fixes this order of the three children.
    context_.toXMLBit(node, StringC(u"rsm:ExchangedDocumentContext"), this, true);
    exchangedDocument_.toXMLBit(node, StringC(u"rsm:ExchangedDocument"), this, true);
    transaction_.toXMLBit(node, StringC(u"rsm:SupplyChainTradeTransaction"), this, true);
    return &node;
}

StringC ZUGFeRD_DocumentC::toString()
{
    XML_File file;
    file.standalone = false;
    // The file object is itself the root node. Being mandatory, even an unused invoice gets its
    // root element.
    toXMLBit(file, true);
    return file.to_String();
}

bool ZUGFeRD_DocumentC::isUsed()
{
    return context_.isUsed() || exchangedDocument_.isUsed() || transaction_.isUsed();
}

// IDs handed out before are void afterwards, as the next element registered gets 0 again. The
// locale name is kept.
void ZUGFeRD_DocumentC::init()
{
    context_.flush();
    exchangedDocument_.flush();
    transaction_.flush(); // the line items go with their entries, before the registry forgets them
    registry_.clear();
}

// The root exists once at most, so only a decrease to 0 has an effect.
void ZUGFeRD_DocumentC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}

StringC ZUGFeRD_DocumentC::getInvoiceCurrency()
{
    return transaction_.settlement.invoiceCurrencyCode.get();
}

StringC ZUGFeRD_DocumentC::getTaxCurrency()
{
    return transaction_.settlement.taxCurrencyCode.get();
}

bool ZUGFeRD_DocumentC::isTradeCurrencyExchangeUsed()
{
    return transaction_.settlement.exchange.isUsed();
}

StringC ZUGFeRD_DocumentC::getTradeCurrencyExchangeSourceCurrency()
{
    return transaction_.settlement.exchange.sourceCurrencyCode.get();
}

StringC ZUGFeRD_DocumentC::getTradeCurrencyExchangeTargetCurrency()
{
    return transaction_.settlement.exchange.targetCurrencyCode.get();
}

long double ZUGFeRD_DocumentC::getTradeCurrencyExchangeConversionRate()
{
    return transaction_.settlement.exchange.conversionRate.get().to_longdouble();
}

int ZUGFeRD_DocumentC::addBasicObject(IBasicObject* element)
{
    return registry_.add(element);
}

int ZUGFeRD_DocumentC::setBasicObjectParams(int id, const ZUGFeRD_URLsC& path, const ListT<StringC>& values)
{
    return registry_.set(id, path, values);
}

void ZUGFeRD_DocumentC::forgetBasicObject(int id, const IBasicObject* element)
{
    registry_.forget(id, element);
}

const ILocale* ZUGFeRD_DocumentC::getLocale()
{
    // The default is looked up once and then kept, so a later change of the program's default does
    // not reach this invoice unless the name is set empty again.
    if (!localeName_.is_used())
        localeName_ = pGlLocales->GetDefaultLocale();
    return &pGlLocales->findLocale(localeName_);
}
