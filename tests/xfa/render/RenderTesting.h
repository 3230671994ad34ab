// The fixture the drawing tests share: fresh PDF settings and output run, the output interface
// searching the test's scratch directory, no designs loaded, the locales installed; a design
// loaded from its XDP text, and an output file recorded by a KitRecorder and checked by qpdf when
// the test ends.
#pragma once

#include "core/RunEndCatcher.h"
#include "core/ScratchDirectory.h"
#include "kits/pdfkit/PdfCheck.h"
#include "pdfout/KitRecorder.h"

#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "core/BytestringC.h"
#include "core/StringC.h"
#include "pdfout/PDFFileC.h"
#include "statements/JFStatementList.h"
#include "text/locales/LocalesSetup.h"
#include "xfa/template/XDesign_FormFileList.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace render_test {

inline std::string u8(const StringC& text)
{
    return text.toStdUtf8String();
}

class RenderTest : public ::testing::Test
{
  protected:
    RenderTest() : catcher_(dir_) {}

    void SetUp() override
    {
        GlPDFSettings = PDFSettingsC();
        PDFOutputRun.reset();
        GlOutputInterface.reset();
        GlOutputInterface.searchPaths.Add(StringC::fromUtf8String(dir_.path()));
        GlXDesign_FormFileList.reset();
        InstallLocales();
    }
    void TearDown() override
    {
        closeRecordedFile();
        RemoveLocales();
        GlXDesign_FormFileList.reset();
        GlOutputInterface.reset();
        PDFOutputRun.reset();
    }

    // Writes `xdp` as "<name>.xdp" into the scratch directory and loads it as design_; a design
    // that does not load fails the test (in SetUp: the test body is skipped).
    void loadDesign(const char* name, const char* xdp)
    {
        dir_.write(std::string(name) + ".xdp", xdp);
        StringC wanted = StringC::fromUtf8String(name);
        StringC error;
        design_ = GlXDesign_FormFileList.FindAndLoadFile(wanted, error);
        ASSERT_GE(design_, 0) << u8(error);
    }
    // Opens `pdfName` in the scratch directory over the recorder with one page of the size given,
    // the page of design_; the recorder starts empty.
    void openRecordedFile(const char* pdfName, double width, double height)
    {
        profile_.metadata = false;
        profile_.analyseVersion();
        file_.kit_recorder = &recorder_;
        path_ = dir_.path(pdfName);
        file_.OpenPDFFile(StringC::fromUtf8String(path_), profile_, statements_, false);
        file_.begin_page_ext(width, height, StringC());
        file_.page_count = 1;
        file_.current_design = design_;
        recorder_.clear();
    }
    // Ends the page and the file if open, and checks the file with qpdf.
    void closeRecordedFile()
    {
        if (!file_.isOpen())
            return;
        file_.end_page(StringC());
        BytestringC none;
        file_.ClosePDFFile(none, statements_);
        std::string report;
        EXPECT_TRUE(pdfcheck::qpdfCheckClean(path_, &report)) << report;
    }

    // The recorded calls of these operations in order, each as its name, its texts (UTF-8) and its
    // numbers rounded to three decimals.
    std::vector<std::string> recordedCalls(std::initializer_list<std::string_view> operations) const
    {
        std::vector<std::string> lines;
        for (const KitCallC& call : recorder_.calls)
            for (std::string_view op : operations)
                if (call.operation == op)
                    lines.push_back(describeRounded(call));
        return lines;
    }
    static std::string describeRounded(const KitCallC& call)
    {
        std::string line(call.operation);
        for (const std::u16string& t : call.texts)
            line += " " + StringC(t).toStdUtf8String();
        for (double n : call.numbers) {
            char buffer[32];
            std::snprintf(buffer, sizeof buffer, " %g", std::round(n * 1000) / 1000);
            line += buffer;
        }
        return line;
    }

    ScratchDirectory dir_;
    RunEndCatcher catcher_;
    int design_ = -1;
    PDFProfileC profile_{StringC(u"PRINT")};
    JFStatementList statements_;
    KitRecorder recorder_;
    PDFFileC file_;
    std::string path_;
};

} // namespace render_test
