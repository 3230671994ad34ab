// The semantic rules of a ticket given as input: the hierarchy job > doc > channel > sheet > page,
// with groups standing anywhere as transparent wrappers, and what a sheet and a page may carry.
// There is no tolerance: the first violation ends the run.
#include "outfiles/XTF_ContainerC.h"

#include "core/EventLogC.h"

namespace {

// Every violation ends the run with this code.
constexpr int kSemanticError = -9104;

// One violation text in both languages. violated() hands both to the log, so a new rule needs both
// filled in.
struct RuleMessage {
    const char16_t* english;
    const char16_t* german;
};

// Log scanners match these texts exactly, spelling included.
constexpr RuleMessage jobHasParent{
    u"XTF semantic error: 'job' has to be the highest element of hierarchy",
    u"XTF-Semantik-Fehler: Ein 'job' muss das oberste Element der Hierarchie sein"};
constexpr RuleMessage docNeedsJob{u"XTF semantic error: 'doc' needs a job as parent",
                                  u"XTF-Semantik-Fehler: Ein 'doc' benoetigt einen 'job' als uebergeordnetes Element"};
constexpr RuleMessage channelNeedsDoc{
    u"XTF semantic error: 'channel' needs a doc as parent",
    u"XTF-Semantik-Fehler: Eine 'channel' benoetigt ein 'doc' als uebergeordnetes Element"};
constexpr RuleMessage sheetWithoutPage{
    u"XTF semantic error: 'sheet' needs at least on 'page' as child",
    u"XTF-Semantik-Fehler: Ein 'sheet' benoetigt zumindest eine 'page' als Unterelement"};
constexpr RuleMessage sheetWithMoreThanTwoPages{
    u"XTF semantic error: 'sheet' allows maximal two 'pages' as child",
    u"XTF-Semantik-Fehler: Ein 'sheet' erlaubt maximal zwei 'pages' als Unterelement"};
constexpr RuleMessage sheetWithEnvelope{u"XTF semantic error: 'sheet' don't allow 'envelope'",
                                        u"XTF-Semantik-Fehler: Ein 'sheet' kann keinen 'envelope' definieren"};
constexpr RuleMessage sheetWithInsertion{u"XTF semantic error: 'sheet' don't allow 'insertion'",
                                         u"XTF-Semantik-Fehler: Ein 'sheet' kann keine 'insertion' definieren"};
constexpr RuleMessage sheetNeedsDocOrChannel{
    u"XTF semantic error: 'sheet' needs a 'doc' or 'channel' as parent",
    u"XTF-Semantik-Fehler: Ein 'sheet' benoetigt ein 'doc' oder 'channel' als uebergeordnetes Element"};
constexpr RuleMessage pageWithChildren{u"XTF semantic error: 'page' don't allow children",
                                       u"XTF-Semantik-Fehler: Eine 'page' kann keine Unterelemente besitzen"};
constexpr RuleMessage pageWithPaperType{u"XTF semantic error: 'page' don't allow 'paperType'",
                                        u"XTF-Semantik-Fehler: Eine 'page' kann keinen 'paperType' definieren"};
constexpr RuleMessage pageWithTrayIn{u"XTF semantic error: 'page' don't allow 'trayIn'",
                                     u"XTF-Semantik-Fehler: Eine 'page' kann kein 'trayIn' definieren"};
constexpr RuleMessage pageWithTrayOut{u"XTF semantic error: 'page' don't allow 'trayOut'",
                                      u"XTF-Semantik-Fehler: Eine 'page' kann kein 'trayOut' definieren"};
constexpr RuleMessage pageWithFinishing{u"XTF semantic error: 'page' don't allow 'finishing'",
                                        u"XTF-Semantik-Fehler: Eine 'page' kann kein 'finishing' definieren"};
constexpr RuleMessage pageWithMaterial{u"XTF semantic error: 'page' don't allow 'material'",
                                       u"XTF-Semantik-Fehler: Eine 'page' kann kein 'material' definieren"};
constexpr RuleMessage pageWithRange{
    u"XTF semantic error: 'page' don't allow different 'to' and 'from'",
    u"XTF-Semantik-Fehler: Eine 'page' kann kein unterschiedliches 'to' und 'from' definieren"};
constexpr RuleMessage pageWithEnvelope{u"XTF semantic error: 'page' don't allow 'envelope'",
                                       u"XTF-Semantik-Fehler: Eine 'page' kann keinen 'envelope' definieren"};
constexpr RuleMessage pageWithInsertion{u"XTF semantic error: 'page' don't allow 'insertion'",
                                        u"XTF-Semantik-Fehler: Eine 'page' kann keine 'insertion' definieren"};
constexpr RuleMessage pageNeedsSheet{
    u"XTF semantic error: 'page' needs a 'sheet' as parent",
    u"XTF-Semantik-Fehler: Eine 'page' benoetigt ein 'sheet' als uebergeordnetes Element"};

// The checks below have no return or else after a call of this, because control must not come back
// from it: each later test counts on the earlier ones having passed.
[[noreturn]] void violated(const RuleMessage& message)
{
    // The rule texts have no placeholders, so all four argument slots are filled with the same
    // empty string.
    const StringC none;
    SysLog.Exit2(kSemanticError, StringC(message.english), StringC(message.german), none, none, none, none);
}

// A value given as empty does not count here.
bool carries(const XTF_VarC& value)
{
    // Tests the text alone and ignores the present flag, which the reader also sets for an empty
    // attribute. A page with trayIn="" therefore passes, while trayIn="2" is a violation.
    return value.value.is_used();
}

// The nearest ancestor that is not a group, or null.
const XTF_ContainerC* realAncestor(const XTF_ContainerC& container)
{
    // Climbs the parent links, so these must be set before any rule is checked. For sheet > group
    // > group > page the page skips both groups and gets the sheet.
    for (const XTF_ContainerC* ancestor = container.parent; ancestor != nullptr; ancestor = ancestor->parent)
        if (ancestor->type != XTF_ContainerC::group)
            return ancestor;
    return nullptr;
}

// False when no real ancestor exists, whatever type is asked for. Asking for group can never
// succeed, since realAncestor() steps over groups.
bool realAncestorIs(const XTF_ContainerC& container, XTF_ContainerC::TypeE type)
{
    const XTF_ContainerC* ancestor = realAncestor(container);
    return ancestor != nullptr && ancestor->type == type;
}

// Pages reached through containers that are not pages; a page's own children are not visited.
int pagesBelow(const XTF_ContainerC& container)
{
    int pages = 0;
    for (int i = 0; i < container.containers.count(); ++i) {
        const XTF_ContainerC& child = container.containers[i];
        // A page adds one and any other container adds the pages below it, at whatever depth. A
        // sheet holding one page and a group of two pages gives 1 + 2 = 3, one over the limit in
        // checkSheet().
        pages += child.type == XTF_ContainerC::page ? 1 : pagesBelow(child);
    }
    return pages;
}

// The order of the tests decides which message is logged when a sheet breaks several rules: one
// with no page and an envelope is reported for the missing page only.
void checkSheet(const XTF_ContainerC& sheet)
{
    const int pages = pagesBelow(sheet);
    if (pages == 0)
        violated(sheetWithoutPage);
    if (pages > 2)
        violated(sheetWithMoreThanTwoPages);
    if (carries(sheet.envelope))
        violated(sheetWithEnvelope);
    // Counts the entries, not insertionsPresent, so a sheet with an insertionSet that holds no
    // insertion passes.
    if (sheet.insertions.count() > 0)
        violated(sheetWithInsertion);
    // Both tests look past groups: doc > group > sheet is accepted, while job > group > sheet
    // fails because the nearest real ancestor is the job.
    if (!realAncestorIs(sheet, XTF_ContainerC::doc) && !realAncestorIs(sheet, XTF_ContainerC::channel))
        violated(sheetNeedsDocOrChannel);
}

void checkPage(const XTF_ContainerC& page)
{
    // Any container counts here, even an empty group. This also covers what pagesBelow() leaves
    // out, as it does not look inside a page.
    if (page.containers.count() > 0)
        violated(pageWithChildren);
    if (carries(page.attributes.paperType))
        violated(pageWithPaperType);
    if (carries(page.attributes.trayIn))
        violated(pageWithTrayIn);
    if (carries(page.attributes.trayOut))
        violated(pageWithTrayOut);
    if (carries(page.attributes.finishing))
        violated(pageWithFinishing);
    if (carries(page.attributes.material))
        violated(pageWithMaterial);
    // Only two positive, different numbers clash. from=3 with to=4 fails; no="3" sets both ends to
    // 3 and passes, and so does a page with just one end above zero.
    if (page.from > 0 && page.to > 0 && page.from != page.to)
        violated(pageWithRange);
    if (carries(page.envelope))
        violated(pageWithEnvelope);
    if (page.insertions.count() > 0)
        violated(pageWithInsertion);
    if (!realAncestorIs(page, XTF_ContainerC::sheet))
        violated(pageNeedsSheet);
}

} // namespace

// Judges this container by its own type, its fields and its ancestors. Only a sheet also looks
// downwards, to count its pages; the children's own rules are left to checkSemanticRules().
void XTF_ContainerC::checkOwnRules() const
{
    switch (type) {
    // A group has no rule of its own. Its children are judged as if it were not there, except for
    // a job.
    case group:
        return;
    case job:
        // Looks at the direct parent, not at realAncestor(): a job inside a group is a violation
        // too, although groups are transparent for the other types.
        if (parent != nullptr)
            violated(jobHasParent);
        return;
    case doc:
        // The nearest real ancestor itself must be the job, so a doc inside another doc fails even
        // when a job stands further up.
        if (!realAncestorIs(*this, job))
            violated(docNeedsJob);
        return;
    case channel:
        if (!realAncestorIs(*this, doc))
            violated(channelNeedsDoc);
        return;
    case sheet:
        checkSheet(*this);
        return;
    case page:
        checkPage(*this);
        return;
    }
}

// Checks a container before its children and the children in their order, so the first violation
// in document order is the one reported. A sheet with three pages is reported before a fault in
// one of those pages. To cover a whole ticket the call has to start at its root.
void XTF_ContainerC::checkSemanticRules() const
{
    checkOwnRules();
    for (int i = 0; i < containers.count(); ++i)
        containers[i].checkSemanticRules();
}
