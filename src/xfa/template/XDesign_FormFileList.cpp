// The design registry: the search for a design by name (registry first, then the disk along the
// design search list), the file-type decision, and the look-up of pages and subforms by design.
#include "xfa/template/XDesign_FormFileList.h"

#include "config/OutputInterfaceC.h"
#include "core/BytestringC.h"
#include "core/EventLogC.h"
#include "core/SystemServices.h"
#include "xfa/template/XDesign_PageSubform.h"

#include <array>
#include <fstream>
#include <memory>
#include <string_view>

// Hands out designs by index and keeps both the designs read and the reasons of failed reads until
// reset. FindAndLoadFile checks the name and asks findRegistered; only then does loadFromDisk
// choose a file and its type and leave the reading to readDesign. The searches in memory and on
// disk build their paths in the same way from GlOutputInterface.searchPaths, which must be filled
// first; if they differed, a loaded design would not be found again. A negative index means
// failure: getPage then ends the run, and getSubform does so unless it is tolerant.
XDesign_FormFileList GlXDesign_FormFileList;

namespace {

constexpr int kFileError = -4;
constexpr int kPageOrSubformUnknown = -3303;
// Message kind of design loading (FRM).
constexpr unsigned kDesignMessages = 32;
// The sniffed first line only decides between two short ASCII prefixes; reading more is not needed.
constexpr std::size_t kSniffBytes = 64;

// Pairs a file ending, with its point, with the tag by which readDesign chooses the reader.
struct DesignExtension
{
    std::u16string_view extension;
    std::u16string_view tag;
};

// The only endings a design is recognised by, in the order they are tried: an XDP design wins over a
// PDF or an image of the same name.
constexpr std::array<DesignExtension, 32> kExtensions = {{
    {u".xdp", u"XDP"},        {u".XDP", u"XDP"},        {u".xft", u"XFT"},    {u".XFT", u"XFT"},
    {u".pdf", u"PDF"},        {u".PDF", u"PDF"},        {u".bmp", u"IMAGE"},  {u".BMP", u"IMAGE"},
    {u".gif", u"IMAGE"},      {u".GIF", u"IMAGE"},      {u".png", u"IMAGE"},  {u".PNG", u"IMAGE"},
    {u".tif", u"IMAGE"},      {u".TIF", u"IMAGE"},      {u".tiff", u"IMAGE"}, {u".TIFF", u"IMAGE"},
    {u".jpg", u"IMAGE"},      {u".JPG", u"IMAGE"},      {u".jpeg", u"IMAGE"}, {u".JPEG", u"IMAGE"},
    {u".jpeg2000", u"IMAGE"}, {u".JPEG2000", u"IMAGE"}, {u".jp2", u"IMAGE"},  {u".JP2", u"IMAGE"},
    {u".jpx", u"IMAGE"},      {u".JPX", u"IMAGE"},      {u".jpc", u"IMAGE"},  {u".JPC", u"IMAGE"},
    {u".j2c", u"IMAGE"},      {u".J2C", u"IMAGE"},      {u".j2k", u"IMAGE"},  {u".J2K", u"IMAGE"},
}};

const DesignExtension* extensionRow(const StringC& extension)
{
    // The comparison is exact, point and case included: ".pdf" and ".PDF" have rows, ".Pdf" has
    // none and gives null.
    for (const DesignExtension& row : kExtensions)
        if (extension.view() == row.extension)
            return &row;
    return nullptr;
}

StringC joined(const char16_t* first, const StringC& middle, const char16_t* last)
{
    StringC text(first);
    text += middle;
    text += last;
    return text;
}

StringC inRunLanguage(const StringC& english, const StringC& german)
{
    return SysLog.isLanguageGER() ? german : english;
}

// The working name without the legacy ".mdf" ending (only these two spellings).
StringC withoutMdf(const StringC& name)
{
    // "letter.mdf" has 10 characters and keeps the first 6, "letter"; it then has no ending, so
    // all known ones are tried. The length test keeps a name that is just ".mdf" from becoming
    // empty.
    if (name.length() > 4 && (name.endsWith(StringC(u".mdf")) || name.endsWith(StringC(u".MDF"))))
        return StringC(name.view().substr(0, static_cast<std::size_t>(name.length() - 4)));
    return name;
}

// A name from document data stays inside the design search list: no absolute path, no step up.
bool leavesSearchPaths(const StringC& name)
{
    const std::u16string_view text = name.view();
    if (!text.empty() && (text.front() == u'/' || text.front() == u'\\'))
        return true;
    std::size_t start = 0;
    // Checks the name part by part between separators of either kind: "a/../b" gives "a" and then
    // "..", which is refused, while "a..b" is one part and passes. With `<=` the empty part after
    // a trailing separator is looked at too, and the step past the end then stops the loop.
    while (start <= text.size()) {
        std::size_t end = text.find_first_of(u"/\\", start);
        if (end == std::u16string_view::npos)
            end = text.size();
        if (text.substr(start, end - start) == u"..")
            return true;
        start = end + 1;
    }
    return false;
}

// The design search list entry as a directory prefix. The driver ends every entry with the
// separator; an entry given without one still names its directory.
StringC directoryPrefix(const StringC& entry)
{
    // An empty entry stays empty, so the name is tried as it stands, relative to the current
    // directory. An entry "forms" gets the separator added, "forms/" is left alone.
    if (entry.is_null() || entry.endsWith(StringC(u"/")))
        return entry;
    StringC prefix(entry);
    prefix += Sep;
    return prefix;
}

// What a file found under its bare name is, from its first line.
StringC sniffedTag(const StringC& path)
{
    std::ifstream in(path.to_local().c_str(), std::ios::binary);
    if (!in)
        SysLog.Exit2(kFileError, StringC(u"error opening input file '%1%'"),
                     StringC(u"Datei-Fehler beim Oeffnen der Input-Datei '%1%'"), path, StringC(), StringC(),
                     StringC());
    std::string line;
    char byte = 0;
    // Stops at a line end, at the end of the file or after 64 bytes, so a large binary file is not
    // read through.
    while (line.size() < kSniffBytes && in.get(byte) && byte != '\n' && byte != '\r')
        line += byte;
    if (line.starts_with("%PDF-"))
        return StringC(u"PDF");
    // XML content is taken as XDP; a design is treated as XFT only through its file ending.
    // Whatever matches neither prefix, an empty file included, goes to the image reader.
    if (line.starts_with("<?xml "))
        return StringC(u"XDP");
    return StringC(u"IMAGE");
}

} // namespace

XDesign_PageSubform* XDesign_EmptySubform()
{
    // Created on the first call and then shared by all callers for the rest of the run. It must
    // not be filled or deleted, since a change would show up in every later tolerant look-up.
    static XDesign_PageSubform empty;
    return &empty;
}

XDesign_FormFileList::XDesign_FormFileList() : list_(0, kGrowthStep) {}
XDesign_FormFileList::~XDesign_FormFileList() = default;

void XDesign_FormFileList::reset()
{
    // The old designs move into `fresh` and are destroyed at the end of this method, so indexes
    // and page or subform pointers handed out before must not be used any more. Clearing the
    // failures lets a file that could not be read be tried again.
    HashListT<StringC, XDesign_FormFile> fresh(0, kGrowthStep);
    list_.swap(fresh);
    failed_.clear();
}

int XDesign_FormFileList::findRegistered(const StringC& workingName, bool hasExtension) const
{
    const ListT<StringC>& entries = GlOutputInterface.searchPaths;
    if (list_.count() == 0 || entries.count() == 0)
        return -1;
    // A name with a '/' is taken as a path of its own: the loop runs once and the search entry is
    // not put in front. There must still be at least one entry.
    const bool hasDirectory = workingName.contains(u'/');
    StringC key;
    for (int e = 0; e < entries.count(); ++e) {
        if (hasDirectory && e > 0)
            break;
        const StringC candidate = hasDirectory ? workingName : directoryPrefix(entries[e]) + workingName;
        // A name with an ending is sought exactly as given. Without one, "letter" under "forms/"
        // is tried as "forms/letter.xdp", "forms/letter.XDP" and so on through the table, and last
        // as "forms/letter", the order in which loadFromDisk tries files.
        if (hasExtension) {
            if (const int index = list_.FindIndex(candidate); index >= 0)
                return index;
            continue;
        }
        for (const DesignExtension& row : kExtensions) {
            key = candidate;
            key.append(row.extension.data(), static_cast<int>(row.extension.size()));
            if (const int index = list_.FindIndex(key); index >= 0)
                return index;
        }
        if (const int index = list_.FindIndex(candidate); index >= 0)
            return index;
    }
    return -1;
}

int XDesign_FormFileList::FindAndLoadFile(StringC& name, StringC& errorText, XDesign_NameOrigin origin)
{
    // Callers must judge by the index and not by the text: a reader can fail without giving a
    // reason, and then -1 comes back with no message.
    if (name.is_null()) {
        errorText = inRunLanguage(StringC(u"design file name is empty"),
                                  StringC(u"Der Filename zum Laden des Design-File ist leer"));
        return -1;
    }
    // A separate copy, so the caller's name stays unchanged and messages show it as it was given.
    const StringC workingName = withoutMdf(name);
    // Tested before the registry is asked, so a name from document data cannot reach a design by
    // such a path even when that design is already loaded.
    if (origin == XDesign_NameOrigin::DocumentData && leavesSearchPaths(workingName)) {
        errorText = EventLogC::substitute(
            inRunLanguage(
                StringC(u"design file name '%1%' from document data is outside the design search paths"),
                StringC(u"Der Design-Dateiname '%1%' aus den Dokumentdaten liegt ausserhalb der "
                        u"Design-Suchpfade")),
            name, StringC(), StringC(), StringC());
        return -1;
    }
    StringC directory;
    StringC baseName;
    StringC extension;
    SplitFileName(workingName, directory, baseName, extension);
    // A registered design is used without a look at the disk, so a file changed during the run is
    // not read again before reset.
    if (const int index = findRegistered(workingName, !extension.is_null()); index >= 0)
        return index;
    return loadFromDisk(name, workingName, extension, errorText);
}

int XDesign_FormFileList::loadFromDisk(const StringC& name, const StringC& workingName,
                                       const StringC& extension, StringC& errorText)
{
    const ListT<StringC>& entries = GlOutputInterface.searchPaths;
    const bool hasDirectory = workingName.contains(u'/');
    // The first existing file decides, and the search does not go on if it cannot be read. Entries
    // outrank endings: with "letter.pdf" in the first directory and "letter.xdp" in the second,
    // "letter" loads the PDF.
    for (int e = 0; e < entries.count(); ++e) {
        if (hasDirectory && e > 0)
            break;
        const StringC candidate = hasDirectory ? workingName : directoryPrefix(entries[e]) + workingName;
        if (!extension.is_null()) {
            if (!FileExists(candidate))
                continue;
            // A file that exists but has an ending outside the table, such as "letter.v2", is an
            // error at once; its content is not looked at, and later entries are not tried.
            const DesignExtension* row = extensionRow(extension);
            if (row == nullptr) {
                errorText =
                    inRunLanguage(joined(u"unable to determine file type of design file '", candidate, u"'"),
                                  joined(u"Es konnte der File-Typ des Design-Files '", candidate,
                                         u"' nicht ermittelt werden"));
                return -1;
            }
            return readDesign(candidate, StringC(row->tag), name, errorText);
        }
        for (const DesignExtension& row : kExtensions) {
            StringC path(candidate);
            path.append(row.extension.data(), static_cast<int>(row.extension.size()));
            if (FileExists(path))
                return readDesign(path, StringC(row.tag), name, errorText);
        }
        // Tried after all endings of this entry. The tag "UNKNOWN" makes readDesign look at the
        // first line.
        if (FileExists(candidate))
            return readDesign(candidate, StringC(u"UNKNOWN"), name, errorText);
    }
    errorText =
        inRunLanguage(joined(u"can not find a design file for file name '", name, u"'"),
                      joined(u"Es konnte kein Design-File fuer den Filenamen '", name, u"' gefunden werden"));
    return -1;
}

int XDesign_FormFileList::readDesign(const StringC& found, const StringC& foundTag, const StringC& name,
                                     StringC& errorText)
{
    // Without this look-up each further mention of a broken design would read the file again and
    // add one more dead entry to list_. The first failure's text is given back, even when it is
    // empty.
    if (const auto failure = failed_.find(std::u16string(found.view())); failure != failed_.end()) {
        errorText = failure->second;
        return -1;
    }
    // The design is registered under its path before it is read, so every way out that is not a
    // success has to make the entry unfindable again.
    const int index = list_.AddAsPointer(std::make_unique<XDesign_FormFile>(found));
    XDesign_FormFile& design = list_[index];
    SysLog.Log2(kDesignMessages, StringC(u"loading design file '%1%'"),
                StringC(u"Lade den Design-File '%1%'"), found, StringC(), StringC(), StringC());
    const StringC tag = foundTag == u"UNKNOWN" ? sniffedTag(found) : foundTag;
    bool read = false;
    // A run that ends inside a reader leaves the entry unusable too, for callers that go on.
    try {
        if (tag == u"XDP")
            read = design.Read_XDP(found, name, errorText);
        else if (tag == u"XFT")
            read = design.Read_XFT(found, errorText);
        else if (tag == u"PDF")
            read = design.Read_PDF(found, /*allowMacro=*/true, errorText);
        else
            read = design.Read_IMAGE(found, errorText);
    } catch (...) {
        // Emptying the path takes away the key, so a later search by `found` no longer matches the
        // half-filled design. The entry itself stays in the list, and the indexes of the other
        // designs do not shift. The failure is filed under `found`, as the design's path is gone
        // by then.
        design.path.flush();
        failed_[std::u16string(found.view())] = errorText;
        throw;
    }
    if (read)
        return index;
    // The same clean-up for a reader that returns false. errorText may be empty here, and it is
    // kept that way.
    design.path.flush();
    failed_[std::u16string(found.view())] = errorText;
    return -1;
}

XDesign_PageSubform* XDesign_FormFileList::getPage(StringC& designName, StringC& pageName,
                                                   XDesign_NameOrigin origin)
{
    pageName.reset_last_token();
    StringC errorText;
    // A design named in the page name wins, and designName is then not loaded at all: with
    // designName "letter" and pageName "annex.xdp|2" the result is page "2" of "annex.xdp".
    if (pageName.contains(u'|')) {
        StringC design;
        StringC page;
        XDesign_SplitDesignName(pageName, design, page);
        const int index = FindAndLoadFile(design, errorText, origin);
        if (index < 0)
            SysLog.Exit2(kPageOrSubformUnknown, StringC(u"error determining page '%1%' '%2%'"),
                         StringC(u"Fehler bei der Bestimmung der Seite '%1%' '%2%'"), pageName, errorText,
                         StringC(), StringC());
        return list_[index].getPage(page, origin);
    }
    const int index = FindAndLoadFile(designName, errorText, origin);
    if (index < 0)
        SysLog.Exit2(kPageOrSubformUnknown, StringC(u"error determining page '%1%' in file '%2%' '%3%'"),
                     StringC(u"Fehler bei der Bestimmung der Seite '%1%' im File '%2%' '%3%'"), pageName,
                     designName, errorText, StringC());
    // Hands on the caller's own string, so pageName can come back in upper case or with "|1"
    // added.
    return list_[index].getPage(pageName, origin);
}

XDesign_PageSubform* XDesign_FormFileList::getSubform(StringC& designName, StringC& subformName,
                                                      bool tolerant, XDesign_NameOrigin origin)
{
    StringC errorText;
    // A copy, because the split below overwrites it; the caller's designName must stay as it was.
    StringC design = designName;
    StringC subform;
    const bool named_design = subformName.contains(u'|');
    if (named_design) {
        subformName.reset_last_token();
        XDesign_SplitDesignName(subformName, design, subform);
    }
    const int index = FindAndLoadFile(design, errorText, origin);
    if (index < 0) {
        if (tolerant)
            return XDesign_EmptySubform();
        SysLog.Exit2(kPageOrSubformUnknown, StringC(u"error determining subform '%1%' '%2%'"),
                     StringC(u"Fehler bei der Bestimmung des SubForms '%1%' '%2%'"), subformName, errorText,
                     StringC(), StringC());
    }
    // `subform` is filled only when the name held a '|', so the plain case passes subformName
    // itself, which can come back changed. `tolerant` is handed on in both cases, so a subform
    // missing from a loaded design gives the empty subform too.
    return named_design ? list_[index].getSubform(subform, tolerant, origin)
                        : list_[index].getSubform(subformName, tolerant, origin);
}
