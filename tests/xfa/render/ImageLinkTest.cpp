// The images already loaded into an output file, by name and page of the image file.
#include "text/ImageLinkC.h"

#include <gtest/gtest.h>

namespace {

TEST(ImageLinks, ADefaultLinkIsPageOneWithoutHandle)
{
    const ImageLinkC link;
    EXPECT_TRUE(link.name.is_null());
    EXPECT_EQ(link.pageNumber, 1);
    EXPECT_EQ(link.handle, -1);
}

TEST(ImageLinks, OneLinkPerNameAndPageTheFirstHandleKept)
{
    ImageLinkListC links;
    EXPECT_EQ(links.find(u"logo.tif", 1), -1);
    links.addImageLink(u"logo.tif", 1, 7);
    links.addImageLink(u"logo.tif", 2, 8);
    ImageLinkC& again = links.addImageLink(u"logo.tif", 1, 99);
    EXPECT_EQ(again.handle, 7);
    EXPECT_EQ(links.count(), 2);
    EXPECT_EQ(links.find(u"logo.tif", 2), 1);
    EXPECT_EQ(links.find(u"LOGO.tif", 1), -1); // names compare exactly
    EXPECT_EQ(links.find(u"logo.tif", 3), -1);

    // Copies carry every link by value.
    ImageLinkListC copy(links);
    links[0].handle = 1;
    EXPECT_EQ(copy[0].handle, 7);
    EXPECT_EQ(copy[1].pageNumber, 2);
}

} // namespace
