#pragma once
// Key-value properties of a contribution form's "txform" and of a resource ("properties" or
// "propertySet" with "property" children of "key" and "value").
#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;

class TP__PropertyC
{
  public:
    void init();
    // The texts of the last "key" and "value" children.
    void set(XML_Bit& element);

    StringC key;
    StringC value;
};

// The list owns its properties.
class TP__PropertiesC
{
  public:
    void init() { properties.Flush(); }
    // Appends the "property" children: the list is never cleared by reading.
    void set(XML_Bit& element);

    ListT<TP__PropertyC> properties;
};
