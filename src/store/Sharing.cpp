#include "Sharing.h"

#include "WholeFiles.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include <unistd.h>

namespace zentavo::Sharing {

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

// Which of the old file's owner and group the new file was given, and what it has.
struct Given {
    bool owner = false;
    bool group = false;
    uid_t newOwner = 0;
    // Known when it was given: where it could not be, a folder's set-group-id bit
    // may have chosen it.
    std::optional<gid_t> newGroup;
};

// Gives the new file the old one's owner and group, or as much of them as this
// process may.
Given giveOwnerAndGroup(Files& files, File& file, const FileAccess& access)
{
    try {
        files.changeOwner(file, access.owner, access.group);
        return {true, true, access.owner, access.group};
    } catch (const std::system_error&) {
    }
    Given kept{false, false, ::geteuid(), std::nullopt};
    // The owner "given" is this process's own when the old file was its own too.
    try {
        files.changeOwner(file, access.owner, gid_t(-1));
        kept.owner = true;
        kept.newOwner = access.owner;
    } catch (const std::system_error&) {
    }
    try {
        files.changeOwner(file, uid_t(-1), access.group);
        kept.group = true;
        kept.newGroup = access.group;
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
// only what the old mask let through. An entry naming the new owner or the new
// group (left by an earlier save of the other account) goes: the owner's own entry
// answers for the owner, and the owning group's entry takes the group's rights.
// Nothing when the mode says it all.
std::optional<std::string> aclFor(const std::optional<std::string>& old, const FileAccess& access, Given kept)
{
    std::optional<std::vector<AclEntry>> read = old ? aclEntries(*old) : std::nullopt;
    const auto namesTheNewOwners = [&](const AclEntry& entry) {
        return (entry.tag == namedUser && entry.id == kept.newOwner)
            || (entry.tag == namedGroup && kept.newGroup && entry.id == *kept.newGroup);
    };
    if (kept.owner && kept.group && !(read && std::ranges::any_of(*read, namesTheNewOwners)))
        return old;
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
    if (const AclEntry* group = kept.newGroup ? entryOf(entries, namedGroup, *kept.newGroup) : nullptr)
        entryOf(entries, owningGroupEntry)->rights |= group->rights;
    const bool renamed = std::erase_if(entries, namesTheNewOwners) > 0;

    const bool named = std::ranges::any_of(entries, [](const AclEntry& entry) {
        return entry.tag == namedUser || entry.tag == namedGroup;
    });
    // With nobody named, the mode says what the ACL did: the group bits are the mask's.
    if (!named && (renamed || !entryOf(entries, maskEntry)))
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

// Whether a failure to set an attribute is the file system's way of saying it keeps
// none of that kind (or not for this process): nothing to try again.
bool cannotHold(const std::system_error& error) { return WholeFiles::hasCode(error, {ENOTSUP, EPERM, EACCES}); }

// Sets one attribute; one that the file system could have held and did not is owed.
void give(Files& files, File& file, const std::string& name, const std::string& value, Owed& notGiven)
{
    try {
        files.setAttribute(file, name, value);
    } catch (const std::system_error& error) {
        if (cannotHold(error))
            return;
        notGiven.attributes[name] = value;
        if (!notGiven.why)
            notGiven.why = error.code();
    }
}

// The user's own extended attributes ("user.*", which sync clients and taggers
// set) of the file at `like`, and those owed that it lacks.
Attributes userAttributes(Files& files, const Path& like, const Owed& owed)
{
    Attributes found;
    for (const auto& [name, value] : owed.attributes)
        if (name.starts_with("user."))
            found[name] = value;
    std::vector<std::string> names;
    try {
        names = files.attributeNames(like);
    } catch (const std::system_error&) {
        return found; // none here, or none to be seen
    }
    for (const std::string& name : names) {
        if (!name.starts_with("user."))
            continue;
        try {
            if (const std::optional<std::string> value = files.attribute(like, name))
                found[name] = *value;
        } catch (const std::system_error&) {
        }
    }
    return found;
}

// Gives the new file the ACL of the file at `like` (or the one owed to it, where it
// has none), as far as it goes, with the old owner and group named where they
// could not be kept.
void giveAcl(Files& files, File& file, const Path& like, const FileAccess& access, Given kept, const Owed& owed,
             Owed& notGiven)
{
    std::optional<std::string> old;
    try {
        old = files.attribute(like, accessAcl);
    } catch (const std::system_error&) {
        // None to be seen: one is made from the mode where one is needed.
    }
    if (const auto owedAcl = owed.attributes.find(accessAcl); !old && owedAcl != owed.attributes.end())
        old = owedAcl->second;
    if (const std::optional<std::string> acl = aclFor(old, access, kept))
        give(files, file, accessAcl, *acl, notGiven);
}

} // namespace

Owed shareLike(Files& files, File& file, const Path& like, const FileAccess& access, const Owed& owed)
{
    const Given kept = giveOwnerAndGroup(files, file, access);
    // Never a set-user or set-group bit on a budget, and no rights for a group
    // other than the file's own.
    const mode_t mode = access.mode & (kept.group ? 0777 : 0707);
    try {
        files.changeMode(file, mode);
    } catch (const std::system_error&) {
    }
    Owed notGiven;
    for (const auto& [name, value] : userAttributes(files, like, owed))
        give(files, file, name, value, notGiven);
    // After the mode: an ACL sets the group bits from its mask, where a later
    // mode would set the mask from the group bits.
    giveAcl(files, file, like, access, kept, owed, notGiven);
    return notGiven;
}

} // namespace zentavo::Sharing
