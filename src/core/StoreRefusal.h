#pragma once
// Why a store is not held, in the words every store uses (StoreFile): the postage accounting store,
// the insertion-set file and the two counters say one thing one way, each naming itself. A store
// ends the run its own way, with its own code and the words its callers and log scanners know
// before the reason; the reason comes from here.
//
// Each text names the store as %1%, its backup or its lock file as %2%, and the system's reason or
// the wait in seconds as %3%.
#include <chrono>

#include "core/EventLogMessages.h"
#include "core/StoreFile.h"
#include "core/StringC.h"

// How a store is named in its messages, without an article: "postage accounting store",
// "Entgelt-Abrechnungs-Datei" (every store is a "Datei" in German).
struct StoreNames
{
    LogMessage store;
    LogMessage lastBooking; // what a booked store's last run booked: "the last run's bookings"
};

struct StoreRefusal
{
    StringC english;
    StringC german;
    StringC second; // %2%
    StringC third;  // %3%
};

// The refusal of `store` for `outcome` (anything but Held), after a hold that waited `wait`.
StoreRefusal RefusalOf(const StoreFile& store, StoreFile::Outcome outcome, const StoreNames& names,
                       std::chrono::milliseconds wait);

// The folder that holds the store, as its messages name it: a whole path, also for a store named
// without a folder.
StringC StoreFolderName(const StoreFile& store);
