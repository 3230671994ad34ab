#pragma once
// The values a placement of a sub-form binds to its draw and field children: one link per child,
// pointing to the value of the output field that feeds it. Nothing is copied, so the links live
// only while the field lists they point into are unchanged (one drawing call).
#include <vector>

class BVFieldList;
class StringC;
class XDesign_PageSubform;

class VolumeLinkC
{
  public:
    void set(const StringC& fieldValue) { value = &fieldValue; }
    bool isDefined() const { return value != nullptr; }
    // Only for a defined link.
    const StringC& get() const { return *value; }

    const StringC* value = nullptr;
};

class VolumeLinkListC
{
  public:
    explicit VolumeLinkListC(int children) : links_(children > 0 ? children : 0) {}
    int count() const { return static_cast<int>(links_.size()); }
    VolumeLinkC& operator[](int child) { return links_[child]; }
    const VolumeLinkC& operator[](int child) const { return links_[child]; }

  private:
    std::vector<VolumeLinkC> links_;
};

// Binds the children of `subform` that show a data field: for each field name of its field
// occurrences the first field of that name (compared exactly) in `ownFields`, else in
// `pageFields`, feeds every child at which the name stands. Names without a field stay unbound.
void bindValues(const XDesign_PageSubform& subform, BVFieldList& pageFields, BVFieldList& ownFields,
                VolumeLinkListC& links);
