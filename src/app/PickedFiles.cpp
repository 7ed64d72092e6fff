/*
 * Reads a file the user picked into memory under a size limit, and loads or saves the raw bytes of
 * a DataFile. readPicked uses POSIX calls directly, so a regular file that is too large is refused
 * before reading and any other source is bounded while it is read. fromFile gives empty bytes for
 * anything that is not a readable regular file. write resolves a link at the target before handing
 * the bytes to WholeFiles::replace.
 */
#include "PickedFiles.h"

#include "core/Errors.h"
#include "store/WholeFiles.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zentavo {

namespace {

// Must run straight after the failing call, before anything else can overwrite errno.
[[noreturn]] void throwErrno() { throw std::system_error(errno, std::generic_category()); }

// Closes the descriptor when the read ends, however it ends.
struct Descriptor {
    int fd;
    ~Descriptor()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

} // namespace

QByteArray readPicked(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    // O_CLOEXEC keeps the descriptor out of any program started while the read runs.
    Descriptor file{::open(name.constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        throwErrno();

    struct stat info {};
    // A failed fstat is not an error here: the capped loop below still bounds the size.
    if (::fstat(file.fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > pickedFileLimit)
        throw ZentavoError::tooLarge();

    // The size may be unknown (a pipe) or change while reading: stop one byte
    // past the limit whatever it said.
    QByteArray bytes;
    // Reading up to limit + 1 bytes lets a file of exactly 30,000,000 bytes pass, while one of
    // 30,000,001 reaches the check below and is refused.
    const qint64 cap = pickedFileLimit + 1;
    while (bytes.size() < cap) {
        // Chunks are at most 1 MiB, and the last one asks only for what remains up to the cap.
        const qint64 chunk = std::min<qint64>(cap - bytes.size(), 1 << 20);
        const qsizetype old = bytes.size();
        bytes.resize(old + chunk);
        const ssize_t got = ::read(file.fd, bytes.data() + old, size_t(chunk));
        if (got < 0) {
            if (errno == EINTR) {
                // Interrupted by a signal before any byte arrived: undo the growth and retry.
                bytes.resize(old);
                continue;
            }
            throwErrno();
        }
        bytes.resize(old + got);
        if (got == 0)
            break;
    }
    if (bytes.size() > pickedFileLimit)
        throw ZentavoError::tooLarge();
    return bytes;
}

QStringList DataFile::contentTypes()
{
    return {QStringLiteral("application/json"), QStringLiteral("text/csv"), QStringLiteral("text/plain")};
}

DataFile DataFile::fromFile(const QString& path)
{
    QFile file(path);
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {file.readAll()};
}

void DataFile::write(const QString& path) const
{
    std::filesystem::path target(QFile::encodeName(path).toStdString());
    std::error_code error;
    // Only a link is resolved; if resolving fails, the link's own path is kept.
    if (std::filesystem::is_symlink(target, error)) {
        const auto resolved = std::filesystem::weakly_canonical(target, error);
        if (!error)
            target = resolved;
    }
    WholeFiles::replace(Files::system(), target, std::string_view(data.constData(), std::size_t(data.size())));
}

} // namespace zentavo
