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

    // Set by the child list's reader when the using container overrides this inherited child.
    bool takenOver = false;

  private:
    int type_ = XDesign_ChildNone;
    void* element_ = nullptr;
};

using XDesign_ChildList = ListT<XDesign_Child>;

// The reference name of a child element: parent|name[no].
StringC xdesignRefName(const StringC& parent, const StringC& name, int no);
