// The store's only way to the file system. Every call it makes (stat, open, read,
// write, seek, fsync, close, chown, chmod, extended attributes, rename, exchange,
// link, unlink, readlink, mkdir, readdir, folder fsync) passes through `Files`, so
// a test can fail any single one and check what is left on disk. Locks (flock)
// and leases pass through it too.
// Failures throw std::system_error carrying errno; its message is the system's
// plain text ("No space left on device"), never a path.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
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

enum class FileKind { regular, folder, link, pipe, socket, device };

// Which file a path named at one moment, and its state then: a file replaced by
// another (a new inode), or written again in place (a new size or modification
// time, and always a new change time, which no program can set back), has
// another identity.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970
    std::int64_t changed = 0;  // the status change time, nanoseconds since 1970

    bool operator==(const FileIdentity&) const = default;
    // The same file with the same bytes written, whatever its change time: what a
    // rename or a swap, which move the change time on, leave of an identity.
    bool sameWrite(const FileIdentity& other) const
    {
        return device == other.device && inode == other.inode && size == other.size && modified == other.modified;
    }
};

// Who may read and write a file: its permission bits, owner and group.
struct FileAccess {
    mode_t mode = 0;
    uid_t owner = 0;
    gid_t group = 0;

    bool operator==(const FileAccess&) const = default;
};

// A stretch of a file that holds data, from `begin` up to `end`; what lies
// between two stretches is a hole, which reads as zeros and takes no room.
struct FileExtent {
    std::uint64_t begin = 0;
    std::uint64_t end = 0;
};

// How asking for a read lease went (see Files::lease).
enum class Lease {
    held,        // no program may open the file for writing without breaking it
    writerOpen,  // a program has the file open for writing now
    unavailable, // the file system, or the file's owner, allows none
};

class Files {
public:
    virtual ~Files() = default;

    // What is at the path (a symbolic link is a link, not what it leads to);
    // nothing when there is no item (ENOENT). Any other failure throws.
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
    // The access of the file at the path, reached through symbolic links (stat);
    // nothing when there is none (ENOENT). Any other failure throws.
    virtual std::optional<FileAccess> access(const Path& path) = 0;
    // Gives an open file an owner and a group (fchown); -1 leaves either as it is.
    virtual void changeOwner(File& file, uid_t owner, gid_t group) = 0;
    // Gives an open file its permission bits (fchmod).
    virtual void changeMode(File& file, mode_t mode) = 0;
    // The names of the extended attributes of the file at the path that this
    // process may see, reached through symbolic links (listxattr). Its POSIX ACL
    // is one of them: "system.posix_acl_access". Unless overridden, these three
    // calls answer as a file system that keeps none: ENOTSUP.
    virtual std::vector<std::string> attributeNames(const Path& path);
    // The value of one, reached through symbolic links (getxattr); nothing when the
    // file has none of that name (ENODATA).
    virtual std::optional<std::string> attribute(const Path& path, const std::string& name);
    // Gives an open file an extended attribute in place of any of that name
    // (fsetxattr). Its ACL also sets its permission bits: the owner's, the group's
    // from the ACL's mask (or its owning group's entry when it has no mask), and
    // everyone else's.
    virtual void setAttribute(File& file, const std::string& name, std::string_view value);
    // Up to `size` bytes; 0 at the end of the file.
    virtual std::size_t read(File& file, char* buffer, std::size_t size) = 0;
    // May write fewer bytes than asked.
    virtual std::size_t write(File& file, const char* data, std::size_t size) = 0;
    // The first stretch of data at or after `from`, the file then positioned at its
    // beginning; nothing when only a hole, or nothing, follows. A file system that
    // knows no holes has one stretch, the whole file.
    virtual std::optional<FileExtent> nextData(File& file, std::uint64_t from) = 0;
    // Positions the file at `offset` for the next read or write.
    virtual void seek(File& file, std::uint64_t offset) = 0;
    // Cuts the file to `size` bytes or lengthens it with a hole (ftruncate).
    virtual void resize(File& file, std::uint64_t size) = 0;
    virtual void sync(File& file) = 0;
    virtual void close(File& file) = 0;
    // Replaces `to` when it exists.
    virtual void rename(const Path& from, const Path& to) = 0;
    // Fails with EEXIST when `to` exists.
    virtual void renameNoReplace(const Path& from, const Path& to) = 0;
    // Swaps the two items in one step: each name then holds what the other held.
    // Both must exist (ENOENT otherwise); a file system that cannot swap fails with
    // EINVAL, ENOSYS or ENOTSUP.
    virtual void exchange(const Path& first, const Path& second) = 0;
    virtual void link(const Path& from, const Path& to) = 0;
    virtual void unlink(const Path& path) = 0;
    // What a symbolic link points to, as written in it; EINVAL when the path is no link.
    virtual Path readLink(const Path& path) = 0;
    // Makes a symbolic link at `at` that points to `target`, as written; EEXIST when
    // anything is there.
    virtual void makeLink(const Path& target, const Path& at) = 0;
    // One folder; EEXIST when anything is there.
    virtual void makeFolder(const Path& path, mode_t mode) = 0;
    // The names in a folder, without "." and "..".
    virtual std::vector<std::string> list(const Path& folder) = 0;
    virtual void syncFolder(const Path& folder) = 0;
    // A read lease on `file`, open for reading only: while it holds, no program
    // has opened the file for writing or cut it short. It ends when the file closes.
    virtual Lease lease(File& file) = 0;
    // Whether the lease on `file` still holds: false once a program has opened
    // the file for writing since it was taken (that program waits until it ends).
    virtual bool leaseHeld(File& file) = 0;
    // An advisory lock on the whole file (flock), shared or exclusive, taken at once
    // or not at all: false when another open file holds one that excludes it. A
    // second call on the same file converts its lock. It ends when the file closes.
    virtual bool lock(File& file, bool exclusive) = 0;

    // The real POSIX calls.
    static Files& system();
};

} // namespace zentavo
