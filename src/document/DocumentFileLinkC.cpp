#include "document/DocumentFileLinkC.h"

#include "config/FieldOrValue.h"
#include "core/EventLogC.h"
#include "statements/JFStatementListReferenceList.h"

namespace {

// Parts of one entry: the file name, the comment, the field whose value is the content.
constexpr size_t kCommentPart = 1;
constexpr size_t kFieldPart = 2;

void addEntry(StringC entry, bool fromData, JFStatementListReferenceList& scopes,
              ListT<DocumentFileLinkC>& files)
{
    // An empty entry (as a trailing ";" leaves) has no part.
    if (entry.trim().is_null())
        return;
    std::vector<StringC> parts = entry.split(StringC(u","));
    DocumentFileLinkC& link = files.AddNew();
    link.Filename = parts[0].trim();
    link.FromData = fromData;
    if (parts.size() > kFieldPart) {
        FieldOrValue variable;
        variable.Set(StringC(u"@") + parts[kFieldPart]);
        StringC const content = variable.Get(scopes);
        if (content.is_null()) {
            SysLog.Error2NotRepeat(
                StringC(u"Field '%1%', specified under EmbeddedFiles, has no content and will be omitted"),
                StringC(u"Das unter EmbeddedFiles angegebene Feld '%1%' besitzt keinen Inhalt und wird "
                        u"uebersprungen"),
                parts[kFieldPart], StringC(), StringC(), StringC());
            files.RemoveEntry(files.count() - 1);
            return;
        }
        // The attachment stays well-formed UTF-8 even where the field holds a lone surrogate (an
        // escaped byte of a file name): such a unit is written as U+FFFD.
        link.Content.encodeUTF8Replacing(content, false);
    }
    if (parts.size() > kCommentPart)
        link.Comment = parts[kCommentPart].trim();
}

} // namespace

void AddEmbeddedFiles(ListT<FieldOrValue> const& settings, JFStatementListReferenceList& scopes,
                      ListT<DocumentFileLinkC>& files)
{
    for (int i = 0; i < settings.count(); ++i) {
        StringC const value = settings[i].Get(scopes);
        if (value.is_null())
            continue;
        for (StringC const& entry : value.split(StringC(u";")))
            addEntry(entry, settings[i].IsExpression(), scopes, files);
    }
}
