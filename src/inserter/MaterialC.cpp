#include "inserter/MaterialC.h"

#include <istream>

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
