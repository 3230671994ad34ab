#pragma once
// The documents the input readers hand on, caught by a document sink and written down compactly:
// "A=1 B=2 ENTRY{C=3} ENTRY{C=4}", with the groups, when there are any, as "| GROUP[ENTRY{...}]".
#include <string>
#include <vector>

#include "app/InputDispatch.h"
#include "document/Document.h"
#include "statements/JFStatementList.h"

namespace input_documents {

inline std::string describe(const JFStatementList& list)
{
    std::string text;
    auto add = [&](const std::string& piece) {
        if (!text.empty())
            text += ' ';
        text += piece;
    };
    for (int i = 0; i < list.Size(); ++i)
        add(list[i].name.toStdUtf8String() + "=" + list[i].value.toStdUtf8String());
    for (int i = 0; i < list.positions.Size(); ++i)
        add(list.positions[i].name.toStdUtf8String() + "{" + describe(list.positions[i]) + "}");
    return text;
}

inline std::string describe(const Document& document)
{
    std::string text = describe(static_cast<const JFStatementList&>(document));
    for (int g = 0; g < document.groups.count(); ++g) {
        const PositionsType& group = document.groups[g];
        text += " | " + group.name.toStdUtf8String() + "[";
        for (int i = 0; i < group.Size(); ++i)
            text += (i > 0 ? " " : "") + group[i].name.toStdUtf8String() + "{" + describe(group[i]) + "}";
        text += "]";
    }
    return text;
}

// The documents handed on since the last clear(), described; and a copy of the last one.
inline std::vector<std::string>& recorded()
{
    static std::vector<std::string> documents;
    return documents;
}

inline void record(Document& document)
{
    recorded().push_back(describe(document));
}

// Installs the recording sink and forgets what was recorded.
inline void startRecording()
{
    recorded().clear();
    setDocumentSink(&record);
}

} // namespace input_documents
