// The building blocks of the store's file work, shared by the whole-file writes
// (WholeFiles.cpp) and the swapping save (Swap.cpp). Everything goes through the
// Files seam.
#pragma once

#include "WholeFiles.h"

#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zentavo::FileSteps {

// Throws the system's error for `error`; its message is the system's plain text.
[[noreturn]] void fail(int error);

// One counter names every file this process makes beside another, so that no two
// of its names meet.
std::uint64_t nextSerial();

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

// Gives the new file the access of the one at `like`, which it replaces, as far
// as this process may: its owner, group and mode (`access`), its POSIX ACL and
// its "user." extended attributes. A budget shared with a group, or with the
// accounts its ACL names, stays shared. Set-id bits are dropped. An owner or a
// group that cannot be kept (another account saves; the saver is not in the
// group) is named in the ACL with the rights it had, an ACL being made where the
// old file had none, and the saver's group gets nothing: neither from the owning
// group's entry nor, where there is no ACL, from the group bits. Nobody gains
// rights: where the ACL's mask must grow for them, the entries it limits keep only
// what the old mask let through. Best effort: what a file system or this process
// cannot give (no owners, modes or attributes on FAT, no ACLs) is left out, and
// the save goes on.
void shareLike(Files& files, File& file, const Path& like, const FileAccess& access);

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

} // namespace zentavo::FileSteps
