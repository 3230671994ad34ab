#pragma once
// The rule table of a rule variable: condition columns whose substituted values are tested against
// their cells row by row, and result columns. The first row whose conditions all hit gives the
// rightmost result column's cell.
#include "core/ListT.h"
#include "core/StringC.h"
#include "transpromo/TP_RuleTableResourceContentC.h"

class DateTimeC;
class JFStatementListReferenceList;
class TP_VariablesC;

// One condition (or result) cell, parsed once from its text.
class TP_CellC
{
  public:
    enum KindE : int {
        Equal = 0,
        Less = 1,
        Greater = 2,
        LessOrEqual = 3,
        GreaterOrEqual = 4,
        InList = 5,
        InRange = 6,
        NotInList = 7,
        NotInRange = 8,
        NotEqual = 9,
        Any = 10,
        Prefix = 11,
    };

    void init();
    bool set(const StringC& text);
    // Whether the value meets the condition, compared as the column's data type.
    bool isHit(const StringC& value, TPDataTypeE type, DateTimeC& date) const;

    int kind = Equal;
    ListT<StringC> values;

  private:
    void setList(const StringC& list, int listKind, int rangeKind);
};

class TP_ColumnC
{
  public:
    void init();

    ListT<TP_CellC> cells;
    StringC name;
    StringC value;
    bool isResult = false;
    TPDataTypeE dataType = TPDataTypeString;
};

class TP_RuleTableC
{
  public:
    void init() { columns.Flush(); }
    // Builds the columns from a rule resource's table: "__returnValue__" columns give the result.
    void set(const TP_RuleTableResourceContentC& table);
    // The result of the first matching row; empty when no row matches.
    StringC calculateVar(TP_VariablesC& vars, const JFStatementListReferenceList& scopes, DateTimeC& date,
                         ListT<StringC>& stack);

    ListT<TP_ColumnC> columns;

  private:
    // Whether every condition column hits its cell of the row.
    bool rowMatches(int row, const ListT<StringC>& values, DateTimeC& date) const;
};
