// Preloaded into the program by end-to-end tests (LD_PRELOAD): every rename whose target's last
// component is the value of FAIL_RENAME_TO fails with EIO, as on a disk that gives an I/O error
// just when a finished file is to take its name. Every other rename goes through.
//
// With FAIL_LINK_ERRNO set, the file system has no hard links: link and linkat fail with that errno
// (EPERM as FAT and exFAT give, ENOSYS or EOPNOTSUPP as FUSE file systems give), and a renameat2
// with flags fails with EINVAL, as where the file system has no rename with flags.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>

static int refusedTarget(const char* target)
{
    const char* name = getenv("FAIL_RENAME_TO");
    if (name == NULL || target == NULL)
        return 0;
    const char* slash = strrchr(target, '/');
    return strcmp(slash != NULL ? slash + 1 : target, name) == 0;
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

int rename(const char* from, const char* to)
{
    if (refused(from, to)) {
        errno = EIO;
        return -1;
    }
    int (*next)(const char*, const char*) = (int (*)(const char*, const char*))dlsym(RTLD_NEXT, "rename");
    return next(from, to);
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to)
{
    if (refused(from, to)) {
        errno = EIO;
        return -1;
    }
    int (*next)(int, const char*, int, const char*) =
        (int (*)(int, const char*, int, const char*))dlsym(RTLD_NEXT, "renameat");
    return next(fromDirectory, from, toDirectory, to);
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
    return next(fromDirectory, from, toDirectory, to, flags);
}
