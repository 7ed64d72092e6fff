// The extended attributes and POSIX ACLs that a new budget file takes of the one
// it replaces, over the real file system and the one in memory alike.
#include "StoreTesting.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cstdint>
#include <initializer_list>

namespace zentavo {
namespace {

using namespace testing;

// The error a call fails with; 0 when it does not fail.
template <class Call> int errorOf(Call call)
{
    try {
        call();
    } catch (const std::system_error& error) {
        return error.code().value();
    }
    return 0;
}

const std::string accessAcl = "system.posix_acl_access";

// An ACL in the raw form the system reads and writes: version 2, then entries of
// {u16 tag, u16 rights, u32 id}, little-endian, sorted by tag and then id. The
// entries that name nobody read back with the id 0xFFFFFFFF.
enum Tag : std::uint16_t {
    owner = 0x01,
    namedUser = 0x02,
    owningGroup = 0x04,
    namedGroup = 0x08,
    mask = 0x10,
    others = 0x20,
};
struct Entry {
    Tag tag;
    std::uint16_t rights;
    std::uint32_t id = 0xFFFFFFFF;
};
std::string aclOf(std::initializer_list<Entry> entries)
{
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes.push_back(char(value >> (8 * i) & 0xFF));
    };
    put(2, 4);
    for (const Entry& entry : entries) {
        put(entry.tag, 2);
        put(entry.rights, 2);
        put(entry.id, 4);
    }
    return bytes;
}

// Read and write for the owner, for account 4343 and for group 4444; read for the
// file's own group; nothing for anyone else.
std::string sharedAcl(std::uint16_t owningGroupRights = 4, std::uint16_t maskRights = 6)
{
    return aclOf({{owner, 6}, {namedUser, 6, 4343}, {owningGroup, owningGroupRights}, {namedGroup, 6, 4444},
                  {mask, maskRights}, {others, 0}});
}

class Sharing : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        if (GetParam() != Kind::real)
            return;
        // Where the temporary folder's file system keeps no attributes or ACLs,
        // there is nothing to keep.
        const Path probe = disk / "probe";
        writeFile(probe, "");
        const std::string acl = sharedAcl();
        if (::setxattr(probe.c_str(), "user.probe", "x", 1, 0) != 0
            || ::setxattr(probe.c_str(), accessAcl.c_str(), acl.data(), acl.size(), 0) != 0)
            GTEST_SKIP() << "no extended attributes or ACLs in " << disk.root();
        fs::remove(probe);
    }

    // The file's attributes in the user's own namespace and its ACL, by name.
    std::map<std::string, std::string> attributesOf(const Path& path)
    {
        std::map<std::string, std::string> found;
        for (const auto& name : files.attributeNames(path))
            if (name.starts_with("user.") || name.starts_with("trusted.") || name == accessAcl)
                found[name] = files.attribute(path, name).value_or("(gone)");
        return found;
    }

    Disk disk{GetParam()};
    Files& files = disk.files();
};

// The seam's calls answer alike on both file systems, the system's ACL rules
// included: an ACL sets the group bits from its mask, a new mode sets the mask,
// and an ACL that says no more than the mode is not kept.
TEST_P(Sharing, AttributesAreListedReadAndSetAndAnAclKeepsTheModeInStep)
{
    const Path path = disk / "file";
    disk.put(path, "x");
    File file = files.open(path, O_RDONLY);
    files.changeMode(file, 0640);
    EXPECT_EQ(attributesOf(path), (std::map<std::string, std::string>{}));
    const std::string binary("\0\1tag\xff", 6);
    files.setAttribute(file, "user.tag", "blue");
    files.setAttribute(file, "user.sync", binary);
    files.setAttribute(file, "user.tag", "green");
    EXPECT_EQ(files.attribute(path, "user.tag"), "green");
    EXPECT_EQ(files.attribute(path, "user.sync"), binary);
    EXPECT_EQ(files.attribute(path, "user.missing"), std::nullopt);

    files.setAttribute(file, accessAcl, sharedAcl());
    EXPECT_EQ(files.access(path)->mode, 0660u);
    EXPECT_EQ(attributesOf(path), (std::map<std::string, std::string>{
                                      {accessAcl, sharedAcl()}, {"user.sync", binary}, {"user.tag", "green"}}));
    files.changeMode(file, 0640);
    EXPECT_EQ(files.attribute(path, accessAcl), sharedAcl(4, 4));

    files.setAttribute(file, accessAcl, aclOf({{owner, 6}, {owningGroup, 0}, {others, 4}}));
    EXPECT_EQ(files.access(path)->mode, 0604u);
    EXPECT_EQ(files.attribute(path, accessAcl), std::nullopt);
    files.close(file);

    EXPECT_EQ(errorOf([&] { files.attributeNames(disk / "missing"); }), ENOENT);
    EXPECT_EQ(errorOf([&] { files.attribute(disk / "missing", "user.tag"); }), ENOENT);
    if (GetParam() == Kind::real) {
        // Through a symbolic link, as access() reads.
        fs::create_symlink(path, disk / "link");
        EXPECT_EQ(files.attribute(disk / "link", "user.tag"), "green");
        EXPECT_EQ(attributesOf(disk / "link"), attributesOf(path));
    }
}

INSTANTIATE_TEST_SUITE_P(BothFileSystems, Sharing, ::testing::Values(Kind::real, Kind::memory),
                         [](const auto& info) { return info.param == Kind::real ? "real" : "memory"; });

} // namespace
} // namespace zentavo
