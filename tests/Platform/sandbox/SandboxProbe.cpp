// Enters the worker sandbox, tries one thing and answers over the connection
// it was given what happened: "ok", with what it found, or "refused: " and the
// system's reason. Run by WorkerSandboxTest as
//     sandbox_probe ACTION CONNECTION_FD FOLDER [--without-landlock | --forked]
// where FOLDER holds a file named "kept" (opened before the sandbox too) and
// the fonts of fontconfig's configuration; the actions that need a descriptor
// receive it over the connection once inside the sandbox, as a worker
// receives a document. With --without-landlock the files are confined by
// namespaces, as where the kernel has no Landlock. With --forked the probe
// takes the template's part of the sandbox and tries the action in a child
// that takes a forked worker's part, and ends as that child ends. With
// SANDBOX_PROBE_REFUSE_FORK set in the environment fork fails, as on a
// system out of processes, so that namespaces are refused after the probe
// entered a user namespace.

#include "Platform/PdfEngine/PdfEngineDocument.h"
#include "Platform/Sandbox/WorkerAbort.h"
#include "Platform/Sandbox/WorkerSandbox.h"
#include "tests/support/DescriptorMessage.h"

#include <QByteArray>
#include <QColor>
#include <QHash>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <functional>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace tamberlode;
using namespace tamberlode::testing;

namespace {

struct Probe {
    int connection;
    QByteArray folder;
    int keptFile; // FOLDER/kept opened read only
    pid_t parent; // as seen before the sandbox, which may hide it

    QByteArray path(const char *name) const { return folder + '/' + name; }
};

QByteArray refused(int error) {
    return QByteArray("refused: ") + std::strerror(error);
}

// "ok" when a call's result says it worked, otherwise the reason in errno.
QByteArray outcome(bool worked) {
    return worked ? QByteArray("ok") : refused(errno);
}

// Calls `use` with the received descriptor's bytes mapped with `protection`.
QByteArray withReceivedMapping(const Probe &probe, int protection,
                               const std::function<QByteArray(char *, qsizetype)> &use) {
    const int descriptor = receiveDescriptor(probe.connection);
    if (descriptor < 0)
        return "nothing received";
    struct stat status {};
    if (fstat(descriptor, &status) != 0)
        return refused(errno);
    void *mapped = mmap(nullptr, size_t(status.st_size), protection, MAP_SHARED, descriptor, 0);
    if (mapped == MAP_FAILED)
        return refused(errno);
    const QByteArray result = use(static_cast<char *>(mapped), qsizetype(status.st_size));
    munmap(mapped, size_t(status.st_size));
    close(descriptor);
    return result;
}

// The characters of the handed PDF's first page and whether drawing it left
// any ink, read as a worker reads: from the mapped bytes, poppler and its
// fonts found by fontconfig inside the sandbox.
QByteArray readPdf(const char *bytes, qsizetype size) {
    const QDeadlineTimer noDeadline(QDeadlineTimer::Forever);
    PdfEngineDocument document(QByteArray::fromRawData(bytes, size), noDeadline);
    if (document.status() != PdfEngineDocument::Status::opened)
        return "not a document";
    if (document.pages().empty() || !document.pages().at(0))
        return "no page";
    PdfCharacters characters;
    document.readCharacters(0, characters, noDeadline);
    QByteArray text;
    for (const PdfCharacters::Entry &entry : characters.entries)
        text += characters.textOf(entry).toUtf8();
    const PdfBitmap bitmap = document.draw(0, 72, 0, noDeadline);
    bool inked = false;
    for (int y = 0; y < bitmap.height() && !inked; ++y)
        for (int x = 0; x < bitmap.width() && !inked; ++x)
            inked =
                qGray(reinterpret_cast<const QRgb *>(bitmap.pixels() + y * bitmap.rowSize())[x]) <
                128;
    return "ok " + QByteArray::number(qsizetype(document.pages().size())) + ' ' + text +
           (inked ? " inked" : " blank");
}

// The name of a font fontconfig found in the folder, once it has opened read
// only and starts as a TrueType file does.
QByteArray findFont(const Probe &probe) {
    FcConfig *config = FcInitLoadConfigAndFonts();
    if (!config)
        return "no fontconfig";
    QByteArray found = "no font in the folder";
    const FcFontSet *fonts = FcConfigGetFonts(config, FcSetSystem);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch ||
            !QByteArray(reinterpret_cast<const char *>(file)).startsWith(probe.folder))
            continue;
        const int descriptor = open(reinterpret_cast<const char *>(file), O_RDONLY | O_CLOEXEC);
        if (descriptor < 0) {
            found = refused(errno);
            break;
        }
        char magic[4] = {};
        const bool trueType =
            read(descriptor, magic, 4) == 4 && QByteArray(magic, 4) == QByteArray("\0\1\0\0", 4);
        close(descriptor);
        found =
            trueType
                ? "ok " +
                      QByteArray(reinterpret_cast<const char *>(file)).mid(probe.folder.size() + 1)
                : "not TrueType";
        break;
    }
    FcConfigDestroy(config);
    return found;
}

// Takes 64 KiB blocks (the size the allocators serve from their own pools,
// not one mapping each) until the memory limit refuses one, and says whether
// that came between half the budget and the budget.
QByteArray exhaustMemory() {
    // Room for freeing the blocks and for the exit (LeakSanitizer's check)
    // once the limit is reached.
    constexpr size_t reserveSize = 16 << 20;
    void *reserve =
        mmap(nullptr, reserveSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (reserve == MAP_FAILED)
        return refused(errno);
    constexpr qint64 block = 64 << 10;
    void *chain = nullptr;
    qint64 taken = 0;
    while (taken <= 2 * workerMemoryBudget) {
        void *next = std::malloc(block);
        if (!next)
            break;
        *static_cast<void **>(next) = chain;
        chain = next;
        taken += block;
    }
    munmap(reserve, reserveSize);
    while (chain) {
        void *next = *static_cast<void **>(chain);
        std::free(chain);
        chain = next;
    }
    if (taken > workerMemoryBudget)
        return "allowed " + QByteArray::number(taken >> 20) + " MiB";
    if (taken < workerMemoryBudget / 2)
        return "refused after " + QByteArray::number(taken >> 20) + " MiB";
    return "refused within the budget";
}

void *nothing(void *) {
    return nullptr;
}

// The process's effective capabilities, as /proc/self/status gives them.
QByteArray capabilities() {
    const int descriptor = open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return refused(errno);
    char status[8192];
    const ssize_t length = read(descriptor, status, sizeof status);
    close(descriptor);
    for (const QByteArray &line : QByteArray(status, std::max<ssize_t>(length, 0)).split('\n'))
        if (line.startsWith("CapEff:"))
            return "ok " + line.mid(7).trimmed();
    return "no CapEff";
}

const QHash<QByteArray, std::function<QByteArray(const Probe &)>> actions = {
    {"openForWriting",
     [](const Probe &p) { return outcome(open(p.path("kept"), O_WRONLY | O_CLOEXEC) >= 0); }},
    {"openCreating",
     [](const Probe &p) {
         return outcome(open(p.path("new"), O_RDONLY | O_CREAT | O_CLOEXEC, 0600) >= 0);
     }},
    {"openTruncating",
     [](const Probe &p) {
         return outcome(open(p.path("kept"), O_RDONLY | O_TRUNC | O_CLOEXEC) >= 0);
     }},
    {"unlink", [](const Probe &p) { return outcome(unlink(p.path("kept")) == 0); }},
    {"rename", [](const Probe &p) { return outcome(rename(p.path("kept"), p.path("new")) == 0); }},
    {"mkdir", [](const Probe &p) { return outcome(mkdir(p.path("new"), 0700) == 0); }},
    {"truncate", [](const Probe &p) { return outcome(truncate(p.path("kept"), 0) == 0); }},
    {"chmod", [](const Probe &p) { return outcome(chmod(p.path("kept"), 0777) == 0); }},
    {"symlink",
     [](const Probe &p) { return outcome(symlink(p.path("kept"), p.path("new")) == 0); }},
    {"socket", [](const Probe &) { return outcome(socket(AF_INET, SOCK_STREAM, 0) >= 0); }},
    {"socketpair",
     [](const Probe &) {
         int pair[2];
         return outcome(socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0);
     }},
    {"fork",
     [](const Probe &) {
         const pid_t child = fork();
         if (child == 0)
             _exit(0);
         return outcome(child > 0);
     }},
    {"execve",
     [](const Probe &) {
         char *const arguments[] = {const_cast<char *>("true"), nullptr};
         return outcome(execv("/bin/true", arguments) == 0);
     }},
    {"thread",
     [](const Probe &) {
         pthread_t thread;
         const int error = pthread_create(&thread, nullptr, nothing, nullptr);
         if (error != 0)
             return refused(error);
         return outcome(pthread_join(thread, nullptr) == 0);
     }},
    {"ftruncateReceived",
     [](const Probe &p) {
         const int descriptor = receiveDescriptor(p.connection);
         return outcome(descriptor >= 0 && ftruncate(descriptor, 1 << 20) == 0);
     }},
    {"writeReceived",
     [](const Probe &p) {
         const int descriptor = receiveDescriptor(p.connection);
         return outcome(descriptor >= 0 && write(descriptor, "pong", 4) == 4);
     }},
    {"writeReceivedMapping",
     [](const Probe &p) {
         return withReceivedMapping(p, PROT_READ | PROT_WRITE, [](char *bytes, qsizetype size) {
             const QByteArray found(bytes, size);
             std::memcpy(bytes, "pong", 4);
             return "ok " + found;
         });
     }},
    {"readPdf", [](const Probe &p) { return withReceivedMapping(p, PROT_READ, readPdf); }},
    {"findFont", findFont},
    {"setOwner",
     [](const Probe &p) { return outcome(fcntl(p.connection, F_SETOWN, getppid()) == 0); }},
    {"setSignal",
     [](const Probe &p) { return outcome(fcntl(p.connection, F_SETSIG, SIGKILL) == 0); }},
    {"setAsync",
     [](const Probe &p) {
         const int flags = fcntl(p.connection, F_GETFL);
         return outcome(flags >= 0 && fcntl(p.connection, F_SETFL, flags | O_ASYNC) == 0);
     }},
    {"setLease",
     [](const Probe &p) {
         // Opened before the sandbox, as a descriptor of a user's file could
         // reach a worker.
         return outcome(fcntl(p.keptFile, F_SETLEASE, F_RDLCK) == 0);
     }},
    {"readParentMemory",
     [](const Probe &p) {
         const QByteArray path = "/proc/" + QByteArray::number(p.parent) + "/mem";
         return outcome(open(path.constData(), O_RDONLY | O_CLOEXEC) >= 0);
     }},
    {"signalParent", [](const Probe &p) { return outcome(kill(p.parent, SIGCONT) == 0); }},
    {"sendOutOfBand",
     [](const Probe &p) { return outcome(send(p.connection, "!", 1, MSG_OOB) == 1); }},
    {"abort",
     [](const Probe &) {
         endAbortsByCause();
         std::abort();
         return QByteArray();
     }},
    // A failed allocation far beyond the limit leaves ENOMEM behind; the
    // abort after it (heap corruption, say) is no sign of memory run out.
    {"abortAfterRefusedAllocation",
     [](const Probe &) {
         endAbortsByCause();
         void *const huge = std::malloc(size_t(1) << 40);
         if (huge)
             return QByteArray("allocated a terabyte");
         std::abort();
         return QByteArray();
     }},
    {"readHomeFile",
     [](const Probe &) {
         const QByteArray path = qgetenv("HOME") + "/kept";
         return outcome(open(path.constData(), O_RDONLY | O_CLOEXEC) >= 0);
     }},
    // What stat, access and readlink tell of a path outside the files the
    // worker reads: that it is there, its size, its times, where it leads.
    {"statHomeFile",
     [](const Probe &) {
         const QByteArray path = qgetenv("HOME") + "/kept";
         struct stat status {};
         char target[64];
         return outcome(
             stat(path.constData(), &status) == 0 && access(path.constData(), R_OK) == 0 &&
             (readlink(path.constData(), target, sizeof target) >= 0 || errno == EINVAL));
     }},
    {"readSystemFile",
     [](const Probe &) { return outcome(open("/etc/passwd", O_RDONLY | O_CLOEXEC) >= 0); }},
    {"exhaustMemory", [](const Probe &) { return exhaustMemory(); }},
    {"capabilities", [](const Probe &) { return capabilities(); }},
};

} // namespace

extern "C" pid_t fork() noexcept {
    static auto *const real = reinterpret_cast<pid_t (*)()>(dlsym(RTLD_NEXT, "fork"));
    if (qEnvironmentVariableIsSet("SANDBOX_PROBE_REFUSE_FORK")) {
        errno = EAGAIN;
        return -1;
    }
    return real();
}

// Enters the template's part of the sandbox and forks: none in the child,
// which goes on to take a forked worker's part; in the probe, the child's
// end, passed on as the probe's own.
std::optional<QString> forkOffTemplate(QStringList *notes) {
    TemplateSandbox sandbox;
    if (auto error = enterTemplateSandbox(&sandbox))
        return error;
    const pid_t child = fork();
    if (child < 0)
        return QString("fork: ") + std::strerror(errno);
    if (child == 0)
        return enterForkedWorkerSandbox(sandbox, notes);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFSIGNALED(status)) {
        signal(WTERMSIG(status), SIG_DFL);
        raise(WTERMSIG(status));
    }
    _exit(WEXITSTATUS(status));
}

int main(int argc, char **argv) {
    const char *const flag = argc == 5 ? argv[4] : "";
    const bool withoutLandlock = std::strcmp(flag, "--without-landlock") == 0,
               forked = std::strcmp(flag, "--forked") == 0;
    if ((argc != 4 && !withoutLandlock && !forked) || !actions.contains(argv[1])) {
        std::fprintf(stderr, "usage: sandbox_probe ACTION CONNECTION_FD FOLDER "
                             "[--without-landlock | --forked]\n");
        return 2;
    }
    const QByteArray folder = argv[3];
    const Probe probe{std::atoi(argv[2]), folder, open(folder + "/kept", O_RDONLY | O_CLOEXEC),
                      getppid()};
    QStringList notes;
    if (const auto error =
            forked ? forkOffTemplate(&notes)
                   : enterWorkerSandbox(withoutLandlock ? FileConfinement::namespacesOnly
                                                        : FileConfinement::landlockFirst,
                                        &notes)) {
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(*error));
        return 3;
    }
    for (const QString &note : std::as_const(notes))
        std::fprintf(stderr, "sandbox: %s\n", qPrintable(note));
    const QByteArray answer = actions.value(argv[1])(probe);
    if (send(probe.connection, answer.constData(), size_t(answer.size()), 0) != answer.size()) {
        std::perror("sandbox_probe: answer");
        return 4;
    }
    // Without its fork the probe is left in a PID namespace of its own making
    // that it is not in: the tracer LeakSanitizer's check at exit clones
    // would be that namespace's first process, cannot see the probe, and the
    // probe would wait for it for good.
    if (qEnvironmentVariableIsSet("SANDBOX_PROBE_REFUSE_FORK"))
        _exit(0);
    return 0;
}
