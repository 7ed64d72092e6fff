#include "WholeFiles.h"

#include "Beside.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <system_error>
#include <unistd.h>

namespace zentavo {

namespace WholeFiles {

void fail(int error)
{
    // No what-text: the message stays the system's plain description.
    throw std::system_error(error, std::generic_category());
}

namespace {

// A fresh name beside `target`; it starts with a dot, as no name of a copy does.
Path temporaryBeside(const Path& target, unsigned attempt)
{
    return target.parent_path()
        / Beside::temporaryName(target.filename().string(), std::uint64_t(::getpid()), Beside::nextSerial(), attempt);
}

} // namespace

Temporary openTemporary(Files& files, const Path& target)
{
    for (unsigned attempt = 0;; ++attempt) {
        Path path = temporaryBeside(target, attempt);
        try {
            File file = files.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
            return {std::move(path), std::move(file)};
        } catch (const std::system_error& e) {
            if (e.code() != std::errc::file_exists || attempt >= 16)
                throw;
        }
    }
}

void writeAll(Files& files, File& file, std::string_view bytes)
{
    while (!bytes.empty()) {
        std::size_t n = files.write(file, bytes.data(), bytes.size());
        if (n == 0)
            fail(EIO);
        bytes.remove_prefix(n);
    }
}

void copyInto(Files& files, File& source, File& target)
{
    const std::uint64_t size = files.size(source);
    std::string buffer(1 << 16, '\0');
    for (std::uint64_t at = 0; at < size;) {
        const auto extent = files.nextData(source, at);
        if (!extent)
            break;
        files.seek(target, extent->begin);
        for (std::uint64_t left = std::min(extent->end, size) - extent->begin; left > 0;) {
            const std::size_t n = files.read(source, buffer.data(), std::size_t(std::min<std::uint64_t>(left, buffer.size())));
            if (n == 0)
                break; // cut short meanwhile: what is left reads as a hole
            writeAll(files, target, std::string_view(buffer.data(), n));
            left -= n;
        }
        at = extent->end;
    }
    files.resize(target, size);
}

File openRegular(Files& files, const Path& path, int flags)
{
    File file = files.open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | flags, 0);
    if (const FileKind kind = files.kind(file); kind != FileKind::regular)
        throw NotAFile(path, kind);
    return file;
}

void syncFolderQuietly(Files& files, const Path& folder)
{
    try {
        files.syncFolder(folder);
    } catch (const std::system_error&) {
    }
}

bool hasCode(const std::system_error& e, std::initializer_list<int> codes)
{
    return std::find(codes.begin(), codes.end(), e.code().value()) != codes.end()
        && e.code().category() == std::generic_category();
}

bool unsupported(const std::system_error& e) { return hasCode(e, {EINVAL, ENOSYS, ENOTSUP}); }

void placeNoReplace(Files& files, const Path& from, const Path& to)
{
    try {
        files.renameNoReplace(from, to);
        return;
    } catch (const std::system_error& e) {
        if (!unsupported(e))
            throw;
    }
    // File systems without renameat2 flags: a hard link never replaces either.
    try {
        files.link(from, to);
    } catch (const std::system_error& e) {
        // Nor links (some FUSE mounts, virtual machines' shared folders; or a file
        // of another account, where the system refuses links to it): a look, then
        // a plain rename. That leaves a gap no call closes there: an item that
        // arrives at `to` between the look and the rename is replaced by it.
        if (!unsupported(e) && !hasCode(e, {EPERM}))
            throw;
        if (files.kind(to))
            fail(EEXIST);
        files.rename(from, to);
        return;
    }
    files.unlink(from);
}

FileBytes read(Files& files, const Path& path, std::size_t limit, FileIdentity* identity)
{
    File file = openRegular(files, path);
    // Sized once from the file's length, which also refuses a file too large before
    // any of it is read; a file that has grown meanwhile is read on in small steps.
    const std::uint64_t size = files.size(file);
    if (size > limit)
        fail(EFBIG);
    if (identity)
        *identity = files.identity(file);
    FileBytes bytes{std::size_t(size)};
    char chunk[1 << 16];
    for (;;) {
        const std::size_t have = bytes.size();
        if (have < bytes.capacity()) {
            const std::size_t n = files.read(file, bytes.data() + have, bytes.capacity() - have);
            if (n == 0)
                break;
            bytes.resize(have + n);
            continue;
        }
        // Full: whatever more there is comes in small steps, into larger room. One
        // byte beyond the limit is enough to know the file is too large.
        const std::size_t room = limit - have;
        const std::size_t n = files.read(file, chunk, room < sizeof chunk ? room + 1 : sizeof chunk);
        if (n == 0)
            break;
        if (n > room)
            fail(EFBIG);
        FileBytes larger(std::min(limit, std::max(have * 2, have + n)));
        if (have)
            std::memcpy(larger.data(), bytes.data(), have);
        std::memcpy(larger.data() + have, chunk, n);
        larger.resize(have + n);
        bytes = std::move(larger);
    }
    files.close(file);
    return bytes;
}

Path followLinks(Files& files, const Path& path)
{
    Path at = path;
    for (int links = 0; files.kind(at) == FileKind::link; ++links) {
        if (links == 40)
            fail(ELOOP);
        const Path target = files.readLink(at);
        at = target.is_absolute() ? target : at.parent_path() / target;
    }
    return at;
}

void replace(Files& files, const Path& target, std::string_view bytes)
{
    writeThrough(
        files, target, [&](File& file) { writeAll(files, file, bytes); },
        [&](const Path& temp) { files.rename(temp, target); });
}

void create(Files& files, const Path& target, std::string_view bytes)
{
    writeThrough(
        files, target, [&](File& file) { writeAll(files, file, bytes); },
        [&](const Path& temp) { placeNoReplace(files, temp, target); });
}

void copy(Files& files, const Path& from, const Path& to)
{
    File source = openRegular(files, from);
    writeThrough(
        files, to, [&](File& file) { copyInto(files, source, file); },
        [&](const Path& temp) { placeNoReplace(files, temp, to); });
    files.close(source);
}

void move(Files& files, const Path& from, const Path& to)
{
    placeNoReplace(files, from, to);
    // The move has happened; a folder that cannot be synced does not undo it.
    syncFolderQuietly(files, to.parent_path());
}

bool holds(Files& files, File& file, std::string_view bytes)
{
    files.seek(file, 0);
    std::string buffer(1 << 16, '\0');
    for (;;) {
        const std::size_t n = files.read(file, buffer.data(), buffer.size());
        if (n == 0)
            return bytes.empty();
        if (n > bytes.size() || std::memcmp(buffer.data(), bytes.data(), n) != 0)
            return false;
        bytes.remove_prefix(n);
    }
}

bool sameBytes(Files& files, File& first, File& second)
{
    files.seek(first, 0);
    files.seek(second, 0);
    std::string one(1 << 16, '\0'), other(1 << 16, '\0');
    std::size_t inOther = 0; // bytes read ahead from `second`
    for (;;) {
        const std::size_t n = files.read(first, one.data(), one.size());
        while (inOther < n) {
            const std::size_t m = files.read(second, other.data() + inOther, n - inOther);
            if (m == 0)
                return false;
            inOther += m;
        }
        if (n == 0) {
            char extra = 0;
            return files.read(second, &extra, 1) == 0;
        }
        if (std::memcmp(one.data(), other.data(), n) != 0)
            return false;
        inOther = 0;
    }
}

File openToRead(Files& files, const Path& path) { return openRegular(files, path, O_NOFOLLOW); }

void removeQuietly(Files& files, const Path& path)
{
    try {
        files.unlink(path);
    } catch (const std::system_error&) {
    }
}

bool isFolder(Files& files, const Path& path)
{
    try {
        const Path at = followLinks(files, path);
        return files.kind(at) == FileKind::folder;
    } catch (const std::system_error&) {
        return false;
    }
}

bool isOwnFile(Files& files, const Path& path)
{
    const auto access = files.access(path);
    return files.kind(path) == FileKind::regular && access && access->owner == ::geteuid();
}

bool holdsNothingShown(Files& files, const Path& folder)
{
    for (const auto& name : files.list(folder))
        if (!name.starts_with('.'))
            return false;
    return true;
}

void makeFolders(Files& files, const Path& folder, mode_t mode)
{
    if (folder.empty())
        return;
    if (auto kind = files.kind(folder)) {
        // A symbolic link to a folder (a data folder kept on another disk) is a folder too.
        if (*kind != FileKind::folder && !(*kind == FileKind::link && isFolder(files, folder)))
            fail(ENOTDIR);
        return;
    }
    Path parent = folder.parent_path();
    if (parent != folder)
        makeFolders(files, parent, mode);
    try {
        files.makeFolder(folder, mode);
    } catch (const std::system_error& e) {
        if (e.code() != std::errc::file_exists || files.kind(folder) != FileKind::folder)
            throw;
        return;
    }
    // The new folder's name is only durable once the folder holding it is.
    files.syncFolder(parent.empty() ? Path(".") : parent);
}

NotAFile::NotAFile(Path path, FileKind kind)
    : std::system_error(EINVAL, std::generic_category()), path_(std::move(path)), kind_(kind)
{
}

} // namespace WholeFiles

} // namespace zentavo

