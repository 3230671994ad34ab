#pragma once
// The rule table of a rule resource: condition columns whose substituted values are tested against
// the cells of each row, and the rows in file order.
#include <cstdint>

#include "core/ListT.h"
#include "core/StringC.h"

class XML_Bit;

// The data type of a rule-table column (the keywords of its "type" child).
enum TPDataTypeE : int32_t {
    TPDataTypeString = 0,  // "STRING"
    TPDataTypeNumber = 1,  // "NUMBER"
    TPDataTypeReal = 2,    // "REAL"
    TPDataTypeDate = 3,    // "DATE"
    TPDataTypeBoolean = 4, // "BOOLEAN"
};

class TP_RuleTableColumnC
{
  public:
    enum RoleE : int { Condition = 0, Result = 1 };

    void init() { *this = TP_RuleTableColumnC(); }
    void set(XML_Bit& element);

    StringC name;
    StringC value;
    int role = Condition;
    TPDataTypeE dataType = TPDataTypeString;
};

class TP_RuleTableCellC
{
  public:
    void init() { text.flush(); }
    void set(XML_Bit& element);

    StringC text;
};

// The cells stand in column order; the row owns them.
class TP_RuleTableRowC
{
  public:
    void init() { cells.Flush(); }
    void set(XML_Bit& element);

    ListT<TP_RuleTableCellC> cells;
};

// The table owns its columns and rows.
class TP_RuleTableResourceContentC
{
  public:
    void init();
    // Several column and row containers add up.
    void set(XML_Bit& element);

    ListT<TP_RuleTableColumnC> columns;
    ListT<TP_RuleTableRowC> rows;
};
