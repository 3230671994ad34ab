#include "document/Document.h"

StringC Document::FindField(StringC const& name, JFStatementListReferenceList const& scopes) const
{
    if (name.is_null())
        return StringC();
    StringC value = JFStatementList::FindField(name, scopes);
    if (value.is_null() && name.startsWith(u"*."))
        return groups.FindField(name, scopes);
    return value;
}
