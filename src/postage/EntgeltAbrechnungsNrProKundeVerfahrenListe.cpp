/*
 * Hands out running statement numbers from counters in a list, with two hash maps giving the
 * position of the first counter for a key. Reading and first use both add counters through append,
 * which keeps list and maps in step; the maps hold positions, so entries must not be removed or
 * reordered behind their back. Each number given changes the counter in the list, and Write stores
 * that state for the next read.
 */
#include "postage/EntgeltAbrechnungsNrProKundeVerfahrenListe.h"

#include "core/LineReaderC.h"
#include "postage/PostageValues.h"
#include "postage/StoreBlockLines.h"

const StringC EntgeltAbrechnungsNrProKundeVerfahrenListe::KonsolidierungsVerfahren(u"KON");

namespace {

const char16_t kObjectName[] = u"EntgeltAbrechnungsNrProKundeVerfahrenListe";

// Customer numbers and procedures hold no control character, so one cannot join two into one key.
std::u16string counterKey(const StringC& kundenNr, const StringC& verfahrensNr, int inland)
{
    std::u16string key(kundenNr.view());
    key += u'\x1f';
    key += verfahrensNr.view();
    key += u'\x1f';
    key += StringC(inland, 10).view();
    return key;
}

} // namespace

EntgeltAbrechnungsNrProKundeVerfahren&
EntgeltAbrechnungsNrProKundeVerfahrenListe::append(const EntgeltAbrechnungsNrProKundeVerfahren& counter)
{
    // count() is taken before Add and is therefore the index the new counter will get. emplace
    // leaves an existing key alone, so with duplicate counters the first one stays in use.
    first_.emplace(counterKey(counter.KundenNr, counter.VerfahrensNr, counter.Inland), count());
    if (counter.VerfahrensNr == KonsolidierungsVerfahren)
        firstConsolidation_.emplace(std::u16string(counter.KundenNr.view()), count());
    return Add(counter);
}

int EntgeltAbrechnungsNrProKundeVerfahrenListe::advance(EntgeltAbrechnungsNrProKundeVerfahren& counter)
{
    // 41 gives 42, while 9999 gives 1, so 0 is never handed out and keeps its meaning of a counter
    // not yet used.
    counter.LetzteNr = counter.LetzteNr < kLargestNr ? counter.LetzteNr + 1 : 1;
    return counter.LetzteNr;
}

int EntgeltAbrechnungsNrProKundeVerfahrenListe::nextNumber(const StringC& kundenNr,
                                                           const StringC& verfahrensNr, int inland)
{
    const auto found = first_.find(counterKey(kundenNr, verfahrensNr, inland));
    if (found != first_.end())
        return advance((*this)[found->second]);
    // The counter starts at 0 and append returns the stored entry, so the first number given is 1
    // and the list remembers it.
    return advance(append(EntgeltAbrechnungsNrProKundeVerfahren(kundenNr, verfahrensNr, 0, inland)));
}

int EntgeltAbrechnungsNrProKundeVerfahrenListe::nextConsolidationNumber(const StringC& kundenNr)
{
    const auto found = firstConsolidation_.find(std::u16string(kundenNr.view()));
    if (found != firstConsolidation_.end())
        return advance((*this)[found->second]);
    return advance(append(EntgeltAbrechnungsNrProKundeVerfahren(kundenNr, KonsolidierungsVerfahren, 0, 1)));
}

// Adds to what the list already holds, so a caller that wants only the store's counters calls
// reset first.
void EntgeltAbrechnungsNrProKundeVerfahrenListe::Read(LineReaderC& reader)
{
    StringC line;
    while (postage::nextStoreLine(reader, line)) {
        ListT<StringC> pieces;
        line.tokenizer(u' ', pieces, /*skipEmpty=*/true);
        EntgeltAbrechnungsNrProKundeVerfahren counter;
        // "4711 KON 1" is accepted and its next number is 1; "4711 KON" is refused.
        if (pieces.count() < 3 || !postage::readWholeNumber(pieces[2], counter.Inland) ||
            (pieces.count() > 3 && !postage::readWholeNumber(pieces[3], counter.LetzteNr)))
            postage::refuseStoreLine(kObjectName);
        counter.KundenNr = pieces[0];
        counter.VerfahrensNr = pieces[1];
        append(counter);
    }
}

void EntgeltAbrechnungsNrProKundeVerfahrenListe::Write(std::ostream& out, const StringC& indent) const
{
    postage::writeStoreLine(out, indent, "ENTGELTABRECHNUNGSNRPROKUNDEVERFAHREN {");
    const StringC inner = indent + StringC(u"  ");
    for (int i = 0; i < count(); ++i) {
        const EntgeltAbrechnungsNrProKundeVerfahren& counter = (*this)[i];
        // The pieces follow the order in which Read splits them at spaces, so neither customer nor
        // procedure may contain a space.
        StringC text = counter.KundenNr;
        text += u' ';
        text += counter.VerfahrensNr;
        text += u' ';
        text += StringC(counter.Inland, 10);
        text += u' ';
        text += StringC(counter.LetzteNr, 10);
        postage::writeStoreLine(out, inner, text);
    }
    postage::writeStoreLine(out, indent, "}");
}

void EntgeltAbrechnungsNrProKundeVerfahrenListe::reset()
{
    // List and maps are emptied together; a position left in a map would point past the end or at
    // another customer's counter.
    Flush();
    first_.clear();
    firstConsolidation_.clear();
}
