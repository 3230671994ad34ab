// The note: content lines appended by every positional call, the content that a written note always
// carries, codes, and the list.
#include "PartyTestParent.h"

#include <gtest/gtest.h>

namespace {

using einvoice_test::childNames;
using einvoice_test::kHeaderPath;
using einvoice_test::ReadElement;
using einvoice_test::readFragment;
using einvoice_test::thrownBy;
using einvoice_test::utf8;
using einvoice_test::valuesOf;

using Names = std::vector<std::string>;

// Each call writes the whole list into a fresh holder and parses it back, so a result shows the
// notes as they stand now and nothing left over from an earlier write.
ReadElement writtenNotes(ZUGFeRD_NoteTypeSetC& notes)
{
    XML_Bit holder(u"ram:Holder", u"");
    notes.toXMLBit(holder, StringC(u"ram:IncludedNote"), nullptr, false);
    return readFragment(holder);
}

TEST(NoteTest, EveryPositionalCallAppendsItsContentLines)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    // The first two values are the codes, and each value from index 2 on becomes a content line.
    // Repeating the same call therefore doubles the lines from two to four instead of replacing
    // them.
    parent.setAt(u"IncludedNote", valuesOf({u"", u"", u"Zeile 1", u"Zeile 2"}));
    ReadElement out = writtenNotes(parent.notes);
    ASSERT_EQ(out.children.size(), 1U);
    EXPECT_EQ(childNames(out.children[0]), (Names{"Content", "Content"}));
    parent.setAt(u"IncludedNote", valuesOf({u"", u"", u"Zeile 1", u"Zeile 2"}));
    out = writtenNotes(parent.notes);
    EXPECT_EQ(childNames(out.children[0]), (Names{"Content", "Content", "Content", "Content"}));

    parent.setAt(u"IncludedNote", valuesOf({u"AAI", u"ST1", u"", u"", u"Zeile 5"}));
    out = writtenNotes(parent.notes);
    EXPECT_EQ(childNames(out.children[0]),
              (Names{"ContentCode", "Content", "Content", "Content", "Content", "Content", "SubjectCode"}))
        << "empty values from index 2 on add nothing";
    // Child 0 is the ContentCode and children 1 to 5 are the contents, so index 5 is the fifth
    // line, added after the four from before.
    EXPECT_EQ(out.children[0].children[5].text, "Zeile 5");
    // An empty value list changes no text here. The call serves to get the ID of Content[4], which
    // the registry turns back into the object whose path is checked.
    EXPECT_EQ(utf8(static_cast<ZUGFeRD_BasicObjectC*>(
                       document.registry.find(parent.setAt(u"IncludedNote.Content[4]", valuesOf({}))))
                       ->getPath()),
              std::string(kHeaderPath) + ".IncludedNote[0].Content[4]");
}

TEST(NoteTest, AWrittenNoteAlwaysCarriesContent)
{
    TestInvoiceDocument document;
    TestPartyParentC parent(&document);
    parent.setAt(u"IncludedNote.SubjectCode", valuesOf({u"REG"}));
    EXPECT_EQ(childNames(writtenNotes(parent.notes).children.at(0)), (Names{"Content", "SubjectCode"}));
    // Counted after the write above, because writing is what has to supply a content when only a
    // code was set.
    EXPECT_EQ(parent.notes[0].getContentCount(), 1) << "the empty content stays in the list";

    parent.setAt(u"IncludedNote[1].Content", valuesOf({u"a"}));
    parent.setAt(u"IncludedNote[1].Content", valuesOf({u"b"}));
    EXPECT_EQ(parent.notes[1].getContentCount(), 1) << "a path ending at Content sets the first text";

    const ZUGFeRD_ExceptionC error =
        thrownBy([&] { parent.setAt(u"IncludedNote[1].Text", valuesOf({u"x"})); });
    EXPECT_EQ(utf8(error.getEnglish()),
              "incorrect location 'TEXT' in object '" + std::string(kHeaderPath) + ".IncludedNote[1]'");

    // Cutting the contents to zero leaves this note with nothing set, since it never got a code.
    // The list then drops it by its own decrease.
    parent.notes[1].decrease(0);
    EXPECT_FALSE(parent.notes[1].isUsed());
    parent.notes.decrease(1);
    EXPECT_EQ(parent.notes.count(), 1);
}

} // namespace
