// The words of the report mask ("-LMT"), joined by "+" on the command line.
#include "core/EventLogC.h"

#include <array>

namespace {

struct ReportWord {
    const char16_t* word;
    unsigned bits;
};

constexpr std::array reportWords{
    ReportWord{u"TCI", 0x01}, ReportWord{u"GEN", 0x02}, ReportWord{u"LOG", 0x04}, ReportWord{u"PDF", 0x08},
    ReportWord{u"OUT", 0x10}, ReportWord{u"FRM", 0x20}, ReportWord{u"USR", 0x40}, ReportWord{u"STA", 0x80},
};

constexpr const char16_t* allWord = u"ALL";

// The bits of one word; a word not in the table sets nothing.
unsigned bitsOf(const StringC& word)
{
    for (const ReportWord& row : reportWords)
        if (word == row.word)
            return row.bits;
    return 0;
}

} // namespace

unsigned EventLogC::reportMaskOf(const StringC& words)
{
    unsigned mask = 0;
    int start = 0;
    while (start <= words.length() && !words.is_null()) {
        int end = words.find(u'+', start);
        if (end < 0)
            end = words.length();
        StringC word;
        word.substring(words, start, end - start);
        // ALL replaces whatever the words before it set.
        mask = word == allWord ? kReportAll : mask | bitsOf(word);
        start = end + 1;
    }
    return mask;
}
