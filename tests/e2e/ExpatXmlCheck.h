#pragma once
// The second reader of written XML. expat takes names by the older XML 1.0 tables, as the JDK's
// parser and the PDF/A validators built on it do, so a name libxml2 takes may still be refused
// here. Reading the document once, it also holds the XMP properties to what their readers need:
// - a property of the program's own schemas (a prefix starting with "kv") stands at most once in
//   one rdf:Description, since an XMP reader keeps one value per property and drops the others;
// - every property written under a prefix whose PDF/A extension schema the packet declares is
//   declared there, and no property is declared twice. A declared property need not be written:
//   a field without a value is declared and not written, and a document packet declares the
//   schemas of the page packets.
#include <string>
#include <vector>

struct XmlProblem
{
    int line;
    std::string message;
};

class ExpatXmlCheck
{
  public:
    // expat's refusal of the document, or what is wrong with its properties; nothing for a sound
    // document. No external entity is read.
    static std::vector<XmlProblem> problems(const std::string& bytes);
};
