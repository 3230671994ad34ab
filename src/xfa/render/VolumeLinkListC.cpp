/*
 * Resolves field names to output fields by linear search and stores pointers to their values in
 * the links of the children.
 */
#include "xfa/render/VolumeLinkListC.h"

#include "outdoc/BVField.h"
#include "xfa/template/XDesign_PageSubform.h"

namespace {

const BVField* firstNamed(const BVFieldList& fields, const StringC& name)
{
    for (int i = 0; i < fields.count(); ++i)
        if (fields[i].Name == name)
            return &fields[i];
    return nullptr;
}

} // namespace

void bindValues(const XDesign_PageSubform& subform, BVFieldList& pageFields, BVFieldList& ownFields,
                VolumeLinkListC& links)
{
    const XDesign_FieldOccurrenceList& names = subform.fieldOccurrences;
    for (int n = 0; n < names.count(); ++n) {
        const XDesign_FieldOccurrence& entry = names[n];
        // A field in `ownFields` hides one of the same name in `pageFields`, even when its value
        // is empty.
        const BVField* field = firstNamed(ownFields, entry.name);
        if (field == nullptr)
            field = firstNamed(pageFields, entry.name);
        if (field == nullptr)
            continue;
        for (int o = 0; o < entry.occurrences.count(); ++o) {
            const int child = entry.occurrences[o];
            // With three links, children 0 to 2 are bound while -1 and 3 are skipped. A child
            // listed under two found names keeps the later one.
            if (child >= 0 && child < links.count())
                links[child].set(field->Value);
        }
    }
}
