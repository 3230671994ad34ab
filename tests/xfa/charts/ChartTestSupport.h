#pragma once
// Chart elements in tests are read from small XDP texts: the root's first child may be a "proto"
// element, whose store is in force while the root's last child is read as the element under test.
#include "core/StringC.h"
#include "text/XFE_FontEnquireC.h"
#include "text/locales/LocalesSetup.h"
#include "xfa/XfaTestSupport.h"
#include "xfa/elements/ProtoPointerList.h"
#include "xfa/elements/XDesign_Proto.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace chart_test {

using xfa_test::Xdp;

// The last element child of the root, after the stores of every "proto" child before it were read.
class ChartXdp
{
  public:
    explicit ChartXdp(const std::string& body) : xdp_("<t>" + body + "</t>")
    {
        XML_Bit& root = xdp_.root();
        for (int i = 0; i < root.children.count(); ++i) {
            XML_Bit& child = root.children[i];
            if (child.kind != XML_KindElement)
                continue;
            if (child.name == u"proto")
                stores_.AddNew().set(child, stack, StringC());
            else
                element_ = &child;
        }
    }
    XML_Bit& element() { return *element_; }
    ProtoPointerList stack;

  private:
    Xdp xdp_;
    ListT<XDesign_Proto> stores_;
    XML_Bit* element_ = nullptr;
};

// The log fixture with the program's locales installed.
class ChartTest : public xfa_test::LoggedTest
{
  protected:
    void SetUp() override
    {
        LoggedTest::SetUp();
        InstallLocales();
    }
    void TearDown() override
    {
        RemoveLocales();
        LoggedTest::TearDown();
    }
};

// The legend tests' font, "Mono": Liberation Mono, every character 1229/2048 (about 0.6) of the size
// wide. The font ini file gives it an ascender of 0.8 and a descender of 0.2, so at 10 pt a name line
// is (0.8 + 0.2 + 0.2) * 10 = 12 points high, the descent (0.2 + 0.2) * 10 = 4 points and the
// ascender 8.
constexpr float kMonoHash = 10 * 1229.0f / 2048.0f;
constexpr float kMonoLine = 12;
constexpr float kMonoDescent = 4;

// Registers "Mono" alone, from a font ini file written to `iniPath`.
inline void registerMonoFont(const std::string& iniPath)
{
    FontEnquire.reset();
    std::ofstream(iniPath)
        << "Mono, 0, 0, , /usr/share/fonts/truetype/liberation/LiberationMono-Regular.ttf, "
           "TTF, 0.8, 0.2, 0.1\n";
    ASSERT_TRUE(FontEnquire.loadFontIniFile(StringC::fromUtf8String(iniPath)));
    FontEnquire.consolidateFontFamily();
}

inline std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

} // namespace chart_test
