/*
 * Binds the document context and its two parameters to their names, positional slots and output
 * order through static row tables, which the inherited aggregate code works on. A text given by
 * position to a parameter cannot be stored in the parameter itself, so its row carries a hook that
 * passes the text on to the identifier inside.
 */
#include "einvoice/header/ZUGFeRD_ExchangedDocumentContextTypeC.h"

namespace {

using Context = ZUGFeRD_ExchangedDocumentContextTypeC;
using Parameter = ZUGFeRD_DocumentContextParameterTypeC;

// A parameter that takes a positional value of the context gets its path, and its identifier the
// path "<parameter>.ID", both below the caller's path.
template <Parameter Context::*Member>
void takeParameterText(Context& self, const StringC& memberParent, const StringC& elementName,
                       const StringC& text)
{
    Parameter& parameter = self.*Member;
    // Both paths start from memberParent, so the identifier is not placed below the parameter's
    // own path. For the guideline the two names are "GuidelineSpecifiedDocumentContextParameter"
    // and the same name followed by ".ID".
    parameter.setPath(memberParent, elementName, -1);
    StringC idName(elementName);
    idName += u".ID";
    parameter.id.setPath(memberParent, idName, -1);
    parameter.id.set(text);
}

template <Parameter Context::*Member>
constexpr ZUGFeRD_RouteRow<Context> parameterRow(std::u16string_view component,
                                                 std::u16string_view elementName, int positionalSlot,
                                                 bool mandatory)
{
    ZUGFeRD_RouteRow<Context> row =
        ZUGFeRD_Route<Context, Member>(component, u"", elementName, positionalSlot, mandatory);
    // The hook is a plain function pointer and cannot carry the member with it, so the member is a
    // template argument and each parameter gets its own instance. Being constexpr, the changed row
    // can still stand in the static table.
    row.takeText = &takeParameterText<Member>;
    return row;
}

} // namespace

ZUGFeRD_DocumentContextParameterTypeC::ZUGFeRD_DocumentContextParameterTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), id(document)
{
}

const std::array<ZUGFeRD_RouteRow<Parameter>, 1>& ZUGFeRD_DocumentContextParameterTypeC::rows()
{
    // Not mandatory, so a guideline parameter that is written without an identifier does not gain
    // an empty ID element.
    static constexpr std::array<ZUGFeRD_RouteRow<Parameter>, 1> kRows = {
        ZUGFeRD_Route<Parameter, &Parameter::id>(u"ID", u"", u"ID", 0, false),
    };
    return kRows;
}

ZUGFeRD_ExchangedDocumentContextTypeC::ZUGFeRD_ExchangedDocumentContextTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_RoutedAggregateC(document), testIndicator(document), businessProcess(document),
      guideline(document)
{
}

// In output order; the guideline parameter is always written, even without an identifier.
const std::array<ZUGFeRD_RouteRow<Context>, 3>& ZUGFeRD_ExchangedDocumentContextTypeC::rows()
{
    // Slots differ from row order: a single positional value goes to the guideline (slot 0), a
    // second to the test indicator and a third to the business process. Moving a row changes the
    // output, while changing a slot changes what existing scripts fill.
    static constexpr std::array<ZUGFeRD_RouteRow<Context>, 3> kRows = {
        ZUGFeRD_Route<Context, &Context::testIndicator>(u"TESTINDICATOR", u"", u"TestIndicator", 1, false),
        parameterRow<&Context::businessProcess>(u"BUSINESSPROCESSSPECIFIEDDOCUMENTCONTEXTPARAMETER",
                                                u"BusinessProcessSpecifiedDocumentContextParameter", 2,
                                                false),
        parameterRow<&Context::guideline>(u"GUIDELINESPECIFIEDDOCUMENTCONTEXTPARAMETER",
                                          u"GuidelineSpecifiedDocumentContextParameter", 0, true),
    };
    return kRows;
}
