#pragma once
// Messages of the Calc compiler and interpreter, each an English and a German text. Readers of the
// control files show them as they are and log scanners match them, so the texts (their spellings
// included) stay exactly as they are.
class StringC;

struct CalcMessage
{
    char16_t const* english;
    char16_t const* german;
};

namespace calc_messages {

// Syntax errors. Each is followed by what it names and the location part.
inline constexpr CalcMessage unexpectedCharacterInName{u"unexcected character in variable name: ",
                                                       u"Es gibt unerwartete Zeichen im Variablennamen: "};
inline constexpr CalcMessage missingAssignment{u"calc assignment excpect character \"=\": ",
                                               u"Der Calc-Zuweisung fehlt das Zeichen \"=\": "};
inline constexpr CalcMessage additionalCharacters{
    u"found additional characters after analysis of calc assignment: ",
    u"Nach der Analyse der Calc-Funktion sind noch Zeichen uebrig: "};
inline constexpr CalcMessage unknownEscape{u"unknown Esc character ", u"Unbekanntes Esc-Zeichen "};
inline constexpr CalcMessage unexpectedParenthesis{u"unexpected parenthesis found ",
                                                   u"Unerwartete Klammer auf entdeckt "};
inline constexpr CalcMessage unknownFunction{u"unknown function ", u"unbekannte Funktion "};
// Around the function name: "<first>"NAME"<second>".
inline constexpr CalcMessage unexpectedEndFirst{u"unexpected ende of function ",
                                                u"Unerwartetes Ende der Funktion "};
inline constexpr CalcMessage unexpectedEndSecond{u"- character \")\" expected",
                                                 u"- Das Zeichen \")\" wird erwartet"};
// An element that does not end within the part of an expression that is read.
inline constexpr CalcMessage expressionTooLong{u"calc expression longer than 65500 characters",
                                               u"Calc-Ausdruck laenger als 65500 Zeichen"};
// A keyword whose function this program does not provide.
inline constexpr CalcMessage functionNotAvailable{u"function not available in this version: ",
                                                  u"Funktion in dieser Version nicht verfuegbar: "};
// A setting that begins with "@" but holds no expression.
inline constexpr CalcMessage settingWithoutExpression{u"calc expression without value: ",
                                                      u"Calc-Ausdruck ohne Wert: "};
// Put before a location.
inline constexpr CalcMessage atLine{u" at line ", u" auf Zeile "};

} // namespace calc_messages

// The text of a message in the run's language.
char16_t const* calcText(CalcMessage const& message);
// The message in the run's language, then the subject, then " at line <location>" (nothing for an
// empty location).
StringC calcMessageAt(CalcMessage const& message, StringC const& subject, StringC const& location);
