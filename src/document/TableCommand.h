#pragma once
// The table command a subform row carries (the TABLE setting of its SUBFORM): "name:word", which
// tells the layout's table building how the row opens, continues, restarts or closes the table.
#include <cstdint>

#include "core/StringC.h"

class TableCommand
{
  public:
    enum Kind : int32_t {
        None = 0,
        On = 1,
        Off = 2,
        OffBefore = 3,
        Restart = 4,
        RestartAfterChange = 5,
        Reset = 6,
        ResetBefore = 7,
        OnOff = 8,
        RestartOff = 9,
    };

    // Parses the text; a word that is not a command, and a text without a colon, are logged as
    // errors and give kind 0 (the row is then laid out as one without a table command).
    explicit TableCommand(StringC const& text);

    StringC tableName;       // upper-cased and trimmed
    int32_t commandKind = None;
};
