#pragma once
// What a document part asks of the design registry: whether a design can be found and loaded, and
// the design subform of a name. The template model registers its implementation at start-up (the
// driver does it from src/app); tests register a fake. Without one, a part that needs a design ends
// the run with "not supported yet".
#include "core/StringC.h"

class XDesign_PageSubform;

class DesignRegistryI
{
  public:
    virtual ~DesignRegistryI();

    // Finds the design in the design paths and loads it once per run; false with the registry's
    // error text when it cannot be found or loaded.
    virtual bool FindAndLoadFile(StringC const& design, StringC& error) = 0;
    // The subform of that (upper-case) name in the design, which is loaded first; null with the
    // registry's error text ("SubForm or Page ... isn't part of design file ...") when there is none.
    virtual XDesign_PageSubform* getSubform(StringC const& design, StringC const& name, StringC& error) = 0;
};

// The registered implementation; null when none is. Not owned.
DesignRegistryI* GetDesignRegistry();
void SetDesignRegistry(DesignRegistryI* registry);
// The registered implementation; ends the run with "not supported yet" naming `need` when there is none.
DesignRegistryI& RequireDesignRegistry(char16_t const* need);
