#pragma once
// The settings of the XML data-stream input, read from the XML ini file ("xml.ini") before every
// XML input file, so that a job may change them between files. One program-wide object, GlXML;
// reading sets only the keys the file names.
#include <cstdint>

#include "core/StringC.h"

class LineReaderC;

class XMLSettingsC
{
  public:
    // Every field back to its default. For tests.
    void reset() { *this = XMLSettingsC(); }

    // Not 0: the root element only holds documents, each of its children is one.
    std::int32_t firstTagIsOnlyListTag = 0;
    // Not 0: an element whose content type is "text/html" becomes a field of its XHTML.
    std::int32_t xfaContentType = 1;
    // Drop the dataNode and xmlns attributes of the xfa and xfp prefixes.
    bool suppressXFANamespaces = true;
    // An empty element without attributes becomes an empty field, else an empty position entry.
    bool emptyTagIsField = true;
    // An empty element with attributes becomes an empty field, else an entry of its attributes.
    bool emptyTagWithAttributesIsField = false;
    // Number the repeated names of a document (only together with enumerateFieldNames).
    bool incrementDuplicatedFieldNames = true;
    // Drop namespace prefixes from every name of a document.
    bool ignoreNamespacePrefix = true;
    bool enumerateFieldNames = true;
    // Strip trailing digits from the names of position entries.
    bool removeTrailingNumbersFromPositionNames = false;
};

extern XMLSettingsC GlXML;
// The reader of the XML ini file; closed between readings.
extern LineReaderC XMLIniFile;

// Reads the XML ini file into GlXML; `fileName` becomes its full name. A file that cannot be opened
// or holds anything but XML objects of the known keys ends the run.
void Read_XML_INI(StringC& fileName);
// The keys of one XML object up to its closing line.
void Read_XML(LineReaderC& reader);
