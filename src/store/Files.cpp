#include "Files.h"

#include "HugePages.h"

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace zentavo {

namespace {

[[noreturn]] void fail(int error)
{
    // No what-text: the message stays the system's plain description.
    throw std::system_error(error, std::generic_category());
}

[[noreturn]] void failFromErrno() { fail(errno); }

std::int64_t nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

FileIdentity identityOf(const struct stat& info)
{
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::uint64_t(info.st_size),
            nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::regular;
    if (S_ISDIR(mode))
        return FileKind::folder;
    if (S_ISLNK(mode))
        return FileKind::link;
    if (S_ISFIFO(mode))
        return FileKind::pipe;
    if (S_ISSOCK(mode))
        return FileKind::socket;
    return FileKind::device;
}

class PosixFiles final : public Files {
public:
    std::optional<FileKind> kind(const Path& path) override
    {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return std::nullopt;
            failFromErrno();
        }
        return kindOf(info.st_mode);
    }

    File open(const Path& path, int flags, mode_t mode) override
    {
        for (;;) {
            int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
            if (fd >= 0)
                return File(fd);
            if (errno != EINTR)
                failFromErrno();
        }
    }

    FileKind kind(File& file) override
    {
        struct stat info {};
        if (::fstat(file.fd(), &info) != 0)
            failFromErrno();
        return kindOf(info.st_mode);
    }

    std::uint64_t size(File& file) override
    {
        struct stat info {};
        if (::fstat(file.fd(), &info) != 0)
            failFromErrno();
        return std::uint64_t(info.st_size);
    }

    std::optional<FileIdentity> identity(const Path& path) override
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return std::nullopt;
            failFromErrno();
        }
        return identityOf(info);
    }

    FileIdentity identity(File& file) override
    {
        struct stat info {};
        if (::fstat(file.fd(), &info) != 0)
            failFromErrno();
        return identityOf(info);
    }

    std::optional<FileAccess> access(const Path& path) override
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0) {
            if (errno == ENOENT)
                return std::nullopt;
            failFromErrno();
        }
        return FileAccess{mode_t(info.st_mode & 07777), info.st_uid, info.st_gid};
    }

    void changeOwner(File& file, uid_t owner, gid_t group) override
    {
        if (::fchown(file.fd(), owner, group) != 0)
            failFromErrno();
    }

    void changeMode(File& file, mode_t mode) override
    {
        if (::fchmod(file.fd(), mode) != 0)
            failFromErrno();
    }

    std::size_t read(File& file, char* buffer, std::size_t size) override
    {
        for (;;) {
            ssize_t n = ::read(file.fd(), buffer, size);
            if (n >= 0)
                return std::size_t(n);
            if (errno != EINTR)
                failFromErrno();
        }
    }

    std::size_t write(File& file, const char* data, std::size_t size) override
    {
        for (;;) {
            ssize_t n = ::write(file.fd(), data, size);
            if (n >= 0)
                return std::size_t(n);
            if (errno != EINTR)
                failFromErrno();
        }
    }

    std::optional<FileExtent> nextData(File& file, std::uint64_t from) override
    {
        off_t begin = ::lseek(file.fd(), off_t(from), SEEK_DATA);
        if (begin < 0) {
            if (errno == ENXIO)
                return std::nullopt; // a hole to the end, or the end itself
            if (errno != EINVAL)
                failFromErrno();
            // No holes known here: the rest of the file is data.
            const std::uint64_t end = size(file);
            if (from >= end)
                return std::nullopt;
            seek(file, from);
            return FileExtent{from, end};
        }
        const off_t end = ::lseek(file.fd(), begin, SEEK_HOLE);
        if (end < 0)
            failFromErrno();
        seek(file, std::uint64_t(begin));
        return FileExtent{std::uint64_t(begin), std::uint64_t(end)};
    }

    void seek(File& file, std::uint64_t offset) override
    {
        if (::lseek(file.fd(), off_t(offset), SEEK_SET) < 0)
            failFromErrno();
    }

    void resize(File& file, std::uint64_t size) override
    {
        for (;;) {
            if (::ftruncate(file.fd(), off_t(size)) == 0)
                return;
            if (errno != EINTR)
                failFromErrno();
        }
    }

    void sync(File& file) override
    {
        if (::fsync(file.fd()) != 0)
            failFromErrno();
    }

    void close(File& file) override
    {
        // On Linux the descriptor is gone even when close reports an error.
        if (::close(file.release()) != 0)
            failFromErrno();
    }

    void rename(const Path& from, const Path& to) override
    {
        if (::rename(from.c_str(), to.c_str()) != 0)
            failFromErrno();
    }

    void renameNoReplace(const Path& from, const Path& to) override
    {
        if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0)
            failFromErrno();
    }

    void exchange(const Path& first, const Path& second) override
    {
        if (::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) != 0)
            failFromErrno();
    }

    void link(const Path& from, const Path& to) override
    {
        if (::link(from.c_str(), to.c_str()) != 0)
            failFromErrno();
    }

    void unlink(const Path& path) override
    {
        if (::unlink(path.c_str()) != 0)
            failFromErrno();
    }

    Path readLink(const Path& path) override
    {
        std::string target(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            if (n < 0)
                failFromErrno();
            if (std::size_t(n) < target.size()) {
                target.resize(std::size_t(n));
                return target;
            }
            target.resize(target.size() * 2); // perhaps cut short: read again with more room
        }
    }

    void makeFolder(const Path& path, mode_t mode) override
    {
        if (::mkdir(path.c_str(), mode) != 0)
            failFromErrno();
    }

    std::vector<std::string> list(const Path& folder) override
    {
        DIR* dir = ::opendir(folder.c_str());
        if (!dir)
            failFromErrno();
        std::vector<std::string> names;
        for (;;) {
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                int error = errno;
                ::closedir(dir);
                if (error != 0)
                    fail(error);
                return names;
            }
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.push_back(std::move(name));
        }
    }

    void syncFolder(const Path& folder) override
    {
        File dir = open(folder, O_RDONLY | O_DIRECTORY, 0);
        sync(dir);
        close(dir);
    }

    Lease lease(File& file) override
    {
        // A broken lease is told by a signal, SIGIO unless set otherwise, which
        // would end the program: SIGURG is let pass unless handled.
        if (::fcntl(file.fd(), F_SETSIG, SIGURG) != 0)
            return Lease::unavailable;
        if (::fcntl(file.fd(), F_SETLEASE, F_RDLCK) == 0)
            return Lease::held;
        return errno == EAGAIN ? Lease::writerOpen : Lease::unavailable;
    }

    bool leaseHeld(File& file) override { return ::fcntl(file.fd(), F_GETLEASE) == F_RDLCK; }
};

// One counter names every file this process makes beside another, so that no two
// of its names meet.
std::uint64_t nextSerial()
{
    static std::uint64_t serial = 0;
    return ++serial;
}

// A fresh name beside `target`; it starts with a dot, as no name of a copy does.
Path temporaryBeside(const Path& target, unsigned attempt)
{
    return target.parent_path()
        / FileOps::temporaryName(target.filename().string(), std::uint64_t(::getpid()), nextSerial(), attempt);
}

struct Temporary {
    Path path;
    File file;
};

Temporary openTemporary(Files& files, const Path& target)
{
    for (unsigned attempt = 0;; ++attempt) {
        Path path = temporaryBeside(target, attempt);
        try {
            File file = files.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
            return {std::move(path), std::move(file)};
        } catch (const std::system_error& e) {
            if (e.code() != std::errc::file_exists || attempt >= 16)
                throw;
        }
    }
}

void writeAll(Files& files, File& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        std::size_t n = files.write(file, bytes.data(), bytes.size());
        if (n == 0)
            fail(EIO);
        bytes.remove_prefix(n);
    }
}

// Copies what `source` holds into `target`, both from their start; the holes of
// `source` stay holes.
void copyInto(Files& files, File& source, File& target)
{
    const std::uint64_t size = files.size(source);
    std::string buffer(1 << 16, '\0');
    for (std::uint64_t at = 0; at < size;) {
        const auto extent = files.nextData(source, at);
        if (!extent)
            break;
        files.seek(target, extent->begin);
        for (std::uint64_t left = std::min(extent->end, size) - extent->begin; left > 0;) {
            const std::size_t n = files.read(source, buffer.data(), std::size_t(std::min<std::uint64_t>(left, buffer.size())));
            if (n == 0)
                break; // cut short meanwhile: what is left reads as a hole
            writeAll(files, target, std::string_view(buffer.data(), n));
            left -= n;
        }
        at = extent->end;
    }
    files.resize(target, size);
}

// Opens a file to read it, only when it is a regular file. O_NONBLOCK keeps the open
// of a FIFO from waiting for a writer; it changes nothing for a regular file.
File openRegular(Files& files, const Path& path, int flags = 0)
{
    File file = files.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | flags, 0);
    if (const FileKind kind = files.kind(file); kind != FileKind::regular)
        throw FileOps::NotAFile(path, kind);
    return file;
}

void syncFolderQuietly(Files& files, const Path& folder)
{
    try {
        files.syncFolder(folder);
    } catch (const std::system_error&) {
    }
}

bool hasCode(const std::system_error& e, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), e.code().value()) != codes.end()
        && e.code().category() == std::generic_category();
}

bool unsupported(const std::system_error& e) { return hasCode(e, {EINVAL, ENOSYS, ENOTSUP}); }

// Writes a temporary file with `fill`, then puts it in place with `place`.
template <typename Fill, typename Place>
void writeThrough(Files& files, const Path& target, Fill fill, Place place)
{
    Temporary temp = openTemporary(files, target);
    try {
        fill(temp.file);
        files.sync(temp.file);
        files.close(temp.file);
        place(temp.path);
    } catch (...) {
        FileOps::removeQuietly(files, temp.path);
        throw;
    }
    // The new name is only durable once its folder is.
    try {
        files.syncFolder(target.parent_path());
    } catch (const std::system_error& e) {
        throw FileOps::NotDurable(e.code());
    }
}

void placeNoReplace(Files& files, const Path& from, const Path& to)
{
    try {
        files.renameNoReplace(from, to);
    } catch (const std::system_error& e) {
        if (!unsupported(e))
            throw;
        // File systems without renameat2 flags: a hard link never replaces either.
        files.link(from, to);
        files.unlink(from);
    }
}

// Gives the new file the access of the one it replaces, as far as this process
// may: a budget shared with a group stays shared. Best effort: a file system
// without owners or modes (FAT) keeps the file owner-only, never fails the save.
void shareLike(Files& files, File& file, const FileAccess& access)
{
    try {
        files.changeOwner(file, access.owner, access.group);
    } catch (const std::system_error&) {
        try {
            files.changeOwner(file, uid_t(-1), access.group);
        } catch (const std::system_error&) {
        }
    }
    try {
        // Never a set-user or set-group bit on a budget.
        files.changeMode(file, access.mode & 0777);
    } catch (const std::system_error&) {
    }
}

// The new file, written and synced, under a swap name beside the target.
struct Ready {
    Path path;
    File file; // still open: its identity is read after it is in place
};

Ready writeReady(Files& files, const Path& target, std::string_view bytes)
{
    std::optional<FileAccess> access;
    if (const auto kind = files.kind(target)) {
        if (*kind != FileKind::regular)
            throw FileOps::NotAFile(target, *kind);
        access = files.access(target);
    }
    Temporary temp = openTemporary(files, target);
    try {
        if (access)
            shareLike(files, temp.file, *access);
        writeAll(files, temp.file, bytes);
        files.sync(temp.file);
        // Whole from here on: a kill leaves it for the next start to keep.
        for (unsigned attempt = 0;; ++attempt) {
            const Path ready = target.parent_path()
                / FileOps::swapName(target.filename().string(), std::uint64_t(::getpid()), nextSerial());
            try {
                placeNoReplace(files, temp.path, ready);
                return {ready, std::move(temp.file)};
            } catch (const std::system_error& e) {
                if (e.code() != std::errc::file_exists || attempt >= 16)
                    throw;
            }
        }
    } catch (...) {
        FileOps::removeQuietly(files, temp.path);
        throw;
    }
}

// The file at `path`, for settling: only a regular file is handed over.
FileOps::Displaced displacedAt(Files& files, const Path& path, const Path& target, bool aside)
{
    if (const auto kind = files.kind(path); kind && *kind != FileKind::regular)
        throw FileOps::NotAFile(target, *kind);
    File file = openRegular(files, path, O_NOFOLLOW);
    const FileIdentity identity = files.identity(file);
    return {path, std::move(file), identity, aside, std::nullopt};
}

std::optional<FileIdentity> identityOr(Files& files, File& file)
{
    try {
        return files.identity(file);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// The file at a target about to be swapped out, as read just before: its
// identity, and the file itself under a read lease where one can be had.
struct Watched {
    std::optional<FileIdentity> identity;
    File file;
    Lease lease = Lease::unavailable;
};

Watched watch(Files& files, const Path& target)
{
    Watched watched;
    // Only a regular file is opened: opening a device may do something.
    if (files.kind(target) == FileKind::regular) {
        try {
            watched.file = openRegular(files, target, O_NOFOLLOW);
        } catch (const std::system_error&) {
            // Not to be opened (its permissions, a link put there): read by its name.
        }
        if (watched.file.isOpen()) {
            watched.lease = files.lease(watched.file);
            watched.identity = files.identity(watched.file);
            return watched;
        }
    }
    watched.identity = files.identity(target);
    return watched;
}

// After a settle that failed, the displaced file at `swap` and the new one at
// `target` swap back. What comes out must be the new file (its inode, size and
// times of writing; the swap changed its change time): then it goes. Anything
// else, a version another program put in place in between, stays under the swap
// name, where the next start keeps it. False when they could not swap back: the
// new file stays in place and the displaced one under the swap name.
bool putBack(Files& files, const Path& swap, const Path& target, const std::optional<FileIdentity>& ours)
{
    try {
        files.exchange(swap, target);
    } catch (const std::system_error&) {
        return false;
    }
    try {
        File file = openRegular(files, swap, O_NOFOLLOW);
        const FileIdentity found = files.identity(file);
        if (ours && found.sameWrite(*ours))
            FileOps::removeQuietly(files, swap);
    } catch (const std::system_error&) {
    }
    return true;
}

// Where the file system cannot swap: the check comes right before the rename.
void replaceChecking(Files& files, const Path& ready, const Path& target,
                     const std::function<FileOps::Settled(FileOps::Displaced&)>& settle)
{
    try {
        for (unsigned attempt = 0;; ++attempt) {
            if (!files.kind(target)) {
                try {
                    placeNoReplace(files, ready, target);
                    return;
                } catch (const std::system_error& e) {
                    // Something came to the target first: look at it.
                    if (e.code() == std::errc::file_exists && attempt < 4)
                        continue;
                    throw;
                }
            }
            FileOps::Displaced displaced = displacedAt(files, target, target, false);
            settle(displaced);
            files.rename(ready, target);
            return;
        }
    } catch (...) {
        FileOps::removeQuietly(files, ready);
        throw;
    }
}

// Finds the target of a name built as "." target marker numbers..., each number
// after a dash; `rebuild` must give the name back from them exactly.
template <std::size_t Count, class Rebuild>
std::optional<std::string> targetOf(std::string_view name, std::string_view marker, Rebuild rebuild)
{
    // Read from the end: the numbers, then the marker; the target lies between
    // the leading dot and that.
    std::uint64_t numbers[Count] = {};
    std::string_view rest = name;
    for (std::size_t i = Count; i-- > 0;) {
        const std::size_t dash = rest.rfind('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        const std::string_view digits = rest.substr(dash + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), numbers[i]);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        rest = rest.substr(0, dash + (i == 0 ? 1 : 0));
    }
    if (!rest.ends_with(marker) || rest.size() < marker.size() + 2 || rest.front() != '.')
        return std::nullopt;
    std::string target(rest.substr(1, rest.size() - 1 - marker.size()));
    const auto rebuilt = rebuild(target, numbers);
    if (!rebuilt || *rebuilt != name)
        return std::nullopt;
    return target;
}

} // namespace

File& File::operator=(File&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

File::~File()
{
    if (fd_ >= 0)
        ::close(fd_);
}

FileBytes::FileBytes(std::size_t capacity) : capacity_(capacity)
{
    if (capacity == 0)
        return;
    // Pages of its own, which the read fills without zeroing them first; huge ones
    // for a large file.
    const HugePages::Mapping mapping = HugePages::map(capacity);
    data_ = mapping.data;
    mapped_ = mapping.length;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)), mapped_(std::exchange(other.mapped_, 0))
{
}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept
{
    if (this != &other) {
        release();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        mapped_ = std::exchange(other.mapped_, 0);
    }
    return *this;
}

FileBytes::~FileBytes() { release(); }

void FileBytes::release()
{
    HugePages::unmap({data_, mapped_});
    data_ = nullptr;
    size_ = capacity_ = mapped_ = 0;
}

void FileBytes::resize(std::size_t size)
{
    if (size > capacity_)
        throw std::length_error("FileBytes::resize beyond its room");
    size_ = size;
}

Files& Files::system()
{
    static PosixFiles files;
    return files;
}

namespace FileOps {

FileBytes read(Files& files, const Path& path, std::size_t limit, FileIdentity* identity)
{
    File file = openRegular(files, path);
    // Sized once from the file's length, which also refuses a file too large before
    // any of it is read; a file that has grown meanwhile is read on in small steps.
    const std::uint64_t size = files.size(file);
    if (size > limit)
        fail(EFBIG);
    if (identity)
        *identity = files.identity(file);
    FileBytes bytes{std::size_t(size)};
    char chunk[1 << 16];
    for (;;) {
        const std::size_t have = bytes.size();
        if (have < bytes.capacity()) {
            const std::size_t n = files.read(file, bytes.data() + have, bytes.capacity() - have);
            if (n == 0)
                break;
            bytes.resize(have + n);
            continue;
        }
        // Full: whatever more there is comes in small steps, into larger room. One
        // byte beyond the limit is enough to know the file is too large.
        const std::size_t room = limit - have;
        const std::size_t n = files.read(file, chunk, room < sizeof chunk ? room + 1 : sizeof chunk);
        if (n == 0)
            break;
        if (n > room)
            fail(EFBIG);
        FileBytes larger(std::min(limit, std::max(have * 2, have + n)));
        if (have)
            std::memcpy(larger.data(), bytes.data(), have);
        std::memcpy(larger.data() + have, chunk, n);
        larger.resize(have + n);
        bytes = std::move(larger);
    }
    files.close(file);
    return bytes;
}

Path followLinks(Files& files, const Path& path)
{
    Path at = path;
    for (int links = 0; files.kind(at) == FileKind::link; ++links) {
        if (links == 40)
            fail(ELOOP);
        const Path target = files.readLink(at);
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at;
}

void replace(Files& files, const Path& target, std::string_view bytes)
{
    writeThrough(
        files, target, [&](File& file) { writeAll(files, file, bytes); },
        [&](const Path& temp) { files.rename(temp, target); });
}

void create(Files& files, const Path& target, std::string_view bytes)
{
    writeThrough(
        files, target, [&](File& file) { writeAll(files, file, bytes); },
        [&](const Path& temp) { placeNoReplace(files, temp, target); });
}

void copy(Files& files, const Path& from, const Path& to)
{
    File source = openRegular(files, from);
    writeThrough(
        files, to, [&](File& file) { copyInto(files, source, file); },
        [&](const Path& temp) { placeNoReplace(files, temp, to); });
    files.close(source);
}

void move(Files& files, const Path& from, const Path& to)
{
    placeNoReplace(files, from, to);
    // The move has happened; a folder that cannot be synced does not undo it.
    syncFolderQuietly(files, to.parent_path());
}

Placed replaceLooking(Files& files, const Path& target, std::string_view bytes,
                      const std::function<Settled(Displaced&)>& settle)
{
    Ready ready = writeReady(files, target, bytes);
    Placed placed;
    for (unsigned attempt = 0;; ++attempt) {
        // A swap moves the change time of what it swaps out on: the one before is
        // read at the last moment, under a lease that tells whether a program
        // opens the file for writing between that reading and the swap.
        std::optional<FileIdentity> before;
        bool written = false;
        try {
            Watched watched = watch(files, target);
            before = watched.identity;
            // One step: whatever lies at the target now comes out under the swap name.
            files.exchange(ready.path, target);
            written = watched.lease == Lease::writerOpen
                || (watched.lease == Lease::held && !files.leaseHeld(watched.file));
        } catch (const std::system_error& e) {
            if (unsupported(e)) {
                replaceChecking(files, ready.path, target, settle);
                break;
            }
            if (e.code() == std::errc::no_such_file_or_directory) {
                // Nothing at the target: the new file takes the name, unless
                // something arrives first, which is then swapped out and looked at.
                try {
                    placeNoReplace(files, ready.path, target);
                    break;
                } catch (const std::system_error& again) {
                    if (again.code() == std::errc::file_exists && attempt < 4)
                        continue;
                    FileOps::removeQuietly(files, ready.path);
                    throw;
                }
            }
            FileOps::removeQuietly(files, ready.path);
            throw;
        }
        // The new file is in place; its identity comes from its own descriptor, so
        // that a file put there a moment later is never taken for it.
        placed.identity = identityOr(files, ready.file);
        try {
            Displaced displaced = displacedAt(files, ready.path, target, true);
            displaced.before = before;
            displaced.written = written;
            if (settle(displaced) == Settled::dropped) {
                displaced.file = {};
                FileOps::removeQuietly(files, ready.path);
            }
        } catch (...) {
            if (putBack(files, ready.path, target, placed.identity))
                throw;
            // The new file stays in place after all: what could not be settled is
            // left beside it, under the swap name.
            placed.leftAside = ready.path;
            placed.unsettled = std::current_exception();
        }
        break;
    }
    if (!placed.identity)
        placed.identity = identityOr(files, ready.file);
    // Closing a file whose bytes are synced cannot lose them.
    ready.file = {};
    try {
        files.syncFolder(target.parent_path());
    } catch (const std::system_error& e) {
        placed.notDurable = e.code();
    }
    return placed;
}

void keep(Files& files, Displaced& displaced, const Path& to, std::size_t limit)
{
    try {
        if (displaced.aside)
            placeNoReplace(files, displaced.path, to);
        else
            files.link(displaced.path, to);
        syncFolderQuietly(files, to.parent_path());
        return;
    } catch (const std::system_error& e) {
        // Another file system, or one without hard links (or that refuses a link to
        // a file of someone else's): a copy instead.
        if (!hasCode(e, {EXDEV, EPERM, EMLINK, ENOTSUP}))
            throw;
    }
    if (displaced.identity.size > limit)
        fail(EFBIG);
    writeThrough(
        files, to, [&](File& file) { copyInto(files, displaced.file, file); },
        [&](const Path& temp) { placeNoReplace(files, temp, to); });
    if (displaced.aside)
        FileOps::removeQuietly(files, displaced.path);
}

bool holds(Files& files, File& file, std::string_view bytes)
{
    files.seek(file, 0);
    std::string buffer(1 << 16, '\0');
    for (;;) {
        const std::size_t n = files.read(file, buffer.data(), buffer.size());
        if (n == 0)
            return bytes.empty();
        if (n > bytes.size() || std::memcmp(buffer.data(), bytes.data(), n) != 0)
            return false;
        bytes.remove_prefix(n);
    }
}

bool sameBytes(Files& files, File& first, File& second)
{
    files.seek(first, 0);
    files.seek(second, 0);
    std::string one(1 << 16, '\0'), other(1 << 16, '\0');
    std::size_t inOther = 0; // bytes read ahead from `second`
    for (;;) {
        const std::size_t n = files.read(first, one.data(), one.size());
        while (inOther < n) {
            const std::size_t m = files.read(second, other.data() + inOther, n - inOther);
            if (m == 0)
                return false;
            inOther += m;
        }
        if (n == 0) {
            char extra = 0;
            return files.read(second, &extra, 1) == 0;
        }
        if (std::memcmp(one.data(), other.data(), n) != 0)
            return false;
        inOther = 0;
    }
}

File openToRead(Files& files, const Path& path) { return openRegular(files, path, O_NOFOLLOW); }

void removeQuietly(Files& files, const Path& path)
{
    try {
        files.unlink(path);
    } catch (const std::system_error&) {
    }
}

std::string temporaryName(std::string_view target, std::uint64_t pid, std::uint64_t serial, unsigned attempt)
{
    return "." + std::string(target) + ".tmp-" + std::to_string(pid) + "-" + std::to_string(serial) + "-"
        + std::to_string(attempt);
}

std::optional<std::string> temporaryTarget(std::string_view name)
{
    return targetOf<3>(name, ".tmp-", [](const std::string& target, const std::uint64_t (&n)[3]) {
        return n[2] > std::numeric_limits<unsigned>::max()
            ? std::nullopt
            : std::optional(temporaryName(target, n[0], n[1], unsigned(n[2])));
    });
}

std::string swapName(std::string_view target, std::uint64_t pid, std::uint64_t serial)
{
    return "." + std::string(target) + ".swap-" + std::to_string(pid) + "-" + std::to_string(serial);
}

std::optional<std::string> swapTarget(std::string_view name)
{
    return targetOf<2>(name, ".swap-", [](const std::string& target, const std::uint64_t (&n)[2]) {
        return std::optional(swapName(target, n[0], n[1]));
    });
}

bool isFolder(Files& files, const Path& path)
{
    try {
        const Path at = followLinks(files, path);
        return files.kind(at) == FileKind::folder;
    } catch (const std::system_error&) {
        return false;
    }
}

void makeFolders(Files& files, const Path& folder, mode_t mode)
{
    if (folder.empty())
        return;
    if (auto kind = files.kind(folder)) {
        // A symbolic link to a folder (a data folder kept on another disk) is a folder too.
        if (*kind != FileKind::folder && !(*kind == FileKind::link && isFolder(files, folder)))
            fail(ENOTDIR);
        return;
    }
    Path parent = folder.parent_path();
    if (parent != folder)
        makeFolders(files, parent, mode);
    try {
        files.makeFolder(folder, mode);
    } catch (const std::system_error& e) {
        if (e.code() != std::errc::file_exists || files.kind(folder) != FileKind::folder)
            throw;
        return;
    }
    // The new folder's name is only durable once the folder holding it is.
    files.syncFolder(parent.empty() ? Path(".") : parent);
}

NotAFile::NotAFile(Path path, FileKind kind)
    : std::system_error(EINVAL, std::generic_category()), path_(std::move(path)), kind_(kind)
{
}

} // namespace FileOps

} // namespace zentavo
