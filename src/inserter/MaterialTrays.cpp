// The trays of a letter's insertions: the pieces per tray the inserter marks read, and the matching
// of a letter's insertions against the trays of the output file it is written to.
#include "core/EventLogC.h"
#include "inserter/MaterialC.h"

namespace {

// Sizes below this count as not given.
constexpr double kUndefined = 0.0001;

constexpr int kProductionErrorExitCode = -4;

bool isDigits(StringC const& text)
{
    // Without this check a text with no characters would count as a number.
    if (text.is_null())
        return false;
    for (char16_t c : text.view())
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

MaterialC* firstWithTray(MaterialsC& set, StringC const& tray)
{
    for (int i = 0; i < set.count(); ++i)
        if (set[i].Tray == tray)
            return &set[i];
    return nullptr;
}

MaterialC* firstWithId(MaterialsC& set, StringC const& materialId)
{
    int const index = set.findMaterialID(materialId);
    return index < 0 ? nullptr : &set[index];
}

void inform(char16_t const* english, char16_t const* german, StringC const& a1 = StringC(),
            StringC const& a2 = StringC(), StringC const& a3 = StringC())
{
    SysLog.Log2NotRepeat(StringC(english), StringC(german), a1, a2, a3, StringC());
}

// A copy that counts no piece yet: the file's entry for a tray the letter brings.
void enterTray(MaterialsC& fileTrays, MaterialC const& insertion)
{
    MaterialC& entry = fileTrays.Add(insertion);
    // Pieces are counted in the last pass of evaluateTrays(); keeping the copied No would count
    // this insertion twice.
    entry.No = 0;
}

// An insertion whose tray holds another material of the file moves to the tray of its own
// material, or, when the file has none, to an automatic tray.
void claimTray(MaterialC& insertion, MaterialsC& fileTrays)
{
    // A free tray is entered into the file; a tray with the same material, or an insertion without
    // an id, stays; otherwise the insertion moves. If tray 1 holds one material and tray 2
    // another, an insertion of the second material asking for tray 1 goes to tray 2.
    MaterialC const* holder = firstWithTray(fileTrays, insertion.Tray);
    if (holder == nullptr) {
        enterTray(fileTrays, insertion);
        return;
    }
    if (holder->MaterialID == insertion.MaterialID || insertion.MaterialID.is_null())
        return;
    StringC const oldTray = insertion.Tray;
    if (MaterialC const* own = firstWithId(fileTrays, insertion.MaterialID)) {
        insertion.Tray = own->Tray;
        inform(
            u"tray '%1%' with materialID '%2%' was was occupied, so the tray was switched to tray '%3%' "
            u"according to the materialID",
            u"Tray '%1%' mit der MaterialID '%2%' war belegt und wurde auf den Tray '%3%' geaendert, der zur "
            u"MaterialID passt",
            oldTray, insertion.MaterialID, insertion.Tray);
    } else {
        // The empty tray marks the insertion for the numbering pass of evaluateTrays().
        insertion.Tray = StringC();
        inform(u"tray '%1%' with materialID '%2%' was was occupied, so the tray was switched to auto tray",
               u"Tray '%1%' mit der MaterialID '%2%' war belegt und wurde auf den Auto-Tray geaendert",
               oldTray, insertion.MaterialID);
    }
}

// What one side lacks of sizes, taken from the other.
void takeMissingSizes(MaterialC& into, MaterialC const& from)
{
    // Values already given win; only null texts and measures below kUndefined are filled.
    if (into.MaterialID.is_null())
        into.MaterialID = from.MaterialID;
    if (into.Format.is_null())
        into.Format = from.Format;
    if (into.Width < kUndefined)
        into.Width = from.Width;
    if (into.Height < kUndefined)
        into.Height = from.Height;
    if (into.Thickness < kUndefined)
        into.Thickness = from.Thickness;
    if (into.Weight < kUndefined)
        into.Weight = from.Weight;
}

} // namespace

int32_t MaterialsC::GetNoForInsertionTray(int tray) const
{
    // Trays are texts, so the number is compared in its decimal form. A result of 0 can mean a
    // tray without an entry as well as one without pieces.
    StringC const text(tray, 10);
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].Tray == text)
            return (*this)[i].No;
    return 0;
}

bool MaterialsC::useMultiFeeds() const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].No > 1)
            return true;
    return false;
}

int MaterialsC::GetHighestUsedTray() const
{
    // Trays compare as numbers and those with other characters are skipped: "2", "A" and "10" give
    // 10. Without a numeric tray the result stays 0.
    int highest = 0;
    for (int i = 0; i < count(); ++i) {
        StringC const& tray = (*this)[i].Tray;
        if (!isDigits(tray))
            continue;
        int const number = tray.to_int();
        if (number > highest)
            highest = number;
    }
    return highest;
}

// Works in three passes whose order matters: the first settles trays by request or material id and
// drops insertions with neither, the second numbers those still without a tray, and the third adds
// the pieces to the file's entries and exchanges sizes. Both lists are changed.
void MaterialsC::evaluateTrays(MaterialsC& fileTrays)
{
    for (int i = 0; i < count();) {
        MaterialC& insertion = (*this)[i];
        if (insertion.Tray.is_used()) {
            claimTray(insertion, fileTrays);
        } else if (insertion.MaterialID.is_used()) {
            // When the file lacks the material, the tray stays empty for the numbering pass.
            if (MaterialC const* own = firstWithId(fileTrays, insertion.MaterialID))
                insertion.Tray = own->Tray;
        } else {
            inform(u"an insertion without materialID and tray was found and rejected",
                   u"Es wurde eine Beilage ohne MaterialID und Tray gefunden und verworfen");
            RemoveEntry(i);
            // The next entry has moved to index i, so i must not advance.
            continue;
        }
        ++i;
    }

    // The number keeps rising over the whole pass and skips the file's trays, which include those
    // the first pass entered. With 1 and 3 taken, two insertions of different new materials get 2
    // and 4.
    int tray = 0;
    for (int i = 0; i < count(); ++i) {
        MaterialC& insertion = (*this)[i];
        if (insertion.Tray.is_used())
            continue;
        do
            ++tray;
        while (firstWithTray(fileTrays, StringC(tray, 10)) != nullptr);
        insertion.Tray = StringC(tray, 10);
        MaterialC* own =
            insertion.MaterialID.is_used() ? firstWithId(fileTrays, insertion.MaterialID) : nullptr;
        if (own != nullptr)
            own->Tray = insertion.Tray;
        else
            enterTray(fileTrays, insertion);
    }

    for (int i = 0; i < count(); ++i) {
        MaterialC& insertion = (*this)[i];
        MaterialC* file = firstWithTray(fileTrays, insertion.Tray);
        if (file == nullptr)
            SysLog.Exit(kProductionErrorExitCode, StringC(u"internal error in production"), StringC(),
                        StringC(), StringC(), StringC());
        // The count adds up, while the fold values of the latest insertion replace the file's.
        file->No += insertion.No;
        takeMissingSizes(*file, insertion);
        file->FoldLayers = insertion.FoldLayers;
        file->FoldType = insertion.FoldType;
        // Runs after the file's entry was filled, so the insertion receives what the file already
        // knew and it lacks itself.
        takeMissingSizes(insertion, *file);
    }
}
