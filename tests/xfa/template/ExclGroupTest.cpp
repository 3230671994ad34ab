// Exclusion groups: locale inheritance, exact presence words, transient, merged desc and extras,
// ignored validate children, reference names, dissolved areas and a prototype's children taken
// over and overridden by name.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_ExclGroup.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using xfa_test::Xdp;

// The tests parse short XML strings into XDesign_ExclGroup objects and compare the values read
// with the ones expected. Most of them go through read(), which supplies an empty prototype stack
// and the container locale de_DE, and then reach into the children with field(). The TransPromo
// and prototype tests build their own stack, because they need a surrounding sub-form or a
// prototype to refer to.
class ExclGroup : public xfa_test::LoggedTest
{
  protected:
    // The parsed document and the stack are locals, so the tests inspect the returned group after
    // both are gone; nothing in it may still point into them.
    XDesign_ExclGroup read(const std::string& xml, const StringC& locale = StringC(u"de_DE"))
    {
        Xdp xdp(xml);
        ProtoPointerList stack;
        return XDesign_ExclGroup(xdp.root(), stack, locale);
    }
};

// The cast result is dereferenced unchecked, so `n` must be the index of an existing child that is
// a draw field. The reference points into `group`, which has to outlive it.
const XDesign_DrawField& field(const XDesign_ExclGroup& group, int n)
{
    return *group.children[n].getAsDrawField();
}

TEST_F(ExclGroup, TheGroupsLocaleIsItsOwnOrTheContainersAndGoesToItsFields)
{
    const XDesign_ExclGroup inherited = read(R"(<exclGroup><field name="r1"/></exclGroup>)");
    EXPECT_EQ(inherited.locale, StringC(u"de_DE"));
    EXPECT_EQ(field(inherited, 0).locale, StringC(u"de_DE"));
    const XDesign_ExclGroup own = read(R"(<exclGroup locale="fr_FR"><field name="r1"/></exclGroup>)");
    EXPECT_EQ(own.locale, StringC(u"fr_FR"));
    EXPECT_EQ(field(own, 0).locale, StringC(u"fr_FR"));
}

TEST_F(ExclGroup, PresenceAndTransientReadOnlyWhatTheyAccept)
{
    // A number is read from its leading digits, so "12abc" gives 12, while "abc" and the empty
    // text give 0. Presence words must match exactly: "hidden" is 2 and "invisible" is 1, but
    // "Hidden" leaves the default 0.
    struct Case {
        const char* xml;
        int presence;
        int transient;
    } cases[] = {
        {"<exclGroup/>", 0, 0},
        {R"(<exclGroup presence="hidden" transient="12abc"/>)", 2, 12},
        {R"(<exclGroup presence="invisible" transient="abc"/>)", 1, 0},
        {R"(<exclGroup presence="Hidden" transient=""/>)", 0, 0},
        {R"(<exclGroup presence=" visible"/>)", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xml);
        const XDesign_ExclGroup group = read(c.xml);
        EXPECT_EQ(group.presence, c.presence);
        EXPECT_EQ(group.transient, c.transient);
    }
    // init() puts presence and transient back to 0 but leaves the name, so it is not a full reset
    // of the group.
    XDesign_ExclGroup group = read(R"(<exclGroup presence="hidden" transient="3" name="g"/>)");
    group.init();
    EXPECT_EQ(group.presence, 0);
    EXPECT_EQ(group.transient, 0);
    EXPECT_EQ(group.name, StringC(u"g"));
}

TEST_F(ExclGroup, DescsAndExtrasMergeAndValidateChangesNothing)
{
    // Both desc and extras occur twice with a repeated name, split by other elements, so merging
    // cannot rely on the two being neighbours. The later value wins: "a" goes from 1 to 3 and "i"
    // from 1 to 5, while "b", given only once, stays 2.
    const XDesign_ExclGroup group = read(R"(<exclGroup name="g">
        <desc><text name="a">1</text><text name="b">2</text></desc>
        <validate nullTest="error"><field name="inside"/></validate>
        <extras><integer name="i">1</integer></extras>
        <desc><text name="a">3</text></desc>
        <extras><integer name="i">5</integer><float name="f">2</float></extras>
        <field name="r1"/></exclGroup>)");
    ASSERT_EQ(group.descs.count(), 1);
    EXPECT_EQ(group.descs[0].FindText(StringC(u"a"))->value, StringC(u"3"));
    EXPECT_EQ(group.descs[0].FindText(StringC(u"b"))->value, StringC(u"2"));
    ASSERT_EQ(group.extras.count(), 1);
    EXPECT_EQ(group.extras[0].FindInteger(StringC(u"i"), false)->get(), 5);
    EXPECT_NE(group.extras[0].FindFloat(StringC(u"f"), false), nullptr);
    ASSERT_EQ(group.children.count(), 1) << "the validate child brings no field";
    // Field names come out in upper case (r1 becomes R1), whereas a group keeps its name as
    // written.
    EXPECT_EQ(field(group, 0).name, StringC(u"R1"));
}

TEST_F(ExclGroup, ReferenceNamesAndDissolvedAreas)
{
    XDesign_ExclGroup group = read(R"(<exclGroup name="G">
        <area x="10pt" y="20pt"><field name="inner" x="5pt" y="5pt"/></area><draw name="after"/></exclGroup>)");
    // The reference name is the prefix handed in, a bar, the group's own name and an index in
    // brackets.
    group.buildRefNames(StringC(u"F"));
    EXPECT_EQ(group.refName, StringC(u"F|G[0]"));
    // Dissolving puts the area's children in its place and adds its offset to theirs: 10 + 5 gives
    // x 15 and 20 + 5 gives y 25. The order stays, so INNER comes before AFTER.
    group.ungroupAreas();
    ASSERT_EQ(group.children.count(), 2);
    EXPECT_EQ(field(group, 0).name, StringC(u"INNER"));
    EXPECT_FLOAT_EQ(field(group, 0).place.x, 15);
    EXPECT_FLOAT_EQ(field(group, 0).place.y, 25);
    EXPECT_EQ(field(group, 1).name, StringC(u"AFTER"));
    EXPECT_FALSE(group.existsTranspromoDefinitions());
}

// The page composer hands a sub-form to the TransPromo source when it has TransPromo areas; an area
// inside a group counts for the group and the sub-form around it.
TEST_F(ExclGroup, TransPromoAreasAmongTheChildrenCountForTheGroupAndItsContainer)
{
    // Only the second group holds a field with the processing instruction in its ui element, so
    // the first one shows that a group does not answer for its sibling.
    Xdp xdp(R"(<subform name="s"><exclGroup name="plain"><field name="a"/></exclGroup>
        <exclGroup name="tp"><field name="b"/><field name="area"><ui><?korvoTpl type="OVERLAYDYNAMIC"?><textEdit/></ui></field>
        </exclGroup></subform>)");
    ProtoPointerList stack;
    XDesign_PageSubform subform(xdp.root(), stack, StringC());
    ASSERT_EQ(subform.children.count(), 2);
    EXPECT_FALSE(subform.children[0].getAsExclGroup()->existsTranspromoDefinitions());
    EXPECT_TRUE(subform.children[1].getAsExclGroup()->existsTranspromoDefinitions());
    EXPECT_TRUE(subform.existsTranspromoDefinitions());
    // A default-built group has no children and must still answer, with false.
    EXPECT_FALSE(XDesign_ExclGroup().existsTranspromoDefinitions());
}

TEST_F(ExclGroup, APrototypesChildrenAreTakenOverAndOverriddenByName)
{
    Xdp store(R"(<subform><proto>
        <exclGroup id="radios" name="proto" presence="invisible" transient="4" locale="it_IT">
          <desc><text name="d">x</text></desc>
          <field name="r1" w="1pt"/><field name="r2" w="2pt"/><field name="r3" w="3pt"/></exclGroup>
      </proto></subform>)");
    // The holder is read while the stack is still empty, and only then is the address of its
    // prototype store pushed. The holder must therefore stay alive as long as elements are read
    // against this stack.
    ProtoPointerList stack;
    XDesign_PageSubform holder(store.root(), stack, StringC());
    stack.push(&holder.protos[0]);
    Xdp element(R"(<exclGroup use="#radios" name="own" presence="Hidden"><field name="r2" h="9pt"/></exclGroup>)");
    const XDesign_ExclGroup group(element.root(), stack, StringC(u"de_DE"));
    // The prototype's id stays behind; otherwise two elements would answer to "radios".
    EXPECT_EQ(group.id, StringC());
    EXPECT_EQ(group.name, StringC(u"own"));
    EXPECT_EQ(group.locale, StringC(u"de_DE")) << "a prototype's locale never survives";
    EXPECT_EQ(group.presence, 1) << "an unaccepted word keeps the prototype's presence";
    EXPECT_EQ(group.transient, 4);
    ASSERT_EQ(group.descs.count(), 1);
    ASSERT_EQ(group.children.count(), 3);
    // The overridden field moves to the front, and the untouched ones follow in the prototype's
    // order. R2 mixes both sources: width 2 from the prototype, height 9 from the element.
    EXPECT_EQ(field(group, 0).name, StringC(u"R2"));
    EXPECT_FLOAT_EQ(field(group, 0).place.w, 2) << "the inherited field read again";
    EXPECT_FLOAT_EQ(field(group, 0).place.h, 9);
    EXPECT_EQ(field(group, 1).name, StringC(u"R1"));
    EXPECT_EQ(field(group, 2).name, StringC(u"R3"));
}

} // namespace
