#pragma once
// The XML declaration this program writes at the head of every XML file, spelled once for the
// writer and for whatever reads such a file back and judges it by its head (the response file).
#include <string_view>

// What every declaration holds before its end.
inline constexpr std::string_view kXmlDeclarationStart = "<?xml version=\"1.0\" encoding=\"UTF-8\"";
// Written files declare themselves standalone; earlier versions of this program did not.
inline constexpr std::string_view kXmlStandaloneYes = " standalone=\"yes\"";
// The declaration's end and its line feed.
inline constexpr std::string_view kXmlDeclarationEnd = "?>\n";
