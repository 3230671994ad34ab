#pragma once
// Messages of the event log and of the end of a run, each an English and a German text. Log
// scanners match these texts exactly, spelling included.

struct LogMessage {
    const char16_t* english;
    const char16_t* german;
};

namespace eventlog_messages {

inline constexpr LogMessage errorOpeningLogFile{u"Error opening log file '%1%'",
                                                u"Fehler beim Anlegen der Log-Datei '%1%'"};
inline constexpr LogMessage operationCanceled{u"operation canceled, an error has occurred",
                                              u"Abbruch nach einem Fehler"};
// A run whose memory ran out; also the answer prepared for an end that finds none left.
inline constexpr LogMessage outOfMemory{u"unexpected internal failure: out of memory",
                                        u"unerwarteter interner Fehler: Speicher erschoepft"};
// For the option that chooses the response file type.
inline constexpr LogMessage unknownResponseFileType{u"unknown response file type '%1%'",
                                                    u"unbekannter ResponseFileType '%1%'"};

} // namespace eventlog_messages
