// Whole-file work built only from the calls of the Files seam: reading a file
// whole, durable atomic writes, copies that keep holes, moves, and the steps they
// are made of, which the swapping save (Swap.h) shares.
#pragma once

#include "Files.h"

#include <cstddef>
#include <initializer_list>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zentavo {

namespace WholeFiles {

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

// Creates the folder and any missing parents with `mode`, each made durable by a
// sync of the folder it was made in; an existing folder is fine.
void makeFolders(Files& files, const Path& folder, mode_t mode);

// Whether the path leads to a folder, through symbolic links.
bool isFolder(Files& files, const Path& path);

// Whether the item at the path is a plain file (no link, folder or other special
// file) that this account owns. Throws what a look at it threw.
bool isOwnFile(Files& files, const Path& path);

// Whether a folder holds no file a person put there: hidden names (what saves
// leave beside a budget, a sync tool's own marker) count as nothing.
bool holdsNothingShown(Files& files, const Path& folder);

// ---- The steps the writes above are made of

// Throws the system's error for `error`; its message is the system's plain text.
[[noreturn]] void fail(int error);

struct Temporary {
    Path path;
    File file;
};

// A new, empty, owner-only file beside `target` under a temporary name.
Temporary openTemporary(Files& files, const Path& target);

void writeAll(Files& files, File& file, std::string_view bytes);

// Copies what `source` holds into `target`, both from their start; the holes of
// `source` stay holes.
void copyInto(Files& files, File& source, File& target);

// Opens a file to read it, only when it is a regular file. O_NONBLOCK keeps the open
// of a FIFO from waiting for a writer; it changes nothing for a regular file.
File openRegular(Files& files, const Path& path, int flags = 0);

void syncFolderQuietly(Files& files, const Path& folder);

bool hasCode(const std::system_error& e, std::initializer_list<int> codes);

// The file system cannot do what was asked (a rename flag, a swap).
bool unsupported(const std::system_error& e);

// Renames `from` to `to`, never replacing anything at `to` (EEXIST). Where the
// file system has neither rename flags nor hard links, it looks at `to` right
// before a plain rename.
void placeNoReplace(Files& files, const Path& from, const Path& to);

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
        throw NotDurable(e.code());
    }
}

} // namespace WholeFiles

} // namespace zentavo
