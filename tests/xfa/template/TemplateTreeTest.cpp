// The template root and its child lists: reading and merging children, numbering, dissolving
// areas, reference names, page areas and subforms with their medium and content areas, the sets,
// occurrence and binding, and the walks that collect pages, subforms and field occurrences.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Picture.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_Medium.h"
#include "xfa/template/XDesign_Occur.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_PageSubformLink.h"
#include "xfa/template/XDesign_SubformSet.h"
#include "xfa/template/XDesign_Template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using xfa_test::Xdp;

class TemplateTree : public xfa_test::LoggedTest
{
};

// The names and occurrence numbers of a child list, as "name[no]" in order.
std::vector<std::string> enumerated(const XDesign_ChildList& children)
{
    std::vector<std::string> names;
    for (int i = 0; i < children.count(); ++i)
        names.push_back(children[i].getEnumeratedName().toStdUtf8String());
    return names;
}

// Reads a template root from XDP text, as the design reader does, with the walks up to field
// occurrence.
struct ReadTemplate
{
    // The order of the calls matters. Reference names are built while the areas still stand, so
    // that the paths contain them. Areas are dissolved before the field occurrences are filed,
    // because those are kept as child indices and dissolving an area shifts the children after it.
    // isXDP selects between the XDP and the XFT basis of the design, and de_DE is the locale given
    // to the root.
    explicit ReadTemplate(const std::string& text, bool isXDP = true) : xdp(text)
    {
        root.set(xdp.root(), isXDP, StringC(u"de_DE"));
        root.buildRefNames(StringC(u"T"));
        root.ungroupAreas();
        root.calculateFieldOccurrence();
    }
    // Declared before the root, so it is already parsed when the constructor body reads from it,
    // and it is destroyed after the root.
    Xdp xdp;
    XDesign_Template root;
};

TEST_F(TemplateTree, SiblingsOfOneNameAreNumberedInOrder)
{
    // The draw and the subform have no name. They are of different kinds but share the empty name,
    // so they are counted together as "[0]" and "[1]".
    ReadTemplate t(R"(<template><subform name="form1">
        <field name="a"/><field name="a"/><field name="b"/><draw/><subform/></subform></template>)");
    const XDesign_PageSubform* form = t.root.children[0].getAsPageSubform();
    ASSERT_NE(form, nullptr);
    // Names of fields are shown in upper case here, while those of subforms keep their spelling,
    // as the later tests show with "a[0]" next to "B[0]".
    EXPECT_EQ(enumerated(form->children), (std::vector<std::string>{"A[0]", "A[1]", "B[0]", "[0]", "[1]"}));
    // The path starts with the prefix "T" and adds one numbered name per level, separated by "|".
    // The template has no name, so its part is just "[0]".
    EXPECT_EQ(form->children[1].getAsDrawField()->refName, StringC(u"T|[0]|form1[0]|A[1]"));
    EXPECT_EQ(form->children[4].getAsPageSubform()->refName, StringC(u"T|[0]|form1[0]|[1]"));
}

TEST_F(TemplateTree, ChildElementsOverrideTheChildrenOfAPrototypeByNameAndNumber)
{
    // Each case puts one child element into a subform that uses "base", whose children are the
    // fields "a" and "b". The names are the expected children in order, and firstType is the type
    // of the first of them.
    struct Case
    {
        const char* own;
        std::vector<std::string> names;
        int firstType;
        const char* why;
    };
    // The own children come first in the order of the design, and the prototype's children that
    // were not overridden follow. With an own "c" the list is c, a, b. With an own "a" it is a, b,
    // since the two become one.
    const Case cases[] = {
        {R"(<field name="a" y="2in"/>)",
         {"A[0]", "B[0]"},
         XDesign_ChildDrawField,
         "the prototype's a is read over by the own a and stays first; b follows"},
        {R"(<subform name="a"/>)",
         {"a[0]", "B[0]"},
         XDesign_ChildPageSubform,
         "a child of another kind replaces the prototype's a with a new element"},
        {R"(<field name="c"/>)",
         {"C[0]", "A[0]", "B[0]"},
         XDesign_ChildDrawField,
         "children nobody overrides follow the own ones"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        ReadTemplate t(std::string(R"(<template><subform name="form1"><proto>
            <subform id="base"><field name="a" x="1in"/><field name="b"/></subform></proto>
            <subform name="user" use="#base">)") +
                       c.own + "</subform></subform></template>");
        // The proto element is not part of the child list, so index 0 of "form1" is the subform
        // "user" and not the store before it.
        const XDesign_PageSubform* user =
            t.root.children[0].getAsPageSubform()->children[0].getAsPageSubform();
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(enumerated(user->children), c.names);
        EXPECT_EQ(user->children[0].getType(), c.firstType);
        // Only the first case merges two fields. In the second the first child is a subform, in
        // the third it is the new field "c".
        if (c.firstType == XDesign_ChildDrawField && c.names[0] == "A[0]") {
            const XDesign_DrawField* a = user->children[0].getAsDrawField();
            // Positions are kept in points at 72 to the inch: the 1in of the prototype is 72, the
            // 2in of the own field is 144.
            EXPECT_FLOAT_EQ(a->place.x, 72) << "kept from the prototype";
            EXPECT_FLOAT_EQ(a->place.y, 144) << "read over it";
        }
    }
}

TEST_F(TemplateTree, UnnamedDrawsMergeInOrderAndPropertyChildrenTakeNoPart)
{
    // The own draw is the first unnamed one, so it meets the first unnamed draw of the prototype.
    // The border before it must not take up a number, or the draw would be merged with the wrong
    // partner.
    ReadTemplate t(R"(<template><subform name="form1"><proto>
        <subform id="base"><draw x="1in"/><draw x="2in"/></subform></proto>
        <subform name="user" use="#base"><border/><draw y="1in"/><proto/><occur/><variables/></subform>
        </subform></template>)");
    const XDesign_PageSubform* user = t.root.children[0].getAsPageSubform()->children[0].getAsPageSubform();
    // Two children, not three: the own draw was read over the prototype's first and did not add a
    // new one. The border, proto, occur and variables elements leave no entry either.
    ASSERT_EQ(user->children.count(), 2);
    EXPECT_FLOAT_EQ(user->children[0].getAsDrawField()->place.x, 72);
    EXPECT_FLOAT_EQ(user->children[0].getAsDrawField()->place.y, 72);
    // The second draw of the prototype has no partner and is taken over unchanged, with its x of
    // 2in.
    EXPECT_FLOAT_EQ(user->children[1].getAsDrawField()->place.x, 144);
    EXPECT_EQ(enumerated(user->children), (std::vector<std::string>{"[0]", "[1]"}));
}

TEST_F(TemplateTree, AreasDissolveIntoTheirParentsAndAddUpTheirOffsets)
{
    // The areas are nested and carry different offsets, so each element shows which of them were
    // added to it.
    ReadTemplate t(R"(<template><subform name="form1">
        <field name="before"/>
        <area x="10pt" y="1pt"><area x="5pt"><field name="f" x="1pt"/><subform name="s" x="2pt"/></area>
          <draw name="d" x="3pt"/></area>
        <area name="empty"/>
        <field name="after"/></subform></template>)");
    const XDesign_PageSubform* form = t.root.children[0].getAsPageSubform();
    // The children of an area take its place in the order of the parent, those of the nested area
    // before the draw that follows it. The area without children disappears entirely.
    EXPECT_EQ(enumerated(form->children),
              (std::vector<std::string>{"BEFORE[0]", "F[0]", "s[0]", "D[0]", "AFTER[0]"}));
    // The field adds up both areas: 10 + 5 + 1 = 16. In y only the outer area has an offset, which
    // gives 1.
    EXPECT_FLOAT_EQ(form->children[1].getAsDrawField()->place.x, 16);
    EXPECT_FLOAT_EQ(form->children[1].getAsDrawField()->place.y, 1);
    // A subform is moved the same way as a field, 10 + 5 + 2 = 17. The draw stands in the outer
    // area only, so it gets 10 + 3 = 13.
    EXPECT_FLOAT_EQ(form->children[2].getAsPageSubform()->place.x, 17);
    EXPECT_FLOAT_EQ(form->children[3].getAsDrawField()->place.x, 13);
    // Names were built before the areas went: they keep the area in their path.
    EXPECT_EQ(form->children[1].getAsDrawField()->refName, StringC(u"T|[0]|form1[0]|[0]|[0]|F[0]"));
}

TEST_F(TemplateTree, ProtectedImageFieldsOfLegacyDesignsAreDraws)
{
    struct Case
    {
        bool isXDP;
        const char* access;
        bool isField;
    };
    // Both conditions must hold for a draw: the design is not XDP and the access is "protected".
    // The other two cases each change one of them, and the element stays an image field.
    const Case cases[] = {{false, "protected", false}, {true, "protected", true}, {false, "readOnly", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.isXDP ? "XDP " : "XFT ") + c.access);
        ReadTemplate t(std::string(R"(<template><subform name="form1"><field name="logo" access=")") +
                           c.access + R"("><value><image/></value></field></subform></template>)",
                       c.isXDP);
        const XDesign_PageSubform* form = t.root.children[0].getAsPageSubform();
        EXPECT_EQ(form->children[0].getAsDrawField()->kind, c.isField ? XDesign_KindImageField : XDesign_KindImageDraw);
        EXPECT_EQ(form->basisType, c.isXDP ? XDesign_BasisXDP : XDesign_BasisXFT);
    }
}

TEST_F(TemplateTree, TheRootReadsOneDescOneExtrasAndItsLocale)
{
    // The template has no locale attribute, so its locale is the de_DE passed in by ReadTemplate.
    // Of the two subforms only "form1" sets its own.
    ReadTemplate t(
        R"(<template name="t" xmlns="urn:x"><desc><text name="a">1</text><text name="b">2</text></desc>
        <desc><text name="a">3</text></desc><extras><text name="e">x</text></extras><extras/>
        <subform name="form1" locale="fr_FR"><subform name="inner"/></subform><subform name="form2"/></template>)");
    EXPECT_EQ(t.root.name, StringC(u"t"));
    EXPECT_EQ(t.root.xmlns, StringC(u"urn:x"));
    EXPECT_EQ(t.root.locale, StringC(u"de_DE"));
    // A template with a name puts it into the path, unlike the unnamed ones in the other tests,
    // which give "T|[0]".
    EXPECT_EQ(t.root.refName, StringC(u"T|t[0]"));
    ASSERT_EQ(t.root.descs.count(), 1);
    // The second desc is read into the same object as the first: "a" is replaced by 3, while "b",
    // which the second does not mention, keeps its 2.
    EXPECT_EQ(t.root.descs[0].FindText(StringC(u"a"))->value, StringC(u"3"));
    EXPECT_EQ(t.root.descs[0].FindText(StringC(u"b"))->value, StringC(u"2"));
    EXPECT_EQ(t.root.extras.count(), 1);
    const XDesign_PageSubform* form1 = t.root.children[0].getAsPageSubform();
    EXPECT_EQ(form1->children[0].getAsPageSubform()->locale, StringC(u"fr_FR")) << "inherited";
    // The fr_FR of "form1" goes down to its own children but not to the sibling, which takes the
    // root's locale.
    EXPECT_EQ(t.root.children[1].getAsPageSubform()->locale, StringC(u"de_DE"));
}

TEST_F(TemplateTree, AMediumReadsItsSidesInInchesUnlessAUnitIsGiven)
{
    struct Case
    {
        const char* attributes;
        float shortSide;
        float longSide;
        int orientation;
    };
    // A number without a unit counts as inches: 8.5 * 72 = 612. With a unit it is converted, so
    // 210mm is 210 / 25.4 * 72 = 595.2756. A side that is missing or empty keeps its default, 595
    // for the short and 842 for the long one. The stock name changes neither side, and "Landscape"
    // with a capital is not recognised, which leaves portrait.
    const Case cases[] = {
        {R"(short="8.5")", 612, 842, XDesign_Portrait},
        {R"(short="210mm" long="297mm")", 595.2756f, 841.8898f, XDesign_Portrait},
        {R"(orientation="landscape" stock="letter")", 595, 842, XDesign_Landscape},
        {R"(orientation="Landscape")", 595, 842, XDesign_Portrait},
        {R"(short="")", 595, 842, XDesign_Portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Xdp xdp(std::string("<medium ") + c.attributes + "><extras/></medium>");
        ProtoPointerList stack;
        XDesign_Medium medium;
        medium.set(xdp.root(), stack);
        // The tolerance allows for the rounding of the millimetre conversion. The sides keep their
        // roles in landscape as well; only the orientation records the turn.
        EXPECT_NEAR(medium.shortSide, c.shortSide, 0.01);
        EXPECT_NEAR(medium.longSide, c.longSide, 0.01);
        EXPECT_EQ(medium.orientation, c.orientation);
        EXPECT_EQ(medium.extras.count(), 1);
    }
}

TEST_F(TemplateTree, APageAreaTakesItsSizeFromItsMedium)
{
    struct Case
    {
        const char* element;
        float w;
        float h;
        int contentAreas;
    };
    // A page area ignores its own w and h. Without a medium it gets the default 595 by 842, and a
    // landscape medium of 612 by 792 swaps the sides to 792 by 612. A subform keeps its own size,
    // 1in by 2in or 72 by 144, even with a medium inside, and does not collect content areas.
    const Case cases[] = {
        {R"(<pageArea name="p" w="1in" h="1in"/>)", 595, 842, 0},
        {R"(<pageArea name="p" w="1in" h="2in"><medium short="612pt" long="792pt" orientation="landscape"/>)"
         R"(<contentArea name="c" w="3in"/></pageArea>)",
         792, 612, 1},
        {R"(<subform name="s" w="1in" h="2in"><medium short="612pt" orientation="landscape"/>)"
         R"(<contentArea name="c"/></subform>)",
         72, 144, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        Xdp xdp(c.element);
        ProtoPointerList stack;
        XDesign_PageSubform element(xdp.root(), stack, StringC());
        EXPECT_FLOAT_EQ(element.place.w, c.w);
        EXPECT_FLOAT_EQ(element.place.h, c.h);
        EXPECT_EQ(element.contentAreas.count(), c.contentAreas);
    }
}

TEST_F(TemplateTree, EnumeratedAttributesAreComparedExactly)
{
    struct Case
    {
        const char* attributes;
        int presence;
        int layout;
        bool allowMacro;
        int numbered;
    };
    // Words outside the known spelling fall back to the default: "inactive" to visible, "TB" to
    // position. For allowMacro it is "0" that switches it off, so "false" still leaves it on. A
    // missing or empty numbered reads as 1.
    const Case cases[] = {
        {R"(presence="hidden" layout="tb" allowMacro="0" numbered="3")", XDesign_PresenceHidden, XDesign_LayoutTb,
         false, 3},
        {R"(presence="inactive" layout="TB" allowMacro="false")", XDesign_PresenceVisible, XDesign_LayoutPosition,
         true, 1},
        {R"(presence="invisible" layout="row" allowMacro="1" numbered="")", XDesign_PresenceInvisible,
         XDesign_LayoutRow, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        Xdp xdp(std::string("<subform ") + c.attributes + "/>");
        ProtoPointerList stack;
        XDesign_PageSubform element(xdp.root(), stack, StringC());
        EXPECT_TRUE(element.isSubform);
        EXPECT_EQ(element.presence, c.presence);
        EXPECT_EQ(element.layout, c.layout);
        EXPECT_EQ(element.allowMacro, c.allowMacro);
        EXPECT_EQ(element.numbered, c.numbered);
    }
}

TEST_F(TemplateTree, PropertyChildrenAreReadOverOneObjectEach)
{
    // Repeated property elements do not add up to several objects. What the second one does to the
    // first differs by kind: a desc replaces the item of the same name, an extras adds its new
    // item, and a margin resets what it does not mention.
    Xdp xdp(R"(<subform><desc><text name="a">1</text></desc><desc><text name="a">2</text></desc>
        <extras><text name="x">1</text></extras><extras><text name="y">2</text></extras>
        <occur max="3"/><margin topInset="1pt"/><margin leftInset="2pt"/><bind/><break/><event/></subform>)");
    ProtoPointerList stack;
    XDesign_PageSubform element(xdp.root(), stack, StringC());
    ASSERT_EQ(element.descs.count(), 1);
    EXPECT_EQ(element.descs[0].FindText(StringC(u"a"))->value, StringC(u"2"));
    ASSERT_EQ(element.extras.count(), 1);
    EXPECT_NE(element.extras[0].FindText(StringC(u"x"), false), nullptr);
    EXPECT_NE(element.extras[0].FindText(StringC(u"y"), false), nullptr);
    // Only max is given, so min stays at 0.
    EXPECT_EQ(element.occur.min, 0);
    EXPECT_EQ(element.occur.max, 3);
    // The later margin is read over the same object; a margin sets every inset it reads.
    EXPECT_FLOAT_EQ(element.margin.topInset, 0);
    EXPECT_FLOAT_EQ(element.margin.leftInset, 2);
    // The property elements, among them bind, break and event, must not appear as children,
    // because they would shift the indices that other walks rely on.
    EXPECT_EQ(element.children.count(), 0);
}

TEST_F(TemplateTree, APageAreaThatUsesAPrototypeHoldsEachContentAreaOnce)
{
    // Page area "p1" has one content area of its own and one from the prototype, while "p2" has
    // neither.
    ReadTemplate t(R"(<template><subform name="form1"><proto>
        <pageArea id="base"><contentArea name="body" x="1in"/></pageArea></proto>
        <pageSet><pageArea name="p1" use="#base"><contentArea name="foot"/></pageArea>
          <pageArea name="p2"/></pageSet></subform></template>)");
    XDesign_PageSubformLinkList pages;
    t.root.findPages(pages);
    // The page area "base" stands in a proto element and is not collected as a page.
    ASSERT_EQ(pages.count(), 2);
    const XDesign_PageSubform* p1 = pages[0].get();
    ASSERT_EQ(p1->contentAreas.count(), 2);
    // The own content area comes before the one taken over, the same order as for the children of
    // a subform.
    EXPECT_EQ(p1->contentAreas[0].name, StringC(u"foot"));
    EXPECT_EQ(p1->contentAreas[1].name, StringC(u"body"));
    EXPECT_FLOAT_EQ(p1->contentAreas[1].place.x, 72);
    // A page area without content areas gets one of its own size.
    const XDesign_PageSubform* p2 = pages[1].get();
    ASSERT_EQ(p2->contentAreas.count(), 1);
    EXPECT_FLOAT_EQ(p2->contentAreas[0].place.w, 595);
    EXPECT_FLOAT_EQ(p2->contentAreas[0].place.h, 842);
    // The added content area was not read from an element, so its name is null.
    EXPECT_TRUE(p2->contentAreas[0].name.is_null());
}

TEST_F(TemplateTree, SubformsAreLinkedWhenReachedWithAnEmptyPrefix)
{
    // The subforms show each way down: "logo" lies under a named subform, "body" under an unnamed
    // one, and "item" in a subform set below the named "deep".
    ReadTemplate t(R"(<template><subform name="form1">
        <subform name="header"><subform name="logo"/></subform>
        <subform><subform name="body"/></subform>
        <subform><subform name="deep"><subformSet><subform name="item"/></subformSet></subform></subform>
        <pageSet><pageArea name="p"/></pageSet>
        <subform name="Header"/></subform></template>)");
    XDesign_PageSubformLinkList subforms;
    t.root.findSubforms(subforms, -1);
    std::vector<std::string> keys;
    for (int i = 0; i < subforms.count(); ++i)
        keys.push_back(subforms[i].getName().toStdUtf8String());
    // "header" is linked and so ends the empty prefix for "logo", which is left out. An unnamed
    // subform leaves the prefix empty, so "body" is linked while the subform around it is not.
    // "item" is linked despite "deep", because the set starts afresh. Keys are in upper case, so
    // "header" and "Header" both become HEADER, and both stay in the list.
    EXPECT_EQ(keys, (std::vector<std::string>{"HEADER", "BODY", "DEEP", "ITEM", "HEADER"}));
    EXPECT_EQ(subforms.Find(StringC(u"HEADER")), &subforms[0]) << "the first of a name is found";
}

TEST_F(TemplateTree, ASubformSetCollectsItsSubformsAsAtTheTopWhateverItsLevel)
{
    Xdp xdp(R"(<subformSet><subform name="a"><subform name="b"/></subform></subformSet>)");
    ProtoPointerList stack;
    XDesign_SubformSet set(xdp.root(), stack, StringC());
    XDesign_PageSubformLinkList subforms;
    // The level 3 passed in has no effect on the result: "a" is linked as if it stood at the top,
    // and "b" below it is left out because "a" has a name.
    set.findSubforms(subforms, 3);
    ASSERT_EQ(subforms.count(), 1);
    EXPECT_EQ(subforms[0].getName(), StringC(u"A"));
}

TEST_F(TemplateTree, FieldOccurrenceFilesTheDirectFieldsOfEachSubform)
{
    // The indices matter below: fields at 0 to 2, the draw at 3, fields at 4 and 5, the exclGroup
    // at 6 and the nested subform at 7.
    ReadTemplate t(R"(<template><subform name="form1"><field/><field/><field/><draw/><field/><field/>
        <exclGroup><field/></exclGroup><subform name="nested"><field/></subform></subform></template>)");
    XDesign_PageSubform* form = t.root.children[0].getAsPageSubform();
    // The contained fields come from the field values; they are set here as a field's text names them.
    // Reading has filed the fields' own names already; the walk runs again over the set names.
    for (XDesign_PageSubform* subform : {form, form->children[7].getAsPageSubform()}) {
        // The results of the first walk are emptied, so the counts below come from the second walk
        // alone.
        subform->fieldOccurrences.Flush();
        // getAsDrawField gives null for children of another type, such as the exclGroup and the
        // nested subform, and these are passed over.
        for (int i = 0; i < subform->children.count(); ++i)
            if (XDesign_DrawField* element = subform->children[i].getAsDrawField())
                element->containedFields.Flush();
    }
    // The draw at 3 holds A and B, the field at 5 holds A again, and the nested subform's field
    // holds an A that must not be filed with the outer one.
    form->children[3].getAsDrawField()->containedFields.AddNew().name = u"A";
    form->children[3].getAsDrawField()->containedFields.AddNew().name = u"B";
    form->children[5].getAsDrawField()->containedFields.AddNew().name = u"A";
    XDesign_PageSubform* nested = form->children[7].getAsPageSubform();
    nested->children[0].getAsDrawField()->containedFields.AddNew().name = u"A";
    t.root.calculateFieldOccurrence();
    ASSERT_EQ(form->fieldOccurrences.count(), 2);
    const XDesign_FieldOccurrence* a = form->fieldOccurrences.Find(StringC(u"A"));
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->occurrences.count(), 2);
    // The numbers filed are child indices of the subform: A is found at 3 and 5. B occurs only in
    // the draw at 3.
    EXPECT_EQ(a->occurrences[0], 3);
    EXPECT_EQ(a->occurrences[1], 5);
    EXPECT_EQ(form->fieldOccurrences.Find(StringC(u"B"))->occurrences.count(), 1);
    ASSERT_EQ(nested->fieldOccurrences.count(), 1);
    // The nested subform files its own A under its own index 0, independent of the two in the form
    // around it.
    EXPECT_EQ(nested->fieldOccurrences.Find(StringC(u"A"))->occurrences[0], 0);
}

TEST_F(TemplateTree, SetsAndAreasTakeOverPrototypesButKeepTheirOwnNames)
{
    // The prototypes have a name or an id that the elements using them lack, so anything carried
    // over by mistake would show.
    ReadTemplate t(R"(<template><subform name="form1"><proto>
        <pageSet id="p" name="proto"><pageArea name="a"/></pageSet>
        <area id="ar" x="1in" w="2in"><field name="f"/></area></proto>
        <pageSet use="#p"><extras><text name="x">1</text></extras><extras><text name="y">2</text></extras></pageSet>
        <area use="#ar" x="3in"/><area name="a"/><area name="a"/></subform></template>)");
    const XDesign_PageSubform* form = t.root.children[0].getAsPageSubform();
    const XDesign_PageSet* pages = form->children[0].getAsPageSet();
    ASSERT_NE(pages, nullptr);
    // Name and id belong to the element itself. The set gives neither, so both are null, and not
    // "proto" and "p", although the page area inside was taken over.
    EXPECT_TRUE(pages->name.is_null());
    EXPECT_TRUE(pages->id.is_null());
    EXPECT_EQ(enumerated(pages->children), (std::vector<std::string>{"a[0]"}));
    ASSERT_EQ(pages->extras.count(), 1);
    EXPECT_NE(pages->extras[0].FindText(StringC(u"y"), false), nullptr);
    // The used area is dissolved; its field carries the area's own x over the prototype's.
    EXPECT_FLOAT_EQ(form->children[1].getAsDrawField()->place.x, 216);
}

TEST_F(TemplateTree, TheSecondOfTwoSiblingAreasIsNumberedOne)
{
    // The subform is built directly and its areas are not dissolved, so they can still be reached
    // as children.
    Xdp xdp(R"(<subform name="s"><area name="a"/><area name="a"/></subform>)");
    ProtoPointerList stack;
    XDesign_PageSubform s(xdp.root(), stack, StringC());
    s.buildRefNames(StringC(u"|form1[0]"));
    // The given prefix is followed by the subform's own part, "s[0]", and then the area's.
    EXPECT_EQ(s.children[1].getAsArea()->refName, StringC(u"|form1[0]|s[0]|a[1]"));
}

TEST_F(TemplateTree, OccurAndBindReadTheirNumbersAndWords)
{
    struct OccurCase
    {
        const char* attributes;
        int min;
        int max;
    };
    // A missing or unreadable number gives 0, so max="3" leaves min at 0 and min="x" reads as 0.
    // The -1 is kept as it is, and initial affects neither number.
    for (const OccurCase& c : {OccurCase{R"(max="3")", 0, 3}, OccurCase{R"(min="2" max="-1")", 2, -1},
                               OccurCase{R"(min="x" initial="4")", 0, 0}}) {
        SCOPED_TRACE(c.attributes);
        Xdp xdp(std::string("<occur ") + c.attributes + "/>");
        ProtoPointerList stack;
        XDesign_Occur occur;
        occur.set(xdp.root(), stack);
        EXPECT_EQ(occur.min, c.min);
        EXPECT_EQ(occur.max, c.max);
    }
    struct BindCase
    {
        const char* attributes;
        int match;
        int nullType;
    };
    // Without a nullType, as in the second case, the bind is set to delegate.
    for (const BindCase& c :
         {BindCase{R"(match="Once" nullType="exclude")", XDesign_MatchOnce, XDesign_NullExclude},
          BindCase{R"(match="global")", XDesign_MatchGlobal, XDesign_NullDelegate},
          BindCase{R"(match="dataRef" nullType="empty" ref="$.a")", XDesign_MatchDataRef,
                   XDesign_NullEmpty}}) {
        SCOPED_TRACE(c.attributes);
        // The picture names a prototype, but a bind is read without a stack of stores, so its
        // pattern is its own text.
        Xdp xdp(std::string("<bind ") + c.attributes + R"(><picture use="#p">num{9}</picture></bind>)");
        XDesign_Bind bind;
        bind.set(xdp.root());
        EXPECT_EQ(bind.match, c.match);
        EXPECT_EQ(bind.nullType, c.nullType);
        EXPECT_EQ(bind.picture->pattern, StringC(u"num{9}"));
        // The picture is reached through a pointer, so the copy is checked for the pattern as well
        // as for the plain numbers.
        XDesign_Bind copy(bind);
        EXPECT_EQ(copy.match, c.match);
        EXPECT_EQ(copy.picture->pattern, StringC(u"num{9}"));
    }
}

} // namespace
