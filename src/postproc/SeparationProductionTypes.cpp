#include "postproc/SeparationProductionTypes.h"

SeparationProductionTypeSetC SeparationProductionTypeSet;
InsTray_usedIDsC usedMTIDs;

int SeparationProductionTypeC::AddSendungWithInsertion(int jobQualifierId, int prodSeparationPos)
{
    for (int i = 0; i < groups.count(); ++i) {
        SeparationJobQualifierIDNumberC& group = groups[i];
        if (group.JobQualifierID == jobQualifierId && group.ProdSeparationPos == prodSeparationPos)
            return ++group.Count;
    }
    SeparationJobQualifierIDNumberC& group = groups.AddNew();
    group.JobQualifierID = jobQualifierId;
    group.ProdSeparationPos = prodSeparationPos;
    group.Count = 1;
    return group.Count;
}

SeparationProductionTypeC* SeparationProductionTypeSetC::find(StringC const& productionType, int key)
{
    for (int i = 0; i < count(); ++i) {
        SeparationProductionTypeC& type = (*this)[i];
        if (type.Key == key && type.ProductionType == productionType)
            return &type;
    }
    return nullptr;
}

int SeparationProductionTypeSetC::AddSendungWithInsertion(StringC const& productionType, int key, int jobQualifierId,
                                                          int prodSeparationPos)
{
    SeparationProductionTypeC* type = find(productionType, key);
    if (type == nullptr) {
        type = &AddNew();
        type->ProductionType = productionType;
        type->Key = key;
    }
    return type->AddSendungWithInsertion(jobQualifierId, prodSeparationPos);
}

int InsTray_usedIDsC::set(int id)
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i] == id)
            return i;
    Add(id);
    return count() - 1;
}
