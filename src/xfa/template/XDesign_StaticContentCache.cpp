/*
 * Gives the cache base's virtual destructor its single out-of-line definition.
 */
#include "xfa/template/XDesign_StaticContentCache.h"

XDesign_StaticContentCache::~XDesign_StaticContentCache() = default;
