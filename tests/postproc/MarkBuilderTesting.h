#pragma once
// A letter of one envelope marked through the keyword dispatch, and views of the marks its pages
// received.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/CommonSettings.h"
#include "core/EventLogTestSupport.h"
#include "inserter/EnvelopeSortSystemTypeC.h"
#include "outdoc/BVDocument.h"
#include "outfiles/FileDescriptor.h"
#include "postproc/MarkBuilders.h"

namespace mark_testing {

// "NAME=value" of every field with "OMR_" dropped, joined by "|".
inline std::string fieldsOf(const BVDocPage& page)
{
    std::string out;
    for (int i = 0; i < page.Fields.count(); ++i) {
        std::string name = page.Fields[i].Name.toStdUtf8String();
        if (name.rfind("OMR_", 0) == 0)
            name = name.substr(4);
        out += (out.empty() ? "" : "|") + name + "=" + page.Fields[i].Value.toStdUtf8String();
    }
    return out;
}

// The names of the fields in order, with "OMR_" dropped, joined by blanks.
inline std::string namesOf(const BVDocPage& page)
{
    std::string out;
    for (int i = 0; i < page.Fields.count(); ++i)
        out += (out.empty() ? "" : " ") + page.Fields[i].Name.toStdUtf8String().substr(4);
    return out;
}

// The set marks ("_") of a page by name, with "OMR_" dropped, joined by blanks; "" for none.
inline std::string setMarks(const BVDocPage& page)
{
    std::string out;
    for (int i = 0; i < page.Fields.count(); ++i)
        if (page.Fields[i].Value == StringC(u"_"))
            out += (out.empty() ? "" : " ") + page.Fields[i].Name.toStdUtf8String().substr(4);
    return out;
}

// The value of the first field of that name on a page; "-" when the page has none.
inline std::string valueOf(const BVDocPage& page, const char16_t* name)
{
    for (int i = 0; i < page.Fields.count(); ++i)
        if (page.Fields[i].Name == StringC(name))
            return page.Fields[i].Value.toStdUtf8String();
    return "-";
}

class MarkBuilderTest : public eventlog_test::EventLogTest
{
  protected:
    void SetUp() override
    {
        EventLogTest::SetUp();
        SysLog.setOutputChannel(StringC(u"marks.log"));
        GlCommonSettings.reset();
        // A mismatch of the insertions is logged and the marks are written all the same.
        GlCommonSettings.cancelOnInsertionMismatch = 0;
        GlEnvelopeSortSystemTypeList.reset();
        GlFrankotypSetCodes.reset();
        newLetter();
    }
    void TearDown() override
    {
        GlEnvelopeSortSystemTypeList.reset();
        GlCommonSettings.reset();
        GlFrankotypSetCodes.reset();
        EventLogTest::TearDown();
    }

    // A new letter in the same output file; its envelope is a channel-1 selection.
    void newLetter()
    {
        document_ = std::make_unique<BVDocument>();
        BVOutSelection& selection = document_->OutSelections.AddNew();
        selection.Channel = 1;
        selection.OutputFile = &file_;
    }
    BVOutSelection& envelope() { return document_->OutSelections[0]; }
    EnvelopeInfo& info() { return document_->EnvelopeInfo; }
    BVDocPage& page(int index) { return envelope()[index]; }

    // One page per character: F a front page, B a back page.
    void pages(const char* layout)
    {
        envelope().Flush();
        for (const char* c = layout; *c != 0; ++c)
            envelope().AddNew().FrontPage = *c == 'F' ? 1 : 0;
        envelope().PageNo = envelope().count();
    }
    // Insertions of the letter: `pieces` from each tray, in order from tray 1.
    void trays(std::initializer_list<int> pieces)
    {
        int tray = 0;
        for (int count : pieces) {
            ++tray;
            if (count == 0)
                continue;
            MaterialC& insertion = info().materials.insertions.AddNew();
            insertion.MaterialID = StringC(u"FLYER") + StringC(tray, 10);
            insertion.Tray = StringC(tray, 10);
            insertion.No = count;
        }
    }
    void mark(const char16_t* keyword)
    {
        info().EnvelopeSortSystemType = StringC(keyword);
        document_->SetEnvelopeSortMarks(envelope(), false);
    }
    // The file has pages now: the next letter is no longer the first of a new file.
    void fileWritten() { file_.NoPages += envelope().count(); }

    std::vector<std::string> column(const char16_t* name)
    {
        std::vector<std::string> values;
        for (int i = 0; i < envelope().count(); ++i)
            values.push_back(valueOf(page(i), name));
        return values;
    }
    std::vector<std::string> setMarksPerPage()
    {
        std::vector<std::string> out;
        for (int i = 0; i < envelope().count(); ++i)
            out.push_back(setMarks(page(i)));
        return out;
    }
    std::string log() { return eventlog_test::fileContent(dir_ / "marks.log"); }

    std::unique_ptr<BVDocument> document_;
    FileDescriptor file_;
};

using Pages = std::vector<std::string>;

} // namespace mark_testing
