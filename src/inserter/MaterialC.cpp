#include "inserter/MaterialC.h"

#include <istream>

#include "core/EventLogC.h"
#include "statements/CaretRecordCodec.h"

namespace {

void appendOpening(StringC& out, char16_t const* tag, StringC const& name)
{
    out += tag;
    if (name.is_used()) {
        out += u' ';
        caret::appendName(out, name);
    }
    out += u'\n';
}

void appendNumber(StringC& out, char16_t const* name, double value)
{
    caret::appendField(out, StringC(name), StringC(static_cast<float>(value)));
}

} // namespace

// --- one material ---

void MaterialC::appendSerialized(StringC& out, StringC const& name) const
{
    appendOpening(out, u"^MATER", name);
    if (Description.is_used())
        caret::appendField(out, StringC(u"Description"), Description);
    if (MaterialID.is_used())
        caret::appendField(out, StringC(u"MaterialID"), MaterialID);
    if (No != 1)
        caret::appendField(out, StringC(u"No"), No);
    if (Tray.is_used())
        caret::appendField(out, StringC(u"Tray"), Tray);
    if (FoldType != 2)
        caret::appendField(out, StringC(u"FoldType"), FoldType);
    if (Folds != 0)
        caret::appendField(out, StringC(u"Folds"), Folds);
    if (Format != StringC(u"1"))
        caret::appendField(out, StringC(u"Format"), Format);
    if (Width > 0)
        appendNumber(out, u"Width", Width);
    if (Height > 0)
        appendNumber(out, u"Height", Height);
    if (Thickness > 0)
        appendNumber(out, u"Thickness", Thickness);
    if (Weight > 0.001)
        caret::appendField(out, StringC(u"Weight"), StringC(Weight));
    if (Grammage > 0.001f)
        appendNumber(out, u"Grammage", Grammage);
    if (Optional)
        caret::appendField(out, StringC(u"Optional"), 1);
    out += u"^MATERE\n";
}

StringC MaterialC::ToSerialized(StringC const& name) const
{
    StringC out;
    appendSerialized(out, name);
    return out;
}

void MaterialC::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line, field, value;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^MATER"))
            return;
        if (!line.startsWith(u"^F") || !caret::readField(stream, lineBuffer, line, field, value))
            continue;
        std::u16string_view const n = field.view();
        if (n == u"Description")
            Description = value;
        else if (n == u"MaterialID")
            MaterialID = value;
        else if (n == u"No")
            No = value.to_int();
        else if (n == u"Tray")
            Tray = value;
        else if (n == u"FoldType")
            FoldType = value.to_int();
        else if (n == u"Folds")
            Folds = value.to_int();
        else if (n == u"Format")
            Format = value;
        else if (n == u"Width")
            Width = static_cast<float>(value.to_double());
        else if (n == u"Height")
            Height = static_cast<float>(value.to_double());
        else if (n == u"Thickness")
            Thickness = static_cast<float>(value.to_double());
        else if (n == u"Weight")
            Weight = value.to_double();
        else if (n == u"Grammage")
            Grammage = static_cast<float>(value.to_double());
        else if (n == u"Optional")
            Optional = value.to_int() != 0;
    }
}

// --- a set ---

double MaterialsC::GetTotalWeight() const
{
    double total = 0;
    for (int i = 0; i < count(); ++i)
        total += (*this)[i].No * (*this)[i].Weight;
    return total;
}

void MaterialsC::appendSerialized(StringC& out, StringC const& name) const
{
    appendOpening(out, u"^MATES", name);
    for (int i = 0; i < count(); ++i)
        (*this)[i].appendSerialized(out, StringC());
    out += u"^MATESE\n";
}

StringC MaterialsC::ToSerialized(StringC const& name) const
{
    StringC out;
    appendSerialized(out, name);
    return out;
}

void MaterialsC::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^MATESE"))
            return;
        if (line.startsWith(u"^MATER"))
            AddNew().FromSerialized(stream, lineBuffer);
    }
}

// --- a letter's make-up ---

double MaterialTypsC::GetTotalWeight() const
{
    double total = sheets.GetTotalWeight() + insertions.GetTotalWeight();
    if (envelope.MaterialID.is_used())
        total += envelope.Weight;
    return total;
}

void MaterialTypsC::appendSerialized(StringC& out) const
{
    out += u"^MATET\n";
    if (envelope.MaterialID.is_used() || envelope.No > 0)
        envelope.appendSerialized(out, StringC(u"E"));
    if (sheets.count() > 0)
        sheets.appendSerialized(out, StringC(u"S"));
    if (insertions.count() > 0)
        insertions.appendSerialized(out, StringC(u"I"));
    out += u"^MATETE\n";
}

StringC MaterialTypsC::ToSerialized() const
{
    StringC out;
    appendSerialized(out);
    return out;
}

void MaterialTypsC::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line;
    ListT<StringC> words;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^MATETE"))
            return;
        if (line.startsWith(u"^MATET"))
            continue;
        if (line.startsWith(u"^MATER")) {
            envelope.FromSerialized(stream, lineBuffer);
        } else if (line.startsWith(u"^MATES")) {
            line.tokenizer(u' ', words, true);
            bool const intoSheets = words.count() > 1 && words[1] == StringC(u"S");
            (intoSheets ? sheets : insertions).FromSerialized(stream, lineBuffer);
        }
    }
}

// --- counting and condensing sets ---

int32_t MaterialsC::GetTotalNo() const
{
    int32_t total = 0;
    for (int i = 0; i < count(); ++i)
        total += (*this)[i].GetTotalNo();
    return total;
}

double MaterialsC::GetTotalThickness() const
{
    double total = 0;
    for (int i = 0; i < count(); ++i)
        total += (*this)[i].GetTotalThickness();
    return total;
}

int32_t MaterialsC::GetTotalNoOfFoldLayers() const
{
    int32_t total = 0;
    for (int i = 0; i < count(); ++i)
        total += (*this)[i].GetTotalNoOfFoldLayers();
    return total;
}

int MaterialsC::findMaterialID(StringC const& materialId) const
{
    for (int i = 0; i < count(); ++i)
        if ((*this)[i].MaterialID == materialId)
            return i;
    return -1;
}

MaterialC* MaterialsC::findOrCreate(StringC const& materialId)
{
    for (int i = count() - 1; i >= 0; --i)
        if ((*this)[i].MaterialID == materialId)
            return &(*this)[i];
    MaterialC& created = AddNew();
    created.MaterialID = materialId;
    return &created;
}

namespace {

// m's format and undefined sizes go to k; the counts are the caller's business.
void mergeSizes(MaterialC& k, MaterialC const& m)
{
    if (!k.Format.is_used())
        k.Format = m.Format;
    if (k.Width < 0.0001f)
        k.Width = m.Width;
    if (k.Height < 0.0001f)
        k.Height = m.Height;
    if (k.Thickness < 0.0001f)
        k.Thickness = m.Thickness;
    if (k.Weight < 0.0001)
        k.Weight = m.Weight;
}

// How a material is named in the messages: "FLYER7 Tray3", "Tray3", "FLYER7" or "?".
StringC messageName(MaterialC const& material)
{
    StringC name = material.MaterialID;
    if (material.Tray.is_used()) {
        if (name.is_used())
            name += u' ';
        name += u"Tray";
        name += material.Tray;
    }
    if (!name.is_used())
        name = u"?";
    return name;
}

void inform(char16_t const* english, char16_t const* german, StringC const& name)
{
    SysLog.Log2NotRepeat(StringC(english), StringC(german), name, StringC(), StringC(), StringC());
}

} // namespace

void MaterialsC::condenseMaterials()
{
    // Merges into the material at k every other material that `same` pairs with it, adding the
    // counts; k follows its material when an earlier one is removed.
    auto absorb = [this](bool withTray, auto same) {
        for (int k = 0; k < count(); ++k) {
            if ((*this)[k].Tray.is_used() != withTray)
                continue;
            for (int j = 0; j < count();) {
                if (j == k || !same((*this)[k], (*this)[j])) {
                    ++j;
                    continue;
                }
                same.merge((*this)[k], (*this)[j]);
                RemoveEntry(j);
                if (j < k)
                    --k;
            }
        }
    };
    struct SameId
    {
        bool operator()(MaterialC const& k, MaterialC const& m) const { return k.MaterialID == m.MaterialID; }
        void merge(MaterialC& k, MaterialC const& m) const
        {
            mergeSizes(k, m);
            k.No += m.No;
        }
    };
    struct SameTray
    {
        bool operator()(MaterialC const& k, MaterialC const& m) const { return k.Tray == m.Tray; }
        void merge(MaterialC& k, MaterialC const& m) const
        {
            if (k.MaterialID.is_used() == m.MaterialID.is_used()) {
                mergeSizes(k, m);
            } else {
                SysLog.Warn2NotRepeat(StringC(u"materials  '%1%' und '%2%' ask for the same tray '%3%' and material '%1%' wins"),
                                      StringC(u"Materialen '%1%' und '%2%' beanspruchen Tray '%3%', Material '%1%' setzt sich durch"),
                                      k.MaterialID, m.MaterialID, k.Tray, StringC());
            }
            k.No += m.No;
        }
    };
    absorb(true, SameId());
    absorb(false, SameId());
    absorb(true, SameTray());

    for (int i = 0; i < count();) {
        if ((*this)[i].No <= 0)
            RemoveEntry(i);
        else
            ++i;
    }
    for (int i = 0; i < count(); ++i) {
        MaterialC& material = (*this)[i];
        if (material.Folds < 1)
            material.Folds = 1;
        if (material.Width < 0.0001f) {
            material.Width = 210;
            inform(u"width of material '%1%' is undefined and will be fixed to 210mm",
                   u"Breite des Materials '%1%' ist nicht definiert und wird auf 210mm festgesetzt", messageName(material));
        }
        if (material.Height < 0.0001f) {
            material.Height = 297;
            material.FoldType = MaterialC::ISFOLDABLE;
            material.Folds = 1;
            inform(u"height of material '%1%' is undefined and will be fixed to 297mm and ISFOLDABLE",
                   u"Hoehe des Materials '%1%' ist nicht definiert und wird festgesetzt auf 297mm und ISFOLDABLE",
                   messageName(material));
        }
        if (material.Thickness < 0.0001f) {
            material.Thickness = 0.1f;
            inform(u"thickness of material '%1%' is undefined and will be fixed to 0.1mm",
                   u"Dicke des Materials '%1%' ist nicht definiert und wird auf 0.1mm festgesetzt", messageName(material));
        }
        if (material.Weight < 0.0001) {
            material.Weight = 5;
            inform(u"weight of material '%1%' is undefined and will be fixed to 5 gram",
                   u"Gewicht des Materials '%1%' ist nicht definiert und wird auf 5 Gramm festgesetzt", messageName(material));
        }
    }
}

// --- a letter's make-up: comparison and totals ---

bool MaterialTypsC::operator==(MaterialTypsC const& other) const
{
    auto sameSets = [](MaterialsC const& a, MaterialsC const& b) {
        if (a.count() != b.count())
            return false;
        for (int i = 0; i < a.count(); ++i)
            if (a[i] != b[i])
                return false;
        return true;
    };
    return sameSets(sheets, other.sheets) && sameSets(insertions, other.insertions) && envelope == other.envelope;
}

double MaterialTypsC::GetTotalThickness() const
{
    double total = sheets.GetTotalThickness() + insertions.GetTotalThickness();
    if (envelope.MaterialID.is_used())
        total += envelope.Thickness;
    return total;
}

int32_t MaterialTypsC::GetTotalNoOfFoldLayers() const
{
    return sheets.GetTotalNoOfFoldLayers() + insertions.GetTotalNoOfFoldLayers();
}

int32_t MaterialTypsC::GetTotalNo() const
{
    return sheets.GetTotalNo() + insertions.GetTotalNo();
}
