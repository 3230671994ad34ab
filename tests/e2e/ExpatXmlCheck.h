#pragma once
// The second reader of written XML. expat takes names by the older XML 1.0 tables, as the JDK's
// parser and the PDF/A validators built on it do, so a name libxml2 takes may still be refused
// here. Reading the document once, it also holds the XMP properties to what their readers need:
// - a property of the program's own schemas (a prefix starting with "kv") stands at most once in
//   one rdf:Description, since an XMP reader keeps one value per property and drops the others;
// - every property written under a prefix whose PDF/A extension schema the packet declares is
//   declared there, and no property is declared twice. A declared property need not be written:
//   a field without a value is declared and not written, and a document packet declares the
//   schemas of the page packets;
// - the properties of a page packet that leaves a schema to the document packet are declared
//   there.
#include <map>
#include <set>
#include <string>
#include <vector>

struct XmlProblem
{
    int line;
    std::string message;
};

// The XMP properties of a document: the names the extension schema of each prefix declares, and
// the properties written right under a top-level rdf:Description.
struct XmpProperties
{
    struct Written
    {
        std::string prefix;
        std::string name;
        int line;
    };
    std::map<std::string, std::set<std::string>> declared;
    std::vector<Written> written;
};

class ExpatXmlCheck
{
  public:
    // Reads the document once. No external entity is read.
    explicit ExpatXmlCheck(const std::string& bytes);

    // expat's refusal of the document, or what is wrong with its properties; nothing for a sound
    // document.
    const std::vector<XmlProblem>& problems() const { return problems_; }

    // Where this is a page packet whose schemas `document`, the packet of its PDF's catalog,
    // declares: the properties written under such a schema that `document` does not declare.
    std::vector<XmlProblem> undeclaredBy(const ExpatXmlCheck& document) const;

  private:
    std::vector<XmlProblem> problems_;
    XmpProperties properties_; // empty for a refused document
};
