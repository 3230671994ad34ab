#pragma once
// Sub-forms and pages of form designs, as the positions of the TCI file need them: whether a design
// holds a sub-form or page of a name (so that a position name can stand for a design sub-form) and
// how high it is (so that the layout can add up the heights of a position's rows).
//
// The designs themselves are loaded by the template layer, which sits above the control files. That
// layer registers its resolver at start-up; until one is registered no design holds anything, and
// every look-up answers "not part of the design" with the message a missing sub-form gets.
#include <optional>

#include "core/StringC.h"

class DesignSubformResolver
{
  public:
    virtual ~DesignSubformResolver();
    // The height in points of the sub-form or page `name` (upper-case) of the design `design`;
    // nothing when the design has none of that name. With `tolerant` a design that cannot be loaded
    // holds nothing; without it the resolver ends the run.
    virtual std::optional<double> findSubform(StringC const& design, StringC const& name, bool tolerant) = 0;
};

// Installs the resolver that look-ups use from now on; null removes it. Not owned: it must outlive
// its registration.
void RegisterDesignSubformResolver(DesignSubformResolver* resolver);
DesignSubformResolver* RegisteredDesignSubformResolver();

// A reference to a sub-form or page of a design, resolved by name.
class DesignSubformRef
{
  public:
    // Resolves `name` in `design`; a name written as "design|name" names its own design. When the
    // design does not hold it, the reference stays unresolved and `error` receives the message in
    // the run's language. Returns whether it resolved.
    bool set(StringC const& design, StringC const& name, bool tolerant, StringC& error);
    bool isGood() const { return height_.has_value(); }
    // The height in points of the resolved sub-form; 0 while unresolved.
    double height() const { return height_.value_or(0.0); }

  private:
    std::optional<double> height_;
};
