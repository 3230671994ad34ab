#pragma once
// What the font tests share: a fresh registry per test, and the fonts the host offers limited to
// the DejaVu and Liberation faces by a private fontconfig configuration, so that results do not
// depend on the fonts of the machine.
#include "core/StringC.h"

#include <gtest/gtest.h>

#include <string>

namespace fonttest {

inline constexpr const char* kDejaVuDirectory = "/usr/share/fonts/truetype/dejavu/";
inline constexpr const char* kLiberationDirectory = "/usr/share/fonts/truetype/liberation/";

// Registry, alternatives and the font settings back to a fresh program's, before and after.
class FontRegistryTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;
};

std::string utf8(const StringC& text);

} // namespace fonttest
