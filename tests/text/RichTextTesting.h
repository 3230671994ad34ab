#pragma once
// What the rich-text tests share: a font registry with two faces of fixed vertical metrics
// ("Mono", every character 0.6 of the size wide, and "Sans"), a log written to a file of the test's
// own, and short ways to build texts and read them back.
#include "FontTestSupport.h"
#include "core/StringC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "text/ContentParagraphs.h"
#include "text/ContentStyle.h"

#include <string>
#include <vector>

namespace richtext {

class RichTextTest : public fonttest::FontRegistryTest
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // The face at the size, with the baseline shift.
    ContentFont font(const char16_t* typeface, float size, float baselineShift = 0);
    ContentFont mono(float size = 10) { return font(u"Mono", size); }
    // Width of the text in the font.
    static float width(const ContentFont& font, const char16_t* text);
    // What the log has written so far.
    std::string logged() const;
    static int occurrences(const std::string& text, const std::string& part);

    pdfcheck::TempDir dir;

  private:
    std::string log_path_;
};

// The texts of the spans of each line of each paragraph, a tab span written as "<tab>":
// {{{"a", "<tab>"}, {"b"}}} is one paragraph of two lines.
using Shape = std::vector<std::vector<std::vector<std::string>>>;
Shape shapeOf(const ContentParagraphs& text);
std::vector<std::vector<std::string>> shapeOf(const ContentParagraph& paragraph);
std::vector<std::string> shapeOf(const ContentLine& line);

std::string utf8(const StringC& text);

} // namespace richtext
