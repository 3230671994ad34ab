/*
 * Opens a file by name as a view of its bytes, looking among the virtual files first and then on
 * disk. Disk files are mapped rather than read, and the view's owner keeps the mapping or the
 * virtual file's data alive. The path is set for disk files only, which is how dropResidentPages
 * tells whose pages can be given back to the system.
 */
#include "kits/pdfkit/FileView.h"

#include "kits/pdfkit/KitError.h"
#include "kits/pdfkit/KitText.h"
#include "kits/pdfkit/Pvf.h"

#include <cerrno>
#include <cstdint>
#include <new>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdfkit {

namespace {

// A file that the system cannot open or map for want of memory is there all the same: the failure
// is the process's memory running out, not a missing file.
void throwIfOutOfMemory(int error)
{
    if (error == ENOMEM)
        throw std::bad_alloc();
}

// Refusing anything but regular files before the open keeps a named pipe from blocking it.
bool isRegularFile(const std::string& path)
{
    struct stat info
    {
    };
    if (::stat(path.c_str(), &info) != 0) {
        throwIfOutOfMemory(errno);
        return false;
    }
    return S_ISREG(info.st_mode);
}

// The file mapped read-only; an empty file is an empty view. Null when it cannot be opened.
std::shared_ptr<const void> mapFile(const std::string& path, std::string_view& bytes, std::string& identity)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throwIfOutOfMemory(errno);
        return nullptr;
    }
    struct stat info
    {
    };
    // Checked again on the open descriptor, since the path may name something else by now.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    const auto size = static_cast<size_t>(info.st_size);
    // Size, modification time and inode are included so that a file changed under the same path
    // gets another identity.
    identity = path + "|" + std::to_string(size) + "|" + std::to_string(info.st_mtim.tv_sec) + "." +
               std::to_string(info.st_mtim.tv_nsec) + "|" + std::to_string(info.st_ino);
    if (size == 0) {
        ::close(fd);
        bytes = {};
        // mmap refuses a length of 0, and the caller takes a null owner as failure, so an empty
        // file gets a placeholder owner.
        return std::make_shared<const int>(0);
    }
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
    // Saved at once because close may overwrite errno; the mapping outlives the descriptor.
    const int failure = errno;
    ::close(fd);
    if (address == MAP_FAILED) {
        throwIfOutOfMemory(failure);
        return nullptr;
    }
    bytes = std::string_view(static_cast<const char*>(address), size);
    return std::shared_ptr<const void>(address,
                                       [size](const void* p) { ::munmap(const_cast<void*>(p), size); });
}

} // namespace

void dropResidentPages(const FileView& view)
{
    // Virtual files lie in ordinary memory, where dropping pages could lose their contents.
    if (!view.path.empty()) {
        dropResidentPages(view.bytes);
    }
}

void dropResidentPages(std::string_view mapped_bytes)
{
    if (mapped_bytes.empty()) {
        return;
    }
    const auto page_size = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto start = reinterpret_cast<uintptr_t>(mapped_bytes.data());
    // Rounds inwards to whole pages: with pages of 4096, 10000 bytes from address 5000 give 8192
    // to 12288. Dropped pages are read from the file again when next touched.
    const uintptr_t first = (start + page_size - 1) / page_size * page_size;
    const uintptr_t end = (start + mapped_bytes.size()) / page_size * page_size;
    if (end > first) {
        ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
    }
}

FileView openFileView(const Pvf& pvf, const std::vector<std::string>& search_paths, std::u16string_view name)
{
    FileView view;
    if (auto memory = pvf.find(name)) {
        view.bytes = *memory;
        // Taken before the move below empties the pointer.
        view.identity = "pvf|" + std::to_string(reinterpret_cast<std::uintptr_t>(memory.get()));
        view.owner = std::move(memory);
        return view;
    }
    const std::string path = toFilePath(name);
    std::vector<std::string> candidates;
    if (!path.empty()) {
        candidates.push_back(path);
        // An absolute path is tried only as it stands.
        if (path.front() != '/') {
            for (const std::string& dir : search_paths) {
                candidates.push_back(dir + "/" + path);
            }
        }
    }
    for (const std::string& candidate : candidates) {
        if (!isRegularFile(candidate)) {
            continue;
        }
        view.owner = mapFile(candidate, view.bytes, view.identity);
        if (view.owner) {
            view.path = candidate;
            return view;
        }
    }
    throw KitError(kErrFileOpen, "Couldn't open file '" + path + "' (not found)");
}

} // namespace pdfkit
