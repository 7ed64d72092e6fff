// What a file the store writes takes of the one it replaces: its owner, group,
// mode, POSIX ACL and the user's own extended attributes, as far as this process
// may give them.
#pragma once

#include "Files.h"

#include <map>
#include <string>
#include <system_error>

namespace zentavo::Sharing {

// Extended attributes by name: the ACL ("system.posix_acl_access") and "user." ones.
using Attributes = std::map<std::string, std::string>;

// What a new file was to take and could not, though the file system keeps such
// things (a full disk, an I/O error): owed to the next file written in its place.
struct Owed {
    Attributes attributes;
    std::error_code why; // the first failure
};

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
// the save goes on. An ACL never names the new file's own owner or group beside
// their own entries: what such an entry gave the group, the owning group's entry
// gives.
// `owed`: what an earlier file in this place could not take; given where `like`
// lacks it. Returns what this file could not take.
Owed shareLike(Files& files, File& file, const Path& like, const FileAccess& access, const Owed& owed = {});

} // namespace zentavo::Sharing
