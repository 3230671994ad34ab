// The begin-document options of a profile's PDF standard or version.
#include "config/PDFProfileC.h"
#include "core/StringC.h"
#include "pdfout/PDFVersion.h"

#include <gtest/gtest.h>

namespace {

// A code of 0 asks for no standard and an empty version for no compatibility option, so a case
// names just the fields it is about.
struct Standards
{
    int pdfa = 0, pdfx = 0, pdfvt = 0, pdfua = 0;
    const char16_t* version = u"";
};

StringC optionsFor(const Standards& standards)
{
    PDFProfileC profile;
    profile.pdfa = standards.pdfa;
    profile.pdfx = standards.pdfx;
    profile.pdfvt = standards.pdfvt;
    profile.pdfua = standards.pdfua;
    profile.versionText = standards.version;
    // The list starts with an option of its own to show that AddToOptList appends and leaves what
    // is there alone.
    StringC options(u" openmode=none");
    PDFVersion::AddToOptList(options, profile);
    return options;
}

// The order is fixed as PDF/A, PDF/X, PDF/VT, PDF/UA, whatever the profile combines. A version is
// written when no standard is set; with PDF/A-1b and version 1.4 both given, the compatibility
// option is left out. Unknown codes add nothing and raise no error.
TEST(PDFVersion, OptionsInOrderAfterWhatTheListHolds)
{
    struct Case
    {
        Standards standards;
        const char16_t* expected;
        const char* why;
    } cases[] = {
        {{.pdfa = 106, .pdfua = 400}, u" openmode=none pdfa=PDF/A-3b pdfua=PDF/UA-1 tag={tagname=Document} lang=de",
         "PDF/A then PDF/UA, nothing between"},
        {{.pdfx = 201, .pdfvt = 301}, u" openmode=none pdfx=PDF/X-4p pdfvt=PDF/VT-2", "PDF/X then PDF/VT"},
        {{.version = u"1.4"}, u" openmode=none compatibility=1.4", "plain version only"},
        {{.pdfa = 101, .version = u"1.4"}, u" openmode=none pdfa=PDF/A-1b:2005", "a standard wins over the version"},
        {{.pdfa = 108}, u" openmode=none", "unknown PDF/A code appends nothing"},
        {{.pdfx = 204, .pdfvt = 302}, u" openmode=none", "unknown PDF/X and PDF/VT codes"},
        {{.pdfa = 100, .pdfx = 203, .pdfvt = 300, .pdfua = 400},
         u" openmode=none pdfa=PDF/A-1a:2005 pdfx=PDF/X-5pg pdfvt=PDF/VT-1 pdfua=PDF/UA-1 tag={tagname=Document} "
         u"lang=de",
         "all four standards in order"},
        {{}, u" openmode=none", "no version and no standard"},
    };
    for (const Case& c : cases) {
        // The trace puts the case's reason into a failure message, which would otherwise show just
        // the two option texts.
        SCOPED_TRACE(c.why);
        EXPECT_EQ(optionsFor(c.standards), StringC(c.expected));
    }
}

// Each known code by itself, against an empty list. The piece begins with a blank even there, so
// it can be appended to any list without a separator. PDF/UA is written for code 1 here just as
// for 400 above.
TEST(PDFVersion, EveryCodeOfTheTables)
{
    struct Case
    {
        Standards standards;
        const char16_t* expected;
    } cases[] = {
        {{.pdfa = 100}, u" pdfa=PDF/A-1a:2005"}, {{.pdfa = 101}, u" pdfa=PDF/A-1b:2005"},
        {{.pdfa = 102}, u" pdfa=PDF/A-2a"},      {{.pdfa = 103}, u" pdfa=PDF/A-2b"},
        {{.pdfa = 104}, u" pdfa=PDF/A-2u"},      {{.pdfa = 105}, u" pdfa=PDF/A-3a"},
        {{.pdfa = 106}, u" pdfa=PDF/A-3b"},      {{.pdfa = 107}, u" pdfa=PDF/A-3u"},
        {{.pdfx = 200}, u" pdfx=PDF/X-4"},       {{.pdfx = 201}, u" pdfx=PDF/X-4p"},
        {{.pdfx = 202}, u" pdfx=PDF/X-5g"},      {{.pdfx = 203}, u" pdfx=PDF/X-5pg"},
        {{.pdfvt = 300}, u" pdfvt=PDF/VT-1"},    {{.pdfvt = 301}, u" pdfvt=PDF/VT-2"},
        {{.pdfua = 1}, u" pdfua=PDF/UA-1 tag={tagname=Document} lang=de"},
    };
    for (const Case& c : cases) {
        // A new profile and a new list for each case keep the codes of one case out of the next.
        PDFProfileC profile;
        profile.pdfa = c.standards.pdfa;
        profile.pdfx = c.standards.pdfx;
        profile.pdfvt = c.standards.pdfvt;
        profile.pdfua = c.standards.pdfua;
        StringC options;
        PDFVersion::AddToOptList(options, profile);
        EXPECT_EQ(options, StringC(c.expected));
    }
}

} // namespace
