#pragma once
// The spellings of Germany that the address functions accept as a German country text.
#include <span>

#include "core/ListT.h"
#include "core/StringC.h"

class GermanCountryNamesC
{
  public:
    GermanCountryNamesC();

    // Whether an entry equals key upper-cased; the key is not trimmed (callers strip it).
    bool contains(StringC const& key) const;

    ListT<StringC> names{4};
};

// The spellings the list is filled with (GermanCountryNamesTables.cpp).
std::span<char16_t const* const> germanCountrySpellings();

// Built at static initialisation and never changed.
extern GermanCountryNamesC const GermanCountryNames;
