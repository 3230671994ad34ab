/*
 * Keeps one link per name and page by searching before it appends, so a repeated add hands back
 * the link with its first handle.
 */
#include "text/ImageLinkC.h"

int ImageLinkListC::find(StringC const& name, int page) const
{
    for (int i = count() - 1; i >= 0; --i) {
        ImageLinkC const& link = (*this)[i];
        if (link.pageNumber == page && link.name == name)
            return i;
    }
    return -1;
}

ImageLinkC& ImageLinkListC::addImageLink(StringC const& name, int page, int handle)
{
    if (int const known = find(name, page); known >= 0)
        return (*this)[known];
    return Add(ImageLinkC(name, page, handle));
}
