// Page and subform references. Both kinds resolve the same way and differ in the design's link
// list they search and in their messages, which one table per kind holds.
#include "xfa/template/XDesign_PageRef.h"

#include "core/EventLogC.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <vector>

namespace {

// The first code ends a run while a reference is being set, the second when getRef is asked for
// one that never resolved.
constexpr int kPageOrSubformUnknown = -3303;
constexpr int kUnresolvedReference = -3307;

// What differs between pages and subforms. `links` is a member pointer that picks the list to
// search in whichever design is at hand; the texts come in English and German pairs, with %1% and
// %2% filled by endRun.
struct RefTexts
{
    XDesign_PageSubformLinkList XDesign_FormFile::*links;
    const char16_t* indexRefusedEnglish;
    const char16_t* indexRefusedGerman;
    const char16_t* notFoundEnglish;
    const char16_t* notFoundGerman;
    const char16_t* undeterminedEnglish;
    const char16_t* undeterminedGerman;
    const char16_t* prefixEnglish;
    const char16_t* prefixGerman;
    const char16_t* internalEnglish;
    const char16_t* internalGerman;
};

// Shared middle of the message setByNames assembles, as in: Page 'P1' isn't part of design file
// 'd1'.
constexpr const char16_t* kMiddleEnglish = u"' isn't part of design file '";
constexpr const char16_t* kMiddleGerman = u"' ist nicht Bestandteil des Designs '";

const RefTexts kPageTexts = {
    .links = &XDesign_FormFile::pageLinks,
    .indexRefusedEnglish = u"page '%1%' not found",
    .indexRefusedGerman = u"Die Seite '%1%' wurde nicht gefunden",
    .notFoundEnglish = u"page '%1%' not found in design file '%2%'",
    .notFoundGerman = u"Die Seite '%1%' im Design-File '%2%' wurde nicht gefunden",
    .undeterminedEnglish = u"error determining page '%1%' '%2%'",
    // Two blanks after "Bestimmung": log scanners match the text as it has always been written.
    .undeterminedGerman = u"Fehler bei der Bestimmung  der Seite '%1%' '%2%'",
    .prefixEnglish = u"Page '",
    .prefixGerman = u"Die Seite mit dem Namen '",
    .internalEnglish = u"internal page reference error",
    .internalGerman = u"interner Page Referenzfehler",
};

const RefTexts kSubformTexts = {
    .links = &XDesign_FormFile::subformLinks,
    .indexRefusedEnglish = u"subform '%1%' not found",
    .indexRefusedGerman = u"Das SubForm '%1%' wurde nicht gefunden",
    .notFoundEnglish = u"subform or page '%1%' not found in design file '%2%'",
    .notFoundGerman = u"Das SubForm bzw. die Seite '%1%' im Design-File '%2%' wurde nicht gefunden",
    .undeterminedEnglish = u"error determining subform or page '%1%' '%2%'",
    .undeterminedGerman = u"Fehler bei der Bestimmung des SubForms oder der Seite '%1%' '%2%'",
    .prefixEnglish = u"SubForm or Page '",
    .prefixGerman = u"Das SubForm oder die Seite mit dem Namen '",
    .internalEnglish = u"internal subform reference error",
    .internalGerman = u"interner SubForm Referenzfehler",
};

// Being noreturn, it lets callers go on without a return of their own: the code after a refusal
// may assume a valid index, and `resolved` needs no value at its end.
[[noreturn]] void endRun(int code, const char16_t* english, const char16_t* german, const StringC& a1,
                         const StringC& a2 = StringC())
{
    SysLog.Exit2(code, StringC(english), StringC(german), a1, a2, StringC(), StringC());
}

bool isLoadedDesign(int index)
{
    return index >= 0 && index < GlXDesign_FormFileList.count();
}

// Looks the name up in one registered design and writes the result straight into the caller's
// reference fields. A quiet miss keeps the design index and leaves a negative link index, which
// isGood reports as false. `pdfDesign` is only ever raised here; init() is what clears it.
void setByIndex(const RefTexts& texts, int index, const StringC& name, bool quiet, int& designIndex,
                int& linkIndex, bool& pdfDesign)
{
    designIndex = index;
    if (!isLoadedDesign(index)) {
        // Refused as a whole, so that no later getRef can reach outside the registry.
        designIndex = -1;
        linkIndex = -1;
        if (quiet)
            return;
        endRun(kPageOrSubformUnknown, texts.indexRefusedEnglish, texts.indexRefusedGerman, name);
    }
    // Folds a copy, so that the case of the requested name does not matter and the message below
    // can still show the name as it was passed in. Nothing is trimmed on this path.
    StringC key(name);
    key.to_upper();
    XDesign_FormFile& design = GlXDesign_FormFileList[index];
    if (design.kind == XDesign_KindPDF)
        pdfDesign = true;
    linkIndex = (design.*texts.links).FindIndex(key);
    if (linkIndex < 0 && !quiet)
        endRun(kPageOrSubformUnknown, texts.notFoundEnglish, texts.notFoundGerman, name, design.path);
}

// Settles which design and which name are meant, loads the design through the registry and leaves
// the look-up to setByIndex. With "d1|p1" as the name, `designName` is ignored, the design becomes
// "d1" and the key "P1".
void setByNames(const RefTexts& texts, const StringC& designName, const StringC& name, bool quiet,
                StringC& errorText, XDesign_NameOrigin origin, int& designIndex, int& linkIndex,
                bool& pdfDesign)
{
    StringC design(designName);
    StringC key(name);
    if (name.contains(u'|')) {
        const std::vector<StringC> pieces = name.split(StringC(u"|"));
        // Null pieces are skipped, and only the first two that remain count: "d1|p1|x" still means
        // page "p1" of "d1". With a single piece the key stays empty.
        std::vector<StringC> named;
        for (const StringC& piece : pieces)
            if (!piece.is_null())
                named.push_back(piece);
        design = named.empty() ? StringC() : named[0];
        key = named.size() > 1 ? named[1] : StringC();
    }
    key.trim();
    key.to_upper();
    // May read the design from disk and so extend the registry. On failure the reason is in
    // `errorText`, which a quiet caller finds there and which otherwise becomes %2% of the final
    // message.
    designIndex = GlXDesign_FormFileList.FindAndLoadFile(design, errorText, origin);
    if (designIndex < 0) {
        linkIndex = -1;
        if (quiet)
            return;
        endRun(kPageOrSubformUnknown, texts.undeterminedEnglish, texts.undeterminedGerman, name, errorText);
    }
    // `designIndex` is passed both as the index, by value, and as the output, so writing the
    // output cannot disturb the look-up. The key is already trimmed and upper-cased, and a message
    // from there shows it in that form.
    setByIndex(texts, designIndex, key, quiet, designIndex, linkIndex, pdfDesign);
    if (linkIndex >= 0)
        return;
    // Only a quiet call gets here, since a loud miss has ended the run inside setByIndex. The
    // design did load, so the text names the missing page or subform rather than a load error.
    const bool german = SysLog.isLanguageGER();
    errorText = german ? texts.prefixGerman : texts.prefixEnglish;
    errorText += key;
    errorText += german ? kMiddleGerman : kMiddleEnglish;
    errorText += design;
    errorText += u"'";
}

// Checks both indexes again, because the fields are public and start at -1, and a quiet set can
// leave them unresolved. The link index is also held against the length of the list before it is
// used.
XDesign_PageSubform* resolved(const RefTexts& texts, int designIndex, int linkIndex)
{
    if (isLoadedDesign(designIndex) && linkIndex >= 0) {
        XDesign_PageSubformLinkList& links = GlXDesign_FormFileList[designIndex].*texts.links;
        if (linkIndex < links.count())
            return links[linkIndex].get();
    }
    endRun(kUnresolvedReference, texts.internalEnglish, texts.internalGerman, StringC());
}

} // namespace

void XDesign_PageRef::set(int index, const StringC& pageName, bool quiet)
{
    setByIndex(kPageTexts, index, pageName, quiet, designIndex, pageIndex, pdfDesign);
}

void XDesign_PageRef::set(const StringC& designName, const StringC& pageName, bool quiet, StringC& errorText,
                          XDesign_NameOrigin origin)
{
    setByNames(kPageTexts, designName, pageName, quiet, errorText, origin, designIndex, pageIndex, pdfDesign);
}

XDesign_PageSubform* XDesign_PageRef::getRef() const
{
    return resolved(kPageTexts, designIndex, pageIndex);
}

void XDesign_SubFormRef::set(int index, const StringC& subformName, bool quiet)
{
    setByIndex(kSubformTexts, index, subformName, quiet, designIndex, subformIndex, pdfDesign);
}

// Takes the same path as a page reference; the table passed makes it search `subformLinks` and
// word its messages for subforms.
void XDesign_SubFormRef::set(const StringC& designName, const StringC& subformName, bool quiet,
                             StringC& errorText, XDesign_NameOrigin origin)
{
    setByNames(kSubformTexts, designName, subformName, quiet, errorText, origin, designIndex, subformIndex,
               pdfDesign);
}

XDesign_PageSubform* XDesign_SubFormRef::getRef() const
{
    return resolved(kSubformTexts, designIndex, subformIndex);
}
