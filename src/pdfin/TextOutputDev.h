#pragma once
// The text layout device: the output device into which the PDF-parsing kit's content interpreter
// renders a page when its text is wanted.
//
// It holds one page object of its own and forwards the interpreter's calls to it (characters,
// font changes, replacement text, and with `htmlExtras` painted paths and link annotations);
// takeText hands the filled page to the caller and puts an empty one in its place. A device made
// with a file name or an output function also writes each page as it ends.
#include "pdfin/TextOutputControl.h"

#include <poppler/OutputDev.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

class OutputFileC;

namespace pdfin {

class TextFontStyleCache;
class TextPage;
class TextWordList;

// Receives the bytes of the page output.
using TextOutputFunc = void (*)(void* stream, const char* text, int len);

class TextOutputDev : public OutputDev
{
  public:
    // Without a file name there is no output; "-" writes to standard output; any other name is
    // written (or appended to) through a temporary file put in place when the device is deleted.
    // A file that cannot be made is reported on the kit's error channel and leaves the device
    // not ok, without a page; such a device ignores what it is asked to draw.
    TextOutputDev(const char* fileName, const TextOutputControl& controlA, bool append);
    // Output through the caller's function and stream, which the device never closes.
    TextOutputDev(TextOutputFunc func, void* stream, const TextOutputControl& controlA);
    ~TextOutputDev() override;
    TextOutputDev(const TextOutputDev&) = delete;
    TextOutputDev& operator=(const TextOutputDev&) = delete;

    bool isOk() const { return ok != 0; }
    // The current page, passed to the caller, who then owns it; an empty one takes its place.
    std::unique_ptr<TextPage> takeText();
    // The page being filled (owned by the device).
    TextPage* getCurrentPage() const { return text.get(); }
    // Pages made from now on detect underlines and links, or do not.
    void enableHTMLExtras(bool on);

    // ---- queries on the current page (see TextPage); empty answers without a page ----------
    std::optional<std::string> getText(double xMin, double yMin, double xMax, double yMax);
    std::string getPageTextImproved();
    bool findText(const char32_t* s, int len, bool startAtTop, bool stopAtBottom, bool startAtLast, bool stopAtLast,
                  bool caseSensitive, bool backward, bool wholeWord, double* xMin, double* yMin, double* xMax,
                  double* yMax);
    bool findCharRange(int pos, int length, double* xMin, double* yMin, double* xMax, double* yMax) const;
    std::unique_ptr<TextWordList> makeWordList();

    // ---- what the device answers the interpreter --------------------------------------------
    bool upsideDown() override { return true; }
    bool useDrawChar() override { return true; }
    bool interpretType3Chars() override { return false; }
    bool needNonText() override { return false; }
    bool needCharCount() override { return true; }

    // ---- calls from the interpreter ---------------------------------------------------------
    void startPage(int pageNum, GfxState* state, XRef* xref) override;
    void endPage() override;
    void restoreState(GfxState* state) override;
    void updateFont(GfxState* state) override;
    void stroke(GfxState* state) override;
    void fill(GfxState* state) override;
    void eoFill(GfxState* state) override;
    void beginString(GfxState* /*state*/, const GooString* /*s*/) override {}
    void endString(GfxState* /*state*/) override {}
    void drawChar(GfxState* state, double x, double y, double dx, double dy, double originX, double originY,
                  CharCode code, int nBytes, const Unicode* u, int uLen) override;
    void incCharCount(int nChars) override;
    void beginActualText(GfxState* state, const GooString* actualText) override;
    void endActualText(GfxState* state) override;
    void processLink(AnnotLink* link) override;

  private:
    static void writeToFile(void* stream, const char* bytes, int len);
    static void writeToStdout(void* stream, const char* bytes, int len);
    bool openFile(const std::string& name, bool append);

    TextOutputFunc outputFunc = nullptr;
    void* outputStream = nullptr;
    // The file the device made and must put in place.
    std::unique_ptr<OutputFileC> outputFile;
    std::unique_ptr<TextPage> text;
    TextOutputControl control;
    int ok = 1;
    // The document's cross-reference table while a page is drawn, for reading font descriptors.
    XRef* xref = nullptr;
    std::unique_ptr<TextFontStyleCache> fontStyles;
    std::u32string codePoints;
};

} // namespace pdfin
