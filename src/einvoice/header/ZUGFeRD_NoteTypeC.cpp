/*
 * Holds a note's codes and its content lines. The member table routes the two codes and anything
 * addressed by name, while content given by position is appended afterwards, since one row
 * position cannot take an open-ended run of values. Writing, counting and clearing go back to the
 * table.
 */
#include "einvoice/header/ZUGFeRD_NoteTypeC.h"

namespace {

constexpr int kFirstContentPosition = 2;

} // namespace

ZUGFeRD_NoteTypeC::ZUGFeRD_NoteTypeC(IZUGFeRD_Document* document)
    : ZUGFeRD_BasicObjectC(document), contentCode_(document), contents_(document), subjectCode_(document)
{
}

const std::array<ZUGFeRD_RouteRow<ZUGFeRD_NoteTypeC>, 3>& ZUGFeRD_NoteTypeC::rows()
{
    using Self = ZUGFeRD_NoteTypeC;
    // Rows stand in output order, so the positions run against it: the subject code is value 0 but
    // written last. Content has -1 because appendContents takes it.
    static constexpr std::array<ZUGFeRD_RouteRow<Self>, 3> kRows = {
        ZUGFeRD_Route<Self, &Self::contentCode_>(u"CONTENTCODE", u"", u"ContentCode", 1, false),
        ZUGFeRD_Route<Self, &Self::contents_>(u"CONTENT", u"", u"Content", -1, true),
        ZUGFeRD_Route<Self, &Self::subjectCode_>(u"SUBJECTCODE", u"", u"SubjectCode", 0, false),
    };
    return kRows;
}

int ZUGFeRD_NoteTypeC::set(const ZUGFeRD_URLsC& path, const ListT<StringC>& values, StringC parentPath,
                           const StringC& name, int index)
{
    const int id = routeAggregate(*this, rows(), path, values, parentPath, name, index, u"NoteType");
    if (path.count() == 1)
        appendContents(values);
    return id;
}

void ZUGFeRD_NoteTypeC::appendContents(const ListT<StringC>& values)
{
    // With two codes followed by A, null, B, an empty note gets A at index 0 and B at index 1. A
    // list of two values or fewer adds nothing.
    for (int i = kFirstContentPosition; i < values.count(); ++i) {
        // Only null is skipped; an empty text that is not null still becomes a line.
        if (values[i].is_null())
            continue;
        ZUGFeRD_TextTypeC* line = contents_.AddNew();
        line->set(values[i]);
        // The line is already in the list, so its zero-based index is the count less one.
        line->setPath(getPath(), StringC(u"Content"), contents_.count() - 1);
    }
}

XML_Bit* ZUGFeRD_NoteTypeC::toXMLBit(XML_Bit& parent, const StringC& elementName, IZUGFeRD_Document* document,
                                     bool mandatory)
{
    return ZUGFeRD_WriteAggregate(*this, rows(), {}, parent, elementName, document, mandatory);
}

bool ZUGFeRD_NoteTypeC::isUsed()
{
    return ZUGFeRD_AnyMemberUsed(*this, rows());
}

void ZUGFeRD_NoteTypeC::flush()
{
    ZUGFeRD_FlushMembers(*this, rows());
}

void ZUGFeRD_NoteTypeC::decrease(unsigned int n)
{
    if (n == 0)
        flush();
}
