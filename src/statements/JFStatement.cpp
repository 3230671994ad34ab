#include "statements/JFStatement.h"

JFStatement::JFStatement(StringC const& name, StringC const& value, JFStatementTypeE type)
    : type(type), name(name), value(value)
{
}

void JFStatement::KillControlData()
{
    qualifier.flush();
    parameters.flush();
}
