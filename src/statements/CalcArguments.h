#pragma once
// What the number, logic, date and check-digit functions of the Calc language see of one call: how
// many argument nodes it has, each argument's text on demand (evaluated when read, so a function
// that stops early never evaluates the rest), and the two things the number-normalising functions
// need of the document: the field an argument names, and storing a value into a field.
//
// The evaluator hands the functions an implementation over its running call; tests hand them one
// over plain texts.
#include "core/StringC.h"

class CalcArguments
{
  public:
    // The argument nodes of the call.
    virtual int count() const = 0;
    // The text of argument i (from 0), evaluated anew into a buffer that belongs to the call (the
    // function may change it) and stays valid until the call ends; the empty text when the call
    // has no such argument.
    virtual StringC& arg(int i) = 0;
    // The field that argument i names as a target: a bare field name is the name itself (its value
    // is not read); any other argument names the field its value gives, stripped of blanks.
    virtual StringC targetName(int i) = 0;
    // Stores value into the named field of the first local scope, appending the field when missing.
    virtual void setField(const StringC& name, const StringC& value) = 0;

  protected:
    ~CalcArguments() = default;
};
