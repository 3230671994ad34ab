/*
 * Turns the numeric conformance codes of a profile into option text for begin_document.
 * AddToOptList is the entry point: a plain version ends the work at once, otherwise the standards
 * are appended one after another and may be combined. PDFUADecorator searches the same text for
 * the accessible levels, so the spelling in the tables matters there too.
 */
#include "pdfout/PDFVersion.h"

#include "config/PDFProfileC.h"
#include "core/StringC.h"

namespace {

struct StandardOption
{
    int code;
    const char16_t* option;
};

constexpr StandardOption kPdfA[] = {
    {100, u" pdfa=PDF/A-1a:2005"}, {101, u" pdfa=PDF/A-1b:2005"}, {102, u" pdfa=PDF/A-2a"},
    {103, u" pdfa=PDF/A-2b"},      {104, u" pdfa=PDF/A-2u"},      {105, u" pdfa=PDF/A-3a"},
    {106, u" pdfa=PDF/A-3b"},      {107, u" pdfa=PDF/A-3u"},
};
constexpr StandardOption kPdfX[] = {
    {200, u" pdfx=PDF/X-4"}, {201, u" pdfx=PDF/X-4p"}, {202, u" pdfx=PDF/X-5g"}, {203, u" pdfx=PDF/X-5pg"}};
constexpr StandardOption kPdfVT[] = {{300, u" pdfvt=PDF/VT-1"}, {301, u" pdfvt=PDF/VT-2"}};

// The kit makes the structure root "Document" and gives the document the German language.
constexpr const char16_t* kPdfUA = u" pdfua=PDF/UA-1 tag={tagname=Document} lang=de";

// Stops at the first match: code 102 with kPdfA appends " pdfa=PDF/A-2a", while 108 is in no row
// and leaves the list unchanged.
template <std::size_t N> void appendByCode(StringC& options, int code, const StandardOption (&table)[N])
{
    for (const StandardOption& entry : table) {
        if (entry.code == code) {
            options.append(entry.option);
            return;
        }
    }
}

} // namespace

void PDFVersion::AddToOptList(StringC& options, const PDFProfileC& profile)
{
    if (profile.NotA_NotX_NotVT_NotUA_ButWithPDFVersion()) {
        options.append(u" compatibility=").append(profile.versionText);
        return;
    }
    if (profile.pdfa != 0)
        AddPDF_A_VersionToOptList(options, profile);
    if (profile.pdfx != 0)
        AddPDF_X_VersionToOptList(options, profile);
    // Needs no test for 0, since no row of kPdfVT has that code.
    AddPDF_VT_VersionToOptList(options, profile);
    if (profile.pdfua != 0)
        AddPDF_UA_VersionToOptList(options, profile);
}

void PDFVersion::AddPDF_A_VersionToOptList(StringC& options, const PDFProfileC& profile)
{
    appendByCode(options, profile.pdfa, kPdfA);
}

void PDFVersion::AddPDF_X_VersionToOptList(StringC& options, const PDFProfileC& profile)
{
    appendByCode(options, profile.pdfx, kPdfX);
}

void PDFVersion::AddPDF_VT_VersionToOptList(StringC& options, const PDFProfileC& profile)
{
    appendByCode(options, profile.pdfvt, kPdfVT);
}

void PDFVersion::AddPDF_UA_VersionToOptList(StringC& options, const PDFProfileC& profile)
{
    // There is one PDF/UA text and no code table, so any value other than 0 selects it.
    if (profile.pdfua != 0)
        options.append(kPdfUA);
}
