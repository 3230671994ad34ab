/*
 * Limits font look-ups to two font directories and puts the global font state back to its defaults
 * around each test. A gtest environment writes a fontconfig file and names it in FONTCONFIG_FILE
 * before the first test; the fixture's SetUp and TearDown then share one reset. Fixtures that
 * override these two must call them.
 */
#include "FontTestSupport.h"

#include "config/PDFSettingsC.h"
#include "kits/pdfkit/PdfCheck.h"
#include "text/XFE_FontAlternativesC.h"
#include "text/XFE_FontEnquireC.h"

#include <cstdlib>
#include <memory>

namespace fonttest {

namespace {

// Installs the private fontconfig configuration before any test looks a font up; the host font
// list is read once per process, at the first look-up.
class PrivateFontconfig : public ::testing::Environment
{
  public:
    void SetUp() override
    {
        directory_ = std::make_unique<pdfcheck::TempDir>();
        const std::string conf = directory_->file("fonts.conf");
        pdfcheck::writeFile(conf, std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                                              "<fontconfig>\n<dir>") +
                                      kDejaVuDirectory + "</dir>\n<dir>" + kLiberationDirectory +
                                      "</dir>\n<cachedir>" + directory_->file("cache") +
                                      "</cachedir>\n</fontconfig>\n");
        setenv("FONTCONFIG_FILE", conf.c_str(), 1);
    }
    // Removes the configuration and the font cache together, after the last test.
    void TearDown() override { directory_.reset(); }

  private:
    std::unique_ptr<pdfcheck::TempDir> directory_;
};

// Registered during static initialisation, before main can start the tests. gtest takes ownership
// of the environment and deletes it.
[[maybe_unused]] ::testing::Environment* const kFontconfig =
    ::testing::AddGlobalTestEnvironment(new PrivateFontconfig);

void resetFontState()
{
    FontEnquire.reset();
    FontAlternatives.reset();
    GlPDFSettings = PDFSettingsC();
}

} // namespace

void FontRegistryTest::SetUp() { resetFontState(); }

void FontRegistryTest::TearDown() { resetFontState(); }

std::string utf8(const StringC& text) { return text.toStdUtf8String(); }

} // namespace fonttest
