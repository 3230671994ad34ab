// Resolving position links: by name in the position list, else as an implicit position made from a
// design sub-form; and adding up the heights of a linked position's sub-forms.
#include "config/PositionLink.h"

#include <memory>

#include "config/CommonSettings.h"
#include "config/ConfigFailures.h"
#include "config/DesignSubformResolver.h"
#include "config/Position.h"

namespace {

constexpr int kHeightUnknownExitCode = -3300;
constexpr int kPositionUnknownExitCode = -3302;
// Position names with this prefix name the design sub-form without it.
constexpr char16_t const* kGlobalPrefix = u"G_";

StringC withoutGlobalPrefix(StringC const& name)
{
    StringC const prefix(kGlobalPrefix);
    if (!name.startsWith(prefix))
        return name;
    return StringC(name.view().substr(static_cast<size_t>(prefix.length())));
}

// A position that places the design sub-form `name` and then converts every sub-position of the
// entry.
std::unique_ptr<Position> implicitPosition(StringC const& name, StringC const& key)
{
    auto position = std::make_unique<Position>(key);
    PositionStep& subform_step =
        *position->steps.AddAsPointer(std::make_unique<PositionStep>(PositionStep::kSubform));
    subform_step.subforms.AddNew().SetSubformNo(name, StringC());
    PositionStep& subpositions_step =
        *position->steps.AddAsPointer(std::make_unique<PositionStep>(PositionStep::kSubpositions));
    PositionGroup& every_entry = subpositions_step.groups.AddNew();
    every_entry.single = 0;
    every_entry.links.AddAsPointer(std::make_unique<PositionLink>(StringC(u"*"), StringC()));
    return position;
}

// The height of one sub-form row in points, single precision as the layout measures it.
float subformHeight(FLDSUBFORM const& subform, StringC const& design, JFStatementListReferenceList& scopes)
{
    if (subform.heightGiven)
        return subform.height.Get(scopes).convert2pt(StringC::MeasureCentimetre);
    StringC const name = withoutGlobalPrefix(subform.GetSubformNo(scopes));
    DesignSubformRef reference;
    StringC error;
    if (!reference.set(design, name, /*tolerant=*/true, error))
        endConfigRun(kHeightUnknownExitCode, u"error determining height of subform '%1%' %2%",
                     u"Fehler bei der Bestimmung der Hoehenangabe des Subforms '%1%' %2%", name, error);
    return static_cast<float>(reference.height());
}

} // namespace

PositionLink::PositionLink(StringC const& name, StringC const& subform)
    : name(name), dataPositionName(name), subformName(subform)
{
}

Position& SharedEmptyPosition()
{
    static Position empty;
    return empty;
}

Position* PositionLink::GetPos(HashListT<StringC, Position>& positions, StringC const& design)
{
    if (resolved_ != nullptr)
        return resolved_;
    StringC key = name;
    key.to_upper();
    StringC qualified = key;
    qualified.append(u'#').append(subformName);
    if (Position* found = positions.Find(qualified))
        return resolved_ = found;
    if (Position* found = positions.Find(key))
        return resolved_ = found;

    DesignSubformRef reference;
    StringC error;
    if (reference.set(design, withoutGlobalPrefix(name), /*tolerant=*/true, error)) {
        // Filed under the upper-case name, which every later look-up of this name uses, so that the
        // design is consulted once per name and a name never makes two positions.
        int const index = positions.AddAsPointer(implicitPosition(name, key));
        return resolved_ = &positions[index];
    }
    if (GlCommonSettings.ignoreUndefinedPositions != 0)
        return &SharedEmptyPosition(); // unresolved: the next call tries again
    endConfigRun(kPositionUnknownExitCode, u"error determining subform '%1%'",
                 u"Fehler bei der Bestimmung des Subforms '%1%'", name);
}

double PositionLink::GetHightOfAllSubforms(Document&, StringC const& subform, StringC const& design,
                                           JFStatementListReferenceList& scopes)
{
    if (!IsDefined())
        return 0.0;
    if (subform != subformName) {
        resolved_ = nullptr;
        subformName = subform;
    }
    Position const& position = *GetPos(GlPositionList, design);
    double sum = 0.0;
    for (int i = 0; i < position.steps.count(); ++i) {
        PositionStep const& step = position.steps[i];
        if (step.kind != PositionStep::kSubform || step.subforms.count() == 0)
            continue;
        sum += subformHeight(step.subforms[0], design, scopes);
    }
    return sum;
}
