#pragma once
// A recorder of the kit calls of one adapter, with the look-ups the tests ask of it.
#include "pdfout/PDFlibBinding.h"

#include <string>
#include <vector>

class KitRecorder : public KitCallRecorderI
{
  public:
    void onKitCall(const KitCallC& call) override { calls.push_back(call); }

    // The calls of one operation, in order.
    std::vector<KitCallC> of(std::string_view operation) const
    {
        std::vector<KitCallC> found;
        for (const KitCallC& call : calls)
            if (call.operation == operation)
                found.push_back(call);
        return found;
    }
    int count(std::string_view operation) const { return static_cast<int>(of(operation).size()); }
    // The option list (last text) of every call of the operation.
    std::vector<std::u16string> options(std::string_view operation) const
    {
        std::vector<std::u16string> found;
        for (const KitCallC& call : of(operation))
            found.push_back(call.texts.empty() ? std::u16string() : call.texts.back());
        return found;
    }
    const KitCallC& last() const { return calls.back(); }
    void clear() { calls.clear(); }

    std::vector<KitCallC> calls;
};
