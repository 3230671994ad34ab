#pragma once
// Optimising a container whose children come one at a time: the children of a job read back from a
// raw ticket are optimised, counted and written away one after the other, so that the job is never
// held whole. optimize itself hoists this way into a parent of many children, which then are read
// twice in all instead of twice per property.
//
// The result is that of XTF_ContainerC::optimize on the whole parent: each child is optimised on
// its own first (the caller does that), then the values that the children share move up into the
// parent by the same rule, with the same tie-breaking, and are removed from the children that hold
// them. Use: addChild for every optimised child in order; hoistInto the parent once all are
// counted; then clearFrom every child, in any order, before it is written.
//
// Memory grows with the distinct values of the properties that every child gives so far, not with
// the children themselves.
#include <memory>
#include <vector>

#include "outfiles/XTF_ContainerC.h"

class XTF_StreamOptimizerC
{
  public:
    // The parent's type decides which properties move up, as in optimize.
    explicit XTF_StreamOptimizerC(XTF_ContainerC::TypeE parentType);
    ~XTF_StreamOptimizerC();
    XTF_StreamOptimizerC(const XTF_StreamOptimizerC&) = delete;
    XTF_StreamOptimizerC& operator=(const XTF_StreamOptimizerC&) = delete;

    void addChild(const XTF_ContainerC& child);
    void hoistInto(XTF_ContainerC& parent);
    void clearFrom(XTF_ContainerC& child) const;

  private:
    struct Tally;
    struct VariableTally;
    // href, the text attributes, duplex, envelope, insertions.
    static constexpr int kFixedProperties = 4 + XTF_SheetPageAttributesC::kTextAttributeCount;

    template <class Self, class Visit> static void forEachFixed(Self& self, Visit&& visit);

    bool productionAttributes_;
    bool envelopeAndInsertions_;
    std::vector<Tally> fixed_;
    std::vector<std::unique_ptr<VariableTally>> variables_;
    int children_ = 0;
};
