// The value element and desc and extras: content kinds, the replacement rule, the depth-first
// look-ups, prototypes and deep copies.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Image.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/elements/XDesign_Value.h"

#include <gtest/gtest.h>

namespace {

using xfa_test::Xdp;

// Parses short XML snippets into value, extras and desc elements and checks the fields, look-ups
// and log lines that result. Both helpers read through one shared prototype stack, so a test that
// first reads a proto element into a local store can resolve use attributes in later snippets. The
// store has to be set before the snippets that refer to it. Results come back by value after their
// XML document is gone, so the elements have to own what they read.
class ValueExtras : public xfa_test::LoggedTest
{
  protected:
    XDesign_Value value(const std::string& xml)
    {
        Xdp xdp(xml);
        return XDesign_Value(xdp.root(), stack, StringC());
    }
    XDesign_Extras extras(const std::string& xml)
    {
        Xdp xdp(xml);
        return XDesign_Extras(xdp.root(), stack);
    }
    ProtoPointerList stack;
};

TEST_F(ValueExtras, TheLastKnownChildDecides)
{
    // The two readers differ by kind: a boolean gives an empty getAsString but 1 from getText, an
    // image gives its href but an empty text. Blanks around 42 are kept. In the date row the
    // capitalised Text is not a known child, so the date before it still decides.
    const struct {
        const char* xml;
        int kind;
        const char* asString;
        const char* text;
    } cases[] = {
        {"<value><text>A</text><integer>5</integer></value>", XDesign_ValueInteger, "5", "5"},
        {"<value><unknown>1</unknown></value>", XDesign_ValueNone, "", ""},
        {"<value><boolean>1</boolean></value>", XDesign_ValueBoolean, "", "1"},
        {"<value><integer> 42 </integer></value>", XDesign_ValueInteger, " 42 ", " 42 "},
        {"<value><date>2020-01-02</date><Text>x</Text></value>", XDesign_ValueDate, "2020-01-02", "2020-01-02"},
        {R"(<value><image href="logo.png"/></value>)", XDesign_ValueImage, "logo.png", ""},
        {"<value><line/></value>", XDesign_ValueLine, "", ""},
    };
    for (const auto& c : cases) {
        XDesign_Value v = value(c.xml);
        EXPECT_EQ(v.kind, c.kind) << c.xml;
        EXPECT_EQ(v.getAsString().toStdUtf8String(), c.asString) << c.xml;
        // The result is dereferenced unchecked, so getText has to return an object for all kinds
        // listed, even for an image, a line or no content.
        EXPECT_EQ(v.getText()->value.toStdUtf8String(), c.text) << c.xml;
        EXPECT_EQ(v.kind, c.kind) << "getText does not change the kind";
    }
}

TEST_F(ValueExtras, ValuePrototypesAndCopies)
{
    Xdp protoXml(R"(<proto><value id="v"><image href="p.png"/></value><text id="t">proto</text></proto>)");
    XDesign_Proto store;
    store.set(protoXml.root(), stack, StringC());

    XDesign_Value used = value(R"(<value use="#v"/>)");
    EXPECT_EQ(used.kind, XDesign_ValueImage);
    EXPECT_EQ(used.getAsString(), StringC(u"p.png"));
    EXPECT_EQ(used.id, StringC());
    // The element's own float replaces the content taken from the prototype. The image pointer has
    // to be null afterwards, or it would disagree with kind.
    XDesign_Value overridden = value(R"(<value use="#v"><float>2</float></value>)");
    EXPECT_EQ(overridden.kind, XDesign_ValueFloat);
    EXPECT_EQ(overridden.image, nullptr);
    // A scalar child's use looks among the text prototypes, whatever its element name.
    EXPECT_EQ(value(R"(<value><integer use="#t"/></value>)").getAsString(), StringC(u"proto"));
    // Both results are thrown away: these reads are made for their log lines, counted below.
    value(R"(<value><integer use="#x">1</integer></value>)");
    value(R"(<value use="#x"/>)");
    const std::string log = logged();
    EXPECT_EQ(occurrences(log, "text protype 'x' not found"), 1);
    EXPECT_EQ(occurrences(log, "value protype 'x' not found"), 1);

    auto copy = std::make_unique<XDesign_Value>(used);
    copy->getImage()->href = u"changed.png";
    EXPECT_EQ(used.getAsString(), StringC(u"p.png"));
    XDesign_Value assigned;
    assigned = *copy;
    // Destroying the source before the next read shows that assignment duplicates the image; a
    // shared pointer would now lead to freed memory.
    copy.reset();
    EXPECT_EQ(assigned.getAsString(), StringC(u"changed.png"));
    assigned.reset();
    EXPECT_EQ(assigned.kind, XDesign_ValueNone);
    EXPECT_EQ(assigned.image, nullptr);
}

TEST_F(ValueExtras, ReplacementRule)
{
    // Texts go a=1, b=x, then a=2 drops the first a and is appended, which leaves b, a. Names are
    // compared within one type, so float a stays beside text a. Unnamed booleans count as having
    // the same name, so false replaces true.
    XDesign_Extras e = extras(R"(<extras name="top" id="i">
        <text name="a">1</text><text name="b">x</text><text name="a">2</text>
        <boolean>true</boolean><boolean>false</boolean>
        <float name="a">1.5</float><Text name="c">ignored</Text>
        <extras><text name="n">1</text></extras><extras><integer name="m">2</integer></extras>
      </extras>)");
    ASSERT_EQ(e.texts.count(), 2);
    EXPECT_EQ(e.texts[0].name, StringC(u"b"));
    EXPECT_EQ(e.texts[1].value, StringC(u"2")) << "the later a replaces the earlier and moves to the end";
    ASSERT_EQ(e.booleans.count(), 1);
    EXPECT_FALSE(e.booleans[0].value);
    EXPECT_DOUBLE_EQ(e.FindFloat(StringC(u"a"), false)->get_double(), 1.5);
    EXPECT_EQ(e.FindText(StringC(u"c"), true), nullptr);
    EXPECT_EQ(e.FindText(StringC(u"A"), true), nullptr);
    ASSERT_EQ(e.extras.count(), 1) << "two nested extras without a name: the second stays";
    // m comes from the second nested extras and n from the first, so finding m but not n tells
    // which one survived.
    EXPECT_NE(e.FindInteger(StringC(u"m"), true), nullptr);
    EXPECT_EQ(e.FindText(StringC(u"n"), true), nullptr);
    EXPECT_EQ(e.name, StringC(u"top"));

    // A second element read into the same extras merges and takes its name and id.
    Xdp second(R"(<extras name="again"><text name="z">z</text></extras>)");
    e.set(second.root(), stack);
    EXPECT_EQ(e.name, StringC(u"again"));
    // The second element has no id, and that clears the earlier i. The kept texts b and a plus the
    // new z make three.
    EXPECT_EQ(e.id, StringC());
    EXPECT_EQ(e.texts.count(), 3);
}

TEST_F(ValueExtras, LookupsAreDepthFirst)
{
    // k lies two levels down under first and one level down under second. The search finishes the
    // whole first branch before it turns to second, so deep wins although it lies lower. With
    // false as second argument, nested extras are not searched.
    XDesign_Extras e = extras(R"(<extras>
        <extras name="first"><extras name="deep"><text name="k">deep</text></extras></extras>
        <extras name="second"><text name="k">second</text><text name="alternativeColor">#ff0000</text></extras>
      </extras>)");
    EXPECT_EQ(e.FindText(StringC(u"alternativeColor"), false), nullptr);
    EXPECT_EQ(e.FindText(StringC(u"alternativeColor"), true)->value, StringC(u"#ff0000"));
    EXPECT_EQ(e.FindText(StringC(u"k"), true)->value, StringC(u"deep"));
    EXPECT_EQ(e.FindExtras(StringC(u"deep"), false), nullptr);
    EXPECT_NE(e.FindExtras(StringC(u"deep"), true), nullptr);
    EXPECT_NE(e.FindExtras(StringC(u"second"), false), nullptr);

    XDesign_Extras withOwn = extras(R"(<extras>
        <extras name="first"><text name="k">first</text><extras><text name="k">below</text></extras></extras>
        <extras name="second"><text name="k">second</text></extras></extras>)");
    EXPECT_EQ(withOwn.FindText(StringC(u"k"), true)->value, StringC(u"first"));
}

TEST_F(ValueExtras, ExtrasAndDescPrototypes)
{
    Xdp protoXml(R"(<proto>
        <extras id="x" name="pn"><text name="a">pa</text><text name="b">pb</text></extras>
        <desc id="d"><integer name="n">3</integer></desc>
      </proto>)");
    XDesign_Proto store;
    store.set(protoXml.root(), stack, StringC());
    // Own a replaces the prototype's a, b is inherited and f is added. The prototype's name pn is
    // not taken over, so this extras stays unnamed.
    XDesign_Extras e = extras(R"(<extras use="#x"><text name="a">own</text><float name="f">1</float></extras>)");
    EXPECT_EQ(e.id, StringC());
    EXPECT_EQ(e.name, StringC());
    EXPECT_EQ(e.FindText(StringC(u"a"), false)->value, StringC(u"own"));
    EXPECT_EQ(e.FindText(StringC(u"b"), false)->value, StringC(u"pb"));
    EXPECT_NE(e.FindFloat(StringC(u"f"), false), nullptr);

    Xdp descXml(R"(<desc use="#d" id="mine"><extras><text name="q"/></extras></desc>)");
    XDesign_Desc desc(descXml.root(), stack);
    EXPECT_EQ(desc.id, StringC(u"mine"));
    EXPECT_EQ(desc.FindInteger(StringC(u"n"))->value, 3);
    EXPECT_EQ(desc.FindText(StringC(u"q")), nullptr) << "a desc holds no extras";

    Xdp missing(R"(<desc use="#zz"/>)");
    XDesign_Desc lone(missing.root(), stack);
    EXPECT_EQ(occurrences(logged(), "extras desc 'zz' not found"), 1);

    // Copies share nothing, at every depth.
    XDesign_Extras nested = extras(R"(<extras><extras name="in"><text name="t">v</text></extras></extras>)");
    ListT<XDesign_Extras> list;
    list.Add(nested);
    ListT<XDesign_Extras> copies(list);
    // The change is made inside a nested extras of the last copy, so a node shared at either level
    // would show up in list or in nested.
    copies[0].extras[0].texts[0].value = u"changed";
    EXPECT_EQ(list[0].FindText(StringC(u"t"), true)->value, StringC(u"v"));
    EXPECT_EQ(nested.FindText(StringC(u"t"), true)->value, StringC(u"v"));
}

} // namespace
