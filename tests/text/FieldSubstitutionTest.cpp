// Field references in texts: what a reference is, which list answers, and how expansion ends.
#include "core/EventLogExceptionC.h"
#include "outdoc/BVField.h"
#include "text/FieldSubstitution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct SubstitutionCase
{
    const char16_t* text;
    const char16_t* expected;
    bool replaceAll;
    bool missingEndAllowed;
};

// GoogleTest builds a new fixture object for each test, so both field lists start without the
// fields another test has set.
class FieldSubstitution : public ::testing::Test
{
  protected:
    static FieldSubstitutionRules rules(bool replaceAll, bool missingEndAllowed)
    {
        FieldSubstitutionRules made;
        made.replaceAll = replaceAll;
        made.missingEndAllowed = missingEndAllowed;
        // The end character is consumed with the reference. When a blank may end it, "@NAME Hello"
        // becomes "AdaHello"; with the full stop as the only end, a reference without one stays as
        // it is.
        made.endCharacters = missingEndAllowed ? StringC(u". \n") : StringC(u".");
        return made;
    }
    StringC substitute(const char16_t* text, const FieldSubstitutionRules& with)
    {
        // The substitution rewrites this copy in place. The stack holds state across nested
        // expansions and must be empty again after a normal end; when an exception is thrown, the
        // check below is skipped.
        StringC result(text);
        ListT<StringC> stack;
        substituteFieldReferences(first, second, result, stack, with);
        EXPECT_EQ(stack.count(), 0);
        return result;
    }
    // The error number a substitution ends with, 0 when it ends normally.
    int errorOf(const char16_t* text)
    {
        // Catches just the exception type that ends a substitution; another type would reach
        // GoogleTest and fail the test. A normal end leaves message as the previous call set it.
        try {
            substitute(text, rules(false, true));
        } catch (const EventLogExceptionC& error) {
            message = error.getErrmsg();
            return error.getErrnum();
        }
        return 0;
    }

    BVFieldList first;
    BVFieldList second;
    StringC message;
};

TEST_F(FieldSubstitution, ReferencesAreFoundAndReplacedAsTheSettingsSay)
{
    first.set(u"NAME", StringC(u"Ada"));
    first.set(u"CITY", StringC(u"Bonn"));
    // A reference is looked up in capitals, which is why "@name." finds NAME. A field stored in
    // small letters is therefore not found, and "@lower." stays in the text.
    first.set(u"lower", StringC(u"never"));
    // With the full stop as the only end, blanks around a name are trimmed ("@ NAME ." gives
    // "Ada") and the last @ before the stop opens the reference, so "@NAME @CITY." gives "@NAME
    // Bonn". With replaceAll, an unknown reference disappears together with its end character.
    const std::vector<SubstitutionCase> cases = {
        {u"no reference. here", u"no reference. here", false, true},
        {u"Dear @NAME. Hello", u"Dear Ada Hello", false, true},
        {u"Dear @NAME Hello", u"Dear AdaHello", false, true},
        {u"Dear @name.", u"Dear Ada", false, true},
        {u"from @CITY", u"from Bonn", false, true},
        {u"line @NAME\nnext", u"line Adanext", false, true},
        {u"@ NAME .", u"Ada", false, false},
        {u"@UNKNOWN. stays", u"@UNKNOWN. stays", false, true},
        {u"@UNKNOWN. goes", u" goes", true, true},
        {u"@lower.", u"@lower.", false, true},
        {u"a@b @NAME.", u"a@b Ada", false, true},
        {u"mail@NAME", u"mailAda", false, true},
        {u"end @", u"end @", false, true},
        {u"end @", u"end ", true, true},
        {u"@NAME", u"@NAME", false, false},
        {u"x @y @NAME", u"x @y @NAME", false, false},
        {u"@NAME @CITY.", u"@NAME Bonn", false, false},
    };
    // The loop variable has to be a reference into the vector, because the case number is worked
    // out from its address.
    for (const SubstitutionCase& c : cases)
        EXPECT_EQ(substitute(c.text, rules(c.replaceAll, c.missingEndAllowed)), StringC(c.expected))
            << "case " << (&c - cases.data());
}

TEST_F(FieldSubstitution, TheSecondListWinsAndValuesAreExpandedAndCleaned)
{
    first.set(u"NAME", StringC(u"first"));
    second.set(u"NAME", StringC(u"second"));
    first.set(u"GREETING", StringC(u"Hello @NAME."));
    // Covers the cleaning of a value: CR LF becomes one newline, the form feed a blank, and the
    // tab stays.
    first.set(u"LINES", StringC(u"a\r\nb\fc\td"));
    EXPECT_EQ(substitute(u"@NAME.", rules(false, true)), StringC(u"second"));
    // GREETING comes from the first list, yet the @NAME inside it is answered by the second:
    // nested references go through both lists as well.
    EXPECT_EQ(substitute(u"@GREETING.!", rules(false, true)), StringC(u"Hello second!"));
    EXPECT_EQ(substitute(u"@LINES.", rules(false, true)), StringC(u"a\nb c\td"));
    // One field twice side by side is expanded twice, not taken for a cycle.
    EXPECT_EQ(substitute(u"@NAME.@NAME.", rules(false, true)), StringC(u"secondsecond"));
}

TEST_F(FieldSubstitution, CyclesAndUnboundedGrowthEndTheRun)
{
    first.set(u"SELF", StringC(u"again @SELF."));
    first.set(u"PING", StringC(u"@PONG."));
    first.set(u"PONG", StringC(u"@PING."));
    EXPECT_EQ(errorOf(u"@SELF."), -12003);
    EXPECT_EQ(message, StringC(u"itaration error in substitution of variable 'SELF'"));
    // Neither field names itself here; the cycle closes only when PONG leads back to PING.
    EXPECT_EQ(errorOf(u"x @PING."), -12003);

    // Each level doubles the text without naming a field twice on one path.
    for (int level = 0; level < 30; ++level) {
        const StringC next = StringC(u"F") + StringC(level + 1, 10);
        // F0 holds F1 twice, F1 holds F2 twice and so on, so a full expansion would reach 2^30
        // copies of the last value, over a thousand million characters. The run has to end with
        // the error long before that.
        first.set(StringC(u"F") + StringC(level, 10), StringC(u"@") + next + u".@" + next + u".");
    }
    // Closes the chain with plain text, so that the error below comes from growth and not from a
    // cycle or an unknown name.
    first.set(u"F30", StringC(u"x"));
    EXPECT_EQ(errorOf(u"@F0."), -12003);

    // A chain deeper than the bound ends it too, a shorter one does not.
    for (int level = 0; level < 70; ++level)
        second.set(StringC(u"D") + StringC(level, 10), StringC(u"@D") + StringC(level + 1, 10) + u".");
    // "@D0." nests 71 fields and "@D10." 61, so the two checks below hold the bound on depth
    // between those numbers.
    second.set(u"D70", StringC(u"deep"));
    EXPECT_EQ(errorOf(u"@D0."), -12003);
    EXPECT_EQ(errorOf(u"@D10."), 0);
}

} // namespace
