#include "kits/pdfkit/Fitting.h"

#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace pdfkit {

namespace {

// One or two numbers; one stands for both directions.
std::optional<std::pair<double, double>> numberPair(const OptionList& options, std::u16string_view key)
{
    const auto words = options.words(key);
    if (!words) {
        return std::nullopt;
    }
    const auto first = words->empty() ? std::nullopt : parseNumber((*words)[0]);
    const auto second = words->size() > 1 ? parseNumber((*words)[1]) : first;
    if (!first || !second || words->size() > 2) {
        throw KitError(kErrOptionValue, "Option '" + toUtf8(key) + "' needs one or two numbers");
    }
    return std::make_pair(*first, *second);
}

// The position puts that percentage point of the object on the same point of the box.
std::pair<double, double> positionOf(const OptionList& options)
{
    const auto words = options.words(u"position");
    if (words && words->size() == 1 && equalsIgnoreCase((*words)[0], u"center")) {
        return {50, 50};
    }
    return numberPair(options, u"position").value_or(std::make_pair(0.0, 0.0));
}

} // namespace

FitOptions readFitOptions(const OptionList& options)
{
    FitOptions fit;
    std::tie(fit.sx, fit.sy) = numberPair(options, u"scale").value_or(std::make_pair(1.0, 1.0));
    if (fit.sx == 0 || fit.sy == 0) {
        throw KitError(kErrOptionValue, "Option 'scale' must not be 0");
    }
    std::tie(fit.box_w, fit.box_h) = numberPair(options, u"boxsize").value_or(std::make_pair(0.0, 0.0));
    if (fit.box_w < 0 || fit.box_h < 0) {
        throw KitError(kErrOptionValue, "Option 'boxsize' needs sizes of 0 or more");
    }
    const std::u16string method = options.text(u"fitmethod").value_or(u"nofit");
    fit.meet = equalsIgnoreCase(method, u"meet");
    fit.entire = equalsIgnoreCase(method, u"entire");
    if (!fit.meet && !fit.entire && !equalsIgnoreCase(method, u"nofit")) {
        throw KitError(kErrOptionValue, "Option 'fitmethod' needs nofit, meet or entire");
    }
    if (fit.box_w > 0 && fit.box_h > 0) {
        std::tie(fit.px, fit.py) = positionOf(options);
    }
    return fit;
}

Placement fitPlacement(double width, double height, double x, double y, const FitOptions& fit)
{
    // Without a box of some size the object keeps its (scaled) natural size.
    const bool has_box = fit.box_w > 0 && fit.box_h > 0;
    Placement place{.sx = fit.sx, .sy = fit.sy, .x = x, .y = y};
    if (has_box && fit.meet) {
        place.sx = place.sy = std::min(fit.box_w / width, fit.box_h / height);
    } else if (has_box && fit.entire) {
        place.sx = fit.box_w / width;
        place.sy = fit.box_h / height;
    }
    if (has_box) {
        place.x += (fit.box_w - width * place.sx) * fit.px / 100;
        place.y += (fit.box_h - height * place.sy) * fit.py / 100;
    }
    return place;
}

Placement fitPlacement(double width, double height, double x, double y, const OptionList& options)
{
    return fitPlacement(width, height, x, y, readFitOptions(options));
}

} // namespace pdfkit
