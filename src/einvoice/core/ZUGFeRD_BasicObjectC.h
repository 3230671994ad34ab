#pragma once
// The base of every element of the e-invoice tree: its element ID (given by the owning document's
// registry the first time a path ends at the element, -1 before), its element path (fixed by the
// first call that reaches it, used in messages) and the owning document, which it borrows.
//
// The two shapes of a path setter are written here once: the plain leaf setter, which takes a value
// where the path ends and refuses any component behind it, and the aggregate's routing over a table
// of its members (ZUGFeRD_AggregateRouting.h). Every element class sets through one of them.
#include "einvoice/core/IBasicObject.h"
#include "einvoice/core/ZUGFeRD_URLsC.h"

class IZUGFeRD_Document;

// Where a member given a positional value takes its path from: the header groups name it beside the
// aggregate (the parent's path and the member's name), the settlement classes below the aggregate
// (the aggregate's own path and the member's name).
enum class ZUGFeRD_MemberPath { FromParent, FromAggregate };

class ZUGFeRD_BasicObjectC : public IBasicObject
{
  public:
    explicit ZUGFeRD_BasicObjectC(IZUGFeRD_Document* document);
    // An element deleted while registered takes itself out of the registry (see IZUGFeRD_Document).
    ~ZUGFeRD_BasicObjectC() override;
    ZUGFeRD_BasicObjectC(const ZUGFeRD_BasicObjectC&) = delete;
    ZUGFeRD_BasicObjectC& operator=(const ZUGFeRD_BasicObjectC&) = delete;

    StringC getName() override;
    bool isUsed() override { return false; }
    int getCardinality() override { return 0; }
    void flush() override {}
    void decrease(unsigned int) override {}

    int getID() const { return id_; }
    void setID(int id) { id_ = id; }
    const StringC& getPath() const { return path_; }
    void setPath(const StringC& path) { path_ = path; }
    // Gives the element its path when it has none yet.
    void setPath(StringC parentPath, const StringC& name, int index);
    IZUGFeRD_Document* getDocument() const { return document_; }

  protected:
    // Gives the element its path, once.
    void fixPath(const StringC& parentPath, const char16_t* defaultName, const StringC& name, int index);
    // Registers the element unless it has an ID; -5660 without an owning document.
    int registerOnce();
    // -5662 naming the component and this element's path.
    [[noreturn]] void refuseComponent(const ZUGFeRD_URLC& component) const;
    // Hands the path behind this element's own component to the element registered under the
    // number that component names (-5664 when there is none).
    int redirectToRegistry(const ZUGFeRD_URLsC& path, const ListT<StringC>& values);

    // The plain leaf setter: fixes the path, refuses any surplus component, registers, and hands the
    // values (when there are any) to `take`.
    template <class Take>
    int setAsLeaf(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, const StringC& parentPath,
                  const StringC& name, int index, const char16_t* defaultName, Take&& take)
    {
        fixPath(parentPath, defaultName, name, index);
        if (path.count() > 1)
            refuseComponent(path[1]);
        registerOnce();
        if (values.count() > 0)
            take(values);
        return id_;
    }

    // The leaf setter of leaves with components of their own behind them (attributes, the
    // indicator's child): a numeric component goes to the registry, a component that `takeComponent`
    // accepts sets without registering and returns the current ID, any other is refused.
    template <class TakeComponent, class Take>
    int setAsLeafWithComponents(const ZUGFeRD_URLsC& path, const ListT<StringC>& values,
                                const StringC& parentPath, const StringC& name, int index,
                                const char16_t* defaultName, TakeComponent&& takeComponent, Take&& take)
    {
        fixPath(parentPath, defaultName, name, index);
        if (path.count() > 1) {
            const ZUGFeRD_URLC& component = path[1];
            if (component.nameUpper.is_number())
                return redirectToRegistry(path, values);
            if (!takeComponent(component.nameUpper, values))
                refuseComponent(component);
            return id_;
        }
        registerOnce();
        if (values.count() > 0)
            take(values);
        return id_;
    }

    // The aggregate's routing over its member table; defined in ZUGFeRD_AggregateRouting.h.
    template <class Aggregate, class Rows>
    int routeAggregate(Aggregate& self, const Rows& rows, const ZUGFeRD_URLsC& path,
                       const ListT<StringC>& values, const StringC& parentPath, const StringC& name,
                       int index, const char16_t* defaultName,
                       ZUGFeRD_MemberPath memberPath = ZUGFeRD_MemberPath::FromParent);

  private:
    IZUGFeRD_Document* document_;
    StringC path_;
    int id_ = -1;
};

// The element path of a child: the parent path, "." and the name (or the default name when the name
// is empty), with "[index]" for an index of 0 or more; the parent path alone when both names are
// empty.
StringC BuildPath(const StringC& parentPath, const StringC& defaultName, const StringC& name, int index);

// Whether an XML tag name is the name, a namespace prefix of the tag name set aside.
bool CompareTagName(const StringC& tagName, const StringC& name);
