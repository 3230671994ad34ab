// Content areas: their own attributes, prototypes taken over from the newest store that has one,
// the not-found message once per key, merged extras, reference names and the template kind.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/template/XDesign_ContentArea.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using xfa_test::Xdp;

class ContentArea : public xfa_test::LoggedTest
{
  protected:
    // Reads a content area against the stores of the given "proto" texts, the last pushed last.
    XDesign_ContentArea read(const std::string& element, std::initializer_list<const char*> stores = {},
                             bool isXDP = true)
    {
        // The stack, the stores and their texts live only until this method returns, while the
        // area is handed to the caller. A test can therefore rely only on what the area has taken
        // into itself, not on anything that still points into a store.
        ProtoPointerList stack;
        stack.isXDP = isXDP;
        std::vector<std::unique_ptr<Xdp>> texts;
        std::vector<std::unique_ptr<XDesign_Proto>> protos;
        for (const char* store : stores) {
            texts.push_back(std::make_unique<Xdp>(store));
            protos.push_back(std::make_unique<XDesign_Proto>());
            // The stack is passed to set() and filled nowhere else here, so the order of these
            // calls decides which store is the newest. The unique_ptrs keep each store at its
            // address while the vectors grow.
            protos.back()->set(texts.back()->root(), stack, StringC());
        }
        Xdp xdp(element);
        return XDesign_ContentArea(xdp.root(), stack);
    }
};

TEST_F(ContentArea, WithoutUseItHoldsExactlyItsOwnAttributes)
{
    XDesign_ContentArea area = read(R"(<contentArea id="c" name="body" x="1in" y="2in" w="3in" h="4in">
        <extras><text name="a">1</text></extras><border/></contentArea>)");
    EXPECT_EQ(area.id, StringC(u"c"));
    EXPECT_EQ(area.name, StringC(u"body"));
    // Lengths are held in points, 72 to the inch, so 1in gives 72 and 4in gives 288.
    EXPECT_FLOAT_EQ(area.place.x, 72);
    EXPECT_FLOAT_EQ(area.place.h, 288);
    EXPECT_EQ(area.extras.count(), 1);
    EXPECT_EQ(area.no, 0);
    EXPECT_TRUE(area.templateKind);
    EXPECT_FALSE(area.existsTranspromoDefinitions());
    EXPECT_FALSE(read("<contentArea/>", {}, /*isXDP=*/false).templateKind);
}

TEST_F(ContentArea, UseTakesTheNewestStoresFirstPrototypeAndReadsItsOwnAttributesOverIt)
{
    const char* older =
        R"(<proto><contentArea id="ca1" name="proto" x="1in" w="5cm"/><contentArea id="ca1" x="9in"/></proto>)";
    const char* newer = R"(<proto><contentArea id="other"/></proto>)";
    const char* newest = R"(<proto><contentArea id="ca1" x="2in"/></proto>)";

    // The newer store has only "other", so the search goes on to the older one and takes its first
    // ca1: x is 72, not the 648 of the second, and w is 5 / 2.54 * 72 = 141.73. The element's own
    // y of 2cm gives 56.69.
    XDesign_ContentArea area = read(R"(<contentArea use="#ca1" y="2cm"/>)", {older, newer});
    EXPECT_FLOAT_EQ(area.place.x, 72) << "the older store, its first ca1";
    EXPECT_NEAR(area.place.w, 141.73, 0.01);
    EXPECT_NEAR(area.place.y, 56.69, 0.01);
    EXPECT_TRUE(area.name.is_null()) << "the name is the element's own";
    EXPECT_TRUE(area.id.is_null()) << "never the prototype's id";

    EXPECT_FLOAT_EQ(read(R"(<contentArea use="#ca1"/>)", {older, newest}).place.x, 144);
    EXPECT_EQ(read(R"(<contentArea use="#ca1" id="mine"/>)", {older}).id, StringC(u"mine"));
    // The first unit of the reference is dropped, whatever it is.
    EXPECT_FLOAT_EQ(read(R"(<contentArea use="xca1"/>)", {older}).place.x, 72);
    // The word is spelled as in the logged message, which the next test matches in full. With
    // another spelling this check would pass whatever was logged.
    EXPECT_EQ(logged().find("protype"), std::string::npos);
}

TEST_F(ContentArea, AMissingPrototypeIsReportedOncePerKeyAndOnlyWhenFrmIsAdmitted)
{
    // read() builds a new stack on each round, so the memory of keys already reported has to
    // outlast the stack. The element's own x is still read when the prototype is missing.
    for (int i = 0; i < 20; ++i)
        EXPECT_FLOAT_EQ(read(R"(<contentArea use="#ca1" x="1pt"/>)").place.x, 1);
    read(R"(<contentArea use="#ca2"/>)");
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "contentarea protype 'ca1' not found"), 1);
    EXPECT_EQ(occurrences(log, "contentarea protype 'ca2' not found"), 1);
    EXPECT_TRUE(SysLog.isPriorityError());

    SysLog.reset();
    SysLog.setReportLevel(EventLogC::kReportAll & ~32u);
    // A new key is needed, because ca1 and ca2 have already been reported and might stay silent
    // for that reason alone.
    read(R"(<contentArea use="#ca3"/>)");
    EXPECT_TRUE(SysLog.isPriorityInfo());
}

TEST_F(ContentArea, ExtrasChildrenAndThePrototypesExtrasMergeIntoOne)
{
    XDesign_ContentArea area = read(
        R"(<contentArea use="#p"><extras><text name="a">own</text></extras><extras><text name="a">later</text>
             <text name="b">2</text></extras></contentArea>)",
        {R"(<proto><contentArea id="p"><extras><text name="c">3</text></extras></contentArea></proto>)"});
    ASSERT_EQ(area.extras.count(), 1);
    // Both of the element's extras hold a text named a, and the later one wins. Texts under other
    // names are added, including c from the prototype.
    EXPECT_EQ(area.extras[0].FindText(StringC(u"a"), false)->value, StringC(u"later"));
    EXPECT_NE(area.extras[0].FindText(StringC(u"b"), false), nullptr);
    EXPECT_NE(area.extras[0].FindText(StringC(u"c"), false), nullptr);
}

TEST_F(ContentArea, TheReferenceNameFollowsTheContainersAndInitKeepsTheRest)
{
    XDesign_ContentArea area = read(R"(<contentArea name="CA" x="1pt"/>)", {}, /*isXDP=*/false);
    area.no = 2;
    const StringC prefix(u"P");
    area.buildRefNames(prefix);
    EXPECT_EQ(area.refName, StringC(u"P|CA[2]"));
    EXPECT_EQ(prefix, StringC(u"P"));
    area.transpromo = true;
    // The area was read with isXDP false, so templateKind has to change to true here, while the
    // name and the place stay as read.
    area.init();
    EXPECT_TRUE(area.templateKind);
    EXPECT_FALSE(area.transpromo);
    EXPECT_EQ(area.name, StringC(u"CA"));
    EXPECT_FLOAT_EQ(area.place.x, 1);
}

} // namespace
