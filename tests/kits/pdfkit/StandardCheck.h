#pragma once
// A structural checker of our own for the PDF standards a file claims: it reads the claims
// from the file's XMP packet and lists, over QPDF's object model, every must-have of those
// standards the file lacks. No validator for these standards is at hand, so the kit's output
// is held to this list: identification in XMP equal to the Info entries, output intents of the
// right subtypes with their profile, every font embedded, no encryption, the trailer /ID,
// TrimBox on PDF/X pages, no LZW compression in PDF/A, no transparency, JPEG 2000 or ICC
// profiles of version 4 in PDF/A-1, device colour in PDF/A only as the intent or a default
// space describes it, PDF/A annotations that print, with only a normal appearance (which
// PDF/A-2 and -3 want of all but links and popups), no actions that run something and no media,
// 3D or (PDF/A-1) attached files, marked content balanced with every MCID in the parent tree and no
// content outside marked content in tagged files, and a document part tree that agrees with
// the pages for PDF/VT.
#include <string>
#include <vector>

class QPDF;
class QPDFObjectHandle;

namespace pdfcheck {

// The identification properties of a file's document packet; empty when not claimed.
struct StandardClaims
{
    std::string pdfa_part, pdfa_conformance, pdfx, pdfvt, pdfua_part;
    bool any() const { return !pdfa_part.empty() || !pdfx.empty() || !pdfvt.empty() || !pdfua_part.empty(); }
    // PDF/UA and the accessible PDF/A levels are tagged.
    bool tagged() const { return !pdfua_part.empty() || pdfa_conformance == "A"; }
};
StandardClaims claimsOf(QPDF& pdf);

// One line per violation; empty when the file has all its claims need (and claims something).
std::vector<std::string> standardProblems(const std::string& path);

// The marked content of one content stream (a stream or an array of them).
struct MarkedContent
{
    int depth = 0, min_depth = 0, sequences = 0;
    int unmarked_painting = 0; // painting operators outside every marked-content sequence
    std::vector<long long> mcids;
    std::vector<std::string> tags;
};
MarkedContent scanMarkedContent(QPDFObjectHandle contents);

// Every page's /DPart is a leaf whose Start..End range holds it, and the way up from it leads
// through parents that list their child to the DPartRoot's node.
std::vector<std::string> dpartProblems(QPDF& pdf);

} // namespace pdfcheck
