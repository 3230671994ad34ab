#pragma once
// JSON input: the JSON text becomes an XML document under a root element "Document", which the
// XML data conversion turns into documents. Object members become child elements named after
// them, in ascending byte order of their names (a name given twice keeps its last value); arrays
// repeat the element of their member's name once per item; true, false and null give nothing.
//
// The JSON is read as a stream of events with an explicit stack, never by recursion, and nesting
// is bounded, so no input can exhaust the stack.
#include <string>

#include "core/StringC.h"

// Converts and processes the file; returns only on success.
void ProcessJSONFile(StringC& fileName);
// Reads the file, converts it to XML and runs the XML document loop; false with the error text
// when the JSON cannot be converted or the XML cannot be parsed.
bool ConvertJson2Fld(const StringC& fileName, bool listMode, StringC& error);
// The file's bytes; false when it cannot be opened.
bool ReadFileAsBytes(const StringC& fileName, std::string& bytes);
// The XML text (UTF-8) of JSON bytes, each element ending its line inside its closing tag; empty
// bytes give an empty text. Throws std::runtime_error with the reason when the bytes are no JSON
// the conversion can map.
std::string JsonToXML(const std::string& json);
