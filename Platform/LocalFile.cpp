#include "Platform/LocalFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace tamberlode::LocalFile {

namespace {

std::optional<QString> regularFileProblem(const struct stat &info, qint64 maxSize) {
    if (!S_ISREG(info.st_mode))
        return QStringLiteral("not a regular file");
    if (info.st_size > maxSize)
        return QStringLiteral("larger than %1 bytes").arg(maxSize);
    return std::nullopt;
}

// Writes `data` to a new file `name`, when nothing is there yet (not even a
// link), and makes sure it reached the disk. The file gets `permissions`
// before any byte is in it, so the data is never open to more people than
// they allow; without them it gets the usual ones for a new file. None on
// success, otherwise the system's reason; a file not written whole is removed.
std::optional<QString> writeNew(const QByteArray &name, const QByteArray &data,
                                std::optional<mode_t> permissions) {
    // O_EXCL: nothing already at the name is touched, not even a link's target.
    const int descriptor = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC,
                                  permissions.value_or(0666));
    if (descriptor < 0)
        return qt_error_string(errno);
    std::optional<QString> reason;
    // The umask may have taken away some of them.
    if (permissions && ::fchmod(descriptor, *permissions) != 0)
        reason = qt_error_string(errno);
    // Written by hand: after a short write (a disk that has just filled up)
    // QFile reports a stale errno, and the reason is what the user needs.
    for (qsizetype done = 0; done < data.size() && !reason;) {
        const ssize_t written = ::write(descriptor, data.constData() + done, data.size() - done);
        if (written >= 0)
            done += written;
        else if (errno != EINTR)
            reason = qt_error_string(errno);
    }
    if (!reason && ::fsync(descriptor) != 0)
        reason = qt_error_string(errno);
    if (::close(descriptor) != 0 && !reason)
        reason = qt_error_string(errno);
    if (reason)
        ::unlink(name.constData());
    return reason;
}

std::optional<QString> syncFolder(const QByteArray &folder) {
    const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return qt_error_string(errno);
    std::optional<QString> reason;
    if (::fsync(descriptor) != 0)
        reason = qt_error_string(errno);
    if (::close(descriptor) != 0 && !reason)
        reason = qt_error_string(errno);
    return reason;
}

} // namespace

std::optional<SharedMemory> read(const QString &path, qint64 maxSize, QString *error) {
    const auto failed = [&](const QString &reason) -> std::optional<SharedMemory> {
        if (error)
            *error = reason;
        return std::nullopt;
    };
    const QByteArray name = QFile::encodeName(path);
    // Looked at before opening, since opening some devices already acts on
    // them; and again once open, since the name may have been swapped meanwhile.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return failed(qt_error_string(errno));
    if (const std::optional<QString> problem = regularFileProblem(info, maxSize))
        return failed(*problem);
    // O_NONBLOCK: a FIFO swapped in opens at once instead of waiting for a writer.
    const UniqueFd descriptor(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!descriptor.isValid())
        return failed(qt_error_string(errno));
    if (::fstat(descriptor.get(), &info) != 0)
        return failed(qt_error_string(errno));
    if (const std::optional<QString> problem = regularFileProblem(info, maxSize))
        return failed(*problem);
    // No more than the size seen: a file growing meanwhile is not followed.
    QString reason;
    std::optional<SharedMemory> bytes =
        SharedMemory::sealedCopy(descriptor.get(), info.st_size, &reason);
    if (!bytes)
        return failed(reason);
    return bytes;
}

std::optional<QString> create(const QString &path, const QByteArray &data) {
    return writeNew(QFile::encodeName(path), data, std::nullopt);
}

std::optional<QString> replace(const QString &path, const QByteArray &data) {
    const QByteArray target = QFile::encodeName(path);
    // A regular file replaced keeps its permissions; a link is replaced
    // itself, so what it points to does not count.
    std::optional<mode_t> permissions;
    struct stat existing {};
    if (::lstat(target.constData(), &existing) == 0) {
        if (S_ISREG(existing.st_mode))
            permissions = existing.st_mode & 0777;
    } else if (errno != ENOENT) {
        return qt_error_string(errno);
    }
    // A fresh name in the same folder, so that the rename stays on one file
    // system and is one step.
    const QString folder = QFileInfo(path).absolutePath();
    const QByteArray temporary =
        QFile::encodeName(QDir(folder).filePath(QStringLiteral(".%1.tmp").arg(
            QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'))));
    if (const std::optional<QString> reason = writeNew(temporary, data, permissions))
        return reason;
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const QString reason = qt_error_string(errno);
        ::unlink(temporary.constData());
        return reason;
    }
    // The rename is on the disk only once the folder is: until then a power
    // cut can bring the old file back.
    return syncFolder(QFile::encodeName(folder));
}

bool isPrivateFolder(const QString &path) {
    struct stat info {};
    return !path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

std::optional<QString> privateFolder(const QString &base, const QString &name) {
    if (base.isEmpty() || !QDir().mkpath(base))
        return std::nullopt;
    const QString folder = QDir(base).filePath(name);
    const QByteArray path = QFile::encodeName(folder);
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST)
        return std::nullopt;
    // lstat: a link planted in the folder's place is refused, not followed.
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return std::nullopt;
    if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
        return std::nullopt;
    return folder;
}

} // namespace tamberlode::LocalFile
