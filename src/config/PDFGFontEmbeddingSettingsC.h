#pragma once
// Which fonts go into an output PDF: font embedding, embedding of the standard fonts and the
// names that count as standard fonts. The used flag tells the font layer that a profile set any
// of these, so that the profile's settings win over the global ones.
#include "core/ListT.h"
#include "core/StringC.h"

class PDFGFontEmbeddingSettingsC
{
  public:
    PDFGFontEmbeddingSettingsC();
    bool IsUsed() const { return used_; }
    void MarkAsUsed() { used_ = true; }
    bool IsEmbeddingEnabled() const { return embedding_; }
    void SetEmbeddingEnabled(bool on) { embedding_ = on; }
    bool IsStandardFontEmbeddingEnabled() const { return standard_embedding_; }
    void SetStandardFontEmbeddingEnabled(bool on) { standard_embedding_ = on; }
    void FlushStandardFonts() { standard_fonts_.Flush(); }
    void AddStandardFont(const StringC& name) { standard_fonts_.Add(name); }
    // Appends the non-empty pieces of a list separated by "," or ";" (pieces are not trimmed).
    void AddStandardFontsFromList(const StringC& names);
    // Replaces the list by the non-empty pieces of the text.
    void AddStandardFontsFromDelimitedString(const StringC& names);
    // Exact comparison, case included.
    bool IsFontStandard(const StringC& name) const;
    const ListT<StringC>& StandardFonts() const { return standard_fonts_; }

  private:
    bool used_ = false;
    bool embedding_ = true;
    bool standard_embedding_ = false;
    ListT<StringC> standard_fonts_;
};
