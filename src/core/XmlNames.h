#pragma once
// Names taken from data as XML names. Field, variable, member and index names become element and
// property names in the files the program writes, but data can name a field anything ("JOHN SMITH",
// "A:B", "1X", a character of plane 15), and one name XML refuses makes the whole file unreadable.
// So a name from data is written as an NCName (an XML name without a colon, XML 1.0 Fifth Edition
// characters): each character that cannot stand where it stands becomes "_", an empty name "_", a
// valid name stays exactly as it is. The run's first changed name is named in one log line.
#include "core/StringC.h"

// Whether the name is an NCName.
bool IsXmlNCName(const StringC& name);

// Whether the name is a QName: an NCName, or two NCNames joined by one colon.
bool IsXmlQName(const StringC& name);

// The name as an NCName. Says nothing.
StringC XmlNCName(const StringC& name);

// As XmlNCName, for a name from data about to be written: the first name of a run that changed is
// named in the log with what it became.
StringC XmlNCNameForWriting(const StringC& name);

// For the XML writers' own guard: a QName (the program's own prefixed names, names read from XML)
// stays as it is; anything else is written as XmlNCNameForWriting makes it.
StringC XmlQNameForWriting(const StringC& name);
