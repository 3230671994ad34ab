/*
 * Reads a paper medium from the attributes of its element and converts lengths to millimetres and
 * weight to grams. Defaults are set first, and the two fold readers leave them standing when their
 * attribute is absent. A fold value that cannot be used is reported, and reading goes on with the
 * default.
 */
#include "transpromo/TP_MaterialC.h"

#include "core/XML_Bit.h"
#include "transpromo/TP_XmlReading.h"

using transpromo::ReportUnknown;

namespace {

struct FoldKeyword
{
    const char16_t* keyword;
    int32_t code;
};

// Two spellings lead to each code. They are in upper case because the given value is raised before
// it is compared.
constexpr FoldKeyword kFoldKeywords[] = {
    {u"DONOTFOLD", MaterialC::DONOTFOLD},   {u"NOT_FOLDABLE", MaterialC::DONOTFOLD},
    {u"ISFOLDED", MaterialC::ISFOLDED},     {u"FOLDED", MaterialC::ISFOLDED},
    {u"ISFOLDABLE", MaterialC::ISFOLDABLE}, {u"FOLDABLE", MaterialC::ISFOLDABLE},
};

// The attribute under its first name, or under the second when the first is absent.
const StringC& eitherAttribute(const XML_Bit& element, const char16_t* name, const char16_t* otherName)
{
    // An attribute that is present but empty counts as absent here, so the second name gets its
    // turn.
    const StringC& value = transpromo::attribute(element, name);
    return value.is_used() ? value : transpromo::attribute(element, otherName);
}

} // namespace

void TP_MaterialC::set(XML_Bit& element)
{
    init();
    transpromo::tidy(element);
    name = transpromo::attribute(element, u"name");
    width = transpromo::lengthInMillimetres(transpromo::attribute(element, u"width"));
    height = transpromo::lengthInMillimetres(transpromo::attribute(element, u"height"));
    thickness = transpromo::lengthInMillimetres(transpromo::attribute(element, u"thickness"));
    readFoldType(element);
    readFoldLayers(element);
    weight = transpromo::weightInGrams(transpromo::attribute(element, u"weight"));
    description = transpromo::attribute(element, u"description");
    transpromo::forEachChildElement(element, [&](XML_Bit& child) {
        transpromo::warnUnknownChild(child, element, ReportUnknown::InDebugOnly);
    });
}

void TP_MaterialC::readFoldType(const XML_Bit& element)
{
    // A copy, because the value is changed before the comparison: " folded " becomes "FOLDED" and
    // gives ISFOLDED. A value such as "not-foldable" matches no row, is reported, and leaves
    // ISFOLDABLE from init.
    StringC given = eitherAttribute(element, u"foldType", u"fold-type");
    if (given.is_null())
        return;
    given.to_upper();
    given.trim();
    for (const FoldKeyword& row : kFoldKeywords)
        if (given == row.keyword) {
            foldType = row.code;
            return;
        }
    transpromo::warnAttributeValue(element, u"foldType", given);
}

void TP_MaterialC::readFoldLayers(const XML_Bit& element)
{
    const StringC& given = eitherAttribute(element, u"foldLayers", u"fold-layers");
    if (given.is_null())
        return;
    foldLayers = given.to_int();
    // At least one layer is kept for whoever uses the count: a given "0" is reported and becomes
    // 1, while "3" is taken as it is.
    if (foldLayers >= 1)
        return;
    transpromo::warnAttributeValue(element, u"foldLayers", given);
    foldLayers = 1;
}
