/*
 * Gives Calc expressions the value of a resource variable. The registered function reads its
 * arguments and the document's scopes, and getTranspromoResult loads the resource file and
 * evaluates the variable. The answer is the file reference of a chosen resource, the text as it
 * is, or the text wrapped as rich text. Wrapping copies entities and tags recognised by their
 * shape and escapes the other ampersands and angle brackets.
 */
#include "transpromo/TP_TranspromoResult.h"

#include <cwctype>

#include "core/DateTimeC.h"
#include "core/EventLogC.h"
#include "core/EventLogExceptionC.h"
#include "core/XmlCharacters.h"
#include "statements/CalcCall.h"
#include "statements/CalcFunctionTable.h"
#include "statements/CalcStartPoint.h"
#include "statements/JFStatementListReferenceList.h"
#include "transpromo/TP_ResourceFileListC.h"
#include "transpromo/TP_ResourceRuleVarC.h"
#include "transpromo/TP_VariablesC.h"
#include "transpromo/TP_XmlReading.h"

namespace {

constexpr const char16_t* kRichTextOpen = u"<TextFlow whiteSpaceCollapse=\"preserve\"><p><span>";
constexpr const char16_t* kRichTextClose = u"</span></p></TextFlow>";

// The message kind of user messages ("-LMT USR").
constexpr unsigned kUserMessages = 0x40;

bool isNameStart(char16_t c)
{
    // Every unit above 0x7F counts as a name start, surrogate halves included, so names with
    // umlauts pass without a character table.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c == u':' || c > 0x7F;
}

bool isNameUnit(char16_t c)
{
    return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
}

// The length of the entity reference at `at` ("&amp;", "&#38;", "&#x26;"); 0 when there is none.
int entityLength(std::u16string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    if (i < text.size() && text[i] == u'#') {
        ++i;
        const bool hex = i < text.size() && (text[i] == u'x' || text[i] == u'X');
        if (hex)
            ++i;
        const std::size_t digits = i;
        while (i < text.size() && (hex ? std::iswxdigit(text[i]) : (text[i] >= u'0' && text[i] <= u'9')))
            ++i;
        // "&#;" and "&#x;" have no digits and so are no references.
        if (i == digits)
            return 0;
    } else {
        if (i >= text.size() || !isNameStart(text[i]))
            return 0;
        while (i < text.size() && isNameUnit(text[i]))
            ++i;
    }
    // The length includes the ampersand and the semicolon: for "&#38;" at 0 the scan stops at 4
    // and gives 5. Named entities are not looked up, so "&foo;" counts as well.
    return i < text.size() && text[i] == u';' ? static_cast<int>(i + 1 - at) : 0;
}

// The length of the tag at `at` ("<b>", "</p>", "<br/>", "<!-- -->"); 0 when the "<" opens none.
int tagLength(std::u16string_view text, std::size_t at)
{
    if (at + 1 >= text.size())
        return 0;
    const char16_t next = text[at + 1];
    // In "a < b" or "<3" a blank or a digit follows, so the bracket is plain text.
    if (!isNameStart(next) && next != u'/' && next != u'!' && next != u'?')
        return 0;
    const std::size_t close = text.find(u'>', at + 1);
    const std::size_t reopen = text.find(u'<', at + 1);
    // A tag must close before the next "<". In "<b <i>" the first bracket gives 0, as the "<" at 3
    // comes before the ">" at 5; the second gives 3.
    if (close == std::u16string_view::npos || (reopen != std::u16string_view::npos && reopen < close))
        return 0;
    return static_cast<int>(close + 1 - at);
}

// The Calc function: the variable of argument 1 in the resource file of the document's design.
void evalGetTpResource(CalcCall& call)
{
    StringC variable = call.arg(0);
    variable.trim();
    bool wrap = true;
    if (call.count() > 1) {
        StringC word = call.arg(1);
        word.trim();
        word.to_upper();
        // Wrapping stays on for a blank argument and for the yes words in either case, such as
        // "ja"; other words, such as "0", turn it off.
        wrap = word.is_null() || word == u"1" || word == u"JA" || word == u"X" || word == u"YES" ||
               word == u"TRUE";
    }
    const JFStatementListReferenceList& scopes = call.scopes();
    if (!scopes.HasDocument() || !scopes.HasTransPromoResourceFileName()) {
        SysLog.Warn2(kUserMessages,
                     StringC(u"calc command GetTransPromoRescurce needs a transpromo resource file"),
                     StringC(u"Calc-Befehl GetTransPromoRescurce benoetigt einen TransPromo-Resource-File"),
                     StringC(), StringC(), StringC(), StringC());
        // The call's result is left as it was handed in.
        return;
    }
    // The evaluation takes the date by non-const reference, so it gets a local object of this
    // call.
    DateTimeC start = CalcStartPoint();
    try {
        call.result() =
            getTranspromoResult(scopes.GetTransPromoResourceFileName(), variable, scopes, start, wrap);
    } catch (const EventLogExceptionC& failure) {
        // A reference cycle in the resource file makes every document of the design fail alike.
        SysLog.Exit(failure.getErrnum(), StringC(u"%1%"), failure.getErrmsg(), StringC(), StringC(),
                    StringC());
    }
}

} // namespace

StringC wrapAsRichText(const StringC& given)
{
    const StringC value = XmlCleanedForWriting(given);
    // The view looks into the cleaned string, which therefore has to live as a named local until
    // the loop is done.
    const std::u16string_view text = value.view();
    StringC out(kRichTextOpen);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'&') {
            const int entity = entityLength(text, i);
            if (entity == 0) {
                // Only the ampersand itself is replaced and reading goes on with the next
                // character: "R&D" becomes "R&amp;D".
                out += u"&amp;";
                continue;
            }
            out += StringC(text.substr(i, static_cast<std::size_t>(entity)));
            // The index moves to the last character of the entity because the loop adds one more:
            // "&amp;" at 4 sets it to 8, and reading goes on at 9. Tags below are skipped the same
            // way.
            i += static_cast<std::size_t>(entity) - 1;
        } else if (c == u'<') {
            const int tag = tagLength(text, i);
            if (tag == 0) {
                out += u"&lt;";
                continue;
            }
            out += StringC(text.substr(i, static_cast<std::size_t>(tag)));
            i += static_cast<std::size_t>(tag) - 1;
        } else if (c == u'>') {
            // The closing bracket of a recognised tag was copied with the tag, so this branch
            // meets only loose ones, as in "a > b".
            out += u"&gt;";
        } else {
            out += c;
        }
    }
    out += kRichTextClose;
    return out;
}

StringC getTranspromoResult(const StringC& designName, StringC variableName,
                            const JFStatementListReferenceList& scopes, DateTimeC& date, bool wrapText)
{
    if (designName.is_null() || variableName.is_null())
        return StringC();
    StringC message;
    const int index = GlTP_ResourceFileList.findAndLoadFile(designName, message);
    // A negative index means that no file could be loaded; the message filled in by the call tells
    // why.
    if (index < 0) {
        SysLog.ErrorNotRepeat(StringC(u"%1%"), message, StringC(), StringC(), StringC());
        return StringC();
    }
    StringC value;
    GlResourceRuleVars.of(GlTP_ResourceFileList[index]).calculateVar(variableName, value, scopes, date);
    // The prefix marks a value that stands for a resource instead of text; what follows it is the
    // resource number. A prefix with nothing after it gives an empty result.
    if (value.startsWith(TP_RESPREFIXs)) {
        const StringC number(value.view().substr(static_cast<std::size_t>(TP_RESPREFIXs.length())));
        if (number.is_null())
            return StringC();
        // The file reference leaves here, ahead of the wrapping step, so it is returned bare even
        // when wrapText is set.
        return GlTP_ResourceFileList.getResource(number.to_int()).binaryContent.href;
    }
    // Empty values stay empty instead of becoming an empty paragraph, and values that isXMLContent
    // accepts are returned unchanged.
    if (wrapText && value.is_used() && !isXMLContent(value))
        return wrapAsRichText(value);
    return value;
}

void registerCalcTransPromoFunctions()
{
    CalcFunctionTable::Register({PN_GETTPRESOURCE, 0, 2, u"", &evalGetTpResource});
}
