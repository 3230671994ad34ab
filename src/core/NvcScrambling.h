#pragma once
// The key of the reversible "%NVC%" scrambling that protects setting values (passwords) in control
// files. The key is a setting of the program: it starts as the built-in default, under which existing
// control files were written, and an installation that scrambles with its own key sets that key at
// start-up. Scrambling and unscrambling always use the key in force.
#include <array>
#include <cstdint>

struct NvcKey
{
    std::uint8_t start;                // mixed into the first unit
    std::array<std::uint8_t, 7> table; // mixed into every further unit, by position modulo 7
};

const NvcKey& defaultNvcKey();
// The key in force; the default until setNvcKey is called.
const NvcKey& nvcKey();
void setNvcKey(const NvcKey& key);
// Back to the built-in default (used by tests, so that no test sees another's key).
void resetNvcKey();
