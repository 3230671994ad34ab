#pragma once
// The value classes of an XTF job ticket: one variable or attribute value, variable sets and the
// list of a container's sets, the insertion texts and the production attributes of a container.
//
// Variable names are looked up two ways that stay distinct on purpose: setVar compares names
// exactly and stores them as given, while find, set, findVar and killVar upper-case the name they
// look for. A ticket read from a file keeps the case of its names, so an upper-casing look-up finds
// such a variable only when its name is upper case already; the optimiser relies on that.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;

// One variable, or the value of one attribute of a container (then without name).
class XTF_VarC
{
  public:
    // Stores `name` upper-cased and `value` as given; `present` stays as it is.
    void set(const StringC& newName, const StringC& newValue);
    // Given at all: a value, or an empty value that was written explicitly.
    bool is_used() const { return value.is_used() || present; }
    // Same name and value; for an empty value also the same `present`.
    bool operator==(const XTF_VarC& other) const;
    bool operator!=(const XTF_VarC& other) const { return !(*this == other); }
    // Empties value and name and clears `present`.
    void clear();

    // A `var` element below `parent`; nothing for a variable without name or without a used value.
    void getAsXMLBit(XML_Bit& parent) const;

    StringC value;
    StringC name;
    bool present = false;
};

// A variable set: variables in insertion order and the set's type ("metaData", "archive", ...).
class XTF_VarsC : public ListT<XTF_VarC>
{
  public:
    // The first variable named exactly `name` gets `value`; without one a variable named `name`
    // (case kept) is appended. Returns the variable.
    XTF_VarC& setVar(const StringC& name, const StringC& value);
    // Appends a variable without looking for an existing one.
    XTF_VarC& addVar(const StringC& name, const StringC& value);
    // The index of the first variable whose name equals `name` upper-cased; -1 when none.
    int find(const StringC& name) const;
    // Replaces the value of the variable find() finds, or appends one with the name upper-cased.
    void set(const StringC& name, const StringC& value);

    // A `varSet` element below `parent`; nothing when none of the variables is written.
    void getAsXMLBit(XML_Bit& parent) const;

    StringC type;
};

// The variable sets of one container, in insertion order; the types of a list stay distinct.
class XTF_VarsListC : public ListT<XTF_VarsC>
{
  public:
    // The index of the first set of exactly this type; -1 when none.
    int find(const StringC& type) const;
    // The index of the first set of this type, appending an empty one when there is none.
    int findOrCreate(const StringC& type);
    // XTF_VarsC::set in the set of this type (created when missing).
    void setVar(const StringC& type, const StringC& name, const StringC& value);
    // In the first set of this type, the variable XTF_VarsC::find finds; null when none.
    XTF_VarC* findVar(const StringC& type, const StringC& name);
    const XTF_VarC* findVar(const StringC& type, const StringC& name) const;
    // Removes and destroys the variable findVar finds; nothing when there is none.
    void killVar(const StringC& type, const StringC& name);

    // The `varSet` elements of all sets, in order.
    void getAsXMLBit(XML_Bit& parent) const;
};

// The insertion material descriptions of a container, in order.
class XTF_InsertionsC : public ListT<StringC>
{
  public:
    // The texts joined by one line feed each; empty for an empty list.
    StringC toString() const;
    // Empties the list and appends the non-empty pieces of `text` between line feeds.
    void fromString(const StringC& text);
};

// The duplex modes a container can carry; 0 is "not set".
enum XTF_DuplexE : int32_t {
    XTF_DuplexNotSet = 0,
    XTF_DuplexLong = 1,
    XTF_DuplexShort = 2,
    XTF_DuplexOn = 3,
    XTF_DuplexOff = -1,
};

// The production attributes of a container.
class XTF_SheetPageAttributesC
{
  public:
    // The seven text attributes in member order, which is also the order the optimiser hoists them.
    static constexpr int kTextAttributeCount = 7;
    XTF_VarC& textAttribute(int index);
    const XTF_VarC& textAttribute(int index) const;

    XTF_VarC paperType;
    XTF_VarC trayIn;
    XTF_VarC trayOut;
    XTF_VarC finishing;
    XTF_VarC pageName;
    XTF_VarC pageDescription;
    XTF_VarC material; // a material description text
    int32_t duplex = XTF_DuplexNotSet;
};
