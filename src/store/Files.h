// The store's only way to the file system. Every call it makes (stat, open, read,
// write, fsync, close, rename, link, unlink, readlink, mkdir, readdir, folder fsync) passes through
// `Files`, so a test can fail any single one and check what is left on disk.
// Failures throw std::system_error carrying errno; its message is the system's
// plain text ("No space left on device"), never a path.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace zentavo {

using Path = std::filesystem::path;

// An open file descriptor that closes itself. Move-only. Close through
// Files::close to learn whether the close failed.
class File {
public:
    File() = default;
    explicit File(int fd) : fd_(fd) {}
    File(File&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    File& operator=(File&& other) noexcept;
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    ~File();

    int fd() const { return fd_; }
    bool isOpen() const { return fd_ >= 0; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_ = -1;
};

// A file's bytes in memory of their own: mapped whole pages (huge ones for a
// large file, see HugePages.h), filled by the read itself (never zeroed first).
// Move-only.
class FileBytes {
public:
    FileBytes() = default;
    // Room for `capacity` bytes, none of them in use yet. Throws std::bad_alloc.
    explicit FileBytes(std::size_t capacity);
    FileBytes(FileBytes&& other) noexcept;
    FileBytes& operator=(FileBytes&& other) noexcept;
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;
    ~FileBytes();

    char* data() { return data_; }
    const char* data() const { return data_; }
    std::size_t size() const { return size_; }
    std::size_t capacity() const { return capacity_; }
    std::string_view view() const { return {data_, size_}; }
    // At most the capacity.
    void resize(std::size_t size);

private:
    void release();

    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
    std::size_t mapped_ = 0;
};

enum class FileKind { regular, folder, other };

// Which file a path named at one moment, and its state then: a file replaced by
// another (a new inode), or written again in place (a new size or modification
// time), has another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970

    bool operator==(const FileIdentity&) const = default;
};

class Files {
public:
    virtual ~Files() = default;

    // What is at the path (a symbolic link itself counts as other); nothing when
    // there is no item (ENOENT). Any other failure throws.
    virtual std::optional<FileKind> kind(const Path& path) = 0;
    // O_CLOEXEC is always added.
    virtual File open(const Path& path, int flags, mode_t mode = 0) = 0;
    // What an open file is (fstat).
    virtual FileKind kind(File& file) = 0;
    // The file's size in bytes now (fstat).
    virtual std::uint64_t size(File& file) = 0;
    // The identity of the file at the path, reached through symbolic links (stat);
    // nothing when there is none (ENOENT). Any other failure throws.
    virtual std::optional<FileIdentity> identity(const Path& path) = 0;
    // The identity of an open file (fstat).
    virtual FileIdentity identity(File& file) = 0;
    // Up to `size` bytes; 0 at the end of the file.
    virtual std::size_t read(File& file, char* buffer, std::size_t size) = 0;
    // May write fewer bytes than asked.
    virtual std::size_t write(File& file, const char* data, std::size_t size) = 0;
    virtual void sync(File& file) = 0;
    virtual void close(File& file) = 0;
    // Replaces `to` when it exists.
    virtual void rename(const Path& from, const Path& to) = 0;
    // Fails with EEXIST when `to` exists.
    virtual void renameNoReplace(const Path& from, const Path& to) = 0;
    virtual void link(const Path& from, const Path& to) = 0;
    virtual void unlink(const Path& path) = 0;
    // What a symbolic link points to, as written in it; EINVAL when the path is no link.
    virtual Path readLink(const Path& path) = 0;
    // One folder; EEXIST when anything is there.
    virtual void makeFolder(const Path& path, mode_t mode) = 0;
    // The names in a folder, without "." and "..".
    virtual std::vector<std::string> list(const Path& folder) = 0;
    virtual void syncFolder(const Path& folder) = 0;

    // The real POSIX calls.
    static Files& system();
};

// Composite file work built only from the calls above.
namespace FileOps {

// The new file is in place, but its folder could not be synced: it holds the new
// bytes, which a crash might still take back.
class NotDurable : public std::system_error {
public:
    using std::system_error::system_error;
};

// The whole file, when it holds at most `limit` bytes: a larger one fails with
// EFBIG, at once when its size says so, or as soon as it has grown past the limit
// while being read. Only a regular file (reached through links) is read; anything
// else fails with EINVAL, and opening it never waits (a FIFO without a writer).
// Throws std::bad_alloc when the memory cannot be had. `identity`, when given,
// receives the identity of the file read.
FileBytes read(Files& files, const Path& path, std::size_t limit, FileIdentity* identity = nullptr);

// The path of the file that `path` names, its symbolic links followed: `path`
// itself when it is no link (or there is nothing at it). A link's relative target
// is taken from the link's folder. Fails with ELOOP after 40 links.
Path followLinks(Files& files, const Path& path);

// Durable, atomic replace: a temporary file in the same folder is written,
// synced and closed, renamed over `target`, and the folder is synced. On any
// failure before the rename the temporary file is removed and `target` is as it
// was; a failed sync of the folder after it throws NotDurable.
void replace(Files& files, const Path& target, std::string_view bytes);

// Like replace, but never replaces: fails with EEXIST when `target` exists.
void create(Files& files, const Path& target, std::string_view bytes);

// Copies `from` to a new file `to` (never replacing one), durably.
void copy(Files& files, const Path& from, const Path& to);

// Moves within one file system and never replaces `to`.
void move(Files& files, const Path& from, const Path& to);

// The name of a temporary file that the writes above make beside `target`:
// "." target ".tmp-" pid "-" serial "-" attempt. The one naming of such files.
std::string temporaryName(std::string_view target, std::uint64_t pid, std::uint64_t serial, unsigned attempt);

// The target's name when `name` is one that temporaryName gives; nothing otherwise.
std::optional<std::string> temporaryTarget(std::string_view name);

// Creates the folder and any missing parents with `mode`; an existing folder is fine.
void makeFolders(Files& files, const Path& folder, mode_t mode);

} // namespace FileOps

} // namespace zentavo
