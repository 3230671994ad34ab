#include "outdoc/BVSubForm.h"

#include <istream>

#include "core/BytestringC.h"
#include "statements/CaretRecordCodec.h"

namespace {

StringC& freshRecordText()
{
    StringC& out = postproc::recordTextBuffer();
    out.assign(u"", 0);
    return out;
}

} // namespace

// --- one subform ---

void BVSubForm::appendSerialized(StringC& out)
{
    out += u"^S ";
    caret::appendName(out, Name);
    out += u' ';
    postproc::appendNumber(out, Height);
    out += u' ';
    postproc::appendNumber(out, Width);
    out += u' ';
    out += StringC(OffsetMode, 10);
    out += u' ';
    postproc::appendNumber(out, Offset);
    out += u'\n';
    if (TPC.is_used())
        caret::appendField(out, StringC(u"TPC"), TPC);
    if (TPOpt)
        caret::appendField(out, StringC(u"TPOpt"), 1);
    if (Data.is_used()) {
        // The data travels on its one line.
        Data.remove_all(u'\n');
        out += u"^DD ";
        out += Data;
        out += u'\n';
    }
    for (int i = 0; i < Fields.count(); ++i)
        Fields[i].appendSerialized(out);
    for (int i = 0; i < TPResults.count(); ++i)
        TPResults[i].ToSerialized(out);
    out += u"^SE\n";
}

StringC BVSubForm::ToSerialized()
{
    StringC& out = freshRecordText();
    appendSerialized(out);
    return out;
}

void BVSubForm::FromSerialized(std::istream& stream, StringC const& line)
{
    FromSerialized(stream, line, postproc::recordLineBuffer());
}

void BVSubForm::FromSerialized(std::istream& stream, StringC const& header, BytestringC& lineBuffer)
{
    ListT<StringC> words;
    if (caret::headerWords(header, words).count() < 5)
        return;
    Name = words[0];
    Height = words[1].to_double();
    Width = words[2].to_double();
    OffsetMode = words[3].to_int();
    Offset = words[4].to_double();

    StringC line, name, value;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^SE"))
            return;
        if (line.startsWith(u"^S"))
            continue;
        if (line.startsWith(u"^RF")) {
            TPResults.AddNew().FromSerialized(stream, line);
        } else if (line.startsWith(u"^F")) {
            if (!caret::readField(stream, lineBuffer, line, name, value))
                continue;
            if (name.view() == u"TPC")
                TPC = value;
            else if (name.view() == u"TPOpt")
                TPOpt = value.view() == u"1";
        } else if (line.startsWith(u"^DD")) {
            Data = line.length() > 4 ? StringC(line.view().substr(4)) : StringC();
        } else if (line.startsWith(u"^DF") || line.startsWith(u"^DG")) {
            Fields.AddNew().FromSerialized(stream, line, lineBuffer);
        }
    }
}

// --- the subforms of a content area ---

void BVSubFormList::appendSerialized(StringC& out)
{
    out += u"^SL\n";
    for (int i = 0; i < count(); ++i)
        (*this)[i].appendSerialized(out);
    out += u"^SLE\n";
}

StringC BVSubFormList::ToSerialized()
{
    StringC& out = freshRecordText();
    appendSerialized(out);
    return out;
}

void BVSubFormList::FromSerialized(std::istream& stream)
{
    FromSerialized(stream, postproc::recordLineBuffer());
}

void BVSubFormList::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^SLE"))
            return;
        if (line.startsWith(u"^SL"))
            continue;
        if (line.startsWith(u"^S"))
            AddNew().FromSerialized(stream, line, lineBuffer);
    }
}

// --- one content area ---

void BVContentArea::appendSerialized(StringC& out)
{
    out += u"^CAL\n";
    if (Name.is_used())
        caret::appendField(out, StringC(u"Name"), Name);
    SubForms.appendSerialized(out);
    out += u"^CALE\n";
}

StringC BVContentArea::ToSerialized()
{
    StringC& out = freshRecordText();
    appendSerialized(out);
    return out;
}

void BVContentArea::FromSerialized(std::istream& stream)
{
    FromSerialized(stream, postproc::recordLineBuffer());
}

void BVContentArea::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line, name, value;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^CALE"))
            return;
        if (line.startsWith(u"^CAL"))
            continue;
        if (line.startsWith(u"^F")) {
            if (caret::readField(stream, lineBuffer, line, name, value) && name.view() == u"Name")
                Name = value;
        } else if (line.startsWith(u"^SL")) {
            SubForms.FromSerialized(stream, lineBuffer);
        }
    }
}

// --- the content areas of a page ---

void BVContentAreaList::appendSerialized(StringC& out)
{
    out += u"^CAS\n";
    for (int i = 0; i < count(); ++i)
        (*this)[i].appendSerialized(out);
    out += u"^CASE\n";
}

StringC BVContentAreaList::ToSerialized()
{
    StringC& out = freshRecordText();
    appendSerialized(out);
    return out;
}

void BVContentAreaList::FromSerialized(std::istream& stream)
{
    FromSerialized(stream, postproc::recordLineBuffer());
}

void BVContentAreaList::FromSerialized(std::istream& stream, BytestringC& lineBuffer)
{
    StringC line;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (line.startsWith(u"^CASE"))
            return;
        if (line.startsWith(u"^CAS"))
            continue;
        if (line.startsWith(u"^CAL"))
            AddNew().FromSerialized(stream, lineBuffer);
    }
}
