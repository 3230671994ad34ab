#pragma once
// The program start's calls for the locale table.
//
// InstallLocales: at the start, before the options are read: creates the table (pGlLocales) and
// registers its reader of the application ini file's LOCALES object.
// SetLocalesLanguage: after the options are read: the locale errors' texts follow the event log's
// language.
// RemoveLocales: removes both again (tests).
void InstallLocales();
void SetLocalesLanguage();
void RemoveLocales();
