#pragma once
// What every element of the e-invoice tree answers: the path setter, which routes a Calc path down
// the tree and hands the values to the element where the path ends, and the questions of use,
// occurrence and reset that the writer and the lists ask.
#include "core/ListT.h"
#include "core/StringC.h"

class ZUGFeRD_URLsC;

class IBasicObject
{
  public:
    virtual ~IBasicObject();

    // `path` starts with the component that reached this element; `parentPath` and `name` are the
    // parent's element path and the element name it owns this element under (without prefix);
    // `index` is the entry position in a list, -1 otherwise. Returns the element ID of the element
    // at which the path ends.
    virtual int set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                    const StringC& name, int index) = 0;
    virtual StringC getName() = 0;
    // Lists may drop unused entries while answering, so the question is not const.
    virtual bool isUsed() = 0;
    virtual int getCardinality() = 0;
    virtual void flush() = 0;
    virtual void decrease(unsigned int n) = 0;
};
