#pragma once
// Helpers shared by the string tests: gtest prints std::u16string readably, so texts are compared as
// such; the growth allowance is program-wide, so tests that raise it restore it.
#include <string>

#include <gtest/gtest.h>

#include "core/StringC.h"

inline std::u16string units(StringC const& s)
{
    return std::u16string(s.view());
}

// Restores the program-wide growth allowance after a test that raises it.
class MaxwasteGuard
{
  public:
    MaxwasteGuard() : saved_(StringC::maxwaste) { StringC::maxwaste = 100; }
    ~MaxwasteGuard() { StringC::maxwaste = saved_; }
    MaxwasteGuard(MaxwasteGuard const&) = delete;
    MaxwasteGuard& operator=(MaxwasteGuard const&) = delete;

  private:
    int32_t saved_;
};
