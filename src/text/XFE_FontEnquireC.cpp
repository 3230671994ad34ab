// The font registry: its public face, the scratch kit document, the font ini file and the
// families. The look-up (getFont) is in XFE_FontEnquireC_lookup.cpp.
#include "text/XFE_FontEnquireC.h"

#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "core/SystemC.h"
#include "core/XFE_FontExceptionC.h"
#include "kits/pdfkit/KitError.h"
#include "pdfout/PDFLabelFonts.h"
#include "pdfout/PDFlibAdapter.h"
#include "text/XFE_FontC.h"
#include "text/XFE_FontEnquireImpl.h"

XFE_FontEnquireC FontEnquire;
LineReaderC FONTSIniFile;

namespace {

// The output file's debug labels fall back on the first fonts of the font ini file.
class LabelFontsOfFontEnquire : public PDFLabelFontsI
{
  public:
    int GetFontCount() const override { return FontEnquire.GetFontCount(); }
    StringC GetFontName(int index) const override { return FontEnquire.GetFontByIndex(index).name; }
    StringC AnnounceFont(int index, PDFlibAdapter& kit) override
    {
        XFE_FontC& entry = FontEnquire.GetFontByIndex(index);
        // Must come before pdfName is read, because the first call forms it. The result false for
        // a host font can be ignored: the look-up has already set its pdfName.
        entry.annonceFont(kit);
        return entry.pdfName;
    }
};

LabelFontsOfFontEnquire labelFonts;

// The scratch page: any size serves, fonts are only loaded and measured on it.
constexpr double kScratchPageSize = 200.0;

// Swallows a kit failure of a step that may fail without harm: the scratch document is only a
// place to load fonts, and a font that then cannot load counts as not found.
template <class Step> void tolerateKitFailure(Step step)
{
    // Only kit errors are swallowed; any other exception, such as running out of memory, still
    // reaches the caller.
    try {
        step();
    } catch (const pdfkit::KitError&) {
    }
}

} // namespace

// --- the state ----------------------------------------------------------------------------------

XFE_FontEnquireC::Impl::Impl() : fonts(1), replacements(1) {}

XFE_FontEnquireC::Impl::~Impl()
{
    if (scratchAdapter == nullptr)
        return;
    // The page has to end before the document. Each step has its own guard, so a failed end_page
    // does not keep end_document from running, and no kit error leaves the destructor.
    tolerateKitFailure([this] { scratchAdapter->end_page(); });
    tolerateKitFailure([this] { scratchAdapter->end_document(u""); });
}

PDFlibAdapter& XFE_FontEnquireC::Impl::scratch()
{
    if (scratchAdapter != nullptr)
        return *scratchAdapter;
    // Created on first use, so a run that never measures a font opens no scratch document. The
    // recorder set so far is passed on here.
    scratchAdapter = std::make_unique<PDFlibAdapter>(recorder);
    PDFlibAdapter& kit = *scratchAdapter;
    // Kept apart from the next step, so a refused option does not stop the document and page from
    // being opened.
    tolerateKitFailure([&kit] { kit.set_option(u"filenamehandling=unicode"); });
    tolerateKitFailure([&kit] {
        kit.begin_document(u"", u"");
        kit.begin_page(kScratchPageSize, kScratchPageSize);
    });
    return kit;
}

StringC XFE_FontEnquireC::Impl::text(const char16_t* english, const char16_t* german) const
{
    return StringC(language == 1 ? german : english);
}

// German messages for a platform language "GERMAN", or any other length beginning with "GER".
void XFE_FontEnquireC::Impl::setPlatformLanguage()
{
    StringC platform(OSSystem.language());
    platform.to_upper();
    // A name of six letters must be GERMAN in full. "ger" and "German_Germany" pass by their first
    // three letters, while "de" gives English.
    const bool german = platform.length() == 6 ? platform.startsWith(u"GERMAN") : platform.startsWith(u"GER");
    language = german ? 1 : 0;
}

const StringC& XFE_FontEnquireC::Impl::replaced(const StringC& name) const
{
    // Replaces one step only: with A to B and B to C registered, A gives B. The reference returned
    // points into the list or at the argument, so it must not outlive either.
    for (int i = 0; i < replacements.count(); ++i)
        if (replacements[i].first == name)
            return replacements[i].second;
    return name;
}

// --- the public face ----------------------------------------------------------------------------

XFE_FontEnquireC::XFE_FontEnquireC() : impl_(std::make_unique<Impl>()) {}

XFE_FontEnquireC::~XFE_FontEnquireC() = default;

void XFE_FontEnquireC::init(const ListT<StringC>& searchPaths)
{
    impl_->searchPaths.Flush();
    for (int i = 0; i < searchPaths.count(); ++i)
        impl_->searchPaths.Add(searchPaths[i]);
    // Overwrites any language chosen before, so setLanguageGER and setLanguageENG take effect only
    // when called after init.
    impl_->setPlatformLanguage();
}

bool XFE_FontEnquireC::loadFontIniFile(const StringC& fileName)
{
    if (!FONTSIniFile.open(fileName, /*resolveEntities=*/false))
        return false;
    while (!FONTSIniFile.eof()) {
        const StringC& line = FONTSIniFile.read_line();
        if (line.is_null())
            continue;
        auto entry = std::make_unique<XFE_FontC>(impl_->searchPaths);
        // Passes the scratch instance only if there is one, so reading the file opens no kit
        // document. A rejected entry is freed at the end of the pass, though its alternative names
        // stay registered.
        if (entry->setFromLine(line, impl_->scratchAdapter.get()))
            impl_->fonts.AddAsPointer(std::move(entry));
    }
    FONTSIniFile.close();
    // The families store indexes into the font list, so they are filed once all entries of the
    // file are in it.
    consolidateFontFamily();
    return true;
}

void XFE_FontEnquireC::consolidateFontFamily()
{
    // Starts from the first font every time, so calling it again after more entries were added is
    // harmless to the families already there.
    for (int i = 0; i < impl_->fonts.count(); ++i) {
        const XFE_FontC& font = impl_->fonts[i];
        XFE_FontFamilyC* family = impl_->families.Find(font.name);
        if (family == nullptr) {
            auto created = std::make_unique<XFE_FontFamilyC>();
            created->name = font.name;
            // The list owns the family after the move and created is empty, so the family is
            // reached through the index returned.
            family = &impl_->families[impl_->families.AddAsPointer(std::move(created))];
        }
        // When two entries share name and style, the later one takes the slot; the earlier one
        // stays in the list but is no longer reached through the family.
        family->slot(font.bold, font.italic) = i;
    }
}

int XFE_FontEnquireC::getFont(const StringC& typeface, bool bold, bool italic, StringC& message)
{
    return impl_->getFont(typeface, bold, italic, message);
}

void XFE_FontEnquireC::AddReplacement(const StringC& name, const StringC& replacement)
{
    impl_->replacements.Add({name, replacement});
}

StringC XFE_FontEnquireC::Replaced(const StringC& name) const { return impl_->replaced(name); }

void XFE_FontEnquireC::SetDefaultFont(const StringC& name) { impl_->defaultFont = name; }

StringC XFE_FontEnquireC::GetDefaultFont() const { return impl_->defaultFont; }

void XFE_FontEnquireC::SetIgnoreNonExistingResources(bool on) { impl_->ignoreNonExistingResources = on; }

bool XFE_FontEnquireC::IgnoresNonExistingResources() const { return impl_->ignoreNonExistingResources; }

int XFE_FontEnquireC::GetFontCount() const { return impl_->fonts.count(); }

XFE_FontC& XFE_FontEnquireC::GetFontByIndex(int index)
{
    if (index < 0 || index >= impl_->fonts.count()) {
        // The message can only show the number, since no entry exists to name: index 99 gives
        // "unable to load font '99'".
        const StringC number(index, 10);
        throw XFE_FontExceptionC(kFontErrFileMissing, impl_->text(u"unable to load font '", u"Der Font '") + number +
                                                          impl_->text(u"'", u"' konnte nicht geladen werden"));
    }
    return impl_->fonts[index];
}

void XFE_FontEnquireC::setLanguageGER() { impl_->language = 1; }

void XFE_FontEnquireC::setLanguageENG() { impl_->language = 0; }

// XFE_FontC asks this for its own messages, so both classes change language together.
bool XFE_FontEnquireC::IsReportingLanguageEnglish() const { return impl_->language == 0; }

void XFE_FontEnquireC::setKitRecorder(KitCallRecorderI* recorder)
{
    // Stored even when there is no scratch instance yet, because scratch() hands it over on
    // creation.
    impl_->recorder = recorder;
    if (impl_->scratchAdapter != nullptr)
        impl_->scratchAdapter->setRecorder(recorder);
}

// Destroying the old state also closes its scratch document. Font indexes and entry references
// obtained earlier become invalid. FontAlternatives is a separate table and keeps its names.
void XFE_FontEnquireC::reset() { impl_ = std::make_unique<Impl>(); }

// --- the run's start ----------------------------------------------------------------------------

void registerFontEnquire()
{
    // Both pointers refer to objects of static storage duration, so nobody has to release them.
    pGlFontSettings = &FontEnquire;
    pGlPDFLabelFonts = &labelFonts;
}

void StartFontRegistry(const ListT<StringC>& searchPaths, const StringC& fontIniFile)
{
    try {
        // Must precede the ini file, because each entry copies the search paths when it is
        // constructed.
        FontEnquire.init(searchPaths);
        // A missing font ini file is no error: host fonts serve.
        (void)FontEnquire.loadFontIniFile(fontIniFile);
    } catch (const XFE_FontExceptionC& error) {
        // The text is passed as an argument and not as the pattern, so a percent sign in a file
        // name is not part of the pattern.
        SysLog.Exit(error.getCode(), StringC(u"%1%"), error.getMessage(), StringC(), StringC(), StringC());
    }
}
