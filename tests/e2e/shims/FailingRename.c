// Preloaded into the program by end-to-end tests (LD_PRELOAD): every rename whose target's last
// component is the value of FAIL_RENAME_TO fails with EIO, as on a disk that gives an I/O error
// just when a finished file is to take its name. Every other rename goes through.
//
// With FAIL_LINK_ERRNO set, the file system has no hard links: link and linkat fail with that errno
// (EPERM as FAT and exFAT give, ENOSYS or EOPNOTSUPP as FUSE file systems give), and a renameat2
// with flags fails with EINVAL, as where the file system has no rename with flags.
//
// With FAIL_RENAME_DONE_TO, a rename onto a file of that name is done and then reports EIO, as a
// network file system can when it retries a call that went through. With FAIL_UNLINK_CONTAINING,
// every removal (unlink, unlinkat) of a name holding that text fails with EIO; with
// FAIL_UNLINK_ONCE_CONTAINING, only the first removal of each such name does, and a second try goes
// through.
//
// With FAIL_UNNAMED_LINKS set, a file without a name cannot be given one: a linkat from
// /proc/self/fd fails with ENOENT, as where /proc is not mounted (a chroot, a small container), and
// one by AT_EMPTY_PATH too, as for a process without CAP_DAC_READ_SEARCH. With
// FAIL_LINK_ONTO_CONTAINING, every link (link, linkat) onto a name holding that text fails with
// EPERM, as where the system refuses to make a link (a security module, the file system's own link
// operation); a link onto another name goes on as usual, and fails with EEXIST where a file stands.
//
// With FAIL_WRITE_OPEN_CONTAINING, every open for writing of a name holding that text fails with
// EACCES, as for a file of another user. With PIPE_OPEN_DELAY, an open that gives a named pipe waits
// that many seconds after it returned, so that a reader can come and go before the first write.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

static int lastNameIs(const char* path, const char* variable)
{
    const char* name = getenv(variable);
    if (name == NULL || path == NULL)
        return 0;
    const char* slash = strrchr(path, '/');
    return strcmp(slash != NULL ? slash + 1 : path, name) == 0;
}

static int refusedTarget(const char* target)
{
    return lastNameIs(target, "FAIL_RENAME_TO");
}

// With FAIL_RENAME_FROM_CONTAINING, every rename of a file whose name holds that text fails too.
static int refusedSource(const char* source)
{
    const char* part = getenv("FAIL_RENAME_FROM_CONTAINING");
    return part != NULL && source != NULL && strstr(source, part) != NULL;
}

static int refused(const char* from, const char* to)
{
    return refusedTarget(to) || refusedSource(from);
}

// The result of a rename that went through onto `to`: its failure reported all the same where asked.
static int reported(int result, const char* to)
{
    if (result == 0 && lastNameIs(to, "FAIL_RENAME_DONE_TO")) {
        errno = EIO;
        return -1;
    }
    return result;
}

// The names whose one failed removal FAIL_UNLINK_ONCE_CONTAINING has given already.
#define kMaxFailedOnce 64
static char failedOnce[kMaxFailedOnce][4096];
static int failedOnceCount = 0;

static int failsOnceMore(const char* path)
{
    const char* part = getenv("FAIL_UNLINK_ONCE_CONTAINING");
    if (part == NULL || path == NULL || strstr(path, part) == NULL)
        return 0;
    for (int i = 0; i < failedOnceCount; ++i)
        if (strcmp(failedOnce[i], path) == 0)
            return 0;
    if (failedOnceCount < kMaxFailedOnce && strlen(path) < sizeof failedOnce[0])
        strcpy(failedOnce[failedOnceCount++], path);
    return 1;
}

static int unlinkRefused(const char* path)
{
    const char* part = getenv("FAIL_UNLINK_CONTAINING");
    if ((part == NULL || path == NULL || strstr(path, part) == NULL) && !failsOnceMore(path))
        return 0;
    errno = EIO;
    return 1;
}

int unlink(const char* path)
{
    if (unlinkRefused(path))
        return -1;
    int (*next)(const char*) = (int (*)(const char*))dlsym(RTLD_NEXT, "unlink");
    return next(path);
}

int unlinkat(int directory, const char* path, int flags)
{
    if (unlinkRefused(path))
        return -1;
    int (*next)(int, const char*, int) = (int (*)(int, const char*, int))dlsym(RTLD_NEXT, "unlinkat");
    return next(directory, path, flags);
}

int rename(const char* from, const char* to)
{
    if (refused(from, to)) {
        errno = EIO;
        return -1;
    }
    int (*next)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return reported(next(from, to), to);
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to)
{
    if (refused(from, to)) {
        errno = EIO;
        return -1;
    }
    int (*next)(int, const char*, int, const char*) =
        (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    return reported(next(fromDirectory, from, toDirectory, to), to);
}

static int linksRefused(void)
{
    const char* error = getenv("FAIL_LINK_ERRNO");
    if (error == NULL)
        return 0;
    errno = atoi(error);
    return 1;
}

// With FAIL_LINK_ONTO_CONTAINING, every link onto a name holding that text is refused.
static int linkOntoRefused(const char* to)
{
    const char* part = getenv("FAIL_LINK_ONTO_CONTAINING");
    if (part == NULL || to == NULL || strstr(to, part) == NULL)
        return 0;
    errno = EPERM;
    return 1;
}

int link(const char* from, const char* to)
{
    if (linksRefused() || linkOntoRefused(to))
        return -1;
    int (*next)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    return next(from, to);
}

static int unnamedLinkRefused(const char* from, int flags)
{
    if (getenv("FAIL_UNNAMED_LINKS") == NULL ||
        ((flags & AT_EMPTY_PATH) == 0 && (from == NULL || strncmp(from, "/proc/self/fd/", 14) != 0)))
        return 0;
    errno = ENOENT;
    return 1;
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags)
{
    if (linksRefused() || unnamedLinkRefused(from, flags) || linkOntoRefused(to))
        return -1;
    int (*next)(int, const char*, int, const char*, int) =
        (int (*)(int, const char*, int, const char*, int))dlsym(RTLD_NEXT, "linkat");
    return next(fromDirectory, from, toDirectory, to, flags);
}

int renameat2(int fromDirectory, const char* from, int toDirectory, const char* to, unsigned int flags)
{
    if (flags != 0 && getenv("FAIL_LINK_ERRNO") != NULL) {
        errno = EINVAL;
        return -1;
    }
    if (refused(from, to)) {
        errno = EIO;
        return -1;
    }
    int (*next)(int, const char*, int, const char*, unsigned int) =
        (int (*)(int, const char*, int, const char*, unsigned int))dlsym(RTLD_NEXT, "renameat2");
    return reported(next(fromDirectory, from, toDirectory, to, flags), to);
}

static int writeOpenRefused(const char* path, int flags)
{
    const char* part = getenv("FAIL_WRITE_OPEN_CONTAINING");
    if (part == NULL || path == NULL || (flags & O_ACCMODE) == O_RDONLY || strstr(path, part) == NULL)
        return 0;
    errno = EACCES;
    return 1;
}

static int afterOpen(int fd)
{
    const char* delay = getenv("PIPE_OPEN_DELAY");
    struct stat opened;
    if (fd >= 0 && delay != NULL && fstat(fd, &opened) == 0 && S_ISFIFO(opened.st_mode))
        sleep((unsigned)atoi(delay));
    return fd;
}

// The next library's open of `symbol` ("open", "open64": `directory` unused; "openat").
static int openThrough(const char* symbol, int directory, const char* path, int flags, mode_t mode)
{
    if (writeOpenRefused(path, flags))
        return -1;
    if (strcmp(symbol, "openat") == 0) {
        int (*next)(int, const char*, int, ...) =
            (int (*)(int, const char*, int, ...))dlsym(RTLD_NEXT, symbol);
        return afterOpen(next(directory, path, flags, mode));
    }
    int (*next)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, symbol);
    return afterOpen(next(path, flags, mode));
}

// The mode argument, which an open has only where it may create the file.
#define MODE_OF(flags, mode)                                                                                 \
    do {                                                                                                     \
        va_list arguments;                                                                                   \
        va_start(arguments, flags);                                                                          \
        mode = (flags & (O_CREAT | O_TMPFILE)) != 0 ? (mode_t)va_arg(arguments, int) : 0;                    \
        va_end(arguments);                                                                                   \
    } while (0)

int open(const char* path, int flags, ...)
{
    mode_t mode;
    MODE_OF(flags, mode);
    return openThrough("open", AT_FDCWD, path, flags, mode);
}

int open64(const char* path, int flags, ...)
{
    mode_t mode;
    MODE_OF(flags, mode);
    return openThrough("open64", AT_FDCWD, path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...)
{
    mode_t mode;
    MODE_OF(flags, mode);
    return openThrough("openat", directory, path, flags, mode);
}
