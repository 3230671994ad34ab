#pragma once
// A design registry of the tests' own: sub-forms with their heights, registered as the resolver for
// the lifetime of the object, with a record of what was asked.
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "config/DesignSubformResolver.h"
#include "core/StringC.h"

class DesignFake : public DesignSubformResolver
{
  public:
    DesignFake() { RegisterDesignSubformResolver(this); }
    ~DesignFake() override { RegisterDesignSubformResolver(nullptr); }
    DesignFake(DesignFake const&) = delete;
    DesignFake& operator=(DesignFake const&) = delete;

    // Adds the sub-form `name` (upper-case) of `design`, `height` points high.
    void add(std::string const& design, std::string const& name, double height)
    {
        subforms_[{design, name}] = height;
    }

    std::optional<double> findSubform(StringC const& design, StringC const& name, bool tolerant) override
    {
        asked.push_back(design.toStdUtf8String() + "|" + name.toStdUtf8String() + (tolerant ? "" : "!"));
        auto const found = subforms_.find({design.toStdUtf8String(), name.toStdUtf8String()});
        if (found == subforms_.end())
            return std::nullopt;
        return found->second;
    }

    // "design|NAME" per look-up, in order; "!" marks a look-up that was not tolerant.
    std::vector<std::string> asked;

  private:
    std::map<std::pair<std::string, std::string>, double> subforms_;
};
