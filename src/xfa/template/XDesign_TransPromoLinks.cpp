/*
 * Connects the TransPromo areas of a template with the layout areas of a contribution, in two
 * recursive walks of the same shape. The first looks up a layout area for each TransPromo field by
 * form, page and field name and stores the pointer in the field. The second starts at one subform
 * and lets the stored areas add their results. Linking therefore comes first, and reference names
 * must be built before results are collected, since results are filed under them.
 */
#include "xfa/template/XDesign_TransPromoLinks.h"

#include "transpromo/TP_ContributionFileC.h"
#include "transpromo/TP_LayoutAreaC.h"
#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_ExclGroup.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformSet.h"
#include "xfa/template/XDesign_Template.h"

namespace {

// The child lists below a child that only groups others; null for draws, fields and content areas.
XDesign_ChildList* groupedChildren(const XDesign_Child& child)
{
    // Each getAs call gives null when the child is of another kind, so the first hit decides. A
    // new grouping kind has to be added here, or both walks will pass over its contents.
    if (XDesign_PageSubform* subform = child.getAsPageSubform())
        return &subform->children;
    if (XDesign_Area* area = child.getAsArea())
        return &area->children;
    if (XDesign_PageSet* pageSet = child.getAsPageSet())
        return &pageSet->children;
    if (XDesign_SubformSet* subformSet = child.getAsSubformSet())
        return &subformSet->children;
    if (XDesign_ExclGroup* group = child.getAsExclGroup())
        return &group->children;
    return nullptr;
}

// Works on a copy, so the subform keeps its name as written.
StringC upperCased(const StringC& name)
{
    StringC upper(name);
    upper.to_upper();
    return upper;
}

void linkChildren(XDesign_ChildList& children, TP_FormSetC& forms, const StringC& form, const StringC& page)
{
    for (int i = 0; i < children.count(); ++i) {
        const XDesign_Child& child = children[i];
        if (XDesign_DrawField* field = child.getAsDrawField()) {
            // Fields of other kinds keep their transPromoArea as it is; the walk goes no deeper at
            // a field either way.
            if (field->kind == XDesign_KindTransPromoArea)
                field->transPromoArea = forms.getLayoutAreaStatic(form, page, field->name);
            continue;
        }
        XDesign_ChildList* grouped = groupedChildren(child);
        if (grouped == nullptr)
            continue;
        // A page area names the contribution page whose layout areas its TransPromo areas show.
        const XDesign_PageSubform* subform = child.getAsPageSubform();
        // Entering a page area named "Front" makes the page "FRONT" for everything below it, and
        // ordinary subforms inside pass "FRONT" on. The value belongs to this one child, so its
        // siblings still see the outer page. Binding the temporary string to the const reference
        // keeps it alive through the recursive call.
        const StringC& innerPage =
            subform != nullptr && !subform->isSubform ? upperCased(subform->name) : page;
        linkChildren(*grouped, forms, form, innerPage);
    }
}

// The results, startPoint and hits are passed by reference through the whole recursion, so all
// fields work on the same objects, in document order.
void addResultsOf(XDesign_ChildList& children, ListT<TP_ResourceResultC>& results,
                  const StringC& resourceFileName, const JFStatementListReferenceList& scopes,
                  DateTimeC& startPoint, TP_ResourceHitsC& hits)
{
    for (int i = 0; i < children.count(); ++i) {
        const XDesign_Child& child = children[i];
        if (XDesign_DrawField* field = child.getAsDrawField()) {
            // Placed under the reference name, by which the drawing of the page finds its results.
            if (field->transPromoArea != nullptr)
                field->transPromoArea->addToTranspromoResults(results, resourceFileName, scopes,
                                                              field->refName, startPoint, hits);
            continue;
        }
        if (XDesign_ChildList* grouped = groupedChildren(child))
            addResultsOf(*grouped, results, resourceFileName, scopes, startPoint, hits);
    }
}

} // namespace

// Returns the form name used for the lookups, taken from the root subform. It stays empty when the
// template has no children or the first child is not a page subform, and the walk still runs with
// that empty name.
StringC linkTransPromo(XDesign_Template& xfaTemplate, TP_ContributionFileC& contribution)
{
    StringC form;
    if (xfaTemplate.children.count() > 0)
        if (const XDesign_PageSubform* root = xfaTemplate.children[0].getAsPageSubform())
            form = root->name;
    // The page name starts empty and is filled in once the walk enters a page area.
    linkChildren(xfaTemplate.children, contribution.formSet, form, StringC());
    return form;
}

void addTransPromoResults(XDesign_PageSubform& subform, ListT<TP_ResourceResultC>& results,
                          const StringC& resourceFileName, const JFStatementListReferenceList& scopes,
                          DateTimeC& startPoint, TP_ResourceHitsC& hits)
{
    // Starts with the children, so the given subform may be a page area or an ordinary subform.
    addResultsOf(subform.children, results, resourceFileName, scopes, startPoint, hits);
}
