#pragma once
// The paper medium of a supplement resource: the insertion material it becomes, in millimetres and
// grams, with the fold codes of the insertion materials.
#include "core/StringC.h"
#include "inserter/MaterialC.h"

class XML_Bit;

class TP_MaterialC
{
  public:
    void init() { *this = TP_MaterialC(); }
    void set(XML_Bit& element);

    StringC name;
    StringC description;
    double width = 0;     // mm
    double height = 0;    // mm
    double thickness = 0; // mm
    double weight = 0;    // g
    int foldLayers = 1;
    int foldType = MaterialC::ISFOLDABLE;

  private:
    void readFoldType(const XML_Bit& element);
    void readFoldLayers(const XML_Bit& element);
};
