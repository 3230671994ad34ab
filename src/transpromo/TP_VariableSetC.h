#pragma once
// The variables of a contribution form: one field statement per "sourceVariable",
// "resourceVariable" or "Variable", held as read.
#include "statements/JFStatementList.h"

class XML_Bit;

class TP_VariableSetC : public JFStatementList
{
  public:
    void init() { Flush(); }
    void set(XML_Bit& element);
};
