#pragma once
// The page breaking takes the white-space contribution of a design, and the results of its
// TransPromo areas, from the design's contribution and resource files.
class TransPromoSourceI;

TransPromoSourceI& XTransPromoSource();
