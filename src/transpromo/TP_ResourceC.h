#pragma once
// One resource of a resource file: its id (the name of the rule variable it defines), its run-wide
// number, its kind and the one content object that belongs to its kind; the others stay empty.
#include <cstdint>

#include "core/StringC.h"
#include "transpromo/TP_LayoutAreaC.h"
#include "transpromo/TP_MaterialC.h"
#include "transpromo/TP_PageSetC.h"
#include "transpromo/TP_RuleTableResourceContentC.h"
#include "transpromo/TP__PropertiesC.h"

class XML_Bit;

// The directory of the resource file being read, with its separator: "./" in a file reference
// means this directory. The registry sets it before each file it reads.
extern StringC CPath;

class TP_VariableResourceContentC
{
  public:
    void init() { value.flush(); }
    // The last "value" child: its text, or its inner markup when its content type is "text/html".
    void set(XML_Bit& element);

    StringC value;
};

class TP_BinaryResourceContentC
{
  public:
    void init();
    // "href" becomes a local path: "file:///" falls away (a drive "C|" becomes "C:"), both slashes
    // become the path separator, and "./" is resolved against `CPath`.
    void set(XML_Bit& element);

    StringC href;
    StringC type;
};

// An insertion (its medium) or supplement pages (its page set, whose layout areas are registered).
class TP_SupplementResourceContentC
{
  public:
    void init();
    void set(XML_Bit& element);

    TP_MaterialC medium;
    TP_PageSetC pageSet;
};

// The box a white-space filler occupies.
class TP_WhitespaceContentC
{
  public:
    void init() { layoutArea.init(); }
    void set(XML_Bit& element);

    TP_LayoutAreaC layoutArea;
};

class TP_ResourceC
{
  public:
    enum TypeE : int32_t {
        VARIABLE = 0,
        RULE = 1,
        BINARY = 2,
        PHYSICAL_SUPPLEMENT = 3,
        LOGICAL_SUPPLEMENT = 4,
        WHITESPACE = 5,
    };

    void init();
    // Reads one "resource" element; `resourceIndex` becomes its run-wide number. "content" is read
    // for the kind in force when it comes, so "resType" must come first.
    void set(XML_Bit& element, int resourceIndex);

    StringC id; // upper case
    int index = 0;
    StringC description;
    TP__PropertiesC properties;
    TypeE resType = VARIABLE;
    TP_BinaryResourceContentC binaryContent;
    TP_VariableResourceContentC variableContent;
    TP_RuleTableResourceContentC ruleTableContent;
    TP_SupplementResourceContentC supplementContent;
    TP_WhitespaceContentC whitespaceContent;

  private:
    void readContent(XML_Bit& content);
};
