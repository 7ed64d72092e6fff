#include "Files.h"

#include "HugePages.h"

#include <cerrno>
#include <charconv>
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

FileIdentity identityOf(const struct stat& info)
{
    return {std::uint64_t(info.st_dev), std::uint64_t(info.st_ino), std::uint64_t(info.st_size),
            std::int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
}

FileKind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return FileKind::regular;
    if (S_ISDIR(mode))
        return FileKind::folder;
    return FileKind::other;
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
};

// A fresh name beside `target`; it starts with a dot, as no name of a copy does.
Path temporaryBeside(const Path& target, unsigned attempt)
{
    static std::uint64_t serial = 0;
    return target.parent_path()
        / FileOps::temporaryName(target.filename().string(), std::uint64_t(::getpid()), ++serial, attempt);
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

// Opens a file to read it, only when it is a regular file. O_NONBLOCK keeps the open
// of a FIFO from waiting for a writer; it changes nothing for a regular file.
File openRegular(Files& files, const Path& path)
{
    File file = files.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY, 0);
    if (files.kind(file) != FileKind::regular)
        fail(EINVAL);
    return file;
}

void removeQuietly(Files& files, const Path& path)
{
    try {
        files.unlink(path);
    } catch (const std::system_error&) {
    }
}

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
        removeQuietly(files, temp.path);
        throw;
    }
    // The new name is only durable once its folder is.
    try {
        files.syncFolder(target.parent_path());
    } catch (const std::system_error& e) {
        throw FileOps::NotDurable(e.code());
    }
}

bool unsupported(const std::system_error& e)
{
    return e.code() == std::errc::invalid_argument || e.code() == std::errc::function_not_supported;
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
    for (int links = 0; files.kind(at) == FileKind::other; ++links) {
        Path target;
        try {
            target = files.readLink(at);
        } catch (const std::system_error& e) {
            if (e.code() == std::errc::invalid_argument)
                return at; // something else than a link: a FIFO, a socket
            throw;
        }
        if (links == 40)
            fail(ELOOP);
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
        files, to,
        [&](File& file) {
            std::string buffer(1 << 16, '\0');
            for (;;) {
                std::size_t n = files.read(source, buffer.data(), buffer.size());
                if (n == 0)
                    break;
                writeAll(files, file, std::string_view(buffer.data(), n));
            }
        },
        [&](const Path& temp) { placeNoReplace(files, temp, to); });
    files.close(source);
}

void move(Files& files, const Path& from, const Path& to)
{
    placeNoReplace(files, from, to);
    // The move has happened; a folder that cannot be synced does not undo it.
    try {
        files.syncFolder(to.parent_path());
    } catch (const std::system_error&) {
    }
}

std::string temporaryName(std::string_view target, std::uint64_t pid, std::uint64_t serial, unsigned attempt)
{
    std::string name(".");
    name.append(target);
    name.append(".tmp-");
    name.append(std::to_string(pid));
    name.append("-");
    name.append(std::to_string(serial));
    name.append("-");
    name.append(std::to_string(attempt));
    return name;
}

std::optional<std::string> temporaryTarget(std::string_view name)
{
    // Read from the end: the three numbers, then ".tmp-"; the target lies between
    // the leading dot and that. Only a name that temporaryName gives back counts.
    std::uint64_t numbers[3] = {};
    std::string_view rest = name;
    for (int i = 2; i >= 0; --i) {
        const std::size_t dash = rest.rfind('-');
        if (dash == std::string_view::npos)
            return std::nullopt;
        const std::string_view digits = rest.substr(dash + 1);
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), numbers[i]);
        if (digits.empty() || error != std::errc() || end != digits.data() + digits.size())
            return std::nullopt;
        rest = rest.substr(0, dash + (i == 0 ? 1 : 0));
    }
    constexpr std::string_view marker = ".tmp-";
    if (!rest.ends_with(marker) || rest.size() < marker.size() + 2 || rest.front() != '.'
        || numbers[2] > std::numeric_limits<unsigned>::max())
        return std::nullopt;
    std::string target(rest.substr(1, rest.size() - 1 - marker.size()));
    if (temporaryName(target, numbers[0], numbers[1], unsigned(numbers[2])) != name)
        return std::nullopt;
    return target;
}

void makeFolders(Files& files, const Path& folder, mode_t mode)
{
    if (folder.empty())
        return;
    if (auto kind = files.kind(folder)) {
        // A symbolic link to a folder (a data folder kept on another disk) is a folder too.
        std::error_code error;
        if (*kind != FileKind::folder && !(*kind == FileKind::other && std::filesystem::is_directory(folder, error)))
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
    }
}

} // namespace FileOps

} // namespace zentavo
