/*
 * Keeps the names that count as standard fonts: built-in ones from construction on, then extended
 * or replaced from delimited text.
 */
#include "config/PDFGFontEmbeddingSettingsC.h"

namespace {

constexpr const char16_t* kStandardFonts[] = {u"Times", u"Times-Roman", u"Helvetica",
                                              u"Courier", u"Symbol", u"ZapfDingbats"};

} // namespace

PDFGFontEmbeddingSettingsC::PDFGFontEmbeddingSettingsC() : standard_fonts_(4)
{
    for (const char16_t* name : kStandardFonts)
        standard_fonts_.Add(StringC(name));
}

void PDFGFontEmbeddingSettingsC::AddStandardFontsFromList(const StringC& names)
{
    ListT<StringC> pieces;
    names.tokenizer(u",;", pieces, true);
    // Duplicates are not filtered; they do not change what IsFontStandard answers.
    for (int i = 0; i < pieces.count(); ++i)
        standard_fonts_.Add(pieces[i]);
}

void PDFGFontEmbeddingSettingsC::AddStandardFontsFromDelimitedString(const StringC& names)
{
    // Flushing first drops the built-in names too, so a text without names leaves no standard font
    // at all.
    standard_fonts_.Flush();
    AddStandardFontsFromList(names);
}

bool PDFGFontEmbeddingSettingsC::IsFontStandard(const StringC& name) const
{
    for (int i = 0; i < standard_fonts_.count(); ++i) {
        if (standard_fonts_[i] == name)
            return true;
    }
    return false;
}
