#pragma once
// The tagged owning pointer through which every template container holds its children: it
// records which of the seven element classes it points to, forwards the operations every child
// kind offers, deletes its element on reset and copies it deeply on assignment.
#include "core/ListT.h"
#include "core/StringC.h"

class XDesign_Area;
class XDesign_PageSubform;
class XDesign_SubformSet;
class XDesign_PageSet;
class XDesign_ContentArea;
class XDesign_ExclGroup;
class XDesign_DrawField;
class XDesign_PageSubformLinkList;
class XML_Bit;
class ProtoPointerList;

enum XDesign_ChildType : int {
    XDesign_ChildNone = 0,
    XDesign_ChildArea = 1,
    XDesign_ChildUnused = 2,
    XDesign_ChildExclGroup = 3,
    XDesign_ChildSubformSet = 4,
    XDesign_ChildPageSet = 5,
    XDesign_ChildContentArea = 6,
    XDesign_ChildDrawField = 7,
    XDesign_ChildPageSubform = 8,
};

class XDesign_Child
{
  public:
    XDesign_Child() = default;
    XDesign_Child(const XDesign_Child& other);
    XDesign_Child& operator=(const XDesign_Child& other);
    ~XDesign_Child();

    // Each takes ownership and sets the code of its class; called on empty children only.
    void setAsPointer(XDesign_Area* element);
    void setAsPointer(XDesign_PageSubform* element);
    void setAsPointer(XDesign_SubformSet* element);
    void setAsPointer(XDesign_PageSet* element);
    void setAsPointer(XDesign_ContentArea* element);
    void setAsPointer(XDesign_ExclGroup* element);
    void setAsPointer(XDesign_DrawField* element);

    // The element as that class; null when the child holds another kind.
    XDesign_Area* getAsArea() const;
    XDesign_PageSubform* getAsPageSubform() const;
    XDesign_SubformSet* getAsSubformSet() const;
    XDesign_PageSet* getAsPageSet() const;
    XDesign_ContentArea* getAsContentArea() const;
    XDesign_ExclGroup* getAsExclGroup() const;
    XDesign_DrawField* getAsDrawField() const;

    int getType() const { return type_; }
    StringC getName() const;
    int getNo() const;
    void setNo(int no);
    // name[no]
    StringC getEnumeratedName() const;
    void buildRefNames(const StringC& parentRefName);
    bool existsTranspromoDefinitions() const;
    // The elements this child copies with itself: the element and everything below it.
    long long countElements() const;

    // Deletes the element; the taken-over flag keeps its value.
    void reset();
    // Exchanges the elements (not the taken-over flags) of two children, copying nothing.
    void swapElement(XDesign_Child& other) noexcept;

    // Set by the child list's reader when the using container overrides this inherited child.
    bool takenOver = false;

  private:
    int type_ = XDesign_ChildNone;
    void* element_ = nullptr;
};

// The container children of a template element, in the order of its child elements followed by
// the children taken over from a prototype that no child element overrode. The list owns its
// children. It carries each container's share of the walks that run over a finished template.
class XDesign_ChildList : public ListT<XDesign_Child>
{
  public:
    XDesign_ChildList() : ListT<XDesign_Child>(kGrowthStep) {}

    // Builds the list from the container's child elements, merging them with the children taken
    // over from a prototype: an element overrides the child of the same name and occurrence.
    void set(XML_Bit& container, ProtoPointerList& stack, const StringC& locale);
    // Numbers the children of each name 0, 1, 2, ... in list order.
    void enumerateNames();
    // The index of the first child of that name and occurrence number, or -1.
    int findNameAndNumber(const StringC& name, int number) const;

    // Dissolves every area below and in this list into its parent's list, leaves first.
    void ungroupAreas();
    void calculateFieldOccurrence();
    void findPages(XDesign_PageSubformLinkList& pages);
    void findSubforms(XDesign_PageSubformLinkList& subforms, int level, const StringC& prefix);
    bool existsTranspromoDefinitions() const;

  private:
    static constexpr int kGrowthStep = 4;
};

// A name and how often it has been seen.
class XDesign_EnumerationCounter
{
  public:
    explicit XDesign_EnumerationCounter(const StringC& counted) : name(counted) {}
    StringC name;
    int count = 0;
};

// Occurrence numbers by name, in first-seen order; few names per container, so searched in turn.
class XDesign_EnumerationCounterList : public ListT<XDesign_EnumerationCounter>
{
  public:
    XDesign_EnumerationCounterList() : ListT<XDesign_EnumerationCounter>(4) {}
    // 0 the first time a name is asked for, then 1, 2, ...
    int getNumberForName(const StringC& name);
};

// The reference name of a child element: parent|name[no].
StringC xdesignRefName(const StringC& parent, const StringC& name, int no);
