#pragma once
// The prototype store of one "proto" element: one list per element kind, searched by id when an
// element of that kind names a prototype with its "use" attribute.
#include "core/ListT.h"
#include "core/StringC.h"
#include "xfa/elements/XDesign_ProtoKinds.h"

class XML_Bit;
class ProtoPointerList;

#define XDESIGN_PROTO_DECLARE(K, E, G) class XDesign_##K;
XDESIGN_PROTO_KINDS(XDESIGN_PROTO_DECLARE)
#undef XDESIGN_PROTO_DECLARE

class XDesign_Proto
{
  public:
    XDesign_Proto();
    XDesign_Proto(const XDesign_Proto& other);
    XDesign_Proto& operator=(const XDesign_Proto& other);
    ~XDesign_Proto();

    // Fills an empty store from a "proto" element; `locale` is the one in force at the enclosing
    // page area or subform. The store is pushed on `stack` before its first prototype is read.
    void set(XML_Bit& element, ProtoPointerList& stack, const StringC& locale);

    // Each look-up returns the first prototype of its kind whose id equals `id`, or null.
#define XDESIGN_PROTO_FIND(K, E, G) const XDesign_##K* Find##K(const StringC& id) const;
    XDESIGN_PROTO_KINDS(XDESIGN_PROTO_FIND)
#undef XDESIGN_PROTO_FIND

    // Every prototype of the store and everything a copy of them copies.
    long long countElements() const;

    StringC locale;
#define XDESIGN_PROTO_LIST(K, E, G) ListT<XDesign_##K> K##List;
    XDESIGN_PROTO_KINDS(XDESIGN_PROTO_LIST)
#undef XDESIGN_PROTO_LIST
};
