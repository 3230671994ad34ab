/*
 * Loads the XML ini file into the global GlXML. Read_XML_INI opens the file, accepts nothing at
 * base level but XML blocks and hands each one to Read_XML, which looks every keyword up in two
 * tables that tie it to a settings member. Both functions read from the same reader, so each
 * carries on where the other stopped. Open and syntax errors are reported through SysLog.Exit2
 * with their own exit codes.
 */
#include "app/XMLSettingsC.h"

#include "config/CommonSettings.h"
#include "config/IniBlock.h"
#include "config/KeywordTable.h"
#include "core/EventLogC.h"
#include "core/LineReaderC.h"
#include "core/SystemServices.h"

XMLSettingsC GlXML;
LineReaderC XMLIniFile;

namespace {

constexpr int kOpenErrorExit = -4;
constexpr int kSyntaxErrorExit = -104;

constexpr LogMessage kOpenError{u"error opening XML INI file '%1%'",
                                u"Datei-Fehler beim Oeffnen der XML-INI-Datei '%1%'"};
constexpr LogMessage kLoading{u"loading XML INI file '%1%'", u"Lade XML-INI-File '%1%'"};
constexpr LogMessage kUnexpectedObject{u"unexpected base object '%1%' in XML INI file at line %2%",
                                       u"Unerwartetes Basis-Objekt '%1%' im XML-INI-File auf Zeile %2%"};
constexpr LogMessage kUnexpectedKey{u"unexpected key word '%1%' in XML object at line %2%",
                                    u"Unerwartetes Schluesselwort '%1%' im XML-Objekt auf Zeile %2%"};

// The two number-valued keys read the value's leading integer (0 without one).
struct NumberRow
{
    const char16_t* keyword;
    // A pointer to member lets one loop set any of the fields, so a new key of this kind needs
    // only a table row.
    std::int32_t XMLSettingsC::*member;
};

// Two keywords share xfaContentType; if a file gives both, the later line wins.
constexpr NumberRow kNumbers[] = {
    {u"FIRSTTAGISONLYLISTTAG", &XMLSettingsC::firstTagIsOnlyListTag},
    {u"XFACONTENTTYPE", &XMLSettingsC::xfaContentType},
    {u"XFPCONTENTTYPE", &XMLSettingsC::xfaContentType},
};

// The namespace switch is on for any number but 0; the other switches are on for exactly "1".
struct SwitchRow
{
    const char16_t* keyword;
    bool XMLSettingsC::*member;
    bool byNumber;
};

constexpr SwitchRow kSwitches[] = {
    {u"SUPPRESSXFANAMESPACES", &XMLSettingsC::suppressXFANamespaces, true},
    {u"SUPPRESSXFPNAMESPACES", &XMLSettingsC::suppressXFANamespaces, true},
    {u"EMPTYTAGISFIELD", &XMLSettingsC::emptyTagIsField, false},
    {u"EMPTYTAGWITHATTRIBUTESISFIELD", &XMLSettingsC::emptyTagWithAttributesIsField, false},
    {u"INCREMENTDUPLICATEDFIELDNAMES", &XMLSettingsC::incrementDuplicatedFieldNames, false},
    {u"IGNORENAMESPACEPREFIX", &XMLSettingsC::ignoreNamespacePrefix, false},
    {u"ENUMERATEFIELDNAMES", &XMLSettingsC::enumerateFieldNames, false},
    {u"REMOVETRAILINGNUMBERSFROMPOSITIONNAMES", &XMLSettingsC::removeTrailingNumbersFromPositionNames, false},
};

} // namespace

// Expects the block's opening line to be consumed already. Only keys that occur are written, so
// the others keep the value they had before, also from an earlier block or file.
void Read_XML(LineReaderC& reader)
{
    IniLineC line;
    while (ReadIniBlockLine(reader, line)) {
        // The number table is searched first, then the switches. A value of 2 turns
        // SUPPRESSXFANAMESPACES on but leaves EMPTYTAGISFIELD off.
        if (const NumberRow* row = findKeywordRow(kNumbers, line.keyword))
            GlXML.*(row->member) = line.word.to_int();
        else if (const SwitchRow* row = findKeywordRow(kSwitches, line.keyword))
            GlXML.*(row->member) = row->byNumber ? line.word.to_int() != 0 : IniSwitch(line.word);
        else
            IniUnexpectedKeyword(reader, kUnexpectedKey, line.keyword);
    }
}

void Read_XML_INI(StringC& fileName)
{
    // The caller's variable is overwritten with the full name, which the messages below then show.
    fileName = GetFullFileName(fileName);
    if (!XMLIniFile.open(fileName, GlCommonSettings.resolveEntities != 0))
        SysLog.Exit2(kOpenErrorExit, StringC(kOpenError.english), StringC(kOpenError.german), fileName, StringC(),
                     StringC(), StringC());
    SysLog.Log2(StringC(kLoading.english), StringC(kLoading.german), fileName, StringC(), StringC(), StringC());
    while (!XMLIniFile.eof()) {
        StringC line = XMLIniFile.read_line();
        if (line.is_null())
            continue;
        // Upper case first, so that "xml {" passes the comparison below.
        line.to_upper();
        ListT<StringC> words;
        line.tokenizer(u' ', words, true);
        const StringC name = words.count() > 0 ? words[0] : StringC();
        // The brace must be a word of its own: "XML {" passes, while "XML{" is a single word and
        // ends in the syntax error. The count is tested before words[1] is read.
        if (name != "XML" || words.count() < 2 || words[1] != "{")
            SysLog.Exit2(kSyntaxErrorExit, StringC(kUnexpectedObject.english), StringC(kUnexpectedObject.german),
                         name, XMLIniFile.getPosition(), StringC(), StringC());
        // Uses up the lines of the block, so this loop sees base-level lines only. Several XML
        // blocks may follow one another.
        Read_XML(XMLIniFile);
    }
    XMLIniFile.close();
}
