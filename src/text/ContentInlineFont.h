#pragma once
// The font an inline-command text is read in: every property a command can change, held apart
// from the font registry so that commands change one property at a time, and linked to the
// registry only when a piece of text is set in it.
#include "config/BasicColorC.h"
#include "core/StringC.h"
#include "text/ContentStyle.h"

class ContentInlineFont
{
  public:
    // Kinds of a text line: 0 none, 1 single, 2 double.
    struct Line
    {
        int kind = 0;
        bool wordsOnly = false;
    };

    ContentInlineFont() = default;
    // The properties of a font as the builders take it (typeface, weight and posture from its
    // registry entry; a link without an entry gives an empty typeface).
    explicit ContentInlineFont(const ContentFont& font);

    // The font as the builders take it. A typeface the registry replaces is logged once per text.
    const ContentFont& linked();

    // Weight, posture, the three lines and the shift cleared, colour RGB black; typeface and size
    // stay.
    void setNormal();

    StringC typeface;
    bool bold = false;
    bool italic = false;
    float size = 0;
    Line underline;
    Line lineThrough;
    Line overline;
    float baselineShift = 0;
    BasicColorC color;

  private:
    bool sameFaceAsLinked() const;

    ContentFont link_;
    StringC linkedFace_;
    bool linkedBold_ = false;
    bool linkedItalic_ = false;
    bool hasLink_ = false;
};
