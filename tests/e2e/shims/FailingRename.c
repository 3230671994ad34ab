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
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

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

int link(const char* from, const char* to)
{
    if (linksRefused())
        return -1;
    int (*next)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "link");
    return next(from, to);
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags)
{
    if (linksRefused())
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
