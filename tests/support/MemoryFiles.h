// A file system held in memory, behind the store's file seam (store/Files.h): the
// screens' tests and the widget tests run their store on it, so that a change
// costs its own work and no disk write or fsync. The store's file-operation tests
// run over it and over the real one alike (tests/store/FilesTest.cpp). Paths are
// absolute and taken as written (no symbolic links, no holes); "/" is there from
// the start. Its times count the writes and changes, each a fraction of a second.
// Files keep extended attributes, and a POSIX ACL with the permission bits kept in
// step with it as the system keeps them. Each open file holds a real descriptor of
// /dev/null, so that a File closes itself as usual.
#pragma once

#include "store/WholeFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace zentavo::testing {

class MemoryFiles final : public Files {
public:
    MemoryFiles() { items_["/"] = Item{nullptr, 1}; }

    // ---- What a test reads and writes itself

    // The bytes of a file; nothing when there is no file there.
    std::optional<std::string> contents(const Path& path) const
    {
        const auto found = items_.find(key(path));
        if (found == items_.end() || !found->second.file)
            return std::nullopt;
        return found->second.file->bytes;
    }
    // Writes a new file in place of any there, making its folders.
    void put(const Path& path, std::string bytes)
    {
        WholeFiles::makeFolders(*this, Path(key(path)).parent_path(), 0700);
        items_[key(path)] = newFile(std::move(bytes));
    }
    // The names in a folder, sorted; empty when there is none.
    std::vector<std::string> names(const Path& folder) const
    {
        try {
            auto names = const_cast<MemoryFiles*>(this)->list(folder);
            std::sort(names.begin(), names.end());
            return names;
        } catch (const std::system_error&) {
            return {};
        }
    }
    // Removes an item and everything in it.
    void removeAll(const Path& path)
    {
        const std::string k = key(path);
        std::erase_if(items_, [&](const auto& item) { return item.first == k || inside(item.first, k); });
    }

    // ---- Files

    std::optional<FileKind> kind(const Path& path) override
    {
        const Item* item = find(path);
        if (!item)
            return std::nullopt;
        return item->file ? FileKind::regular : FileKind::folder;
    }

    File open(const Path& path, int flags, mode_t) override
    {
        const std::string k = key(path);
        const bool writes = (flags & O_ACCMODE) != O_RDONLY;
        auto found = items_.find(k);
        if (found == items_.end()) {
            if (!(flags & O_CREAT))
                fail(ENOENT);
            folderOf(k);
            found = items_.emplace(k, newFile({})).first;
        } else if ((flags & O_CREAT) && (flags & O_EXCL)) {
            fail(EEXIST);
        } else if (!found->second.file && writes) {
            fail(EISDIR);
        } else if (found->second.file && (flags & O_DIRECTORY)) {
            fail(ENOTDIR);
        } else if (found->second.file && writes && (flags & O_TRUNC)) {
            found->second.file->bytes.clear();
            found->second.file->modified = found->second.file->changed = ++clock_;
        }
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            fail(errno);
        // The number may be that of a file closed without close() (a File that closed
        // itself): none of that file's locks hold any longer.
        for (auto& [inode, ignored] : locks_)
            unlock(inode, fd);
        open_[fd] = Open{found->second, 0};
        return File(fd);
    }

    FileKind kind(File& file) override { return opened(file).item.file ? FileKind::regular : FileKind::folder; }

    std::uint64_t size(File& file) override
    {
        const Open& open = opened(file);
        return open.item.file ? open.item.file->bytes.size() : 0;
    }

    std::optional<FileIdentity> identity(const Path& path) override
    {
        const Item* item = find(path);
        if (!item)
            return std::nullopt;
        return identityOf(*item);
    }

    FileIdentity identity(File& file) override { return identityOf(opened(file).item); }

    std::optional<FileAccess> access(const Path& path) override
    {
        const Item* item = find(path);
        if (!item)
            return std::nullopt;
        return item->file ? item->file->access : FileAccess{0700, ::getuid(), ::getgid()};
    }

    void changeOwner(File& file, uid_t owner, gid_t group) override
    {
        Content& content = contentOf(file);
        if (owner != uid_t(-1))
            content.access.owner = owner;
        if (group != gid_t(-1))
            content.access.group = group;
        content.changed = ++clock_;
    }

    void changeMode(File& file, mode_t mode) override
    {
        Content& content = contentOf(file);
        content.access.mode = mode;
        // An ACL follows: its owner's and everyone's entries, and its mask (or,
        // without one, the owning group's entry) take the new bits.
        if (const auto acl = content.attributes.find(aclName); acl != content.attributes.end()) {
            const bool masked = aclHas(acl->second, aclMask);
            for (std::size_t at = 4; at < acl->second.size(); at += 8) {
                const unsigned tag = aclField(acl->second, at, 2);
                const int shift = tag == aclOwner                       ? 6
                                : tag == (masked ? aclMask : aclGroup) ? 3
                                : tag == aclOther                       ? 0
                                                                        : -1;
                if (shift >= 0) {
                    acl->second[at + 2] = char((mode >> shift) & 7);
                    acl->second[at + 3] = '\0';
                }
            }
        }
        content.changed = ++clock_;
    }

    std::vector<std::string> attributeNames(const Path& path) override
    {
        const Item* item = find(path);
        if (!item)
            fail(ENOENT);
        std::vector<std::string> names;
        if (item->file)
            for (const auto& [name, value] : item->file->attributes)
                names.push_back(name);
        return names;
    }

    std::optional<std::string> attribute(const Path& path, const std::string& name) override
    {
        const Item* item = find(path);
        if (!item)
            fail(ENOENT);
        if (!item->file)
            return std::nullopt;
        const auto found = item->file->attributes.find(name);
        if (found == item->file->attributes.end())
            return std::nullopt;
        return found->second;
    }

    void setAttribute(File& file, const std::string& name, std::string_view value) override
    {
        Content& content = contentOf(file);
        if (name == aclName) {
            // Its entries give the permission bits; an ACL that says no more than
            // they do (the owner's, the owning group's and everyone's entries only)
            // is not kept.
            if (value.size() < 4 || (value.size() - 4) % 8 != 0 || aclField(value, 0, 4) != 2
                || !aclHas(value, aclOwner) || !aclHas(value, aclGroup) || !aclHas(value, aclOther))
                fail(EINVAL);
            const bool masked = aclHas(value, aclMask);
            mode_t bits = 0;
            for (std::size_t at = 4; at < value.size(); at += 8) {
                const unsigned tag = aclField(value, at, 2), rights = aclField(value, at + 2, 2) & 7;
                if (tag == aclOwner)
                    bits |= rights << 6;
                else if (tag == (masked ? aclMask : aclGroup))
                    bits |= rights << 3;
                else if (tag == aclOther)
                    bits |= rights;
            }
            content.access.mode = (content.access.mode & ~mode_t(0777)) | bits;
            if (value.size() == 4 + 3 * 8)
                content.attributes.erase(name);
            else
                content.attributes[name] = std::string(value);
        } else if (name.starts_with("user.") || name.starts_with("trusted.") || name.starts_with("security.")) {
            content.attributes[name] = std::string(value);
        } else {
            fail(ENOTSUP);
        }
        content.changed = ++clock_;
    }

    std::size_t read(File& file, char* buffer, std::size_t size) override
    {
        Open& open = opened(file);
        if (!open.item.file)
            fail(EISDIR);
        const std::string& bytes = open.item.file->bytes;
        const std::size_t n = open.at < bytes.size() ? std::min(size, bytes.size() - open.at) : 0;
        std::copy_n(bytes.data() + open.at, n, buffer);
        open.at += n;
        return n;
    }

    std::size_t write(File& file, const char* data, std::size_t size) override
    {
        Open& open = opened(file);
        if (!open.item.file)
            fail(EISDIR);
        std::string& bytes = open.item.file->bytes;
        if (bytes.size() < open.at + size)
            bytes.resize(open.at + size);
        std::copy_n(data, size, bytes.data() + open.at);
        open.at += size;
        open.item.file->modified = open.item.file->changed = ++clock_;
        return size;
    }

    std::optional<FileExtent> nextData(File& file, std::uint64_t from) override
    {
        Open& open = opened(file);
        const std::uint64_t size = contentOf(file).bytes.size();
        if (from >= size)
            return std::nullopt;
        open.at = std::size_t(from);
        return FileExtent{from, size};
    }

    void seek(File& file, std::uint64_t offset) override
    {
        contentOf(file);
        opened(file).at = std::size_t(offset);
    }

    void resize(File& file, std::uint64_t size) override
    {
        Content& content = contentOf(file);
        content.bytes.resize(std::size_t(size));
        content.modified = content.changed = ++clock_;
    }

    void sync(File& file) override { opened(file); }

    void close(File& file) override
    {
        unlock(opened(file).item.inode, file.fd());
        open_.erase(file.fd());
        ::close(file.release());
    }

    void rename(const Path& from, const Path& to) override
    {
        const std::string source = key(from), target = key(to);
        const Item* item = find(from);
        if (!item)
            fail(ENOENT);
        // Files only: nothing here moves a folder.
        if (!item->file)
            fail(ENOTSUP);
        folderOf(target);
        if (source == target)
            return;
        if (const Item* there = find(to); there && !there->file)
            fail(EISDIR);
        items_[target] = items_[source];
        items_.erase(source);
        items_[target].file->changed = ++clock_;
    }

    void exchange(const Path& first, const Path& second) override
    {
        const Item* one = find(first);
        const Item* other = find(second);
        if (!one || !other)
            fail(ENOENT);
        // Files only: nothing here moves a folder.
        if (!one->file || !other->file)
            fail(ENOTSUP);
        std::swap(items_[key(first)], items_[key(second)]);
        for (const Path& path : {first, second})
            items_[key(path)].file->changed = ++clock_;
    }

    void renameNoReplace(const Path& from, const Path& to) override
    {
        if (find(to))
            fail(EEXIST);
        rename(from, to);
    }

    void link(const Path& from, const Path& to) override
    {
        const Item* source = find(from);
        if (!source)
            fail(ENOENT);
        if (!source->file)
            fail(EPERM);
        if (find(to))
            fail(EEXIST);
        folderOf(key(to));
        items_[key(to)] = *source;
        source->file->changed = ++clock_;
    }

    void unlink(const Path& path) override
    {
        const Item* item = find(path);
        if (!item)
            fail(ENOENT);
        if (!item->file)
            fail(EISDIR);
        items_.erase(key(path));
    }

    Path readLink(const Path& path) override
    {
        if (!find(path))
            fail(ENOENT);
        fail(EINVAL); // nothing here is a link
    }

    // Nothing here is a link.
    void makeLink(const Path&, const Path&) override { fail(ENOTSUP); }

    void makeFolder(const Path& path, mode_t) override
    {
        if (find(path))
            fail(EEXIST);
        folderOf(key(path));
        items_[key(path)] = Item{nullptr, ++inodes_};
    }

    std::vector<std::string> list(const Path& folder) override
    {
        const std::string k = key(folder);
        const Item* item = find(folder);
        if (!item)
            fail(ENOENT);
        if (item->file)
            fail(ENOTDIR);
        std::vector<std::string> names;
        for (const auto& [name, ignored] : items_)
            if (inside(name, k) && name.find('/', prefix(k).size()) == std::string::npos)
                names.push_back(name.substr(prefix(k).size()));
        return names;
    }

    void syncFolder(const Path& folder) override
    {
        const Item* item = find(folder);
        if (!item)
            fail(ENOENT);
        if (item->file)
            fail(ENOTDIR);
    }

    // No leases here, as on a file system that has none: the bytes alone tell.
    Lease lease(File&) override { return Lease::unavailable; }
    bool leaseHeld(File&) override { return false; }

    bool lock(File& file, bool exclusive) override
    {
        Open& open = opened(file);
        Locks& locks = locks_[open.item.inode];
        unlock(open.item.inode, file.fd());
        // A File that closed itself without close() left its locks here: they are gone.
        std::erase_if(locks.shared, [](int fd) { return ::fcntl(fd, F_GETFD) < 0; });
        if (locks.exclusive >= 0 && ::fcntl(locks.exclusive, F_GETFD) < 0)
            locks.exclusive = -1;
        if (locks.exclusive >= 0 || (exclusive && !locks.shared.empty()))
            return false;
        if (exclusive)
            locks.exclusive = file.fd();
        else
            locks.shared.insert(file.fd());
        return true;
    }

private:
    // A file's bytes, shared by its hard links; `modified` counts writes, `changed`
    // writes and every other change (a rename, a link, its owner or mode).
    struct Content {
        std::string bytes;
        std::int64_t modified = 0;
        std::int64_t changed = 0;
        FileAccess access{0600, ::getuid(), ::getgid()};
        std::map<std::string, std::string> attributes{};
    };

    // An ACL's raw form (see Files::setAttribute): a 4-byte version, then 8-byte
    // entries {u16 tag, u16 rights, u32 id}, little-endian.
    static constexpr const char* aclName = "system.posix_acl_access";
    static constexpr unsigned aclOwner = 0x01, aclGroup = 0x04, aclMask = 0x10, aclOther = 0x20;
    static unsigned aclField(std::string_view acl, std::size_t at, std::size_t size)
    {
        unsigned value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = value << 8 | std::uint8_t(acl[at + i]);
        return value;
    }
    static bool aclHas(std::string_view acl, unsigned tag)
    {
        for (std::size_t at = 4; at + 8 <= acl.size(); at += 8)
            if (aclField(acl, at, 2) == tag)
                return true;
        return false;
    }

    // A folder has no content; hard links share their inode too.
    struct Item {
        std::shared_ptr<Content> file;
        std::uint64_t inode = 0;
    };
    struct Open {
        Item item;
        std::size_t at = 0;
    };
    // The locks held on an inode, by the descriptors of the files open on it.
    struct Locks {
        std::set<int> shared;
        int exclusive = -1;
    };
    void unlock(std::uint64_t inode, int fd)
    {
        if (auto found = locks_.find(inode); found != locks_.end()) {
            found->second.shared.erase(fd);
            if (found->second.exclusive == fd)
                found->second.exclusive = -1;
        }
    }

    Item newFile(std::string bytes)
    {
        const std::int64_t now = ++clock_;
        return Item{std::make_shared<Content>(Content{std::move(bytes), now, now}), ++inodes_};
    }
    FileIdentity identityOf(const Item& item) const
    {
        if (!item.file)
            return {1, item.inode, 0, 0, 0};
        return {1, item.inode, item.file->bytes.size(), item.file->modified, item.file->changed};
    }

    [[noreturn]] static void fail(int error) { throw std::system_error(error, std::generic_category()); }

    static std::string key(const Path& path)
    {
        std::string text = path.lexically_normal().string();
        while (text.size() > 1 && text.back() == '/')
            text.pop_back();
        return text;
    }
    static std::string prefix(const std::string& folder) { return folder == "/" ? folder : folder + "/"; }
    static bool inside(const std::string& name, const std::string& folder)
    {
        return name != folder && name.starts_with(prefix(folder));
    }

    // Null when nothing is there; a path through a file fails with ENOTDIR, as the
    // system's calls do.
    const Item* find(const Path& path) const
    {
        const auto found = items_.find(key(path));
        if (found != items_.end())
            return &found->second;
        for (Path above = Path(key(path)).parent_path();; above = above.parent_path()) {
            const auto item = items_.find(above.string());
            if (item != items_.end()) {
                if (item->second.file)
                    fail(ENOTDIR);
                return nullptr;
            }
            if (above == above.parent_path())
                return nullptr;
        }
    }
    // The folder an item at `k` goes into must be there.
    void folderOf(const std::string& k) const
    {
        const Item* parent = find(Path(k).parent_path());
        if (!parent)
            fail(ENOENT);
        if (parent->file)
            fail(ENOTDIR);
    }
    Open& opened(File& file)
    {
        const auto found = open_.find(file.fd());
        if (found == open_.end())
            fail(EBADF);
        return found->second;
    }
    Content& contentOf(File& file)
    {
        Open& open = opened(file);
        if (!open.item.file)
            fail(EISDIR);
        return *open.item.file;
    }

    std::map<std::string, Item> items_;
    std::map<int, Open> open_;
    std::map<std::uint64_t, Locks> locks_;
    std::uint64_t inodes_ = 1; // "/" is the first
    std::int64_t clock_ = 0;
};

} // namespace zentavo::testing
