#pragma once
// The folder a file lives in, as the stores and working files need it: named, and synced after a
// rename into it so that the rename outlasts a power loss.
//
// Names are byte paths in the local code page, as the operating system takes them.
#include <string>

// The folder that holds `path`, as a name that opens it.
std::string FolderOf(const std::string& path);
// Syncs the folder's entries to disk, so that a rename into it outlasts a power loss. Allocates
// nothing.
bool SyncFolder(const std::string& folder);
