#pragma once
// The tab stops of a paragraph: stops in strictly increasing position and the interval that goes
// on beyond the last stop. The text layout steps through multiples of the interval, so the
// interval this class hands out is always above 0.001 points: a smaller TABINTERVAL setting is
// replaced by 36 points with a warning.
#include "core/ListT.h"

class StringC;
class XML_AttributList;
class ContentTabStops;

enum XDesign_TabAlign : int {
    XDesign_TabLeft = 0,
    XDesign_TabCenter = 1,
    XDesign_TabRight = 2,
    XDesign_TabDecimal = 3,
};

// One tab stop: its alignment and its position in points.
class XDesign_TabStop
{
  public:
    int alignment = XDesign_TabLeft;
    float position = 0;
};

class XDesign_TabStops
{
  public:
    // The smallest interval that counts, in points: below it the tab rule would not advance.
    static constexpr float kMinInterval = 0.001f;
    // The interval when the TABINTERVAL setting is absent or unusable, in points (half an inch).
    static constexpr float kDefaultInterval = 36.0f;

    XDesign_TabStops();

    // Both empty the list and reset the interval to the setting.
    void init();
    void flush();

    // Reads "tabStops" attributes and the "tab-stops" and "tab-interval" declarations of "style".
    void setFromHTMLAttribute(XML_AttributList& attributes);

    // The TABINTERVAL setting in points, or 36 with a once-per-run warning when it is 0.001 or less.
    static float settingInterval();
    // The same stops and interval as the text layout takes them.
    ContentTabStops getContentTabStops() const;
    void setFromContentTabStops(const ContentTabStops& source);

    ListT<XDesign_TabStop> stops;
    float interval = kDefaultInterval;

  private:
    void readStopList(const StringC& words);
    void readInterval(const StringC& value);
};
