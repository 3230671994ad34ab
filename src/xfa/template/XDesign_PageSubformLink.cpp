/*
 * Turns the name of a page area or subform into the key it is looked up by.
 */
#include "xfa/template/XDesign_PageSubformLink.h"

#include "xfa/template/XDesign_PageSubform.h"

StringC ConvertJetFormPageName(const StringC& pageName)
{
    static const StringC kJetFormPage(u"JFMAIN");
    StringC key(pageName);
    key.to_upper();
    if (!key.startsWith(kJetFormPage))
        return key;
    // "JFMAIN 012" leaves " 012" here; the blank is skipped and the digits give 12, so the key is
    // "$12".
    std::u16string_view rest = key.view().substr(static_cast<std::size_t>(kJetFormPage.length()));
    while (!rest.empty() && (rest.front() < u'0' || rest.front() > u'9'))
        rest.remove_prefix(1);
    long long number = 0;
    // Page numbers are small; digits past what a page number can be are not read.
    constexpr long long kNumberLimit = 1000000000;
    // The limit also keeps the product within the range of long long.
    while (!rest.empty() && rest.front() >= u'0' && rest.front() <= u'9' && number < kNumberLimit) {
        number = number * 10 + (rest.front() - u'0');
        rest.remove_prefix(1);
    }
    // Covers both a name without digits and one numbered 0.
    if (number == 0)
        number = 1;
    StringC result(u"$");
    result += StringC(number, 10);
    return result;
}

void XDesign_PageSubformLink::set(XDesign_PageSubform* element)
{
    pageSubform = element;
    if (element->isSubform) {
        name = element->name;
        name.to_upper();
        return;
    }
    name = ConvertJetFormPageName(element->name);
    id = element->id;
}
