// end-at-call: runs a program under ptrace, numbers its file calls and, at one of them, ends the run
// the way a failed allocation, a signal or a failing disk would end it there.
//
//   end-at-call [-o LOG] [-r RESPONSE] [-c N -p enter|leave -a end|kill|term|fail [-e ERRNO]] -- PROGRAM [ARGS...]
//
// The file calls are numbered from 1 in the order the program's main thread makes them: an open that
// creates (O_CREAT), rename, renameat, renameat2, link, linkat, unlink, unlinkat, and for a file the
// program opened for writing: its first write (write, pwrite64, writev, pwritev, sendfile,
// copy_file_range), fsync, fdatasync and close. Later writes to the same open file are not counted:
// the program does nothing between two of them that an end after the first would not show.
//
// Without -c every call goes to LOG, one a line: "N<TAB>TEXT<TAB>RESULT" ("close out.pdf", "renameat2
// a -> b (noreplace)"); RESULT is what the kernel returned, -errno on failure.
// With -c the tracer acts at call N, as it is entered (before the kernel runs it) or as it is left
// (after the kernel ran it):
//   end   the main thread goes into the program's own EndRunOnFailedAllocation(), where a failed
//         allocation sends it (entered: the call is not made); that function never returns;
//   kill  SIGKILL (entered: the call is not made);
//   term  SIGTERM (entered: the signal comes before the call, which is made once the handler returns);
//   fail  the call fails with ERRNO, EIO unless -e says otherwise (entered: it is not made; left: it
//         was made all the same, as a network file system may report a retried call).
// LOG then holds "acted<TAB>N<TAB>PHASE<TAB>TEXT", or "not reached<TAB>N" when the run had fewer calls.
// With -r, once a rename or link has given a file the name RESPONSE, LOG gets the files that stand at
// that moment in the folder the tracer was started in, one a line: "standing<TAB>NAME"; so what a run
// still had to remove when it answered shows even though it was gone when the process ended.
// The exit status is the program's, or 128 + the signal that ended it; 125 when it cannot be traced.
// x86-64 Linux only.
#define _GNU_SOURCE
#include <elf.h>
#include <errno.h>
#include <fcntl.h>
#include <dirent.h>
#include <signal.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#define MAX_FD 4096
#define PATH_SIZE 4096
// A call's text: its name, up to two paths and a note.
#define TEXT_SIZE (2 * PATH_SIZE + 64)
// The call that ends the run, as the program names it in its symbol table.
#define END_FUNCTION "_Z24EndRunOnFailedAllocationv"
// Below the stack pointer of the interrupted code lies its red zone, which it may still use.
#define RED_ZONE 128
// A system call instruction is two bytes long (0f 05).
#define SYSCALL_INSTRUCTION_SIZE 2
#define CANNOT_TRACE 125

enum action { LIST, END, KILL, TERM, FAIL };

// What must still be done at the exit-stop of a call acted on as it was entered.
enum pending { NOTHING, GO_TO_END, REPORT_ERROR, SIGNAL_BEFORE_CALL };

struct options
{
    const char* log;
    const char* response;
    long target;
    bool on_leaving;
    enum action action;
    int error;
    char** program;
};

// The program's files open for writing: the name they were opened by, and whether written since.
struct open_file
{
    char* path;
    bool written;
};

static struct open_file files[MAX_FD];

// The call the main thread is in, between its entry-stop and its exit-stop.
struct call
{
    long number; // 0: no file call
    long nr;
    unsigned long long args[6];
    char text[TEXT_SIZE];
    char target[PATH_SIZE]; // the name a rename or link gives
};

static void read_string(pid_t pid, unsigned long long address, char* out, size_t size)
{
    size_t length = 0;
    while (length + sizeof(long) < size) {
        errno = 0;
        const long word = ptrace(PTRACE_PEEKDATA, pid, (void*)(address + length), 0);
        if (errno != 0)
            break;
        memcpy(out + length, &word, sizeof word);
        if (memchr(&word, 0, sizeof word) != NULL)
            return;
        length += sizeof word;
    }
    out[length] = 0;
}

static const char* path_of(unsigned long long fd)
{
    return fd < MAX_FD && files[fd].path != NULL ? files[fd].path : "?";
}

static bool open_for_writing(unsigned long long fd)
{
    return fd < MAX_FD && files[fd].path != NULL;
}

static bool creates(long nr, const unsigned long long* a)
{
    return nr == SYS_creat || (nr == SYS_open && (a[1] & O_CREAT)) || (nr == SYS_openat && (a[2] & O_CREAT));
}

// The fd a call writes to, or -1.
static long long written_fd(long nr, const unsigned long long* a)
{
    switch (nr) {
    case SYS_write: case SYS_pwrite64: case SYS_writev: case SYS_pwritev: case SYS_pwritev2: case SYS_sendfile:
        return (long long)a[0];
    case SYS_copy_file_range:
        return (long long)a[2];
    }
    return -1;
}

// Whether the call entering is a file call; if so, its text.
static bool describe(pid_t pid, struct call* c)
{
    const unsigned long long* a = c->args;
    char from[PATH_SIZE];
    switch (c->nr) {
    case SYS_rename: case SYS_link:
        read_string(pid, a[0], from, sizeof from);
        read_string(pid, a[1], c->target, sizeof c->target);
        snprintf(c->text, TEXT_SIZE, "%s %s -> %s", c->nr == SYS_rename ? "rename" : "link", from, c->target);
        return true;
    case SYS_renameat: case SYS_renameat2: case SYS_linkat:
        read_string(pid, a[1], from, sizeof from);
        read_string(pid, a[3], c->target, sizeof c->target);
        snprintf(c->text, TEXT_SIZE, "%s %s -> %s%s",
                 c->nr == SYS_renameat ? "renameat" : c->nr == SYS_renameat2 ? "renameat2" : "linkat", from,
                 c->target, c->nr == SYS_renameat2 && (a[4] & 1) ? " (noreplace)" : "");
        return true;
    case SYS_unlink:
        read_string(pid, a[0], from, sizeof from);
        snprintf(c->text, TEXT_SIZE, "unlink %s", from);
        return true;
    case SYS_unlinkat:
        read_string(pid, a[1], from, sizeof from);
        snprintf(c->text, TEXT_SIZE, "unlinkat %s%s", from, (a[2] & AT_REMOVEDIR) ? " (folder)" : "");
        return true;
    case SYS_open: case SYS_creat: case SYS_openat:
        if (!creates(c->nr, a))
            return false;
        read_string(pid, c->nr == SYS_openat ? a[1] : a[0], from, sizeof from);
        snprintf(c->text, TEXT_SIZE, "create %s%s", from, (c->nr == SYS_openat ? a[2] : a[1]) & O_EXCL ? " (excl)" : "");
        return true;
    case SYS_fsync: case SYS_fdatasync: case SYS_close:
        if (!open_for_writing(a[0]))
            return false;
        snprintf(c->text, TEXT_SIZE, "%s %s", c->nr == SYS_close ? "close" : c->nr == SYS_fsync ? "fsync" : "fdatasync",
                 path_of(a[0]));
        return true;
    }
    const long long fd = written_fd(c->nr, a);
    if (fd < 0 || !open_for_writing((unsigned long long)fd) || files[fd].written)
        return false;
    snprintf(c->text, TEXT_SIZE, "write %s", path_of((unsigned long long)fd));
    return true;
}

static void forget(unsigned long long fd)
{
    if (fd >= MAX_FD)
        return;
    free(files[fd].path);
    files[fd].path = NULL;
    files[fd].written = false;
}

// Keeps the table of files open for writing as the call returned `result`.
static void note_result(pid_t pid, const struct call* c, long result)
{
    const unsigned long long* a = c->args;
    if (result < 0)
        return;
    if ((c->nr == SYS_open || c->nr == SYS_openat || c->nr == SYS_creat) && result < MAX_FD) {
        const unsigned long long flags = c->nr == SYS_openat ? a[2] : c->nr == SYS_open ? a[1] : O_WRONLY;
        forget((unsigned long long)result);
        if ((flags & O_ACCMODE) != O_RDONLY) {
            char path[PATH_SIZE];
            read_string(pid, c->nr == SYS_openat ? a[1] : a[0], path, sizeof path);
            files[result].path = strdup(path);
        }
    } else if (c->nr == SYS_close) {
        forget(a[0]);
    } else if ((c->nr == SYS_dup || c->nr == SYS_dup2 || c->nr == SYS_dup3 ||
                (c->nr == SYS_fcntl && (a[1] == F_DUPFD || a[1] == F_DUPFD_CLOEXEC))) &&
               result < MAX_FD && (unsigned long long)result != a[0]) {
        forget((unsigned long long)result);
        if (open_for_writing(a[0]))
            files[result].path = strdup(files[a[0]].path);
    } else if (written_fd(c->nr, a) >= 0 && open_for_writing((unsigned long long)written_fd(c->nr, a))) {
        files[written_fd(c->nr, a)].written = true;
    }
}

// The value of a symbol in the program's own symbol table, relative to where the program is loaded;
// with its entry point's, so that the load address follows from where the system put the entry.
static bool program_symbol(const char* program, const char* name, unsigned long* value, unsigned long* entry)
{
    const int fd = open(program, O_RDONLY | O_CLOEXEC);
    struct stat st;
    if (fd < 0 || fstat(fd, &st) != 0)
        return false;
    const unsigned char* image = mmap(NULL, (size_t)st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
    close(fd);
    if (image == MAP_FAILED)
        return false;
    const Elf64_Ehdr* header = (const Elf64_Ehdr*)image;
    bool found = false;
    if (memcmp(header->e_ident, ELFMAG, SELFMAG) == 0 && header->e_ident[EI_CLASS] == ELFCLASS64) {
        *entry = header->e_entry;
        const Elf64_Shdr* sections = (const Elf64_Shdr*)(image + header->e_shoff);
        for (int s = 0; s < header->e_shnum && !found; ++s) {
            if (sections[s].sh_type != SHT_SYMTAB)
                continue;
            const Elf64_Sym* symbols = (const Elf64_Sym*)(image + sections[s].sh_offset);
            const char* names = (const char*)(image + sections[sections[s].sh_link].sh_offset);
            for (size_t i = 0; i < sections[s].sh_size / sizeof *symbols && !found; ++i)
                if (symbols[i].st_value != 0 && strcmp(names + symbols[i].st_name, name) == 0) {
                    *value = symbols[i].st_value;
                    found = true;
                }
        }
    }
    munmap((void*)image, (size_t)st.st_size);
    return found;
}

// Where the system put the program's entry point (AT_ENTRY of its auxiliary vector).
static unsigned long entry_address(pid_t pid)
{
    char name[64];
    snprintf(name, sizeof name, "/proc/%d/auxv", pid);
    FILE* auxv = fopen(name, "r");
    unsigned long pair[2], entry = 0;
    while (auxv != NULL && fread(pair, sizeof pair, 1, auxv) == 1 && pair[0] != AT_NULL)
        if (pair[0] == AT_ENTRY)
            entry = pair[1];
    if (auxv != NULL)
        fclose(auxv);
    return entry;
}

// Sends the thread, at a call's exit-stop, into the end as if the code had called it: on a stack
// aligned as at a function's entry, below the interrupted code's red zone, with a return address
// of 0, since that end never returns.
static void go_to_end(pid_t pid, struct user_regs_struct* r, unsigned long end_address)
{
    const unsigned long sp = ((r->rsp - RED_ZONE) & ~0xFUL) - sizeof(unsigned long);
    ptrace(PTRACE_POKEDATA, pid, (void*)sp, 0);
    r->rsp = sp;
    r->rip = end_address;
    r->rax = 0;
    ptrace(PTRACE_SETREGS, pid, 0, r);
}

static void report_error(pid_t pid, struct user_regs_struct* r, int error)
{
    r->rax = (unsigned long long)(long)-error;
    ptrace(PTRACE_SETREGS, pid, 0, r);
}

// At the entry-stop of the call acted at: the call is not made (its exit-stop follows at once), and
// what must be done then.
static enum pending act_on_entering(pid_t pid, struct user_regs_struct* r, enum action action)
{
    r->orig_rax = (unsigned long long)-1;
    ptrace(PTRACE_SETREGS, pid, 0, r);
    switch (action) {
    case END: return GO_TO_END;
    case FAIL: return REPORT_ERROR;
    case TERM: return SIGNAL_BEFORE_CALL;
    case KILL: kill(pid, SIGKILL); return NOTHING;
    case LIST: return NOTHING;
    }
    return NOTHING;
}

// At the exit-stop of the call that was acted at as it was entered.
static void finish_entered(pid_t pid, struct user_regs_struct* r, enum pending pending, const struct call* c,
                           const struct options* o, unsigned long end_address)
{
    switch (pending) {
    case GO_TO_END: go_to_end(pid, r, end_address); return;
    case REPORT_ERROR: report_error(pid, r, o->error); return;
    case SIGNAL_BEFORE_CALL:
        // Back to the call's instruction, as the kernel restarts a call that a handler interrupted.
        r->rax = (unsigned long long)c->nr;
        r->rip -= SYSCALL_INSTRUCTION_SIZE;
        ptrace(PTRACE_SETREGS, pid, 0, r);
        kill(pid, SIGTERM);
        return;
    case NOTHING: return;
    }
}

// At the exit-stop of the call acted at as it is left.
static void act_on_leaving(pid_t pid, struct user_regs_struct* r, const struct options* o, unsigned long end_address)
{
    switch (o->action) {
    case END: go_to_end(pid, r, end_address); return;
    case FAIL: report_error(pid, r, o->error); return;
    case KILL: kill(pid, SIGKILL); return;
    case TERM: kill(pid, SIGTERM); return;
    case LIST: return;
    }
}

static bool names(const char* path, const char* file)
{
    const char* slash = strrchr(path, '/');
    return strcmp(slash != NULL ? slash + 1 : path, file) == 0;
}

static void write_standing(FILE* log)
{
    DIR* folder = opendir(".");
    for (struct dirent* entry; folder != NULL && (entry = readdir(folder)) != NULL;)
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            fprintf(log, "standing\t%s\n", entry->d_name);
    if (folder != NULL)
        closedir(folder);
}

static bool parse(int argc, char** argv, struct options* o)
{
    *o = (struct options){.log = "/dev/stderr", .target = 0, .action = LIST, .error = EIO};
    int i = 1;
    for (; i + 1 < argc && strcmp(argv[i], "--") != 0; i += 2) {
        const char* value = argv[i + 1];
        if (strcmp(argv[i], "-o") == 0)
            o->log = value;
        else if (strcmp(argv[i], "-r") == 0)
            o->response = value;
        else if (strcmp(argv[i], "-c") == 0)
            o->target = atol(value);
        else if (strcmp(argv[i], "-p") == 0)
            o->on_leaving = strcmp(value, "leave") == 0;
        else if (strcmp(argv[i], "-e") == 0)
            o->error = atoi(value);
        else if (strcmp(argv[i], "-a") == 0)
            o->action = strcmp(value, "end") == 0 ? END : strcmp(value, "kill") == 0 ? KILL
                      : strcmp(value, "term") == 0 ? TERM : strcmp(value, "fail") == 0 ? FAIL : LIST;
        else
            return false;
    }
    o->program = argv + i + 1;
    return i < argc && strcmp(argv[i], "--") == 0 && i + 1 < argc && (o->action == LIST) == (o->target == 0);
}

int main(int argc, char** argv)
{
    struct options o;
    if (!parse(argc, argv, &o)) {
        fprintf(stderr, "usage: end-at-call [-o LOG] [-r RESPONSE] [-c N -p enter|leave -a end|kill|term|fail [-e ERRNO]] "
                        "-- PROGRAM [ARGS...]\n");
        return 2;
    }
    unsigned long end_offset = 0, entry_offset = 0, end_address = 0;
    if (o.action == END && !program_symbol(o.program[0], END_FUNCTION, &end_offset, &entry_offset)) {
        fprintf(stderr, "end-at-call: %s has no symbol %s\n", o.program[0], END_FUNCTION);
        return CANNOT_TRACE;
    }
    FILE* log = fopen(o.log, "w");
    if (log == NULL)
        return CANNOT_TRACE;
    setvbuf(log, NULL, _IOLBF, 0);

    const pid_t child = fork();
    if (child == 0) {
        if (ptrace(PTRACE_TRACEME, 0, 0, 0) != 0)
            _exit(CANNOT_TRACE);
        raise(SIGSTOP);
        execv(o.program[0], o.program);
        _exit(127);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFSTOPPED(status) ||
        ptrace(PTRACE_SETOPTIONS, child, 0, PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL) != 0) {
        kill(child, SIGKILL);
        fprintf(stderr, "end-at-call: cannot trace: %s\n", strerror(errno));
        return CANNOT_TRACE;
    }

    static struct call c;
    bool started = false, in_call = false, acted = false, answered = false;
    long counted = 0;
    enum pending pending = NOTHING;
    int signal = 0;
    for (;;) {
        // Once the tracer has done all it was asked, the program runs on by itself (a sanitizer's
        // leak check at its exit, for one, cannot run in a traced process).
        if (acted && pending == NOTHING && (o.response == NULL || answered)) {
            ptrace(PTRACE_DETACH, child, 0, (void*)(long)signal);
            waitpid(child, &status, 0);
            break;
        }
        ptrace(PTRACE_SYSCALL, child, 0, (void*)(long)signal);
        signal = 0;
        if (waitpid(child, &status, 0) != child || WIFEXITED(status) || WIFSIGNALED(status))
            break;
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXEC << 8))) {
            started = true;
            end_address = entry_address(child) - entry_offset + end_offset;
            continue;
        }
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status) == SIGSTOP && !started ? 0 : WSTOPSIG(status);
            continue;
        }
        struct user_regs_struct r;
        ptrace(PTRACE_GETREGS, child, 0, &r);
        in_call = !in_call;
        if (in_call) {
            c = (struct call){.nr = (long)r.orig_rax, .args = {r.rdi, r.rsi, r.rdx, r.r10, r.r8, r.r9}};
            if (!started || !describe(child, &c))
                continue;
            c.number = ++counted;
            if (c.number == o.target && !o.on_leaving) {
                acted = true;
                fprintf(log, "acted\t%ld\tenter\t%s\n", c.number, c.text);
                pending = act_on_entering(child, &r, o.action);
            }
            continue;
        }
        if (pending != NOTHING) {
            finish_entered(child, &r, pending, &c, &o, end_address);
            pending = NOTHING;
            continue;
        }
        const long result = (long)r.rax;
        if (c.number != 0 && o.action == LIST)
            fprintf(log, "%ld\t%s\t%ld\n", c.number, c.text, result);
        if (c.number != 0 && c.number == o.target && o.on_leaving) {
            acted = true;
            fprintf(log, "acted\t%ld\tleave\t%s\n", c.number, c.text);
            act_on_leaving(child, &r, &o, end_address);
            if (o.action == END || o.action == FAIL)
                continue;
        }
        if (o.response != NULL && !answered && c.target[0] != 0 && result == 0 && names(c.target, o.response)) {
            answered = true;
            write_standing(log);
        }
        note_result(child, &c, result);
    }
    if (o.action != LIST && !acted)
        fprintf(log, "not reached\t%ld\n", o.target);
    fclose(log);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return WIFEXITED(status) ? WEXITSTATUS(status) : CANNOT_TRACE;
}
