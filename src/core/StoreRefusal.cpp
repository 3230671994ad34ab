/*
 * Turns the outcome of a store that could not be held into an English and a German reason plus the
 * values for their placeholders. A table gives the wording for each outcome, the store's own names
 * are put into it, and the lock path, backup path or system error is read from the StoreFile
 * itself. The caller must therefore ask before it uses that store for another hold. %1% stays open
 * in the texts, for the caller to fill.
 */
#include "core/StoreRefusal.h"

#include "core/SystemServices.h"

namespace {

// The refusals; "{store}" stands for the store's name, "{booking}" for what its last run booked.
struct RefusalText
{
    StoreFile::Outcome outcome;
    const char16_t* english;
    const char16_t* german;
};

// The German texts carry feminine articles and pronouns ("Die", "ihre", "sie"), so a store's
// German name has to be a feminine noun. Both languages of a row must use the same placeholders,
// since they share one set of values.
constexpr RefusalText kRefusals[] = {
    {StoreFile::Outcome::LockNotHad,
     u"the lock file '%2%' of the {store} '%1%' cannot be opened or locked: %3%",
     u"Die Sperrdatei '%2%' der {store} '%1%' kann nicht geoeffnet oder gesperrt werden: %3%"},
    {StoreFile::Outcome::LockTimedOut,
     u"the {store} '%1%' is in use by another run: it was not free within %3% seconds",
     u"Die {store} '%1%' wird von einem anderen Lauf benutzt: sie war nicht innerhalb von %3% Sekunden frei"},
    // Neither the backup nor an empty store is the store: the first would hand out the last run's
    // numbers again, the second every number from the start.
    {StoreFile::Outcome::MissingBesideBackup,
     u"the {store} '%1%' is missing while its backup '%2%' stands: put the backup back in its place and account for {booking}, then run again",
     u"Die {store} '%1%' fehlt, ihre Sicherung '%2%' ist vorhanden: die Sicherung zurueckstellen und {booking} nachtragen, dann erneut starten"},
    {StoreFile::Outcome::EmptyBesideBackup,
     u"the {store} '%1%' is empty while its backup '%2%' stands: put the backup back in its place and account for {booking}, then run again",
     u"Die {store} '%1%' ist leer, ihre Sicherung '%2%' ist vorhanden: die Sicherung zurueckstellen und {booking} nachtragen, dann erneut starten"},
    // The first rewrite would split the second name from the store, and the runs of the other name
    // would hand out its numbers again.
    {StoreFile::Outcome::SecondName,
     u"the {store} '%1%' has a second name (a hard link): share it by a symbolic link, give it one name, then run again",
     u"Die {store} '%1%' hat einen zweiten Namen (einen harten Link): sie mit einem symbolischen Link teilen, ihr einen Namen geben, dann erneut starten"},
};

const RefusalText* textOf(StoreFile::Outcome outcome)
{
    for (const RefusalText& text : kRefusals)
        if (text.outcome == outcome)
            return &text;
    // Held has no row, so a refusal asked for it keeps both texts empty.
    return nullptr;
}

StringC filled(const char16_t* text, const char16_t* store, const char16_t* booking)
{
    std::u16string filled(text);
    // Replaces the first occurrence only, so a text may carry each mark once. With "postage
    // accounting store", "the {store} '%1%'" becomes "the postage accounting store '%1%'"; a null
    // name leaves nothing in the mark's place.
    const auto replace = [&filled](std::u16string_view mark, const char16_t* by) {
        const std::size_t at = filled.find(mark);
        if (at != std::u16string::npos)
            filled.replace(at, mark.size(), by != nullptr ? by : u"");
    };
    replace(u"{store}", store);
    replace(u"{booking}", booking);
    return StringC(filled);
}

} // namespace

StoreRefusal RefusalOf(const StoreFile& store, StoreFile::Outcome outcome, const StoreNames& names,
                       std::chrono::milliseconds wait)
{
    StoreRefusal refusal;
    if (const RefusalText* text = textOf(outcome)) {
        refusal.english = filled(text->english, names.store.english, names.lastBooking.english);
        refusal.german = filled(text->german, names.store.german, names.lastBooking.german);
    }
    // Without a default label, a compiler can warn when a new outcome is not handled here.
    switch (outcome) {
    case StoreFile::Outcome::LockNotHad:
        refusal.second = FileNameOfLocal(store.lockPath());
        refusal.third = SystemErrorText(store.error());
        break;
    case StoreFile::Outcome::LockTimedOut:
        // Whole seconds, rounded down: a wait of 1500 ms is reported as 1, one under a second as
        // 0. This text has no %2%, so second stays empty.
        refusal.third =
            StringC(std::to_string(std::chrono::duration_cast<std::chrono::seconds>(wait).count()));
        break;
    case StoreFile::Outcome::MissingBesideBackup:
    case StoreFile::Outcome::EmptyBesideBackup:
        refusal.second = FileNameOfLocal(store.backupPath());
        break;
    case StoreFile::Outcome::Held:
    case StoreFile::Outcome::SecondName:
        break;
    }
    return refusal;
}

StringC StoreFolderName(const StoreFile& store)
{
    StringC folder, name, extension;
    // The location lies behind the links, so this names the folder of the real file, not that of a
    // link.
    SplitFileName(GetFullFileName(FileNameOfLocal(store.location())), folder, name, extension);
    return folder;
}
