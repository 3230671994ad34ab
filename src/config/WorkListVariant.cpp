#include "config/WorkListVariant.h"

#include <memory>

#include "config/ConfigFailures.h"
#include "config/TCIReader.h"
#include "core/LineReaderC.h"

WorkListVariantListType GlWorkListVariantList;

namespace {

// The first two blank-delimited words of a line: the first upper-cased, the second as written.
struct LeadingWords
{
    StringC first;
    StringC second;
};

LeadingWords leadingWordsOf(StringC const& line)
{
    ListT<StringC> words;
    line.tokenizer(u' ', words, /*skipEmpty=*/true);
    LeadingWords leading;
    if (words.count() > 0)
        leading.first = words[0];
    if (words.count() > 1)
        leading.second = words[1];
    leading.first.to_upper();
    return leading;
}

// Reads one work list, whose first line is `line`, into `list`.
void readWorkList(WorkList& list, StringC const& line, LineReaderC& reader)
{
    LeadingWords const words = leadingWordsOf(line);
    if (words.second != u"{") {
        // The first word is no keyword here: it is one of the list's conditions.
        list.Read(line, reader);
        return;
    }
    if (words.first != u"WORKLIST")
        endConfigRun(kUnexpectedKeywordExitCode,
                     u"unexpected key word '%1%' in WorkListVariant object at line %2%",
                     u"Unerwartetes Schluesselwort '%1%' im WorkListVariant-Objekt auf Zeile %2%",
                     words.first, reader.getPosition());
    list.Read(reader);
}

} // namespace

WorkList const* WorkListVariant::FindWorkList(JFStatementListReferenceList const& scopes) const
{
    for (int i = 0; i < workLists.count(); ++i) {
        if (workLists[i].recognition.process(scopes))
            return &workLists[i];
    }
    return nullptr;
}

int WorkListVariant::GetWorkItems(JFStatementListReferenceList const& scopes, ListT<StringC>& workItems) const
{
    workItems.Flush();
    WorkList const* chosen = FindWorkList(scopes);
    if (chosen == nullptr)
        return 0;
    if (chosen->tciFileName.is_used()) {
        // Read_TCI_Plus resolves the name in place and reads each file once per run.
        StringC file = chosen->tciFileName;
        Read_TCI_Plus(file);
    }
    for (int i = 0; i < chosen->workItems.count(); ++i)
        workItems.Add(chosen->workItems[i]);
    return workItems.count();
}

void Read_WorkListVariant(LineReaderC& reader, StringC const& name)
{
    auto created = std::make_unique<WorkListVariant>(name);
    WorkListVariant& variant = *created;
    // A repeated name is appended unfiled; the check for double definitions ends the run later.
    GlWorkListVariantList.AddAsPointer(std::move(created));
    while (!reader.eof()) {
        // A copy: reading a block moves the reader on.
        StringC const line = reader.read_line();
        if (line.is_null())
            continue;
        if (line[0] == u'}')
            return;
        WorkList& list = variant.workLists.AddNew();
        readWorkList(list, line, reader);
        if (list.workItems.count() == 0)
            variant.workLists.RemoveEntry(variant.workLists.count() - 1);
    }
    endConfigRun(kUnexpectedEndExitCode, u"unexpected end of WorkListVariant object '%2%' at line %1%",
                 u"Unerwartetes Ende des WorkListVariant-Objektes '%2%' auf Zeile %1%", reader.getPosition(),
                 name);
}
