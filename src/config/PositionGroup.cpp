/*
 * Splits the text of a position group into a sort field with its direction and into links, which
 * stay unresolved here.
 */
#include "config/PositionGroup.h"

void PositionGroup::SetSortText(StringC const& text)
{
    StringC field = text;
    field.to_upper();
    field.trim();
    if (field.contains(u'-'))
        ascending = 0;
    field.remove_all(u'-');
    field.remove_all(u'+');
    sortField = field;
}

void PositionGroup::AddAlternatives(StringC const& names)
{
    ListT<StringC> pieces;
    names.tokenizer(u'|', pieces, /*skipEmpty=*/true);
    for (int i = 0; i < pieces.count(); ++i) {
        PositionLink& link = links.AddNew();
        link.name = pieces[i];
        link.name.to_upper();
        link.name.trim();
        // "row#1|row#2" gives the links ROW#1 and ROW#2, both matching data position ROW.
        int const hash = link.name.find(u'#');
        link.dataPositionName = hash < 0 ? link.name : StringC(link.name.view().substr(0, hash));
    }
}
