#pragma once
// Graphic elements in tests: the prototypes of a "proto" element pushed on a stack as a template
// reader pushes them, and the elements that follow it, read against that stack.
#include "config/PDFSettingsC.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Proto.h"

#include <string>

namespace graphic_test {

class Snippet
{
  public:
    // `protos` are the children of the proto element, `elements` what follows it; `xdp` false reads
    // as a legacy XFT template does.
    Snippet(const std::string& protos, const std::string& elements, bool xdp = true)
        : xml_("<subform><proto>" + protos + "</proto>" + elements + "</subform>")
    {
        stack.isXDP = xdp;
        store.set(xml_.child(0), stack, StringC());
    }
    // The n-th element after the proto element.
    XML_Bit& element(int n) { return xml_.child(n + 1); }

    ProtoPointerList stack;
    XDesign_Proto store;

  private:
    xfa_test::Xdp xml_;
};

} // namespace graphic_test
