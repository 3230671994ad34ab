#include "outdoc/VolumeFilesExtraData.h"

#include "config/FieldOrValue.h"
#include "statements/JFStatementListReferenceList.h"
#include "statements/JFStatementLocation.h"

void VolumeFilesExtraData::PopulateVolData(ListT<StringC> const& names, JFStatementListReferenceList& scopes,
                                           JFStatementList& target)
{
    for (int i = 0; i < names.count(); ++i) {
        FieldOrValue reference;
        reference.Set(StringC(u"@") + names[i]);
        StringC value = reference.Get(scopes);
        if (value.is_null())
            continue;
        target.AddVarAsGLOBAL(JFStatementLocationList(names[i]).GetLastName(), value);
    }
}

void VolumeFilesExtraData::PopulateVolData(ListT<StringC> const& volNames, ListT<StringC> const& arcVolNames,
                                           ListT<StringC> const& docRefNames, ListT<StringC> const& sapRefNames,
                                           JFStatementListReferenceList& scopes)
{
    PopulateVolData(volNames, scopes, volVars);
    PopulateVolData(arcVolNames, scopes, arcVolVars);
    PopulateVolData(docRefNames, scopes, docRefVolVars);
    PopulateVolData(sapRefNames, scopes, sapRefVolVars);
}

void VolumeFilesExtraData::AddAllAsList(VolumeFilesExtraData const& other)
{
    volVars.AddList(other.volVars);
    arcVolVars.AddList(other.arcVolVars);
    docRefVolVars.AddList(other.docRefVolVars);
    sapRefVolVars.AddList(other.sapRefVolVars);
}
