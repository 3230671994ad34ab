#pragma once
// What the drawing keeps of a static draw or field after its first use: the laid-out text of a
// static text, or the reference of a static image. The drawing classes derive from this base and
// the element owns its cache through it, so releasing a cache never depends on the render kind
// the element happens to have at that moment.
class XDesign_StaticContentCache
{
  public:
    XDesign_StaticContentCache() = default;
    XDesign_StaticContentCache(const XDesign_StaticContentCache&) = delete;
    XDesign_StaticContentCache& operator=(const XDesign_StaticContentCache&) = delete;
    virtual ~XDesign_StaticContentCache();
};
