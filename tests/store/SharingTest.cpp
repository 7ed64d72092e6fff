// What the new budget file takes of the one it replaces: owner, group and mode as
// far as this process may give them, the POSIX ACL and the user's own extended
// attributes; never set-id bits, and never rights for a group other than the
// file's own. An owner or group that cannot be kept is named in the ACL with the
// rights it had. Over the real file system and the one in memory alike.
#include "StoreTesting.h"

#include "core/Codec.h"
#include "store/WholeFiles.h"

#include <gtest/gtest.h>

#include <sys/xattr.h>

#include <cstdint>
#include <initializer_list>

namespace zentavo {
namespace {

using namespace testing;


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

// The file system as an ordinary account in no group but its own sees it, even
// when the tests run as root: giving a file another owner, or another group, fails
// with EPERM, as chown does for such an account; its own owner and group it may give.
class OrdinaryAccount final : public FaultyFiles {
public:
    explicit OrdinaryAccount(Files& inner) : FaultyFiles(inner), inner_(inner) {}

    void changeOwner(File& file, uid_t owner, gid_t group) override
    {
        if ((owner != uid_t(-1) && owner != ::geteuid()) || (group != gid_t(-1) && group != ::getegid()))
            throw std::system_error(EPERM, std::generic_category());
        FaultyFiles::changeOwner(file, owner, group);
    }
    std::vector<std::string> attributeNames(const Path& path) override { return inner_.attributeNames(path); }
    std::optional<std::string> attribute(const Path& path, const std::string& name) override
    {
        return inner_.attribute(path, name);
    }
    void setAttribute(File& file, const std::string& name, std::string_view value) override
    {
        inner_.setAttribute(file, name, value);
    }

private:
    Files& inner_;
};

// A file system that keeps no extended attributes (FAT).
class KeepsNoAttributes final : public FaultyFiles {
public:
    using FaultyFiles::FaultyFiles;

    std::vector<std::string> attributeNames(const Path&) override { fail(); }
    std::optional<std::string> attribute(const Path&, const std::string&) override { fail(); }
    void setAttribute(File&, const std::string&, std::string_view) override { fail(); }

private:
    [[noreturn]] static void fail() { throw std::system_error(ENOTSUP, std::generic_category()); }
};

class SharingAccess : public ::testing::TestWithParam<Kind> {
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

    // A new file at `path` that holds `bytes`, with the mode, ACL and attributes given.
    void make(const Path& path, const std::string& bytes, mode_t mode, const std::optional<std::string>& acl,
              const std::map<std::string, std::string>& attributes = {})
    {
        disk.put(path, bytes);
        File file = files.open(path, O_RDONLY);
        files.changeMode(file, mode);
        for (const auto& [name, value] : attributes)
            files.setAttribute(file, name, value);
        if (acl)
            files.setAttribute(file, accessAcl, *acl);
        files.close(file);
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
TEST_P(SharingAccess, AttributesAreListedReadAndSetAndAnAclKeepsTheModeInStep)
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

// A budget shared through an ACL with another account and another group, and
// tagged by a sync client, stays so after a save: the new file has the same ACL,
// the same mode and the same user attributes.
TEST_P(SharingAccess, ASaveKeepsTheAclAndTheUsersOwnAttributes)
{
    const Path folder = disk / "Zentavo", budget = folder / "budget.json";
    const std::map<std::string, std::string> tags{{"user.sync.id", std::string("\0\x7f id", 5)}, {"user.colour", "red"}};
    make(budget, BudgetCodec::encode(Budget::starter("EUR")), 0640, sharedAcl(), tags);
    // Another namespace's attribute (a backup tool's, which only root may set)
    // is no business of the budget's.
    File old = files.open(budget, O_RDONLY);
    const bool trusted = errorOf([&] { files.setAttribute(old, "trusted.backup", "done"); }) == 0;
    files.close(old);
    ASSERT_EQ(attributesOf(budget).contains("trusted.backup"), trusted);
    const auto before = files.identity(budget);

    BudgetStore store(optionsFor(folder, &files));
    store.change([](Budget& b) { b.name = "Shared"; });
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    EXPECT_NE(files.identity(budget)->inode, before->inode); // a new file
    EXPECT_EQ(files.access(budget)->mode, 0660u);
    auto expected = tags;
    expected[accessAcl] = sharedAcl();
    EXPECT_EQ(attributesOf(budget), expected);
}

// A new file that could not be given the ACL or the user's attributes (a full disk,
// an I/O error) is saved all the same. The save says so once, and the next one
// gives them, as the file before had them: no account the ACL named loses its
// rights for good.
TEST_P(SharingAccess, WhatANewFileCouldNotTakeIsSaidOnceAndGivenByTheNextSave)
{
    const Path folder = disk / "Zentavo", budget = folder / "budget.json";
    const std::map<std::string, std::string> tags{{"user.colour", "red"}};
    make(budget, BudgetCodec::encode(Budget::starter("EUR")), 0640, sharedAcl(), tags);
    FaultyFiles faulty(files);
    BudgetStore store(optionsFor(folder, &faulty));
    faulty.failAlways(Call::setAttribute, ENOSPC);
    store.change([](Budget& b) { b.name = "Not shared for now"; });
    EXPECT_EQ(store.problem(), "The budget was saved, but the new file could not be given all of the access list "
                               "and attributes of the file it replaced (No space left on device). The next change "
                               "tries again.");
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    EXPECT_TRUE(attributesOf(budget).empty());
    store.clearProblem();
    store.change([](Budget& b) { b.name = "Still not shared"; });
    EXPECT_FALSE(store.problem()) << *store.problem();

    faulty.clear();
    store.change([](Budget& b) { b.name = "Shared again"; });
    EXPECT_FALSE(store.problem()) << *store.problem();
    auto expected = tags;
    expected[accessAcl] = sharedAcl();
    EXPECT_EQ(attributesOf(budget), expected);
    EXPECT_EQ(files.access(budget)->mode, 0660u);
}

// Where the owner cannot be kept (another account saves), the new file is the
// saver's, and the ACL names the old owner with the owner's rights; where the group
// cannot be kept (the saver is not in it), the new file has the saver's group,
// which the old file's group rights were never meant for: the ACL names the old
// group with the rights it had, and the owning group's entry grants nothing. The
// ACL's other entries keep theirs, one entry for an id already named takes both
// rights, and an ACL is made where the old file had none. The group bits show the
// mask, which covers every entry it limits; nobody gains by it: where it must grow,
// those entries keep what the old mask let through. Set-id bits never stay. Where
// no ACL can be set, the mode gives what it can.
TEST_P(SharingAccess, AnOwnerOrGroupThatCannotBeKeptIsNamedWithItsRights)
{
    constexpr std::uint32_t theirs = 4545, theirGroup = 4242;
    struct Case {
        const char* label;
        mode_t mode;
        bool ownOwner;
        bool ownGroup;
        std::optional<std::string> acl;
        mode_t expectedMode;
        std::optional<std::string> expectedAcl;
    };
    const Case cases[] = {
        {"its own owner and group", 0660, true, true, std::nullopt, 0660, std::nullopt},
        {"its own owner and group, set-id bits", 06775, true, true, std::nullopt, 0775, std::nullopt},
        {"another group", 0660, true, false, std::nullopt, 0660,
         aclOf({{owner, 6}, {owningGroup, 0}, {namedGroup, 6, theirGroup}, {mask, 6}, {others, 0}})},
        {"another group, set-id bits, rights for everyone", 06774, true, false, std::nullopt, 0774,
         aclOf({{owner, 7}, {owningGroup, 0}, {namedGroup, 7, theirGroup}, {mask, 7}, {others, 4}})},
        {"another group, which had no rights", 0604, true, false, std::nullopt, 0604, std::nullopt},
        {"another owner", 0640, false, true, std::nullopt, 0660,
         aclOf({{owner, 6}, {namedUser, 6, theirs}, {owningGroup, 4}, {mask, 6}, {others, 0}})},
        {"another owner and group", 0640, false, false, std::nullopt, 0660,
         aclOf({{owner, 6}, {namedUser, 6, theirs}, {owningGroup, 0}, {namedGroup, 4, theirGroup}, {mask, 6},
                {others, 0}})},
        {"another owner and group, set-id bits", 06750, false, false, std::nullopt, 0770,
         aclOf({{owner, 7}, {namedUser, 7, theirs}, {owningGroup, 0}, {namedGroup, 5, theirGroup}, {mask, 7},
                {others, 0}})},

        {"its own owner and group, an ACL", 0640, true, true, sharedAcl(), 0660, sharedAcl()},
        {"another group, an ACL", 0640, true, false, sharedAcl(), 0660,
         aclOf({{owner, 6}, {namedUser, 6, 4343}, {owningGroup, 0}, {namedGroup, 4, theirGroup}, {namedGroup, 6, 4444},
                {mask, 6}, {others, 0}})},
        {"another owner, an ACL", 0640, false, true, sharedAcl(), 0660,
         aclOf({{owner, 6}, {namedUser, 6, 4343}, {namedUser, 6, theirs}, {owningGroup, 4}, {namedGroup, 6, 4444},
                {mask, 6}, {others, 0}})},
        {"another owner and group, an ACL", 0640, false, false, sharedAcl(), 0660,
         aclOf({{owner, 6}, {namedUser, 6, 4343}, {namedUser, 6, theirs}, {owningGroup, 0},
                {namedGroup, 4, theirGroup}, {namedGroup, 6, 4444}, {mask, 6}, {others, 0}})},

        // The mask lets only reading through: the group's rights fit in it; the
        // owner's do not, and the mask grows for them alone.
        {"its own owner and group, an ACL whose mask is read only", 0640, true, true, sharedAcl(6, 4), 0640,
         sharedAcl(6, 4)},
        {"another group, an ACL whose mask is read only", 0640, true, false, sharedAcl(6, 4), 0640,
         aclOf({{owner, 6}, {namedUser, 6, 4343}, {owningGroup, 0}, {namedGroup, 4, theirGroup}, {namedGroup, 6, 4444},
                {mask, 4}, {others, 0}})},
        {"another owner, an ACL whose mask is read only", 0640, false, true, sharedAcl(6, 4), 0660,
         aclOf({{owner, 6}, {namedUser, 4, 4343}, {namedUser, 6, theirs}, {owningGroup, 4}, {namedGroup, 4, 4444},
                {mask, 6}, {others, 0}})},
        {"another owner and group, an ACL whose mask is read only", 0640, false, false, sharedAcl(6, 4), 0660,
         aclOf({{owner, 6}, {namedUser, 4, 4343}, {namedUser, 6, theirs}, {owningGroup, 0},
                {namedGroup, 4, theirGroup}, {namedGroup, 4, 4444}, {mask, 6}, {others, 0}})},

        // Named by the other account's save, before: the new owner and group go by
        // their own entries, the group's rights in the owning group's.
        {"its own owner and group, an ACL that names them too", 0640, true, true,
         aclOf({{owner, 6}, {namedUser, 6, ::geteuid()}, {owningGroup, 4}, {namedGroup, 6, ::getegid()}, {mask, 6},
                {others, 0}}),
         0660, std::nullopt},
        {"another owner, an ACL that names the saver", 0640, false, true,
         aclOf({{owner, 6}, {namedUser, 6, ::geteuid()}, {owningGroup, 4}, {mask, 6}, {others, 0}}), 0660,
         aclOf({{owner, 6}, {namedUser, 6, theirs}, {owningGroup, 4}, {mask, 6}, {others, 0}})},
        {"another owner and group, both named already", 0640, false, false,
         aclOf({{owner, 6}, {namedUser, 4, theirs}, {owningGroup, 4}, {namedGroup, 2, theirGroup}, {mask, 6},
                {others, 0}}),
         0660,
         aclOf({{owner, 6}, {namedUser, 6, theirs}, {owningGroup, 0}, {namedGroup, 6, theirGroup}, {mask, 6},
                {others, 0}})},
    };
    OrdinaryAccount outside(files);
    KeepsNoAttributes noAcls(outside);
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const std::string number = std::to_string(++made);
        const Path old = disk / ("old-" + number), fresh = disk / ("new-" + number), bare = disk / ("bare-" + number);
        make(old, "old", c.mode & 0777, c.acl);
        // As the save reads it: the mode shows the ACL's mask.
        const FileAccess access{mode_t(files.access(old)->mode | (c.mode & 07000)),
                                c.ownOwner ? ::geteuid() : theirs, c.ownGroup ? ::getegid() : theirGroup};
        File file = outside.open(fresh, O_WRONLY | O_CREAT | O_EXCL, 0600);
        Sharing::shareLike(outside, file, old, access);
        outside.close(file);
        EXPECT_EQ(files.access(fresh), (FileAccess{c.expectedMode, ::geteuid(), ::getegid()}));
        EXPECT_EQ(files.attribute(fresh, accessAcl), c.expectedAcl);

        file = noAcls.open(bare, O_WRONLY | O_CREAT | O_EXCL, 0600);
        Sharing::shareLike(noAcls, file, old, access);
        noAcls.close(file);
        EXPECT_EQ(files.access(bare)->mode, access.mode & (c.ownGroup ? 0777u : 0707u));
        EXPECT_EQ(files.attribute(bare, accessAcl), std::nullopt);
    }
}

// The same through a whole save, for a budget of a group the saver is not in: the
// saver's group gets nothing, the budget's group keeps its rights.
TEST_P(SharingAccess, ASaveGivesNoRightsToTheSaversGroupAndKeepsTheFilesGroups)
{
    const Path folder = disk / "Zentavo", budget = folder / "budget.json";
    make(budget, BudgetCodec::encode(Budget::starter("EUR")), 0660, std::nullopt);
    // Another group: any, in memory or as root; else one of this account's own,
    // which the saver below acts as if it were not in.
    std::optional<gid_t> theirs;
    if (GetParam() == Kind::memory || ::geteuid() == 0) {
        theirs = 4242;
    } else if (const int count = ::getgroups(0, nullptr); count > 0) {
        std::vector<gid_t> groups(std::size_t(count), 0);
        ::getgroups(count, groups.data());
        for (const gid_t group : groups)
            if (group != ::getegid())
                theirs = group;
    }
    if (!theirs)
        GTEST_SKIP() << "this account is in no second group";
    File file = files.open(budget, O_RDONLY);
    files.changeOwner(file, uid_t(-1), *theirs);
    files.close(file);
    ASSERT_EQ(files.access(budget)->group, *theirs);

    OrdinaryAccount outside(files);
    BudgetStore store(optionsFor(folder, &outside));
    store.change([](Budget& b) { b.name = "Mine"; });
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    EXPECT_EQ(files.access(budget), (FileAccess{0660, ::geteuid(), ::getegid()}));
    EXPECT_EQ(files.attribute(budget, accessAcl),
              aclOf({{owner, 6}, {owningGroup, 0}, {namedGroup, 6, *theirs}, {mask, 6}, {others, 0}}));
}

// A budget of another account, shared with this one, stays that account's to read
// and write after this one saves it, and its group's and the ACL's others' too.
TEST_P(SharingAccess, ASaveByAnotherAccountLeavesTheOwnerItsRights)
{
    if (GetParam() == Kind::real && ::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another account";
    const Path folder = disk / "Zentavo", budget = folder / "budget.json";
    make(budget, BudgetCodec::encode(Budget::starter("EUR")), 0660, sharedAcl());
    File file = files.open(budget, O_RDONLY);
    files.changeOwner(file, 4545, 4242);
    files.close(file);

    OrdinaryAccount saver(files);
    BudgetStore store(optionsFor(folder, &saver));
    store.change([](Budget& b) { b.name = "Theirs"; });
    EXPECT_FALSE(store.problem());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    EXPECT_EQ(files.access(budget), (FileAccess{0660, ::geteuid(), ::getegid()}));
    EXPECT_EQ(files.attribute(budget, accessAcl),
              aclOf({{owner, 6}, {namedUser, 6, 4343}, {namedUser, 6, 4545}, {owningGroup, 0}, {namedGroup, 4, 4242},
                     {namedGroup, 6, 4444}, {mask, 6}, {others, 0}}));
}

// What the file system or the process cannot give is left out, and the save goes
// on: no owner or group, no mode, no attributes at all (as on FAT).
TEST_P(SharingAccess, WhatCannotBeGivenIsLeftOutAndTheSaveGoesOn)
{
    const Path folder = disk / "Zentavo", budget = folder / "budget.json";
    make(budget, BudgetCodec::encode(Budget::starter("EUR")), 0640, sharedAcl(), {{"user.colour", "red"}});
    KeepsNoAttributes bare(files);
    bare.failAlways(Call::changeOwner, EPERM);
    bare.failAlways(Call::changeMode, EPERM);
    BudgetStore store(optionsFor(folder, &bare));
    store.change([](Budget& b) { b.name = "Saved"; });
    EXPECT_FALSE(store.problem());
    EXPECT_FALSE(store.unsaved());
    EXPECT_EQ(disk.contents(budget), BudgetCodec::encode(store.budget()));
    EXPECT_EQ(files.access(budget)->mode, 0600u);
    EXPECT_EQ(attributesOf(budget), (std::map<std::string, std::string>{}));
}

INSTANTIATE_TEST_SUITE_P(BothFileSystems, SharingAccess, ::testing::Values(Kind::real, Kind::memory),
                         [](const auto& info) { return info.param == Kind::real ? "real" : "memory"; });

} // namespace
} // namespace zentavo
