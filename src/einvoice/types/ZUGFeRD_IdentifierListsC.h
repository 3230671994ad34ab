#pragma once
// The lists of identifiers and texts. The identifier and text lists spread several values given
// at their own end over their entries, and count as used while they have entries at all; the
// scheme identifier list drops its unused entries when asked.
#include "einvoice/types/ObjectListBase.h"
#include "einvoice/types/ZUGFeRD_IDTypeC.h"
#include "einvoice/types/ZUGFeRD_TextTypeC.h"
#include "einvoice/types/ZUGFeRD_schemeIDTypeC.h"

class ZUGFeRD_IDTypeSetC : public ObjectListBase<ZUGFeRD_IDTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    bool isUsed() override { return count() > 0; }
};

class ZUGFeRD_schemeIDTypeSetC : public ObjectListBase<ZUGFeRD_schemeIDTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;
};

class ZUGFeRD_TextTypeSetC : public ObjectListBase<ZUGFeRD_TextTypeC>
{
  public:
    using ObjectListBase::ObjectListBase;

    int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath, const StringC& name,
            int index) override;
    // The text of the first entry (appended when the list is empty); nothing is registered.
    void set(const StringC& text);
    bool isUsed() override { return count() > 0; }
};
