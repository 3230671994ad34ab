// Tagged children: naming, numbering, reference names, the type check of the accessors and deep
// copies of every container class.
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_Font.h"
#include "xfa/elements/XDesign_Proto.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/elements/XDesign_UI.h"
#include "xfa/elements/XDesign_Value.h"
#include "xfa/template/XDesign_Area.h"
#include "xfa/template/XDesign_Child.h"
#include "xfa/template/XDesign_ContentArea.h"
#include "xfa/template/XDesign_DrawField.h"
#include "xfa/template/XDesign_ExclGroup.h"
#include "xfa/template/XDesign_PageSet.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_SubformSet.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using xfa_test::Xdp;

// The field comes back as a raw pointer that nothing in this helper frees. The caller has to pass
// it to a child's setAsPointer(), which takes it over.
XDesign_DrawField* newField(const char16_t* name, int no)
{
    auto* field = new XDesign_DrawField();
    field->name = name;
    field->no = no;
    return field;
}

TEST(Child, EmptyChildAnswersNeutrally)
{
    XDesign_Child child;
    EXPECT_EQ(child.getType(), XDesign_ChildNone);
    EXPECT_EQ(child.getName(), StringC());
    EXPECT_EQ(child.getNo(), 0);
    // A null name adds nothing before the number, so only [0] is left. The following setNo(5)
    // finds no element to keep the number in, and getNo() stays 0.
    EXPECT_EQ(child.getEnumeratedName(), StringC(u"[0]"));
    child.setNo(5);
    EXPECT_EQ(child.getNo(), 0);
    child.buildRefNames(StringC(u"|form[0]"));
    EXPECT_FALSE(child.existsTranspromoDefinitions());
    EXPECT_EQ(child.getAsArea(), nullptr);
}

TEST(Child, AccessorsAnswerOnlyForTheirOwnClass)
{
    XDesign_Child child;
    child.setAsPointer(newField(u"total", 1));
    // A child holds one element of one class. The matching accessor gives its pointer, and the
    // other six have to give null instead of a pointer cast to the wrong class.
    EXPECT_EQ(child.getType(), XDesign_ChildDrawField);
    EXPECT_NE(child.getAsDrawField(), nullptr);
    EXPECT_EQ(child.getAsArea(), nullptr);
    EXPECT_EQ(child.getAsPageSubform(), nullptr);
    EXPECT_EQ(child.getAsSubformSet(), nullptr);
    EXPECT_EQ(child.getAsPageSet(), nullptr);
    EXPECT_EQ(child.getAsContentArea(), nullptr);
    EXPECT_EQ(child.getAsExclGroup(), nullptr);
    EXPECT_EQ(child.getEnumeratedName(), StringC(u"total[1]"));
    // The number is kept in the element, so a change made through the child has to show when the
    // field itself is read.
    child.setNo(3);
    EXPECT_EQ(child.getAsDrawField()->no, 3);
}

TEST(Child, ReferenceNamesRunThroughNestedContainers)
{
    XDesign_Child body;
    auto* subform = new XDesign_PageSubform();
    subform->name = u"body";
    body.setAsPointer(subform);
    XDesign_Child& area = subform->children.AddNew();
    auto* areaElement = new XDesign_Area();
    areaElement->name = u"box";
    area.setAsPointer(areaElement);
    areaElement->children.AddNew().setAsPointer(newField(u"amount", 2));
    // One call at the top is enough: a container appends |name[no] to the prefix it gets and hands
    // the result to its children. |form[0] becomes |form[0]|body[0], then gains |box[0] and
    // |amount[2]. Body and box were given no number, so they show 0.
    body.buildRefNames(StringC(u"|form[0]"));
    EXPECT_EQ(subform->refName, StringC(u"|form[0]|body[0]"));
    EXPECT_EQ(areaElement->refName, StringC(u"|form[0]|body[0]|box[0]"));
    EXPECT_EQ(areaElement->children[0].getAsDrawField()->refName, StringC(u"|form[0]|body[0]|box[0]|amount[2]"));

    EXPECT_FALSE(body.existsTranspromoDefinitions());
    // The field sits two levels below body, so the answer has to come up through the area as well
    // as the subform.
    areaElement->children[0].getAsDrawField()->kind = XDesign_KindTransPromoArea;
    EXPECT_TRUE(body.existsTranspromoDefinitions()) << "a container answers for its children";
}

// One row per container class: how to make a filled element in a child, how to change the
// copy, and what the source must still show.
struct CopyCase {
    const char* kind;
    std::function<void(XDesign_Child&)> fill;
    std::function<void(XDesign_Child&)> change;
    // Runs after each change to a copy and once more when the copies are gone. It takes a const
    // child, so the const accessors are used too.
    std::function<void(const XDesign_Child&)> sourceIntact;
};

// Works for the classes that have name, id, children and extras. The child takes the element in
// the last step, so a row with more to fill, such as pageSubform, does that before it calls this.
template <class Container>
void fillContainer(Container* element, XDesign_Child& child)
{
    element->name = u"c";
    element->id = u"i";
    element->children.AddNew().setAsPointer(newField(u"inner", 0));
    XDesign_Extras& extras = element->extras.AddNew();
    extras.texts.AddNew().value = u"x";
    child.setAsPointer(element);
}

// Changes the copy at several depths: its own name, a name in the child's element, a text in its
// extras and the length of the child list. If one of these were shared with the source,
// checkContainer() would find "changed" there, or 2 children instead of 1.
template <class Container>
void changeContainer(Container* element)
{
    element->name = u"changed";
    element->children[0].getAsDrawField()->name = u"changed";
    element->extras[0].texts[0].value = u"changed";
    element->children.AddNew().setAsPointer(newField(u"more", 0));
}

// The null check comes before the first member access and the count before the index, since a
// failure would make the later reads invalid. A failed ASSERT_ macro returns from the function at
// once, which is why this one has to return void.
template <class Container>
void checkContainer(const Container* element)
{
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->name, StringC(u"c"));
    EXPECT_EQ(element->id, StringC(u"i"));
    ASSERT_EQ(element->children.count(), 1);
    EXPECT_EQ(element->children[0].getAsDrawField()->name, StringC(u"inner"));
    EXPECT_EQ(element->extras[0].texts[0].value, StringC(u"x"));
}

const CopyCase kCopyCases[] = {
    {"area", [](XDesign_Child& c) { fillContainer(new XDesign_Area(), c); },
     [](XDesign_Child& c) { changeContainer(c.getAsArea()); },
     [](const XDesign_Child& c) { checkContainer(c.getAsArea()); }},
    {"exclGroup", [](XDesign_Child& c) { fillContainer(new XDesign_ExclGroup(), c); },
     [](XDesign_Child& c) { changeContainer(c.getAsExclGroup()); },
     [](const XDesign_Child& c) { checkContainer(c.getAsExclGroup()); }},
    {"subformSet", [](XDesign_Child& c) { fillContainer(new XDesign_SubformSet(), c); },
     [](XDesign_Child& c) { changeContainer(c.getAsSubformSet()); },
     [](const XDesign_Child& c) { checkContainer(c.getAsSubformSet()); }},
    {"pageSet", [](XDesign_Child& c) { fillContainer(new XDesign_PageSet(), c); },
     [](XDesign_Child& c) { changeContainer(c.getAsPageSet()); },
     [](const XDesign_Child& c) { checkContainer(c.getAsPageSet()); }},
    // The copy of a page area or subform finds the same fields in its occurrence table.
    {"pageSubform",
     [](XDesign_Child& c) {
         // The prototype store, the margin and the occurrence table exist beside the common
         // members, so they are filled first and fillContainer() adds the rest and hands the
         // element over.
         auto* element = new XDesign_PageSubform();
         XDesign_Proto& store = element->protos.AddNew();
         store.TextList.AddNew().id = u"t";
         element->margin.topInset = 4;
         for (const char16_t* field : {u"a", u"b", u"c", u"d", u"e", u"f", u"g", u"h", u"i", u"j", u"k", u"l", u"m", u"n"}) {
             auto occurrence = std::make_unique<XDesign_FieldOccurrence>();
             occurrence->name = field;
             occurrence->occurrences.AddNew() = 2;
             element->fieldOccurrences.AddAsPointer(std::move(occurrence));
         }
         fillContainer(element, c);
     },
     [](XDesign_Child& c) {
         XDesign_PageSubform* element = c.getAsPageSubform();
         element->protos[0].TextList[0].id = u"changed";
         element->margin.topInset = 9;
         // Find() on the copy has to lead to the copy's own occurrence. If the copied table still
         // pointed at the source's objects, this 7 would land in the source, where the check
         // expects 2.
         element->fieldOccurrences.Find(StringC(u"m"))->occurrences[0] = 7;
         changeContainer(element);
     },
     [](const XDesign_Child& c) {
         const XDesign_PageSubform* element = c.getAsPageSubform();
         checkContainer(element);
         EXPECT_NE(element->protos[0].FindText(StringC(u"t")), nullptr);
         EXPECT_FLOAT_EQ(element->margin.topInset, 4);
         ASSERT_EQ(element->fieldOccurrences.count(), 14);
         // The first, a middle and the last name are looked up, because a table could have the
         // right count and still fail to find its entries after the copy.
         for (const char16_t* field : {u"a", u"h", u"n"})
             ASSERT_NE(element->fieldOccurrences.Find(StringC(field)), nullptr);
         EXPECT_EQ(element->fieldOccurrences.Find(StringC(u"m"))->occurrences[0], 2);
     }},
    {"contentArea",
     [](XDesign_Child& c) {
         auto* element = new XDesign_ContentArea();
         element->name = u"c";
         element->place.w = 10;
         element->extras.AddNew().name = u"e";
         c.setAsPointer(element);
     },
     [](XDesign_Child& c) {
         c.getAsContentArea()->place.w = 99;
         c.getAsContentArea()->extras[0].name = u"changed";
     },
     [](const XDesign_Child& c) {
         EXPECT_FLOAT_EQ(c.getAsContentArea()->place.w, 10);
         EXPECT_EQ(c.getAsContentArea()->extras[0].name, StringC(u"e"));
     }},
    {"drawField",
     [](XDesign_Child& c) {
         XDesign_DrawField* element = newField(u"c", 0);
         element->value->getText()->value = u"v";
         element->value->kind = XDesign_ValueText;
         element->font->id = u"f";
         element->margin.extras.AddNew().name = u"m";
         element->containedFields.AddNew().name = u"other";
         element->ui->textEdit.extras.AddNew().name = u"te";
         // Edge 0 is written without being added first, so the border has to come with its edges,
         // while the extras lists here get their entry from AddNew().
         element->ui->textEdit.border.edges[0].given = true;
         element->ui->checkButton.border.extras.AddNew().name = u"cb";
         element->ui->checkButton.extras.AddNew().name = u"cx";
         element->ui->passwordEdit.passwordChar = u"#";
         // These six widgets hold the same type of extras list, so a list of pointers lets one
         // loop fill them. The loops in the change and in the check have to name the same six,
         // because they read index 0, which is added here.
         for (ListT<XDesign_Extras>* extras :
              {&element->ui->button.extras, &element->ui->choiceList.extras,
               &element->ui->dateTimeEdit.extras, &element->ui->imageEdit.extras,
               &element->ui->numericEdit.extras, &element->ui->passwordEdit.extras})
             extras->AddNew().name = u"w";
         c.setAsPointer(element);
     },
     [](XDesign_Child& c) {
         XDesign_DrawField* element = c.getAsDrawField();
         element->value->getText()->value = u"changed";
         element->font->id = u"changed";
         element->margin.extras[0].name = u"changed";
         element->containedFields[0].name = u"changed";
         element->ui->textEdit.extras[0].name = u"changed";
         element->ui->textEdit.border.edges[0].given = false;
         element->ui->checkButton.border.extras[0].name = u"changed";
         element->ui->checkButton.extras[0].name = u"changed";
         element->ui->passwordEdit.passwordChar = u"?";
         for (ListT<XDesign_Extras>* extras :
              {&element->ui->button.extras, &element->ui->choiceList.extras,
               &element->ui->dateTimeEdit.extras, &element->ui->imageEdit.extras,
               &element->ui->numericEdit.extras, &element->ui->passwordEdit.extras})
             (*extras)[0].name = u"changed";
     },
     [](const XDesign_Child& c) {
         const XDesign_DrawField* element = c.getAsDrawField();
         EXPECT_EQ(element->value->getAsString(), StringC(u"v"));
         EXPECT_EQ(element->font->id, StringC(u"f"));
         EXPECT_EQ(element->margin.extras[0].name, StringC(u"m"));
         EXPECT_EQ(element->containedFields[0].name, StringC(u"other"));
         EXPECT_EQ(element->ui->textEdit.extras[0].name, StringC(u"te"));
         EXPECT_TRUE(element->ui->textEdit.border.edges[0].given);
         EXPECT_EQ(element->ui->checkButton.border.extras[0].name, StringC(u"cb"));
         EXPECT_EQ(element->ui->checkButton.extras[0].name, StringC(u"cx"));
         EXPECT_EQ(element->ui->passwordEdit.passwordChar, StringC(u"#"));
         for (const ListT<XDesign_Extras>* extras :
              {&element->ui->button.extras, &element->ui->choiceList.extras,
               &element->ui->dateTimeEdit.extras, &element->ui->imageEdit.extras,
               &element->ui->numericEdit.extras, &element->ui->passwordEdit.extras})
             EXPECT_EQ((*extras)[0].name, StringC(u"w"));
     }},
};

TEST(Child, CopiesOfEveryContainerClassAreDeep)
{
    for (const CopyCase& c : kCopyCases) {
        SCOPED_TRACE(c.kind);
        XDesign_Child source;
        c.fill(source);
        // Set to true so that a copy which simply took over all members would be noticed.
        source.takenOver = true;
        {
            XDesign_Child copy;
            copy = source;
            EXPECT_EQ(copy.getType(), source.getType());
            EXPECT_FALSE(copy.takenOver) << "the flag is not copied";
            c.change(copy);
            c.sourceIntact(source);
        }
        // The list copy goes through the child copy too, and a destroyed copy leaves the source.
        {
            XDesign_ChildList list;
            list.AddNew() = source;
            // list[0] is already a copy of source, so copies[0] is a copy of a copy. The check
            // therefore looks at list[0], the one the changed child was made from.
            XDesign_ChildList copies(list);
            c.change(copies[0]);
            c.sourceIntact(list[0]);
        }
        // The copies from both blocks are destroyed by now. An element shared with one of them
        // would have been deleted, and this check would read freed memory.
        c.sourceIntact(source);
    }
}

TEST(Child, AssigningAnEmptyChildDeletesTheElement)
{
    XDesign_Child child;
    child.setAsPointer(new XDesign_PageSubform());
    // Assignment leaves the target's flag alone in both directions: here true stays true although
    // the new empty child is assigned, and in the deep copy test false stays false although the
    // source has true.
    child.takenOver = true;
    child = XDesign_Child();
    EXPECT_EQ(child.getType(), XDesign_ChildNone);
    EXPECT_EQ(child.getAsPageSubform(), nullptr);
    EXPECT_TRUE(child.takenOver);
}

} // namespace
