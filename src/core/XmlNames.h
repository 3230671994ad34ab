#pragma once
// Names taken from data as XML names. Field, variable, member and index names become element and
// property names in the files the program writes, but data can name a field anything ("JOHN SMITH",
// "A:B", "1X", a character of plane 15), and one name XML refuses makes the whole file unreadable.
// So a name from data is written as an NCName (an XML name without a colon) that every reader takes:
// the name characters of XML 1.0 Fourth Edition, which expat, libxml2 and the JDK still hold names
// to, and at most 1,000 characters, the JDK's default bound; a name with a character beyond ASCII
// at most 251 bytes in UTF-8 besides. Each character that cannot stand where it stands becomes "_"
// (a character beyond the BMP is one "_"), an empty name "_", a longer name is cut after its last
// character within the bounds, a valid name stays exactly as it is. The run's first changed name is
// named in one log line.
#include "core/StringC.h"

// The longest name written, in characters.
inline constexpr int kXmlNameMaxCharacters = 1000;

// The longest name written that holds a character beyond ASCII, in UTF-8 bytes. The libxml2 of
// Debian 12 (2.9.14, behind xmllint, xsltproc and the scripting languages there) reads a file in
// chunks of 4,000 bytes and may refuse such a name as "not proper UTF-8" where a chunk ends before
// one of its characters 250 bytes or more into it; the same bytes read from memory pass. In at most
// 251 bytes no character beyond ASCII begins there, and the name is read wherever in the file it
// falls. Names of ASCII only are read at every position up to the 1,000 characters.
inline constexpr int kXmlNameMaxUtf8Bytes = 251;

// Whether the name is an NCName.
bool IsXmlNCName(const StringC& name);

// Whether the name is a QName: an NCName, or two NCNames joined by one colon, at most 1,000
// characters in all. The readers take prefix and local name one after the other, so the bound in
// bytes holds for each of them.
bool IsXmlQName(const StringC& name);

// The name as an NCName. Says nothing.
StringC XmlNCName(const StringC& name);

// As XmlNCName, for a name from data about to be written: the first name of a run that changed is
// named in the log with what it became.
StringC XmlNCNameForWriting(const StringC& name);

// For the XML writers' own guard: a QName (the program's own prefixed names, names read from XML)
// stays as it is; anything else is written as XmlNCNameForWriting makes it.
StringC XmlQNameForWriting(const StringC& name);

// For writers that tell apart names written alike: the NCName `name` followed by `suffix` (characters
// that may follow in a name, such as "_2"), the name cut after its last character with which both
// together stay within the bounds.
StringC XmlNCNameWithSuffix(const StringC& name, const StringC& suffix);

// For writers that change a name further (the XMP writer drops characters and tells apart names
// written alike): when the name is written other than it reads, the run's one log line names it,
// the first time in the run. Each name is quoted with at most 200 characters.
void XmlNoteNameWritten(const StringC& name, const StringC& written);
