#pragma once
// What a name holds: the one test of "this is the very file" and the one removal of a file by its
// name. Every store, working file, output and the response file ask these; they sit below the log,
// so that whatever judges a name at the run's start or end needs nothing of it.
//
// Names are byte paths in the local code page, as the operating system takes them.
#include <climits>
#include <string>
#include <string_view>

struct stat;

// What a name holds is known by its device and inode, and a name whose file was removed and made
// anew holds another.
//
// Whether `name` holds the very file of `device` and `inode` (not following a link at the name).
// Allocates nothing.
bool NameHoldsFile(const char* name, unsigned long device, unsigned long inode) noexcept;
bool NameHoldsFile(const std::string& name, unsigned long device, unsigned long inode) noexcept;
// As above, with the device and inode of `identity` (from stat, lstat or fstat).
bool NameHoldsFile(const std::string& name, const struct stat& identity) noexcept;
// Whether two stat results are of the very same file (device and inode).
bool SameFile(const struct stat& one, const struct stat& other) noexcept;
// Whether the stat result `file` is of the very file of `device` and `inode`.
bool IsTheFile(const struct stat& file, unsigned long device, unsigned long inode) noexcept;

// The one removal every working file and store of the run goes through.
//
// Removes the file `path` names; a removal that fails is tried once more. Returns whether no file
// bears the name afterwards (a name that holds nothing counts as removed). Allocates nothing.
bool RemoveTriedTwice(const char* path) noexcept;

// The name at the end of the chain of symbolic links that starts at `path`, followed in place: a
// relative link is taken from the folder holding it, and a chain longer than the system follows is
// a loop (ELOOP). Returns whether the chain ends at a name that holds no link, or nothing; `path`
// then holds that name. Where a link cannot be read or followed, `path` holds the last name reached
// and `errno` tells why. Allocates nothing.
bool FollowLinks(char (&path)[PATH_MAX]) noexcept;

// Names beside a file: its working files and copies, in its folder, their last part a name the
// system takes (NAME_MAX bytes), cut where needed only between characters of UTF-8.
//
// How many leading bytes of `path` such a name keeps before an ending of `endingSize` bytes.
std::size_t KeptBeforeEnding(std::string_view path, std::size_t endingSize) noexcept;
// The name beside `path` with `ending`, into `into`; false where it does not fit. Allocates nothing.
bool NameBeside(char (&into)[PATH_MAX], std::string_view path, std::string_view ending) noexcept;
