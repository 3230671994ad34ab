#pragma once
// A design registry for the document-part tests: every design loads unless the test names it
// unloadable, and design subforms are those the test adds, with their box.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "document/DesignRegistry.h"
#include "xfa/template/XDesign_PageSubform.h"

class FakeDesignRegistry : public DesignRegistryI
{
  public:
    FakeDesignRegistry() { SetDesignRegistry(this); }
    ~FakeDesignRegistry() override { SetDesignRegistry(nullptr); }
    FakeDesignRegistry(FakeDesignRegistry const&) = delete;
    FakeDesignRegistry& operator=(FakeDesignRegistry const&) = delete;

    // A subform of fixed size; `growing` makes its height (and width) grow with the content.
    XDesign_PageSubform& addSubform(std::string const& design, std::string const& name, float width,
                                    float height, bool growing = false)
    {
        auto subform = std::make_unique<XDesign_PageSubform>();
        subform->name = StringC::fromUtf8String(name);
        subform->isSubform = true;
        subform->place.w = growing ? 0 : width;
        subform->place.h = growing ? 0 : height;
        subform->place.minW = width;
        subform->place.minH = height;
        XDesign_PageSubform& result = *subform;
        subforms[{design, name}] = std::move(subform);
        return result;
    }

    bool FindAndLoadFile(StringC const& design, StringC& error) override
    {
        ++loads;
        if (unloadable.count(design.toStdUtf8String()) == 0)
            return true;
        error = StringC(u"cannot open '") + design + StringC(u"'");
        return false;
    }
    XDesign_PageSubform* getSubform(StringC const& design, StringC const& name, StringC& error) override
    {
        auto found = subforms.find({design.toStdUtf8String(), name.toStdUtf8String()});
        if (found != subforms.end())
            return found->second.get();
        error = StringC(u"SubForm or Page '") + name + StringC(u"' isn't part of design file '") + design +
                StringC(u"'");
        return nullptr;
    }

    std::map<std::pair<std::string, std::string>, std::unique_ptr<XDesign_PageSubform>> subforms;
    std::set<std::string> unloadable;
    int loads = 0;
};
