#pragma once
// The services of other subsystems that a run calls at fixed steps of its sequence, registered at
// start-up by the subsystems that provide them: the locale table, the font ini file, the e-invoice
// maker, the postage accounting store, the further control-file readers and the completion of the
// job (replay of parked documents, output files).
//
// A slot left empty means that its subsystem is not part of this program yet. The run then skips
// the steps that nothing built so far can observe (locales, e-invoices, fonts, completion), and
// ends with "not supported yet" where the job asks for a service that is missing (postage).
#include "core/EventLogC.h"
#include "core/ListT.h"
#include "core/StringC.h"

class ILocales;
class LineReaderC;
class EventLogStatisticC;

struct RunServicesC
{
    // --- locales: the program-wide table and its message language ---
    ILocales* (*createLocales)() = nullptr;
    void (*setLocalesLanguage)(bool german) = nullptr;

    // --- fonts: the font search paths ("-ARP"), then the font ini file; each may throw an
    // EventLogExceptionC, which ends the run with its code and text ---
    void (*setFontPaths)(const ListT<StringC>& paths) = nullptr;
    void (*loadFontIniFile)(const StringC& name) = nullptr;
    void (*setFontLanguage)(bool german) = nullptr;

    // --- e-invoice maker ---
    void (*initializeInvoices)() = nullptr;
    void (*createInvoiceDocumentIfAbsent)() = nullptr;
    void (*setInvoicePaths)(ListT<StringC>& searchPaths) = nullptr;

    // --- postage: the accounting store, read and written when COMMONSETTINGS POSTALSERVICE is on
    // (written before the output files get their final names, then kept when the run succeeds or
    // taken back when it fails), and the readers of the postage configuration and the postal service
    // providers, which get the search paths and the "-ADV" variables ---
    void (*readPostageStore)() = nullptr;
    void (*writePostageStore)() = nullptr;
    // Whether the run has booked the store; keeping tells whether the run had booked; taking back
    // tells what could not be given back.
    bool (*postageStoreBooked)() = nullptr;
    bool (*keepPostageStore)() = nullptr;
    EventLogC::GiveBackFailure (*takeBackPostageStore)() = nullptr;
    LineReaderC* postageIniReader = nullptr;
    LineReaderC* postalServiceIniReader = nullptr;

    // --- completion of the job: before the document count the parked documents are replayed, the
    // input files closed, the post-processor's documents and the source copy finished; at the end
    // the output files are finished and sent out ---
    void (*completeDocuments)() = nullptr;
    void (*sendOutFiles)() = nullptr;

    // --- the files the run wrote, registered in the response statistics before it is written ---
    void (*reportFiles)(EventLogStatisticC& statistic) = nullptr;

    void reset() { *this = RunServicesC(); }
};

extern RunServicesC RunServices;
