#pragma once
// Writing output documents in a test: a scratch directory as output path, a page drawer standing
// in for the template layers, a PDF profile of the test's choosing, and the kit calls of the output
// file read back as page tickets, document parts, bookmarks and page positions.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../core/RunEndCatcher.h"
#include "../core/ScratchDirectory.h"
#include "../pdfout/KitRecorder.h"
#include "config/ApplicationIni.h"
#include "config/CommonSettings.h"
#include "config/OutputInterfaceC.h"
#include "config/PDFProfileC.h"
#include "config/PDFSettingsC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "outfiles/FileDescriptorListType.h"
#include "outfiles/JobCounter.h"
#include "pdfout/PDFDesignPages.h"
#include "pdfout/PDFFileC.h"
#include "pdfout/PDFlibAdapter.h"

namespace docout {

inline std::string u8(const std::u16string& text) { return StringC(text.c_str()).toStdUtf8String(); }
inline std::string u8(const StringC& text) { return text.toStdUtf8String(); }

// An A4 design page with a filled square on it.
class SquarePage : public PDFPageSubformI
{
  public:
    float width() const override { return 595.0f; }
    float height() const override { return 842.0f; }
    void setRotation(int) override {}
    void applyPage(PDFFileC& file, BVDocPage&, const StringC&, bool, const StringC&, float, float, bool, int) override
    {
        file.getAdapter().rect(100, 100, 50, 50);
        file.getAdapter().fill();
    }
};

class SquareDesigns : public PDFDesignPagesI
{
  public:
    PDFPageSubformI* findPage(const StringC&, const StringC&, bool, StringC&, int& design_index) override
    {
        design_index = 0;
        return &page;
    }
    void appendDocumentVariables(int, BVFieldList&) override {}
    std::unique_ptr<PDFPageSubformI> buildImportedPage(int, const StringC&, const StringC&, const StringC&, float,
                                                       float) override
    {
        return nullptr;
    }
    bool findAndLoadFile(const StringC&, PDFImportDimensionsNamesC&, StringC&) override { return false; }
    SquarePage page;
};

// The value of "key[n]={value}" in a kit option list; "" when the key is not there.
inline std::string optionValue(const std::u16string& options, const std::u16string& key)
{
    const std::size_t at = options.find(key + u"[");
    if (at == std::u16string::npos)
        return "";
    const std::size_t close = options.find(u']', at);
    const int length = std::stoi(u8(options.substr(at + key.size() + 1, close - at - key.size() - 1)));
    return u8(options.substr(close + 3, static_cast<std::size_t>(length)));
}

// The ticket fields of each printed side, in order, as the annotations of the sides.
inline std::vector<std::vector<std::pair<std::string, std::string>>> ticketsOf(const KitRecorder& recorder)
{
    std::vector<std::vector<std::pair<std::string, std::string>>> sides;
    for (const KitCallC& call : recorder.calls) {
        if (call.operation == "begin_page_ext")
            sides.emplace_back();
        else if (call.operation == "create_annotation" && !sides.empty() && !call.texts.empty())
            sides.back().emplace_back(optionValue(call.texts.back(), u"title"),
                                      optionValue(call.texts.back(), u"contents"));
    }
    return sides;
}

inline std::map<std::string, std::string> asMap(const std::vector<std::pair<std::string, std::string>>& fields)
{
    return std::map<std::string, std::string>(fields.begin(), fields.end());
}

// The document parts as a trace: "kv_doc(docref=D)" for a part with metadata, "part" for one
// without, "page" for a printed side, "end" for each end.
inline std::string partTrace(const KitRecorder& recorder)
{
    std::string trace;
    std::string pending;
    for (const KitCallC& call : recorder.calls) {
        const std::u16string options = call.texts.empty() ? std::u16string() : call.texts.back();
        if (call.operation == "poca_insert") {
            const std::string text = u8(options);
            if (text.rfind("type=dict key=", 0) == 0)
                pending = text.substr(14, text.find(' ', 14) - 14) + "(";
            else if (!pending.empty()) {
                if (pending.back() != '(')
                    pending += ",";
                pending += optionValue(options, u"key") + "=" + optionValue(options, u"value");
            }
        } else if (call.operation == "begin_dpart") {
            trace += options.empty() ? std::string("part ") : pending + ") ";
            pending.clear();
        } else if (call.operation == "end_dpart") {
            trace += "end ";
        } else if (call.operation == "begin_page_ext") {
            trace += "page ";
        }
    }
    return trace;
}

// The page count pdfinfo reads from a PDF file; -1 when it reads none.
inline int pdfinfoPages(const std::string& output)
{
    const std::size_t at = output.find("Pages:");
    return at == std::string::npos ? -1 : std::stoi(output.substr(at + 6));
}

inline std::vector<std::string> bookmarksOf(const KitRecorder& recorder)
{
    std::vector<std::string> marks;
    for (const KitCallC& call : recorder.of("create_bookmark"))
        marks.push_back(u8(call.texts.front()));
    return marks;
}

// The insertion positions of the printed sides; 0 for a side appended.
inline std::vector<int> positionsOf(const KitRecorder& recorder)
{
    std::vector<int> positions;
    for (const std::u16string& options : recorder.options("begin_page_ext")) {
        const std::size_t at = options.find(u"pagenumber ");
        positions.push_back(at == std::u16string::npos ? 0 : std::stoi(u8(options.substr(at + 11))));
    }
    return positions;
}

class DocumentOutputTest : public ::testing::Test
{
  protected:
    DocumentOutputTest() : catcher_(directory_)
    {
        catcher_.logToFile();
        resetRunState();
        GlOutputInterface.iniPath = StringC::fromUtf8String(directory_.path());
        GlOutputInterface.temporaryPath = StringC::fromUtf8String(directory_.path());
        GlOutputInterface.outputPath = StringC::fromUtf8String(directory_.path());
        FileDescriptorList.InputFileName = u"job.pdf";
        PDFDesignPages::Register(&designs_);
        profile().metadata = false;
    }
    ~DocumentOutputTest() override
    {
        PDFDesignPages::Register(nullptr);
        resetRunState();
    }

    static void resetRunState()
    {
        GlOutputInterface.reset();
        GlCommonSettings.reset();
        GlPDFSettings = PDFSettingsC();
        FileDescriptorList.reset();
        PDFOutputRun.reset();
        JobIDBegin = 0;
        JobIDEnd = 60000;
        LastJobID = 0;
    }

    // The profile "TEST" the output files use.
    static PDFProfileC& profile() { return GlPDFSettings.profile(StringC(u"TEST")); }

    // A print file in the scratch directory whose PDF writer's kit calls are recorded.
    std::unique_ptr<FileDescriptor> printFile(const std::string& name)
    {
        auto file = std::make_unique<FileDescriptor>();
        file->Directory = StringC::fromUtf8String(directory_.path());
        file->FileName = StringC::fromUtf8String(name);
        file->FileKind = FileDescriptor::kCentralPrintFile;
        file->Extension = u".pdf";
        file->PDFProfile = u"TEST";
        auto pdf = std::make_unique<PDFFileC>();
        pdf->kit_recorder = &recorder_;
        file->PDFFile = makeOpaque(std::move(pdf));
        return file;
    }

    // A document named `name` with one selection of the given sides: "F" a front page, "FB" a
    // front page with a back page, "R" a rear page (not a front page).
    static std::unique_ptr<BVDocument> document(const std::string& name, const std::vector<std::string>& sides)
    {
        auto doc = std::make_unique<BVDocument>();
        doc->DocRef = StringC::fromUtf8String(name);
        BVOutSelection& selection = doc->OutSelections.AddNew();
        for (const std::string& side : sides) {
            BVDocPage& page = selection.AddNew();
            page.FrontPage = side[0] == 'R' ? 0 : 1;
            if (side.size() > 1 && side[1] == 'B')
                page.BackPage = u"2";
            selection.PageNo += 1 + (page.BackPage.is_used() ? 1 : 0);
            selection.SheetNo += page.FrontPage != 0 ? 1 : 0;
        }
        return doc;
    }

    static void close(FileDescriptor& file)
    {
        BytestringC none;
        file.PDFFile->ClosePDFFile(none, file.DocumentPDFData);
    }

    std::string log() const { return catcher_.log(); }

    ScratchDirectory directory_;
    RunEndCatcher catcher_;
    SquareDesigns designs_;
    KitRecorder recorder_;
};

} // namespace docout
