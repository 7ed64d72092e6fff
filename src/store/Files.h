// The store's only way to the file system. Every call it makes (stat, open, read,
// write, seek, fsync, close, chown, chmod, rename, exchange, link, unlink, readlink,
// mkdir, readdir, folder fsync) passes through `Files`, so a test can fail any
// single one and check what is left on disk.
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
    // Whether both times are whole seconds, as on file systems that keep no
    // fraction: two writes within one second may then look alike.
    bool wholeSeconds() const { return modified % 1'000'000'000 == 0 && changed % 1'000'000'000 == 0; }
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

// The item where a file was to be written or read is no regular file: a folder,
// a named pipe, a device. Its errno is EINVAL.
class NotAFile : public std::system_error {
public:
    NotAFile(Path path, FileKind kind);
    const Path& path() const { return path_; }
    FileKind kind() const { return kind_; }

private:
    Path path_;
    FileKind kind_;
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

// Copies `from` to a new file `to` (never replacing one), durably; a hole in
// `from` stays a hole.
void copy(Files& files, const Path& from, const Path& to);

// Moves within one file system and never replaces `to`.
void move(Files& files, const Path& from, const Path& to);

// The file that lay at the target of replaceLooking when the new file took its place.
struct Displaced {
    Path path;              // where it lies now
    File file;              // open for reading
    FileIdentity identity;  // as it came out
    // Moved aside (true): it lies beside the target under a name of swapName, and
    // is kept by moving it. Still in place (false, on a file system that cannot
    // swap two files): the new file is renamed over it next, so it is kept by a
    // link or a copy.
    bool aside = false;
    // The target's identity read just before the swap, whose own change time the
    // swap moved on: the file that came out is the one read then only when its
    // device, inode, size and modification time are those. Nothing when there was
    // no swap (`identity` is then read before the rename, unmoved).
    std::optional<FileIdentity> before;
    // A program had it open for writing when `before` was read, or opened it for
    // writing before the swap: its bytes may have changed with no trace in its
    // identity (a rewrite in place that sets the modification time back).
    bool written = false;
};

// What became of a displaced file: left to be removed, or kept (see keep).
enum class Settled { dropped, kept };

// The outcome of replaceLooking once the new file is in place.
struct Placed {
    // The new file's identity, read from the file written: nothing when that read failed.
    std::optional<FileIdentity> identity;
    // Set when the folder could not be synced afterwards (see NotDurable).
    std::error_code notDurable;
    // Where the displaced file lies when `settle` threw and the two files could
    // not swap back: beside the target under its swap name, with what `settle`
    // threw in `unsettled`. The new file is in place all the same.
    std::optional<Path> leftAside;
    std::exception_ptr unsettled;
};

// Durable, atomic replace that looks at what it replaces. The new file is written,
// synced and renamed to a name of swapName beside `target`, then swaps places with
// `target` in one step, so that whatever lay there at that moment is handed to
// `settle`, which drops it or keeps it (with keep). When `settle` throws, the two
// swap back: nothing is written over the file it could not keep, and the error
// passes on; should they fail to swap back, Placed::leftAside says where it lies. Where the file system cannot swap, `settle` sees the file at
// `target` just before the new one is renamed over it. With nothing at `target`
// the new file takes the name and `settle` is not called. The new file takes the
// permission bits, group and (where the process may) owner of the file it
// replaces; a new one is owner-only. Throws NotAFile when `target` is a folder
// or another special file, and what any step threw; a kill at any moment leaves
// the displaced file under its swap name, where the next start finds it.
Placed replaceLooking(Files& files, const Path& target, std::string_view bytes,
                      const std::function<Settled(Displaced&)>& settle);

// Keeps a displaced file as the new file `to` (never replacing one): moved there,
// or linked when still in place, within one file system; otherwise copied, holes
// and all, when it holds at most `limit` bytes (EFBIG when it holds more).
void keep(Files& files, Displaced& displaced, const Path& to, std::size_t limit);

// Whether the open file holds exactly `bytes`; read from its start.
bool holds(Files& files, File& file, std::string_view bytes);

// Whether two open files hold the same bytes; each read from its start.
bool sameBytes(Files& files, File& first, File& second);

// Opens a regular file to read it. Never follows a symbolic link at `path` itself
// and never waits (a FIFO without a writer); anything but a regular file throws
// NotAFile.
File openToRead(Files& files, const Path& path);

// Removes a file; a failure is ignored (what is left, the next start finds).
void removeQuietly(Files& files, const Path& path);

// The name of a temporary file that the writes above make beside `target`:
// "." target ".tmp-" pid "-" serial "-" attempt. The one naming of such files.
std::string temporaryName(std::string_view target, std::uint64_t pid, std::uint64_t serial, unsigned attempt);

// The target's name when `name` is one that temporaryName gives; nothing otherwise.
std::optional<std::string> temporaryTarget(std::string_view name);

// The name a finished new file takes beside `target` before it swaps places with
// it, and where the file it displaced lies afterwards: "." target ".swap-" pid "-"
// serial. Unlike a temporary file, such a file is whole, and may be another
// program's version: it is kept, never simply removed.
std::string swapName(std::string_view target, std::uint64_t pid, std::uint64_t serial);

// The target's name when `name` is one that swapName gives; nothing otherwise.
std::optional<std::string> swapTarget(std::string_view name);

// Creates the folder and any missing parents with `mode`, each made durable by a
// sync of the folder it was made in; an existing folder is fine.
void makeFolders(Files& files, const Path& folder, mode_t mode);

// Whether the path leads to a folder, through symbolic links.
bool isFolder(Files& files, const Path& path);

} // namespace FileOps

} // namespace zentavo
