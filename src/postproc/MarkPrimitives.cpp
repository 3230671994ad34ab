/*
 * Produces the small text pieces that inserter marks are made of and compares a letter's
 * insertions with what the envelope sort system can feed. The stroke and asterisk writers pick one
 * of the constant texts and pass it to a shared append helper, so a switch that is off still adds
 * a field, holding a space. The check digit and the fixed-width number are returned as text and
 * touch no list. Both insertion checks report through one helper, which reads the common settings
 * to choose between ending the run and logging.
 */
#include "postproc/MarkPrimitives.h"

#include <utility>

#include "config/CommonSettings.h"
#include "core/EventLogC.h"
#include "inserter/MaterialC.h"
#include "outdoc/BVField.h"

namespace {

constexpr int kMultiFeedExitCode = -81001;
constexpr int kTraysExitCode = -81002;

// The table of the recursive modulo-10 method: the carry after adding a digit.
constexpr int kModulo10Carry[10] = {0, 9, 4, 6, 8, 2, 7, 1, 3, 5};

// Built in place: marks are appended for every page of every letter.
void appendField(BVFieldList& fields, StringC name, const StringC& value)
{
    BVField& field = fields.AddNew();
    field.Name = std::move(name);
    field.Value = value;
}

void reportMismatch(int exitCode, const char16_t* english, const char16_t* german, const StringC& a1,
                    const StringC& a2)
{
    if (GlCommonSettings.cancelOnInsertionMismatch != 0)
        SysLog.Exit2(exitCode, StringC(english), StringC(german), a1, a2, StringC(), StringC());
    SysLog.Error2NotRepeat(StringC(english), StringC(german), a1, a2, StringC(), StringC());
}

} // namespace

const StringC ENVELOPESORTSYSTEM_UNDERSCOREs(u"_");
const StringC ENVELOPESORTSYSTEM_ASTERIXs(u"*");
const StringC ENVELOPESORTSYSTEM_SPACEs(u" ");
const StringC ENVELOPESORTSYSTEM_NULLs(u"0");
const StringC ENVELOPESORTSYSTEM_NIXs(u"");

void InsertStrokeFieldInList(BVFieldList& fields, StringC name, int set)
{
    appendField(fields, std::move(name),
                set != 0 ? ENVELOPESORTSYSTEM_UNDERSCOREs : ENVELOPESORTSYSTEM_SPACEs);
}

void InsertAsterixFieldInList(BVFieldList& fields, StringC name, int set)
{
    appendField(fields, std::move(name), set != 0 ? ENVELOPESORTSYSTEM_ASTERIXs : ENVELOPESORTSYSTEM_SPACEs);
}

// For "12" the carry goes from 0 to 9 and stays 9, so the result is "1". An empty digit string
// never moves the carry from 0 and yields "0", not an empty text.
StringC Modulo10e(const StringC& digits)
{
    int carry = 0;
    for (int i = 0; i < digits.length(); ++i) {
        const char16_t c = digits[i];
        if (c < u'0' || c > u'9')
            return StringC();
        carry = kModulo10Carry[(carry + (c - u'0')) % 10];
    }
    // The outer remainder turns a final carry of 0 into the digit 0; without it the result would
    // be the two characters "10".
    return StringC((10 - carry) % 10, 10);
}

// With width 5 the number 42 becomes "00042"; with width 3 the number 12345 keeps its last three
// characters, "345".
StringC EnvFillUp(long long number, int width)
{
    if (width <= 0)
        return StringC();
    StringC text(number, 10);
    if (text.length() > width) {
        StringC kept;
        return kept.substring(text, text.length() - width, width);
    }
    StringC filled;
    for (int i = text.length(); i < width; ++i)
        filled.append(u'0');
    return filled.append(text);
}

void TestForInsertionMistakes(const MaterialsC& materials, int maxTrays, bool multiFeedAllowed,
                              StringC systemName)
{
    // A multi feed mismatch that is only logged does not return, so the trays are still checked
    // and one letter can report both.
    if (materials.useMultiFeeds() && !multiFeedAllowed)
        reportMismatch(kMultiFeedExitCode,
                       u"envelope sort system '%1%' is'n able to handle multi feed insertions",
                       u"EnvelopeSortSystem '%1%' unterstuetzt keinen Mehrfachabzug der Beilagen", systemName,
                       StringC());
    if (materials.GetHighestUsedTray() <= maxTrays)
        return;
    // Both tray texts take the system name from %2%, so it has to stay the second argument here,
    // while the multi feed text takes it from %1%.
    if (maxTrays == 0)
        reportMismatch(
            kTraysExitCode, u"envelope sort system '%2%' supports no insertions even if called one",
            u"EnvelopeSortSystem '%2%' unterstuetzt keine Beilagen, es werden aber welche angefordert",
            StringC(u"0"), systemName);
    else
        reportMismatch(
            kTraysExitCode,
            u"envelope sort system '%2%' supports only %1% insertions even if called for more",
            u"EnvelopeSortSystem '%2%' unterstuetzt nur %1% Beilagen, es werden aber mehr angefordert",
            StringC(maxTrays, 10), systemName);
}
