#pragma once
// The images already loaded into one output PDF file. An image is loaded once per file and then
// placed again by its kit handle wherever it recurs; a file of several pages gives one link per
// page used. The renderer looks an image up here before loading it and adds a link after.
#include "core/ListT.h"
#include "core/StringC.h"

class ImageLinkC
{
  public:
    ImageLinkC() = default;
    ImageLinkC(StringC const& name, int pageNumber, int handle) : name(name), pageNumber(pageNumber), handle(handle) {}

    StringC name;       // compared code unit by code unit
    int pageNumber = 1; // the page of the image file
    int handle = -1;    // the kit's image handle
};

// Owns its links; copying the list copies every link by value.
class ImageLinkListC : public ListT<ImageLinkC>
{
  public:
    ImageLinkListC() : ListT<ImageLinkC>(4) {}

    // The index of the link of that name and page, the latest first; -1 when the image is not loaded.
    int find(StringC const& name, int page) const;
    // The link of that name and page; one that is there already is returned as it is and the
    // handle given is not stored.
    ImageLinkC& addImageLink(StringC const& name, int page, int handle);
};
