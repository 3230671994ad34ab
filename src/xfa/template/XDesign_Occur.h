#pragma once
// "occur", the occurrence limits of a page area or subform, and "bind", the data binding of a draw
// or field. Both are read and copied with their element; the numbers are exactly what the design
// writes, 0 where it writes nothing.
#include "core/ListT.h"
#include "core/StringC.h"

#include <memory>

class XML_Bit;
class ProtoPointerList;
class XDesign_Extras;
class XDesign_Picture;

class XDesign_Occur
{
  public:
    XDesign_Occur();
    XDesign_Occur(const XDesign_Occur& other);
    XDesign_Occur& operator=(const XDesign_Occur& other);
    ~XDesign_Occur();

    void init();
    void set(XML_Bit& element, ProtoPointerList& stack);

    int min = 0;
    int max = 0;
    ListT<XDesign_Extras> extras{4};
};

// The words of "match" and "nullType", by code.
enum XDesign_BindMatch : int {
    XDesign_MatchOnce = 0,
    XDesign_MatchNone,
    XDesign_MatchGlobal,
    XDesign_MatchDataRef
};
enum XDesign_BindNullType : int {
    XDesign_NullDelegate = 0,
    XDesign_NullXsi,
    XDesign_NullExclude,
    XDesign_NullEmpty
};

class XDesign_Bind
{
  public:
    XDesign_Bind();
    XDesign_Bind(const XDesign_Bind& other);
    XDesign_Bind& operator=(const XDesign_Bind& other);
    ~XDesign_Bind();

    void init();
    // A bind has no prototypes: its picture is read against an empty prototype stack.
    void set(XML_Bit& element);

    StringC ref;
    int match = XDesign_MatchOnce;
    int nullType = XDesign_NullDelegate;
    std::unique_ptr<XDesign_Picture> picture;
};
