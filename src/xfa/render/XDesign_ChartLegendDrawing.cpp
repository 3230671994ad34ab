// The measuring of a chart legend, which works on the template's boxes and so lives with the
// rendering; the legend element itself is read in xfa/charts.
#include "text/ContentSpan.h"
#include "xfa/charts/XDesign_ChartLegend.h"
#include "xfa/elements/XDesign_Presence.h"
#include "xfa/template/XDesign_Place.h"

#include <algorithm>

namespace {

// A "space" below this many points counts as not given.
constexpr double kSmallestSpace = 0.001;

// Names are measured as the legend draws them: one font height per line of the rendering type
// that adds a fifth of the size to the font's extent.
constexpr TextRenderingTypeE kLegendRendering = RenderingQolm;

} // namespace

void XDesign_ChartLegend::calculate(XDesign_Place& outer, XDesign_Place& box, ListT<StringC>& names, SymbolT,
                                    float& spacing, bool fit)
{
    if (presence != XDesign_PresenceHidden) {
        ContentSpan span;
        font.linkFont(span.font);
        for (int i = 0; i < names.count(); ++i) {
            span.SetVolume(names[i]);
            box.h += span.getFontHeight(kLegendRendering);
            box.w = std::max(box.w, span.getWidth());
        }
        // The square takes the second width of "#" from the left, the names start after a third,
        // and one stays free on the right.
        span.SetVolume(StringC(u"#"));
        const float hash = span.getWidth();
        box.w += 3 * hash;
        spacing = static_cast<double>(space) >= kSmallestSpace ? space : hash;
        box.w += hash;
        // The descent the last name's height measuring left; none without names.
        box.h += span.descent;
        box.w = std::min(outer.w, box.w);
        box.h = std::min(outer.h, box.h);
    }
    if (!fit) {
        box.w = outer.w;
        box.h = outer.h;
    }
}
