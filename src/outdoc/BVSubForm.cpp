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

// Name, height, width, offset mode and offset.
constexpr size_t kHeaderWords = 5;

// The unescaped text of a header word, in a work buffer that keeps its room: the numbers of every
// parked row's header are read without allocating.
StringC const& wordText(std::u16string_view word)
{
    thread_local StringC text(32, true);
    if (word.find(u'%') != std::u16string_view::npos)
        text = caret::unescapedName(word);
    else
        text.assign(word.data(), static_cast<int>(word.size()));
    return text;
}

// A number of the header: the plain decimals the writer writes are read straight.
double wordNumber(std::u16string_view word)
{
    double value = 0;
    if (postproc::readPlainNumber(word, value))
        return value;
    return wordText(word).to_double();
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
    std::u16string_view words[kHeaderWords];
    if (caret::headerWordViews(header, words, kHeaderWords) < kHeaderWords)
        return;
    Name = caret::unescapedName(words[0]);
    Height = wordNumber(words[1]);
    Width = wordNumber(words[2]);
    OffsetMode = wordText(words[3]).to_int();
    Offset = wordNumber(words[4]);

    StringC line, name, value;
    while (caret::nextLine(stream, lineBuffer, line)) {
        if (caret::hasTag(line, u"^SE"))
            return;
        if (caret::hasTag(line, u"^S"))
            continue;
        if (caret::hasTag(line, u"^RF")) {
            TPResults.AddNew().FromSerialized(stream, line);
        } else if (caret::hasTag(line, u"^F")) {
            if (!caret::readField(stream, lineBuffer, line, name, value))
                continue;
            if (name.view() == u"TPC")
                TPC = value;
            else if (name.view() == u"TPOpt")
                TPOpt = value.view() == u"1";
        } else if (caret::hasTag(line, u"^DD")) {
            Data = line.length() > 4 ? StringC(line.view().substr(4)) : StringC();
        } else if (caret::hasTag(line, u"^DF") || caret::hasTag(line, u"^DG")) {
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
        if (caret::hasTag(line, u"^SLE"))
            return;
        if (caret::hasTag(line, u"^SL"))
            continue;
        if (caret::hasTag(line, u"^S"))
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
        if (caret::hasTag(line, u"^CALE"))
            return;
        if (caret::hasTag(line, u"^CAL"))
            continue;
        if (caret::hasTag(line, u"^F")) {
            if (caret::readField(stream, lineBuffer, line, name, value) && name.view() == u"Name")
                Name = value;
        } else if (caret::hasTag(line, u"^SL")) {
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
        if (caret::hasTag(line, u"^CASE"))
            return;
        if (caret::hasTag(line, u"^CAS"))
            continue;
        if (caret::hasTag(line, u"^CAL"))
            AddNew().FromSerialized(stream, lineBuffer);
    }
}
