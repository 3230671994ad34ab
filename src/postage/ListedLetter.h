#pragma once
// A letter of a list being written, with what its reference gives the writing: position, the first
// characters of its postcode (kept in place), extra-simplex, sheets and mandant. The letter passes
// sort lists of tens of thousands of letters: sorting these, one array, instead of references that
// each hold a text of their own on the heap, keeps a comparison from reaching out to two of them.
#include <array>
#include <cstdint>
#include <string_view>

#include "postage/SendungsVersandListe.h"

class ListedLetter
{
  public:
    // Letter lists order by the postcode's first five characters.
    static constexpr int kPostcodeCharacters = 5;

    ListedLetter() = default;
    explicit ListedLetter(const dp_SendungsVerweis& reference)
        : position_(reference.Position), mandantIndex_(reference.MandantIndex), sheets_(reference.Blaetter),
          extraSimplex_(reference.IsExtraSimplex)
    {
        std::u16string_view const postcode = reference.Sortiertext.view().substr(0, kPostcodeCharacters);
        postcodeLength_ = static_cast<std::uint8_t>(postcode.copy(postcode_.data(), postcode_.size()));
    }

    int position() const { return position_; }
    // The reference as the list holds it: the postcode's first characters as its sort text.
    dp_SendungsVerweis reference() const
    {
        dp_SendungsVerweis made;
        made.Position = position_;
        made.Sortiertext = StringC(postcode());
        made.IsExtraSimplex = extraSimplex_;
        made.Blaetter = sheets_;
        made.MandantIndex = mandantIndex_;
        return made;
    }
    // The order of the references they stand for.
    bool operator<(const ListedLetter& other) const { return key() < other.key(); }

  private:
    std::u16string_view postcode() const { return {postcode_.data(), postcodeLength_}; }
    ShipmentOrderKey key() const { return {extraSimplex_, postcode(), sheets_, position_}; }

    int position_ = -1;
    int mandantIndex_ = -1;
    std::uint16_t sheets_ = 0;
    bool extraSimplex_ = false;
    std::uint8_t postcodeLength_ = 0;
    std::array<char16_t, kPostcodeCharacters> postcode_{};
};
