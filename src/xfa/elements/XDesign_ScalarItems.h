/*
 * Gives each kind of scalar element its own small value holder, filled by set from the element or
 * by default construction. The constructor that takes an element only forwards to set, so both
 * ways of reading give the same result. init puts the value fields of the boolean and number kinds
 * back to their defaults and leaves id and name alone; for the three date kinds it changes
 * nothing. The fields are public, so no accessor stands between a caller and a changed value.
 */
#pragma once
// The eight scalar items of a template ("boolean", "date", "dateTime", "time", "decimal",
// "float", "integer", "text"): plain classes of one shape, an id, a name and the value fields.
#include "core/DateTimeC.h"
#include "core/StringC.h"

// Forward declarations are enough here because both types appear only as references; code that
// looks inside them needs their own headers.
class XML_Bit;
class ProtoPointerList;

class XDesign_Boolean
{
  public:
    XDesign_Boolean() = default;
    // The member initialisers run before set, so a field that set does not touch holds its
    // default, here false.
    XDesign_Boolean(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    void init() { value = false; }
    bool get() const { return value; }

    StringC id;
    StringC name;
    bool value = false;
};

// The three date kinds hold the same data; they differ in the text getISO writes.
class XDesign_Date
{
  public:
    XDesign_Date() = default;
    XDesign_Date(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // A date read earlier stays in value after this call; the same holds for the dateTime and time
    // classes.
    void init() {}
    DateTimeC get() const { return value; }
    StringC getISO() const;

    StringC id;
    StringC name;
    DateTimeC value;
};

class XDesign_DateTime
{
  public:
    XDesign_DateTime() = default;
    XDesign_DateTime(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    void init() {}
    DateTimeC get() const { return value; }
    StringC getISO() const;

    StringC id;
    StringC name;
    DateTimeC value;
};

class XDesign_Time
{
  public:
    XDesign_Time() = default;
    XDesign_Time(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    void init() {}
    DateTimeC get() const { return value; }
    StringC getISO() const;

    StringC id;
    StringC name;
    DateTimeC value;
};

// Keeps the parts before and after the point as two plain integers (1.05 and 1.5 give the same
// pair); the digit counts are stored as read and not applied.
class XDesign_Decimal
{
  public:
    XDesign_Decimal() = default;
    XDesign_Decimal(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // These four values repeat the member initialisers below. Change both together, or a reset
    // object will differ from a new one.
    void init()
    {
        fracDigits = 2;
        leadDigits = 0;
        integerPart = 0;
        fractionPart = 0;
    }

    StringC id;
    StringC name;
    int fracDigits = 2;
    int leadDigits = 0;
    int integerPart = 0;
    int fractionPart = 0;
};

class XDesign_Float
{
  public:
    XDesign_Float() = default;
    XDesign_Float(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    void init() { value = 0; }
    // Narrowing to float keeps about seven significant digits: 16777217 comes back as 16777216.
    // get_double returns the stored number unrounded.
    float get() const { return static_cast<float>(value); }
    double get_double() const { return value; }

    StringC id;
    StringC name;
    double value = 0;
};

class XDesign_Integer
{
  public:
    XDesign_Integer() = default;
    XDesign_Integer(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    void init() { value = 0; }
    int get() const { return value; }

    StringC id;
    StringC name;
    int value = 0;
};

class XDesign_Text
{
  public:
    XDesign_Text() = default;
    XDesign_Text(XML_Bit& element, ProtoPointerList& stack) { set(element, stack); }
    void set(XML_Bit& element, ProtoPointerList& stack);
    void dissolveUse(const StringC& use, ProtoPointerList& stack);
    // Only the limit goes back to 0; the text in value stays, unlike the values of the boolean,
    // float and integer classes.
    void init() { maxChars = 0; }
    StringC get() const { return value; }

    StringC id;
    StringC name;
    StringC value;
    int maxChars = 0;
};
