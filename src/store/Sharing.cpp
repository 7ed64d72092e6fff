#include "FileSteps.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace zentavo::FileSteps {

namespace {

// The extended attribute that holds a file's POSIX ACL.
constexpr const char* accessAcl = "system.posix_acl_access";

// An ACL as the system reads and writes it, in little-endian order: a 4-byte
// version (2), then one 8-byte entry per rule, {u16 tag, u16 permissions, u32 id},
// sorted by tag and then id. The entries that name nobody have the id -1.
constexpr std::size_t aclHeader = 4;
constexpr std::size_t aclEntrySize = 8;
constexpr std::uint32_t aclVersion = 2;
constexpr std::uint32_t nobody = 0xFFFFFFFF;
enum AclTag : std::uint16_t {
    ownerEntry = 0x01,       // ACL_USER_OBJ
    namedUser = 0x02,        // ACL_USER
    owningGroupEntry = 0x04, // ACL_GROUP_OBJ
    namedGroup = 0x08,       // ACL_GROUP
    maskEntry = 0x10,        // ACL_MASK
    othersEntry = 0x20,      // ACL_OTHER
};

struct AclEntry {
    std::uint16_t tag = 0;
    std::uint16_t rights = 0;
    std::uint32_t id = nobody;
};

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// The entries of an ACL; nothing when the bytes are no ACL of this form, or one
// without its owner's, owning group's and everyone's entries.
std::optional<std::vector<AclEntry>> aclEntries(const std::string& acl)
{
    if (acl.size() < aclHeader || (acl.size() - aclHeader) % aclEntrySize != 0
        || littleEndian(acl, 0, 4) != aclVersion)
        return std::nullopt;
    std::vector<AclEntry> entries;
    for (std::size_t at = aclHeader; at < acl.size(); at += aclEntrySize)
        entries.push_back({std::uint16_t(littleEndian(acl, at, 2)), std::uint16_t(littleEndian(acl, at + 2, 2)),
                           littleEndian(acl, at + 4, 4)});
    for (const std::uint16_t tag : {ownerEntry, owningGroupEntry, othersEntry})
        if (std::ranges::count(entries, tag, &AclEntry::tag) != 1)
            return std::nullopt;
    return entries;
}

std::string aclBytes(std::vector<AclEntry> entries)
{
    std::ranges::sort(entries, [](const AclEntry& a, const AclEntry& b) {
        return a.tag != b.tag ? a.tag < b.tag : a.id < b.id;
    });
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(char(value >> (8 * i) & 0xFF));
    };
    put(aclVersion, 4);
    for (const AclEntry& entry : entries) {
        put(entry.tag, 2);
        put(entry.rights, 2);
        put(entry.id, 4);
    }
    return bytes;
}

// The entry of this tag, and of this id when one is given.
AclEntry* entryOf(std::vector<AclEntry>& entries, std::uint16_t tag, std::optional<std::uint32_t> id = std::nullopt)
{
    const auto found = std::ranges::find_if(entries, [&](const AclEntry& entry) {
        return entry.tag == tag && (!id || entry.id == *id);
    });
    return found == entries.end() ? nullptr : &*found;
}

// The mask limits these entries (the "group class").
bool masked(const AclEntry& entry)
{
    return entry.tag == namedUser || entry.tag == owningGroupEntry || entry.tag == namedGroup;
}

// Which of the old file's owner and group the new file has.
struct Kept {
    bool owner = false;
    bool group = false;
};

// Gives the new file the old one's owner and group, or as much of them as this
// process may.
Kept giveOwnerAndGroup(Files& files, File& file, const FileAccess& access)
{
    try {
        files.changeOwner(file, access.owner, access.group);
        return {true, true};
    } catch (const std::system_error&) {
    }
    Kept kept;
    // The owner "given" is this process's own when the old file was its own too.
    try {
        files.changeOwner(file, access.owner, gid_t(-1));
        kept.owner = true;
    } catch (const std::system_error&) {
    }
    try {
        files.changeOwner(file, uid_t(-1), access.group);
        kept.group = true;
    } catch (const std::system_error&) {
    }
    return kept;
}

// The ACL for the new file, from the old file's (`old`, nothing when it had none)
// and its access. Where the owner or group could not be kept, the new file belongs
// to the saver and the saver's group, and the old owner and old group are named
// in the ACL with the rights they had; the owning group's entry then grants
// nothing, as the saver's group had no rights before. Nobody gains: when the mask
// must grow to let the old owner or group in, every other entry it limits keeps
// only what the old mask let through. Nothing when the mode says it all.
std::optional<std::string> aclFor(const std::optional<std::string>& old, const FileAccess& access, Kept kept)
{
    if (kept.owner && kept.group)
        return old;
    std::optional<std::vector<AclEntry>> read = old ? aclEntries(*old) : std::nullopt;
    std::vector<AclEntry> entries = read ? std::move(*read)
                                         : std::vector<AclEntry>{{ownerEntry, std::uint16_t(access.mode >> 6 & 7)},
                                                                 {owningGroupEntry, std::uint16_t(access.mode >> 3 & 7)},
                                                                 {othersEntry, std::uint16_t(access.mode & 7)}};
    const AclEntry* oldMask = entryOf(entries, maskEntry);
    const std::uint16_t limit = oldMask ? oldMask->rights & 7 : 7;

    std::vector<AclEntry> added;
    if (!kept.owner)
        added.push_back({namedUser, std::uint16_t(access.mode >> 6 & 7), access.owner});
    if (!kept.group) {
        AclEntry& owningGroup = *entryOf(entries, owningGroupEntry);
        added.push_back({namedGroup, std::uint16_t(owningGroup.rights & limit), access.group});
        owningGroup.rights = 0;
    }
    std::uint16_t addedRights = 0;
    for (const AclEntry& entry : added)
        addedRights |= entry.rights;
    if (oldMask && (addedRights & ~limit) != 0) {
        for (AclEntry& entry : entries)
            if (masked(entry))
                entry.rights &= limit;
        entryOf(entries, maskEntry)->rights = limit | addedRights;
    }
    for (const AclEntry& entry : added) {
        if (entry.rights == 0)
            continue;
        if (AclEntry* same = entryOf(entries, entry.tag, entry.id))
            same->rights |= entry.rights;
        else
            entries.push_back(entry);
    }

    const bool named = std::ranges::any_of(entries, [](const AclEntry& entry) {
        return entry.tag == namedUser || entry.tag == namedGroup;
    });
    if (!named && !entryOf(entries, maskEntry))
        return std::nullopt;
    if (!entryOf(entries, maskEntry)) {
        // As setfacl makes one: covering every entry it limits.
        std::uint16_t cover = 0;
        for (const AclEntry& entry : entries)
            if (masked(entry))
                cover |= entry.rights;
        entries.push_back({maskEntry, std::uint16_t(cover & 7)});
    }
    return aclBytes(std::move(entries));
}

// Copies the user's own extended attributes ("user.*", which sync clients and
// taggers set) of the file at `like`, each as far as it goes.
void copyUserAttributes(Files& files, File& file, const Path& like)
{
    std::vector<std::string> names;
    try {
        names = files.attributeNames(like);
    } catch (const std::system_error&) {
        return; // none here, or none to be seen
    }
    for (const std::string& name : names) {
        if (!name.starts_with("user."))
            continue;
        try {
            if (const std::optional<std::string> value = files.attribute(like, name))
                files.setAttribute(file, name, *value);
        } catch (const std::system_error&) {
        }
    }
}

// Gives the new file the ACL of the file at `like`, as far as it goes, with the
// old owner and group named where they could not be kept.
void giveAcl(Files& files, File& file, const Path& like, const FileAccess& access, Kept kept)
{
    std::optional<std::string> old;
    try {
        old = files.attribute(like, accessAcl);
    } catch (const std::system_error&) {
        // None to be seen: one is made from the mode where one is needed.
    }
    try {
        if (const std::optional<std::string> acl = aclFor(old, access, kept))
            files.setAttribute(file, accessAcl, *acl);
    } catch (const std::system_error&) {
        // No ACLs here: the mode gives what it can.
    }
}

} // namespace

void shareLike(Files& files, File& file, const Path& like, const FileAccess& access)
{
    const Kept kept = giveOwnerAndGroup(files, file, access);
    // Never a set-user or set-group bit on a budget, and no rights for a group
    // other than the file's own.
    const mode_t mode = access.mode & (kept.group ? 0777 : 0707);
    try {
        files.changeMode(file, mode);
    } catch (const std::system_error&) {
    }
    copyUserAttributes(files, file, like);
    // After the mode: an ACL sets the group bits from its mask, where a later
    // mode would set the mask from the group bits.
    giveAcl(files, file, like, access, kept);
}

} // namespace zentavo::FileSteps
