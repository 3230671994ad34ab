#pragma once
// The fixed texts of an XTF ticket file and the streamed form written while a job runs.
#include "core/StringC.h"

// The ticket namespace, on the host of the program's other namespaces (response file, PDF
// metadata schemas).
inline constexpr const char16_t* XTF_Namespace = u"http://www.brevantis.de/xtf/2.0/";

// The first line of every ticket file, line feed included.
inline constexpr const char16_t* XTF_DeclarationLine =
    u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

// The streamed form opens with the declaration and a job start tag that carries only the
// namespace; each document follows at depth 1 as it is produced; XTF_StreamedStopString closes it.
StringC XTF_StreamedStartString();
StringC XTF_StreamedStopString();

// The attribute word of a duplex mode ("long", "short", "on", "off"); null for 0 and unknown modes.
const char16_t* XTF_DuplexWord(int mode);
// The mode of an attribute word, compared exactly; false for any other text.
bool XTF_DuplexModeOf(const StringC& word, int& mode);
