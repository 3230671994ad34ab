/*
 * Searches the groups in list order and passes control-text clearing on to each of them.
 */
#include "statements/GroupsType.h"

#include "statements/JFStatementList.h"

int GroupsType::FindGroupByName(StringC const& groupName) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].name == groupName)
            return i;
    return -1;
}

void GroupsType::KillControlData()
{
    for (int i = 0; i < count(); ++i)
        (*this)[i].KillControlData();
}

StringC GroupsType::FindField(StringC const& path, JFStatementListReferenceList const& scopes) const
{
    for (int i = 0; i < count(); ++i) {
        StringC value = (*this)[i].FindField(path, scopes);
        // An empty value counts as not found, so a later group can still supply the field.
        if (value.is_used())
            return value;
    }
    return StringC();
}
