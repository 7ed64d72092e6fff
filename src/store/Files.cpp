/*
 * Implements the Files seam on Linux system calls: the private PosixFiles class turns each request
 * into one call or a short loop around one, and turns every failure into std::system_error
 * carrying errno through fail. Calls that a signal can interrupt (open, read, write, ftruncate,
 * flock) are retried on EINTR, and the size-probing calls (listxattr, getxattr, readlink) ask
 * again when a value grew in between. The file also defines how File and FileBytes give back their
 * descriptor and mapping, the ENOTSUP defaults for extended attributes, and Files::system, which
 * always returns the same PosixFiles.
 */
#include "Files.h"

#include "HugePages.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <dirent.h>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <system_error>
#include <unistd.h>

namespace zentavo {

namespace {

// No what-text: the message stays the system's plain description.
[[noreturn]] void fail(int error) { throw std::system_error(error, std::generic_category()); }

[[noreturn]] void failFromErrno() { fail(errno); }

// Folds seconds and nanoseconds into one count, so that two identities compare with ==; for
// example, 2 seconds and 5 nanoseconds give 2000000005.
std::int64_t nanoseconds(const timespec& time) { return std::int64_t(time.tv_sec) * 1'000'000'000 + time.tv_nsec; }

FileIdentity identityOf(const struct stat& info)
{
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::uint64_t(info.st_size),
            nanoseconds(info.st_mtim), nanoseconds(info.st_ctim)};
}

// Anything that is not regular, folder, link, pipe or socket (a character or block device) counts
// as a device.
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
        // lstat, not stat, so that a symbolic link is reported as a link and a dangling link is
        // still found.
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
            // O_CLOEXEC keeps the descriptor from being passed on to any program this process
            // runs.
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
        // The mask keeps the permission, set-id and sticky bits and drops the file-type bits of
        // st_mode.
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

    std::vector<std::string> attributeNames(const Path& path) override
    {
        std::string names;
        for (;;) {
            // The size first; ERANGE when a name was added meanwhile: ask again.
            const ssize_t size = ::listxattr(path.c_str(), nullptr, 0);
            if (size < 0)
                failFromErrno();
            names.resize(std::size_t(size));
            // A zero size skips the second call, since there are no names to fetch; a size that
            // grew between the two calls gives ERANGE and another round.
            const ssize_t n = size == 0 ? 0 : ::listxattr(path.c_str(), names.data(), names.size());
            if (n >= 0) {
                names.resize(std::size_t(n));
                break;
            }
            if (errno != ERANGE)
                failFromErrno();
        }
        // Each name ends with a zero byte.
        std::vector<std::string> list;
        for (std::size_t at = 0; at < names.size();) {
            // Taking the minimum covers a list whose last name lacks its zero byte; for example,
            // "user.a\0user.b\0" yields "user.a" and "user.b", and empty pieces are skipped.
            const std::size_t end = std::min(names.find('\0', at), names.size());
            if (end > at)
                list.push_back(names.substr(at, end - at));
            at = end + 1;
        }
        return list;
    }

    std::optional<std::string> attribute(const Path& path, const std::string& name) override
    {
        for (;;) {
            const ssize_t size = ::getxattr(path.c_str(), name.c_str(), nullptr, 0);
            if (size < 0) {
                if (errno == ENODATA)
                    return std::nullopt;
                failFromErrno();
            }
            // An attribute that exists with an empty value gives an empty string, not nothing.
            std::string value(std::size_t(size), '\0');
            const ssize_t n = size == 0 ? 0 : ::getxattr(path.c_str(), name.c_str(), value.data(), value.size());
            if (n >= 0) {
                value.resize(std::size_t(n));
                return value;
            }
            // The attribute was removed between the size call and the read.
            if (errno == ENODATA)
                return std::nullopt;
            if (errno != ERANGE) // grown meanwhile: ask again
                failFromErrno();
        }
    }

    void setAttribute(File& file, const std::string& name, std::string_view value) override
    {
        if (::fsetxattr(file.fd(), name.c_str(), value.data(), value.size(), 0) != 0)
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
        // SEEK_DATA moves the file offset to the next byte of data; ENXIO means nothing but a hole
        // lies between `from` and the end.
        off_t begin = ::lseek(file.fd(), off_t(from), SEEK_DATA);
        if (begin < 0) {
            if (errno == ENXIO)
                return std::nullopt; // a hole to the end, or the end itself
            // EINVAL is taken as a file system that cannot tell holes apart; then, for example, a
            // 10-byte file read from 0 gives the single stretch 0 to 10.
            if (errno != EINVAL)
                failFromErrno();
            // No holes known here: the rest of the file is data.
            const std::uint64_t end = size(file);
            if (from >= end)
                return std::nullopt;
            seek(file, from);
            return FileExtent{from, end};
        }
        // SEEK_HOLE finds where this stretch ends, which is the file's size when no hole follows;
        // it also moves the offset, hence the seek back to `begin`.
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

    // release() takes the descriptor out of the File first, so the File's destructor never closes
    // it a second time, whatever close reports.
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
        // AT_FDCWD makes relative paths count from the current folder, as rename does.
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
        // readlink neither adds a zero byte nor says whether it had to cut the target short.
        std::string target(256, '\0');
        for (;;) {
            const ssize_t n = ::readlink(path.c_str(), target.data(), target.size());
            if (n < 0)
                failFromErrno();
            // Only a result shorter than the buffer is certainly whole; a 256-byte target fills
            // the first buffer and is read again with 512 bytes of room.
            if (std::size_t(n) < target.size()) {
                target.resize(std::size_t(n));
                return target;
            }
            target.resize(target.size() * 2); // perhaps cut short: read again with more room
        }
    }

    void makeLink(const Path& target, const Path& at) override
    {
        if (::symlink(target.c_str(), at.c_str()) != 0)
            failFromErrno();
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
            // readdir returns null both at the end and on failure; only errno, cleared first,
            // tells the two apart.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (!entry) {
                // errno is saved before closedir, which could change it.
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
        // A folder is synced through a descriptor of its own; when sync throws, the File's
        // destructor closes it, and otherwise close reports its own failure.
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
        // EAGAIN means some descriptor has the file open for writing; any other refusal leaves no
        // lease to be had.
        return errno == EAGAIN ? Lease::writerOpen : Lease::unavailable;
    }

    // F_GETLEASE reports the lease's current type, which is no longer F_RDLCK once a writer's open
    // has begun to break it.
    bool leaseHeld(File& file) override { return ::fcntl(file.fd(), F_GETLEASE) == F_RDLCK; }

    bool lock(File& file, bool exclusive) override
    {
        for (;;) {
            // LOCK_NB makes a lock held elsewhere fail with EWOULDBLOCK at once instead of
            // waiting.
            if (::flock(file.fd(), (exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB) == 0)
                return true;
            if (errno == EWOULDBLOCK)
                return false;
            if (errno != EINTR)
                failFromErrno();
        }
    }
};

} // namespace

File& File::operator=(File&& other) noexcept
{
    // Without this check a self-move would close the descriptor it keeps.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

File::~File()
{
    // The result of close is ignored here; Files::close is the way to learn of it.
    if (fd_ >= 0)
        ::close(fd_);
}

FileBytes::FileBytes(std::size_t capacity) : capacity_(capacity)
{
    // No room means no mapping: data stays null and every size stays 0.
    if (capacity == 0)
        return;
    // Pages of its own, which the read fills without zeroing them first; huge ones
    // for a large file.
    const HugePages::Mapping mapping = HugePages::map(capacity);
    data_ = mapping.data;
    // The mapped length is kept apart from the capacity because unmapping needs the length that
    // was mapped.
    mapped_ = mapping.length;
}

// The moved-from object is left with no mapping and no size, so its destructor gives nothing back
// twice.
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
    // Unmaps by mapped_, the length of the mapping, not by capacity_.
    HugePages::unmap({data_, mapped_});
    data_ = nullptr;
    size_ = capacity_ = mapped_ = 0;
}

// Only the count of bytes in use changes; no byte is touched. With a capacity of 100, resize(101)
// throws while resize(100) succeeds.
void FileBytes::resize(std::size_t size)
{
    if (size > capacity_)
        throw std::length_error("FileBytes::resize beyond its room");
    size_ = size;
}

std::vector<std::string> Files::attributeNames(const Path&) { fail(ENOTSUP); }

std::optional<std::string> Files::attribute(const Path&, const std::string&) { fail(ENOTSUP); }

void Files::setAttribute(File&, const std::string&, std::string_view) { fail(ENOTSUP); }

// A function-local static: built once, on the first call, and shared by every caller after that.
Files& Files::system()
{
    static PosixFiles files;
    return files;
}

} // namespace zentavo
