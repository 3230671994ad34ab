/*
 * Resolves each text to an envelope of the registry, wraps it with its position and sorts the
 * list, which compares by operator<.
 */
#include "inserter/MaterialRefListC.h"

#include "inserter/MaterialC.h"
#include "inserter/MaterialsAndFormatsC.h"

bool MaterialRefC::operator<(MaterialRefC const& other) const
{
    // A reference without an envelope is neither less nor greater, so a null pointer is not
    // followed below.
    if (material_ == nullptr || other.material_ == nullptr)
        return false;
    MaterialC const& mine = *material_;
    MaterialC const& theirs = *other.material_;
    // A larger but lighter envelope and a smaller but heavier one each count as less than the
    // other.
    return theirs.Height + theirs.Width + theirs.Thickness > mine.Height + mine.Width + mine.Thickness ||
           theirs.Weight > mine.Weight || mine.SheetsLayers < theirs.SheetsLayers ||
           position_ < other.position_;
}

void MaterialRefListC::set(ListT<StringC> const& texts)
{
    for (int i = 0; i < texts.count(); ++i) {
        MaterialC* envelope = GlMaterialsFormats.envelopes.getMaterialByDescription(texts[i]);
        // Positions go on from the references already in the list.
        Add(MaterialRefC(envelope, count()));
    }
    if (count() >= 2)
        quickAsc(0, count() - 1, true);
}
