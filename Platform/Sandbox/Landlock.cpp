#include "Platform/Sandbox/Landlock.h"

#include "Platform/PdfChannel/UniqueFd.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/landlock.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace tamberlode::Landlock {

namespace {

// The system headers may be older than the kernel: the ruleset's layout and
// the rights of later ABI versions, as the kernel defines them.
struct RulesetAttributes {
    quint64 handledAccessFs = 0;
    quint64 handledAccessNet = 0; // ABI 4
    quint64 scoped = 0;           // ABI 6
};
constexpr quint64 fsExecute = 1 << 0, fsWriteFile = 1 << 1, fsReadFile = 1 << 2, fsReadDir = 1 << 3,
                  fsTruncate = 1 << 14, fsIoctlDev = 1 << 15;
// Every right ABI 1 knows, through making symbolic links.
constexpr quint64 fsAbi1 = (1 << 13) - 1;
constexpr quint64 fsRefer = 1 << 13;
constexpr quint64 netBindTcp = 1 << 0, netConnectTcp = 1 << 1;
constexpr quint64 scopeAbstractUnixSocket = 1 << 0, scopeSignal = 1 << 1;

QString failure(const char *what, int error) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), qt_error_string(error));
}

// Adds `path` to `ruleset` with `rights`, less what a file (not a folder)
// cannot have. A path that is not there is skipped, and one this process
// cannot reach (a folder of another user's on the way) is left out and named
// in `leftOut` with the reason.
std::optional<QString> allow(int ruleset, const QByteArray &path, quint64 rights,
                             QStringList *leftOut) {
    const auto out = [&](const char *what) -> std::optional<QString> {
        if (errno != ENOENT && errno != ENOTDIR)
            leftOut->append(failure((path + ": " + what).constData(), errno));
        return std::nullopt;
    };
    const UniqueFd fd(::open(path.constData(), O_PATH | O_CLOEXEC));
    if (!fd.isValid())
        return out("open");
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        return out("fstat");
    if (!S_ISDIR(status.st_mode))
        rights &= fsExecute | fsWriteFile | fsReadFile | fsTruncate | fsIoctlDev;
    landlock_path_beneath_attr rule{};
    rule.allowed_access = rights;
    rule.parent_fd = fd.get();
    if (::syscall(SYS_landlock_add_rule, ruleset, LANDLOCK_RULE_PATH_BENEATH, &rule, 0) != 0)
        return failure(("Landlock rule for " + path).constData(), errno);
    return std::nullopt;
}

} // namespace

int version(QString *missing) {
    const long abi =
        ::syscall(SYS_landlock_create_ruleset, nullptr, 0, LANDLOCK_CREATE_RULESET_VERSION);
    if (abi > 0)
        return int(abi);
    *missing = errno == ENOSYS       ? QStringLiteral("the kernel has no Landlock")
               : errno == EOPNOTSUPP ? QStringLiteral("Landlock is turned off at boot")
                                     : failure("Landlock", errno);
    return 0;
}

std::optional<QString> restrictSelf(int version, const std::vector<QByteArray> &readable,
                                    QStringList *leftOut) {
    RulesetAttributes attributes;
    size_t size = sizeof attributes.handledAccessFs;
    attributes.handledAccessFs = fsAbi1;
    if (version >= 2)
        attributes.handledAccessFs |= fsRefer;
    if (version >= 3)
        attributes.handledAccessFs |= fsTruncate;
    if (version >= 4) {
        attributes.handledAccessNet = netBindTcp | netConnectTcp;
        size = offsetof(RulesetAttributes, scoped);
    }
    if (version >= 5)
        attributes.handledAccessFs |= fsIoctlDev;
    if (version >= 6) {
        attributes.scoped = scopeAbstractUnixSocket | scopeSignal;
        size = sizeof attributes;
    }
    const UniqueFd ruleset(int(::syscall(SYS_landlock_create_ruleset, &attributes, size, 0)));
    if (!ruleset.isValid())
        return failure("Landlock ruleset", errno);
    for (const QByteArray &path : readable)
        if (auto error = allow(ruleset.get(), path, fsReadFile | fsReadDir, leftOut))
            return error;
    if (::syscall(SYS_landlock_restrict_self, ruleset.get(), 0) != 0)
        return failure("Landlock", errno);
    return std::nullopt;
}

} // namespace tamberlode::Landlock
