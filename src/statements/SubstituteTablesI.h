#pragma once
// What the Calc function SUBSTITUTE asks of the SUBSTITUTE objects of the TCI files. The objects
// belong to the control files' folder above this one; their program-wide list installs itself here
// when it is constructed. Without one every look-up gives the empty text.
class JFStatementListReferenceList;
class StringC;

class SubstituteTablesI
{
  public:
    virtual ~SubstituteTablesI();

    // The value of `key` in the object named `name`, evaluated against the scopes when it is an
    // expression.
    virtual StringC Get(StringC const& name, StringC const& key,
                        JFStatementListReferenceList const& scopes) const = 0;
};

// The installed tables; null when none are. Not owned.
extern SubstituteTablesI const* pGlSubstituteTables;
