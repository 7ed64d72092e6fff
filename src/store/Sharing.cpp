#include "FileSteps.h"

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
// version (2), then one 8-byte entry per rule, {u16 tag, u16 permissions, u32 id}.
constexpr std::size_t aclHeader = 4;
constexpr std::size_t aclEntry = 8;
constexpr std::uint32_t aclVersion = 2;
constexpr std::uint16_t aclOwningGroup = 0x04; // ACL_GROUP_OBJ

std::uint32_t littleEndian(const std::string& bytes, std::size_t at, std::size_t size)
{
    std::uint32_t value = 0;
    for (std::size_t i = size; i-- > 0;)
        value = value << 8 | std::uint8_t(bytes[at + i]);
    return value;
}

// The ACL with its owning group's entry granting nothing; its named users and
// groups keep theirs. Nothing when the bytes are no ACL of this form.
std::optional<std::string> withoutOwningGroupRights(std::string acl)
{
    if (acl.size() < aclHeader || (acl.size() - aclHeader) % aclEntry != 0
        || littleEndian(acl, 0, 4) != aclVersion)
        return std::nullopt;
    for (std::size_t at = aclHeader; at < acl.size(); at += aclEntry)
        if (littleEndian(acl, at, 2) == aclOwningGroup)
            acl[at + 2] = acl[at + 3] = '\0';
    return acl;
}

// Gives the new file the old one's owner and group, or its group alone; whether
// the new file has that group now.
bool giveGroup(Files& files, File& file, const FileAccess& access)
{
    try {
        files.changeOwner(file, access.owner, access.group);
        return true;
    } catch (const std::system_error&) {
    }
    try {
        files.changeOwner(file, uid_t(-1), access.group);
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// Copies the ACL and the user's own extended attributes ("user.*", which sync
// clients and taggers set) of the file at `like`, each as far as it goes.
void copyAttributes(Files& files, File& file, const Path& like, bool groupKept)
{
    std::vector<std::string> names;
    try {
        names = files.attributeNames(like);
    } catch (const std::system_error&) {
        return; // none here, or none to be seen
    }
    for (const std::string& name : names) {
        const bool acl = name == accessAcl;
        if (!acl && !name.starts_with("user."))
            continue;
        try {
            std::optional<std::string> value = files.attribute(like, name);
            // Where the group could not be kept, the file's group is another one,
            // which the old file's group rights were never meant for.
            if (value && acl && !groupKept)
                value = withoutOwningGroupRights(std::move(*value));
            if (value)
                files.setAttribute(file, name, *value);
        } catch (const std::system_error&) {
        }
    }
}

} // namespace

void shareLike(Files& files, File& file, const Path& like, const FileAccess& access)
{
    const bool groupKept = giveGroup(files, file, access);
    // Never a set-user or set-group bit on a budget, and no rights for a group
    // other than the file's own.
    const mode_t mode = access.mode & (groupKept ? 0777 : 0707);
    try {
        files.changeMode(file, mode);
    } catch (const std::system_error&) {
    }
    // After the mode: an ACL sets the group bits from its mask, where a later
    // mode would set the mask from the group bits.
    copyAttributes(files, file, like, groupKept);
}

} // namespace zentavo::FileSteps
