/*
 * Fills statements and clears their control texts.
 */
#include "statements/JFStatement.h"

// Stops the build when a member is added or moved so that padding appears.
static_assert(sizeof(JFStatement) == 2 * sizeof(int32_t) + 4 * sizeof(StringC),
              "a statement's members lie without padding between them");

JFStatement::JFStatement(StringC const& name, StringC const& value, JFStatementTypeE type)
    : type(type), name(name), value(value)
{
}

void JFStatement::KillControlData()
{
    qualifier.flush();
    parameters.flush();
}
