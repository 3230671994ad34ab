// One loaded design: reading an XDP package or a legacy XFT design into the template model, the page and
// subform look-up by name, and the field-to-subform index.
#include "xfa/template/XDesign_FormFile.h"

#include "core/EventLogC.h"
#include "core/XML_File.h"
#include "statements/ILocales.h"
#include "transpromo/TP_ContributionFileListC.h"
#include "xfa/elements/XDesign_Extras.h"
#include "xfa/elements/XDesign_ScalarItems.h"
#include "xfa/template/XDesign_FormFileList.h"
#include "xfa/template/XDesign_PageSubform.h"
#include "xfa/template/XDesign_TransPromoLinks.h"

#include <memory>

// Turns a design file into a filled template with links by name, then answers look-ups against it.
// The two readers here parse the file, find the template element, hand it to xfaTemplate and run
// the template's steps in a fixed order that ends with pageLinks and subformLinks; document
// variables are gathered last. getPage and getSubform search those links, so a reader must have
// finished first. A name with a '|' takes another path: it goes through the design registry and on
// to the design it names. The field-to-subform index is a separate later step, built from the
// finished subform links.
const StringC DOCVARs(u"DOCVAR_");

// Has no path and no template, so a plain name such as "1" finds no link in it: getPage then ends
// the run, and so does getSubform unless it is tolerant.
XDesign_FormFile EmptyFormFile;

namespace {

// The exit code of a design that cannot be parsed, and of a page or subform that cannot be found.
constexpr int kUnreadableDesign = -3000;
constexpr int kPageOrSubformUnknown = -3303;

// A name with a point and no '|' is a design's file name: its first page is meant.
void appendFirstPageOfFileName(StringC& name)
{
    // "letter.xdp" becomes "letter.xdp|1", while "letter" and "letter.xdp|2" stay as they are. The
    // caller's own string is changed, and the added '|' is what sends the look-up through the
    // registry.
    if (!name.contains(u'|') && name.contains(u'.'))
        name += u"|1";
}

const XML_Bit* firstTopLevelNode(const XML_Bit& document)
{
    // The callers look here for the xfa instruction, so they must ask before they call KillPI on
    // the file. An empty document gives null.
    return document.children.count() > 0 ? &document.children[0] : nullptr;
}

XML_Bit* firstElementNamed(XML_Bit& parent, const char16_t* name)
{
    // Looks at direct children only and takes the first match in file order. The result points
    // into the child list of `parent`, so it holds only while that list is left as it is.
    for (int i = 0; i < parent.children.count(); ++i) {
        XML_Bit& child = parent.children[i];
        if (child.kind == XML_KindElement && child.name == name)
            return &child;
    }
    return nullptr;
}

} // namespace

void XDesign_SplitDesignName(const StringC& name, StringC& design, StringC& part)
{
    // Example: "letter.xdp| 2 |x" has its first bar at position 10, so the design is "letter.xdp";
    // the rest " 2 |x" is cut at the next bar and trimmed to "2". `name` is read again after
    // `design` is assigned, so the two must be different strings.
    const int bar = name.find(u'|');
    design = StringC(name.view().substr(0, static_cast<std::size_t>(bar)));
    std::u16string_view rest = name.view().substr(static_cast<std::size_t>(bar) + 1);
    rest = rest.substr(0, rest.find(u'|'));
    part = StringC(rest);
    part.trim();
}

XDesign_FormFile::XDesign_FormFile() = default;
XDesign_FormFile::XDesign_FormFile(const StringC& designPath) : path(designPath) {}
XDesign_FormFile::~XDesign_FormFile() = default;

void XDesign_FormFile::readXfaInstruction(const StringC& text, bool withApiVersion)
{
    // The text is cut at spaces into key=value pieces, so a value ends at the first space. From
    // `APIVersion="2.5"` come the key APIVersion and, once the quotes are removed, the value 2.5.
    // Pieces without '=' and unknown keys are passed over; a repeated key overwrites the earlier
    // value.
    for (const StringC& piece : text.split(StringC(u" "))) {
        if (piece.is_null())
            continue;
        const int equals = piece.find(u'=');
        if (equals < 0)
            continue;
        std::u16string_view after = piece.view().substr(static_cast<std::size_t>(equals) + 1);
        // A second '=' ends the value as well: `generator=b=c` keeps b.
        const std::size_t next = after.find(u'=');
        if (next != std::u16string_view::npos)
            after = after.substr(0, next);
        StringC value(after);
        value.remove_all(u'"');
        const std::u16string_view key = piece.view().substr(0, static_cast<std::size_t>(equals));
        if (key == u"generator")
            generator = value;
        else if (withApiVersion && key == u"APIVersion")
            apiVersion = value;
    }
}

bool XDesign_FormFile::Read_XDP(const StringC& designPath, const StringC& designName, StringC& errorText)
{
    kind = XDesign_KindXDP;
    path = designPath;
    XML_File file;
    if (file.readFile(designPath, errorText) != 1)
        SysLog.Exit2(kUnreadableDesign, StringC(u"XDP %1%"), StringC(u"XDP %1%"), errorText, StringC(),
                     StringC(), StringC());
    // The instruction counts only as the very first node, and it has to be read before the KillPI
    // call below.
    if (const XML_Bit* first = firstTopLevelNode(file);
        first && first->kind == XML_KindPI && first->name == u"xfa")
        readXfaInstruction(first->text, /*withApiVersion=*/true);
    file.KillPI(false);

    // Package and template are found by name, so other elements may stand before them; Read_XFT
    // goes by position instead.
    XML_Bit* package = firstElementNamed(file, u"xdp:xdp");
    if (package == nullptr)
        return false;
    package->KillFillTextBits(false);
    package->KillPI(false);
    if (package->children.count() == 0)
        return false;
    // Locale definitions first, so that the template's pictures know them.
    for (int i = 0; i < package->children.count(); ++i) {
        XML_Bit& child = package->children[i];
        if (child.kind == XML_KindElement && child.name == u"localeSet" && pGlLocales != nullptr)
            pGlLocales->set(child);
    }
    XML_Bit* templateElement = firstElementNamed(*package, u"template");
    if (templateElement == nullptr)
        return false;
    // Asked for after the localeSet loop, which may have changed the locales. Without a locale
    // table the template gets an empty default.
    const StringC defaultLocale = pGlLocales != nullptr ? pGlLocales->GetDefaultLocale() : StringC();
    xfaTemplate.set(*templateElement, /*isXDP=*/true, defaultLocale, designPath);
    xfaTemplate.buildRefNames(designPath);
    xfaTemplate.ungroupAreas();
    // The occurrence lists hold positions in the child lists, so a step that moves, adds or drops
    // children has to come before this one. The links are collected last, from the template in its
    // final shape.
    xfaTemplate.calculateFieldOccurrence();
    xfaTemplate.findPages(pageLinks);
    xfaTemplate.findSubforms(subformLinks, -1);

    if (xfaTemplate.existsTranspromoDefinitions())
        loadTransPromoContribution(designName);
    collectDocumentVariables();
    return true;
}

// A design whose contribution file is missing or broken is used without TransPromo: the reason is
// logged, the run goes on.
void XDesign_FormFile::loadTransPromoContribution(const StringC& designName)
{
    // The reason goes into a local string, so a failure here leaves the reader's own errorText
    // alone and Read_XDP still returns true.
    StringC errorText;
    transpromoFile = GlTP_ContributionFileList.findAndLoadFile(designName, errorText);
    // A negative value stays in transpromoFile as the sign that there is no contribution file; it
    // must not be used as an index.
    if (transpromoFile < 0) {
        if (errorText.is_used())
            SysLog.Error(StringC(u"%1%"), errorText, StringC(), StringC(), StringC());
        return;
    }
    transpromoRootName = linkTransPromo(xfaTemplate, GlTP_ContributionFileList[transpromoFile]);
}

void XDesign_FormFile::collectDocumentVariables()
{
    // Variables come from the first desc of the template's first child, which must be a subform. A
    // template without one simply has no variables, which is no error.
    if (xfaTemplate.children.count() == 0)
        return;
    XDesign_PageSubform* root = xfaTemplate.children[0].getAsPageSubform();
    if (root == nullptr || !root->isSubform || root->descs.count() == 0)
        return;
    ListT<XDesign_Text>& items = root->descs[0].texts;
    for (int i = 0; i < items.count(); ++i) {
        XDesign_Text& item = items[i];
        // `item` is a reference, so the name is changed in the template too, not just in the
        // variable. "order.no" ends as "ORDER_NO" and is filed as "DOCVAR_ORDER_NO"; an item
        // without a name or a value is left out.
        item.name.replace_all(u'.', u'_');
        if (item.name.is_null() || item.value.is_null())
            continue;
        item.name.to_upper();
        StringC variable(DOCVARs);
        variable += item.name;
        documentVariables.AddAsPointer(std::make_unique<XDesign_DocumentVariable>(variable, item.value));
    }
}

bool XDesign_FormFile::Read_XFT(const StringC& designPath, StringC& errorText)
{
    kind = XDesign_KindXFT;
    path = designPath;
    XML_File file;
    if (file.readFile(designPath, errorText) != 1)
        SysLog.Exit2(kUnreadableDesign, StringC(u"XFT %1%"), StringC(u"XFT %1%"), errorText, StringC(),
                     StringC(), StringC());
    // The API version is not taken from a legacy design, so apiVersion stays as it was.
    if (const XML_Bit* first = firstTopLevelNode(file);
        first && first->kind == XML_KindPI && first->name == u"xfa")
        readXfaInstruction(first->text, /*withApiVersion=*/false);
    file.KillPI(false);

    // Here the position counts: xfa must be the first node left, and template its first child. The
    // Kill calls have to run before each of these looks, since any other node in front makes the
    // reader return false.
    XML_Bit* xfa = file.children.count() > 0 ? &file.children[0] : nullptr;
    if (xfa == nullptr || xfa->kind != XML_KindElement || xfa->name != u"xfa")
        return false;
    xfa->KillFillTextBits(false);
    xfa->KillPI(false);
    if (xfa->children.count() == 0)
        return false;
    XML_Bit& templateElement = xfa->children[0];
    if (templateElement.kind != XML_KindElement || templateElement.name != u"template")
        return false;
    templateElement.KillFillTextBits(false);
    templateElement.KillPI(false);
    if (templateElement.children.count() == 0)
        return false;

    const StringC defaultLocale = pGlLocales != nullptr ? pGlLocales->GetDefaultLocale() : StringC();
    xfaTemplate.set(templateElement, /*isXDP=*/false, defaultLocale, designPath);
    ListT<StringC> discardedSubforms;
    // Runs before reference names, occurrence lists and links are made, so that these are built
    // from the corrected template. The names it collects serve only the warning that follows.
    xfaTemplate.correctXFT(&discardedSubforms);
    warnDiscardedSubforms(discardedSubforms);
    xfaTemplate.buildRefNames(designPath);
    xfaTemplate.ungroupAreas();
    xfaTemplate.calculateFieldOccurrence();
    xfaTemplate.findPages(pageLinks);
    xfaTemplate.findSubforms(subformLinks, -1);
    // Takes the parsed XML and not the template model, so it has to run while `file` is alive.
    collectLegacyDocumentVariables(templateElement);
    return true;
}

// The legacy designer let a subform stand beside the pages; it never flowed anywhere, so it is
// dropped, but once per design the operator learns which ones.
void XDesign_FormFile::warnDiscardedSubforms(const ListT<StringC>& names) const
{
    // Nothing discarded means no message. Otherwise the names are joined, as in "A, B", so that
    // one warning covers the whole design.
    if (names.count() == 0)
        return;
    StringC joined;
    for (int i = 0; i < names.count(); ++i) {
        if (i > 0)
            joined += u", ";
        joined += names[i];
    }
    SysLog.Warn2(
        StringC(u"subform '%1%' outside every area of XFT design '%2%' was ignored"),
        StringC(u"Das Unterformular '%1%' ausserhalb aller Bereiche des XFT-Designs '%2%' wurde ignoriert"),
        joined, path, StringC(), StringC());
}

// Legacy designs name their variables in "text" items of the template's own extras and desc.
void XDesign_FormFile::collectLegacyDocumentVariables(XML_Bit& templateElement)
{
    // Goes through every extras and desc directly below the template, where the XDP case takes
    // just the first desc of the root subform. Only text elements that are direct children of
    // these holders count.
    for (int i = 0; i < templateElement.children.count(); ++i) {
        XML_Bit& holder = templateElement.children[i];
        if (holder.kind != XML_KindElement || (holder.name != u"extras" && holder.name != u"desc"))
            continue;
        holder.KillPI(true);
        for (int k = 0; k < holder.children.count(); ++k) {
            const XML_Bit& item = holder.children[k];
            if (item.kind != XML_KindElement || item.name != u"text")
                continue;
            // Works on a copy, so the attribute keeps its spelling. The result follows the XDP
            // rule: "order.no" is filed as "DOCVAR_ORDER_NO", and a missing name or text skips the
            // item.
            StringC name = item.attributes.Find(u"name");
            name.replace_all(u'.', u'_');
            name.to_upper();
            if (name.is_null() || item.text.is_null())
                continue;
            StringC variable(DOCVARs);
            variable += name;
            documentVariables.AddAsPointer(std::make_unique<XDesign_DocumentVariable>(variable, item.text));
        }
    }
}

XDesign_PageSubform* XDesign_FormFile::getPage(StringC& name, XDesign_NameOrigin origin)
{
    // Example: "letter.xdp" becomes "letter.xdp|1", the registry loads "letter.xdp", and that
    // design is asked for page "1". A name with neither point nor '|' goes straight to this
    // design's own links.
    appendFirstPageOfFileName(name);
    if (name.contains(u'|')) {
        name.reset_last_token();
        StringC design;
        StringC page;
        XDesign_SplitDesignName(name, design, page);
        StringC errorText;
        const int index = GlXDesign_FormFileList.FindAndLoadFile(design, errorText, origin);
        if (index < 0)
            SysLog.Exit2(kPageOrSubformUnknown, StringC(u"error determining page '%1%' '%2%'"),
                         StringC(u"Fehler bei der Bestimmung der Seite '%1%' '%2%'"), name, errorText,
                         StringC(), StringC());
        // The split has cut off any further '|', so a page name without a point is now sought in
        // the named design's own links.
        return GlXDesign_FormFileList[index].getPage(page, origin);
    }
    name.to_upper();
    // The key with a leading "$" is tried first and wins over the plain one: for "a1" the order is
    // "$A1", then "A1". Links are compared in upper case, so they have to be filed that way.
    StringC jetform_key(u"$");
    jetform_key += name;
    if (XDesign_PageSubformLink* link = pageLinks.Find(jetform_key))
        return link->get();
    if (XDesign_PageSubformLink* link = pageLinks.Find(name))
        return link->get();
    // Exit2 does not return, which is why no value follows here and why the index above can be
    // used without a further check.
    SysLog.Exit2(
        kPageOrSubformUnknown,
        StringC(u"error determining page - page '%1%' isn't part of design file '%2%'"),
        StringC(u"Fehler bei der Bestimmung der Seite - Seite '%1%' ist nicht Bestandteil des Designs '%2%'"),
        name, path, StringC(), StringC());
}

XDesign_PageSubform* XDesign_FormFile::getSubform(StringC& name, bool tolerant, XDesign_NameOrigin origin)
{
    // The path is that of getPage, so a bare file name asks for the subform named "1" of that
    // design.
    appendFirstPageOfFileName(name);
    if (name.contains(u'|')) {
        name.reset_last_token();
        StringC design;
        StringC subform;
        XDesign_SplitDesignName(name, design, subform);
        StringC errorText;
        const int index = GlXDesign_FormFileList.FindAndLoadFile(design, errorText, origin);
        if (index < 0) {
            if (tolerant)
                return XDesign_EmptySubform();
            SysLog.Exit2(kPageOrSubformUnknown, StringC(u"error determining subform '%1%' '%2%'"),
                         StringC(u"Fehler bei der Bestimmung des SubForms '%1%' '%2%'"), name, errorText,
                         StringC(), StringC());
        }
        // Tolerance covers a design that cannot be found, never a subform the named design lacks.
        return GlXDesign_FormFileList[index].getSubform(subform, /*tolerant=*/false, origin);
    }
    name.to_upper();
    // Unlike for pages, no key with "$" is tried.
    if (XDesign_PageSubformLink* link = subformLinks.Find(name))
        return link->get();
    if (tolerant)
        return XDesign_EmptySubform();
    SysLog.Exit2(kPageOrSubformUnknown,
                 StringC(u"error determining subform - subform '%1%' isn't part of design file '%2%'"),
                 StringC(u"Fehler bei der Bestimmung des Subforms - Subform '%1%' ist nicht Bestandteil des "
                         u"Designs '%2%'"),
                 name, path, StringC(), StringC());
}

void XDesign_FormFile::generateFieldSubformList()
{
    // A filled index is left alone, so repeated calls add no second set of entries. The reader
    // must have run before: without subform links there is nothing to index, and a later call
    // tries again.
    if (fieldSubforms.count() > 0 || subformLinks.count() == 0)
        return;
    for (int s = 0; s < subformLinks.count(); ++s) {
        const XDesign_PageSubformLink& link = subformLinks[s];
        const XDesign_FieldOccurrenceList& fields = link.get()->fieldOccurrences;
        // Entries are added in the order of the subform links, and the look-up of a field held by
        // several subforms relies on that order. The names come from the lists that
        // calculateFieldOccurrence filled.
        for (int f = 0; f < fields.count(); ++f)
            fieldSubforms.AddAsPointer(std::make_unique<XDesign_FieldSubForm>(fields[f].name, link.name));
    }
}
