#pragma once
// A run of text in one font within a line of rich text, or a run of tabs (tabCount > 0, no text).
// The span owns its words and strings; copies are deep.
#include "core/ListT.h"
#include "core/StringC.h"
#include "core/Utf16Iterator.h"
#include "text/ContentStyle.h"
#include "text/ContentWord.h"
#include "text/XFE_FontLinkC.h"

#include <memory>

class BVFieldList;
class PDFFileC;
class XML_Bit;

class ContentSpan
{
  public:
    // Words are added twenty at a time.
    static constexpr int kWordGrowth = 20;

    ContentSpan() = default;
    ContentSpan(const ContentSpan& other);
    ContentSpan& operator=(const ContentSpan& other);

    // --- builders ---
    // From a template run: the given text (not the run's own), the run's font link, tab count,
    // baseline shift, space-run flag, line height and link.
    void set(const ContentRun& run, const StringC& text);
    // From plain text: blanks kept as they stand, the font's baseline shift.
    void setFromString(const ContentFont& font, const StringC& text, const StringC& link);
    // One tab, no text.
    void setTab(const ContentFont& font, const StringC& link);

    // --- the text; these touch neither the stored width nor the words ---
    const StringC& GetVolume() const { return volume; }
    int GetVolumeLength() const { return volume.length(); }
    char16_t GetVolumeCharacterAt(int index) const { return volume[index]; }
    Utf16Iterator CreateVolumeUtf16Iterator() const { return volume.CreateUtf16Iterator(); }
    bool VolumeIsEmpty() const { return volume.is_null(); }
    bool VolumeIsEqualTo(const StringC& text) const { return volume == text; }
    bool VolumeStartsWith(char16_t c) const { return volume.length() > 0 && volume[0] == c; }
    bool VolumeContains(char16_t c) const { return volume.contains(c); }
    void SetVolume(const StringC& text) { volume = text; }
    void AppendToVolume(char16_t c) { volume.append(c); }
    // Blanks, TAB, LF, FF and CR.
    void TrimInVolumeLeadingWhitespace();
    void TrimInVolumeTrailingWhitespace();
    // A count of -1 removes to the end.
    void RemoveFromVolume(int position, int count);
    void ClearVolume() { volume.flush(); }
    void KillInVolumeControlCharWithoutTabNL() { volume.killControlCharWithoutTabNL(); }

    // The text, or for a tab span tabCount TAB characters.
    StringC getAsString() const;
    bool isTab() const { return tabCount > 0; }

    // --- field references (FieldSubstitution.h, with the rules of the run) ---
    // Replaces the references in the span's text; throws EventLogExceptionC (-12003) on a cycle.
    void substituteFields(const BVFieldList& first, const BVFieldList& second, ListT<StringC>& stack);
    // Replaces the references in the given text, which an inserted value takes the span's formatting for.
    void substituteFields(const BVFieldList& first, const BVFieldList& second, StringC& text,
                          ListT<StringC>& stack);

    // --- XHTML (ContentParagraphsHTML.cpp) ---
    // The span as a span element with its style: a text run with its text, a tab run empty with
    // its tab count. The link is not part of it: the paragraph puts a linked span into an "a".
    std::unique_ptr<XML_Bit> getAsHTMLBit() const;

    // --- measuring and layout ---
    // Unless spaceRun: every run of blanks becomes one blank.
    void trimSpaceRun();
    // A tab span: the stored width. A text span: the text measured now, stored and returned.
    float getWidth();
    // The font-derived height for the rendering type; sets descent. The flag has no effect.
    float getFontHeight(TextRenderingTypeE type, bool fontHeightOnly = false);
    // The span's own line height when it has one (the difference goes below the baseline), else
    // the font-derived height.
    float getLineSpaceHeight(TextRenderingTypeE type);
    // Rebuilds the words; returns their total width.
    float cutToWords();
    // Shortens the text to the width with a trailing ellipsis; whole code points are removed.
    void reduceText(float maxWidth);

    // --- drawing ---
    // Draws the span with its baseline at y from x on; x advances by the stored width.
    void apply(PDFFileC& file, float& x, float& y);

    ListT<ContentWord> words{kWordGrowth}; // the array is made at the first word
    XFE_FontLinkC font;
    bool spaceRun = false;
    float baselineShift = 0;
    float descent = 0;
    float lineHeight = 0;
    float width = 0;
    int16_t tabCount = 0;
    StringC link;
    StringC volume;
};
