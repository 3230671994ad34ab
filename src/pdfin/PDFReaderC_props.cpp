// The facade's reports on what a PDF input file is made of: fonts, colour spaces, image
// resolutions and page properties.
#include "pdfin/PDFReaderC.h"

#include "core/BytestringC.h"
#include "pdfin/PDFReader.h"
#include "pdfin/PDFReaderFontC.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

// The font name without its subset tag (the second '+'-separated token, empty tokens skipped)
// and without "-Identity-H"; "-Identity-V" stays, so vertical fonts keep a name of their own.
std::string cleanedFontName(std::string name)
{
    if (name.find('+') != std::string::npos) {
        std::vector<std::string> tokens;
        std::size_t start = 0;
        // A '+' at the end leaves start equal to the size; that last round finds nothing, adds no
        // token and ends the loop.
        while (start <= name.size()) {
            const std::size_t plus = std::min(name.find('+', start), name.size());
            if (plus > start)
                tokens.push_back(name.substr(start, plus - start));
            start = plus + 1;
        }
        // "ABCDEF+Arial+Bold" gives three tokens and becomes "Arial"; "ABCDEF+" gives just one, so
        // the name ends up empty.
        name = tokens.size() >= 2 ? tokens[1] : std::string();
    }
    const std::string suffix = "-Identity-H";
    // Removes each occurrence, wherever it stands. The search restarts from the front, so a match
    // formed by joining the remaining halves goes too.
    for (std::size_t at = name.find(suffix); at != std::string::npos; at = name.find(suffix))
        name.erase(at, suffix.size());
    return name;
}

// Appends only, so callers flush the list first; a null pointer from the core adds nothing.
void fillNames(PDFReaderListC& list, const std::vector<std::string>* names)
{
    if (!names)
        return;
    for (const auto& name : *names)
        list.Add(StringC(name));
}

} // namespace

StringC fontNameText(const std::string& bytes)
{
    StringC text;
    text.from_OEM_or_local(BytestringC(bytes));
    return text;
}

bool PDFReaderC::fontWalk(PDFReaderFontsC& fonts, bool stopAtUnembedded, bool* standardMissing,
                          bool* otherMissing)
{
    fonts.Flush();
    const std::array<std::string, 4>* entries = nullptr;
    int count = 0;
    if (!reader_->checkFontEmbdedding(&entries, &count) || !entries)
        return false;
    for (int i = 0; i < count; ++i) {
        const auto& entry = entries[i];
        // Cleaning comes before the look-up, so two subsets such as "ABCDEF+Arial" and
        // "GHIJKL+Arial" share one record with a count of 2.
        const StringC name = fontNameText(cleanedFontName(entry[0]));
        int at = fonts.find(name);
        if (at < 0) {
            fonts.AddNew().name = name;
            at = fonts.count() - 1;
        }
        PDFReaderFontC& font = fonts[at];
        ++font.count;
        // Overwritten by each further entry of the same name, while count adds up.
        font.standard = entry[1] == "standard";
        font.embedded = entry[2] == "true";
        font.type = StringC(entry[3]);
        // Judged per entry, not per finished record: if one "Arial" entry is not embedded and a
        // later one is, the record ends as embedded but the flag stays set. Flags are only ever
        // raised here, so the caller must start them at false.
        if (!font.embedded) {
            if (font.standard && standardMissing)
                *standardMissing = true;
            if (!font.standard && otherMissing)
                *otherMissing = true;
        }
        if (stopAtUnembedded && !font.standard && !font.embedded)
            return true;
    }
    return false;
}

bool PDFReaderC::getFonts(PDFReaderFontsC& fonts)
{
    // False also comes back when the core delivers no font table; the list is then empty.
    return fontWalk(fonts, true, nullptr, nullptr);
}

std::pair<bool, bool> PDFReaderC::getFontsMoreInfo(PDFReaderFontsC& fonts)
{
    bool standard = false;
    bool other = false;
    // The result is dropped because a walk that never stops early returns false in every case.
    fontWalk(fonts, false, &standard, &other);
    return {standard, other};
}

bool PDFReaderC::getDocColorSpaces(PDFReaderListC& names)
{
    names.Flush();
    const std::vector<std::string>* found = nullptr;
    int count = 0;
    const bool ok = reader_->checkDocColorSpaces(&found, &count);
    // Runs even after a failed scan: with a stale page_, openPDFDocPage could take the wanted page
    // for already selected and not ask the core.
    followCorePage();
    fillNames(names, found);
    return ok;
}

bool PDFReaderC::getPageColorSpaces(PDFReaderListC& names)
{
    names.Flush();
    const std::vector<std::string>* found = nullptr;
    int count = 0;
    const bool ok = reader_->checkPageColorSpaces(&found, &count);
    fillNames(names, found);
    return ok;
}

bool PDFReaderC::getImagesResolution(PDFReaderImageResolutionsC& images)
{
    images.Flush();
    const ImageResInfo* found = nullptr;
    int count = 0;
    const bool ok = reader_->checkImagesResolution(&found, &count);
    followCorePage();
    // Without a result array the list stays empty, whatever count says.
    for (int i = 0; found && i < count; ++i) {
        PDFReaderImageResolutionC& image = images.AddNew();
        image.objNum = found[i].objNum;
        image.objGen = found[i].objGen;
        for (const int resolution : found[i].resolutions)
            image.resolutions.Add(resolution);
    }
    return ok;
}

// The core's -1 (cannot answer) reads as false: getErrorMessage tells why.
bool PDFReaderC::isPageEmpty()
{
    return reader_->isPageEmpty() == 1;
}

bool PDFReaderC::hasPageTransparencies()
{
    return reader_->hasTransparenciesPage() == 1;
}

bool PDFReaderC::hasPageShadingPatterns()
{
    return reader_->hasShadingPatternsPage() == 1;
}

bool PDFReaderC::isPageBlackAndWhite()
{
    return reader_->isBlackAndWhitePage() == 1;
}

bool PDFReaderC::hasDocTransparencies()
{
    // The answer is kept in a local so that page_ can be updated after the scan and before
    // returning.
    const int answer = reader_->hasTransparenciesDoc();
    followCorePage();
    return answer == 1;
}

bool PDFReaderC::hasDocShadingPatterns()
{
    const int answer = reader_->hasShadingPatternsDoc();
    followCorePage();
    return answer == 1;
}

bool PDFReaderC::isDocBlackAndWhite()
{
    const int answer = reader_->isBlackAndWhiteDoc();
    followCorePage();
    return answer == 1;
}

// Must follow the core call that moves the selection; called earlier, it would store the old page.
void PDFReaderC::followCorePage()
{
    page_ = reader_->getSelectedPage();
}
