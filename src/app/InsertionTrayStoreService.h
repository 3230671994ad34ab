#pragma once
// The inserter tray store the production split reaches through `pGlInsertionTrayStore`: the
// program-wide tray sets MTPD with their insertion-set file.

// Installs the store in `pGlInsertionTrayStore`.
void registerInsertionTrayStore();
