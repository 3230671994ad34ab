#pragma once
// A reference to a POSITION object by name, resolved the first time it is used and then kept.
//
// Work items, sub-positions and the page-top and page-bottom positions of sub-forms all name their
// positions; the names are resolved while documents are processed, not while the TCI file is read, so
// a position may be defined after it is named or in a supplementary TCI file. A name that no
// POSITION object carries may name a sub-form of the current design: the link then makes an implicit
// position that places that sub-form and converts every sub-position of the entry.
#include "core/StringC.h"

template <class K, class T> class HashListT;
class Document;
class JFStatementListReferenceList;
class Position;

class PositionLink
{
  public:
    // An undefined link.
    PositionLink() = default;
    // A link to `name` that matches the data positions of that name, looked up with `subform`.
    PositionLink(StringC const& name, StringC const& subform);

    bool IsDefined() const { return name.is_used(); }

    // The position this link stands for: a POSITION object named "NAME#subform", else one named
    // NAME, else an implicit position made from the design sub-form of the name (a name beginning
    // with "G_" names the sub-form without these two characters). When none of these exists, the
    // shared empty position while undefined positions are ignored; otherwise the run ends (-3302).
    Position* GetPos(HashListT<StringC, Position>& positions, StringC const& design);

    // The summed height in points of the sub-forms the linked position places, each from its HEIGHT
    // setting or else from its design sub-form. `subform` replaces the link's sub-form name (and
    // drops a position resolved under another one). `doc` is not consulted.
    double GetHightOfAllSubforms(Document& doc, StringC const& subform, StringC const& design,
                                 JFStatementListReferenceList& scopes);

    // The position found by the last successful GetPos; null before.
    Position* ResolvedPosition() const { return resolved_; }

    StringC name;             // the position's name
    StringC dataPositionName; // the data positions the link matches; "*" matches every one
    StringC subformName;      // qualifies the look-up by name

  private:
    Position* resolved_ = nullptr; // not owned: a position lives in its list until the end of the run
};

// The position without name, conditions or steps that stands for an undefined position while
// undefined positions are ignored.
Position& SharedEmptyPosition();
