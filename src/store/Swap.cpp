#include "Swap.h"

#include "Beside.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <system_error>

namespace zentavo {

using namespace WholeFiles;

namespace {

// The new file, written and synced, under its swap name beside the target.
struct Ready {
    Path path;
    // Held open for reading only from its sync on, under a read lease where one
    // can be had: its identity is read once it is in place, and the lease tells
    // whether any program opened it for writing in the meantime.
    File file;
    Lease lease = Lease::unavailable;
    Sharing::Owed notGiven;
};

// Names a file beside `target` with the first free name `named` gives for a
// serial and a stem: the target's whole name, or, where the result would be too
// long for the file system, its shortened one. `make` makes the file under a
// name, failing with EEXIST when the name is taken.
template <class Named, class Make> Path nameBeside(const Path& target, Named named, Make make)
{
    const std::string name = target.filename().string();
    for (const bool shortened : {false, true}) {
        const std::string stem = Beside::stem(name, shortened);
        if (!shortened && named(stem, std::uint64_t(0)).size() + 20 > Beside::longestName)
            continue; // with a serial of any length
        for (unsigned attempt = 0;; ++attempt) {
            const Path path = target.parent_path() / named(stem, Beside::nextSerial());
            try {
                make(path);
                return path;
            } catch (const std::system_error& e) {
                if (e.code() == std::errc::filename_too_long && !shortened)
                    break;
                if (e.code() != std::errc::file_exists || attempt >= 16)
                    throw;
            }
        }
    }
    fail(ENAMETOOLONG);
}

Ready writeReady(Files& files, const Path& target, const Swap::Content& content, const Sharing::Owed& owed)
{
    std::optional<FileAccess> access;
    if (const auto kind = files.kind(target)) {
        if (*kind != FileKind::regular)
            throw NotAFile(target, *kind);
        access = files.access(target);
    }
    File file;
    const Path fresh = nameBeside(
        target, [&](const std::string& stem, std::uint64_t serial) { return Beside::newName(stem, serial, content.written); },
        [&](const Path& path) { file = files.open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600); });
    try {
        Ready ready;
        if (access)
            ready.notGiven = Sharing::shareLike(files, file, target, *access, owed);
        writeAll(files, file, content.bytes);
        files.sync(file);
        try {
            ready.file = openRegular(files, fresh, O_NOFOLLOW);
            files.close(file);
            ready.lease = files.lease(ready.file);
        } catch (const std::system_error&) {
            // Not to be read again (a mode it took from the old file): no lease, and
            // its identity comes from the file written.
            ready.file = std::move(file);
        }
        // Whole from here on, as its new name says. Should a power cut undo the
        // rename, its old name and its bytes still tell that it is whole.
        ready.path = nameBeside(
            target,
            [&](const std::string& stem, std::uint64_t serial) {
                return Beside::swapName(stem, serial, content.written, content.ours);
            },
            [&](const Path& path) { placeNoReplace(files, fresh, path); });
        return ready;
    } catch (...) {
        removeQuietly(files, fresh);
        throw;
    }
}

// The file at `path`, for settling: only a regular file is handed over. One that
// may not be read (another account's) is handed over unopened.
Swap::Displaced displacedAt(Files& files, const Path& path, const Path& target, bool aside)
{
    if (const auto kind = files.kind(path); kind && *kind != FileKind::regular)
        throw NotAFile(target, *kind);
    Swap::Displaced displaced{.path = path, .target = target, .aside = aside};
    try {
        displaced.file = openRegular(files, path, O_NOFOLLOW);
    } catch (const std::system_error& e) {
        if (!hasCode(e, {EACCES, EPERM}))
            throw;
    }
    if (displaced.file.isOpen()) {
        displaced.identity = files.identity(displaced.file);
    } else if (const auto identity = files.identity(path)) {
        displaced.identity = *identity;
    } else {
        fail(ENOENT);
    }
    return displaced;
}

std::optional<FileIdentity> identityOr(Files& files, File& file)
{
    try {
        return files.identity(file);
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

// The file at a target about to be swapped out, opened just before under a read
// lease where one can be had: it tells whether a program opens the file for
// writing from then on, until it is settled.
struct Watched {
    std::optional<FileIdentity> identity;
    File file;
    Lease lease = Lease::unavailable;
};

Watched watch(Files& files, const Path& target)
{
    Watched watched;
    // Only a regular file is opened: opening a device may do something.
    if (files.kind(target) == FileKind::regular) {
        try {
            watched.file = openRegular(files, target, O_NOFOLLOW);
            watched.lease = files.lease(watched.file);
            watched.identity = files.identity(watched.file);
        } catch (const std::system_error&) {
            // Not to be opened (its permissions, a link put there): no lease on it.
        }
    }
    return watched;
}

// Reads the folder's times. A file system whose time stamps stay coarse (one
// clock tick) until someone reads them gives the folder's next change a time of
// its own, later than every time given before the reading.
void lookAtFolder(Files& files, const Path& folder)
{
    try {
        files.identity(folder);
    } catch (const std::system_error&) {
    }
}

// Whether the file system's clock has moved past `time` (a file's change time):
// the folder was changed later than that. Every later write of a file in it then
// shows a later change time than `time`.
bool clockPassed(Files& files, const Path& folder, std::int64_t time)
{
    try {
        const auto changed = files.identity(folder);
        return changed && changed->changed > time;
    } catch (const std::system_error&) {
        return false;
    }
}

// After a settle that failed, the displaced file at `swap` and the new one at
// `target` swap back. What comes out is removed only when it is the new file (its
// inode) and holds the bytes written; anything else, a version another program
// put in place in between, stays under the swap name, where the next start keeps
// it. False when they could not swap back: the new file stays in place and the
// displaced one under the swap name.
bool putBack(Files& files, const Path& swap, const Path& target, const std::optional<FileIdentity>& ours,
             std::string_view bytes)
{
    try {
        files.exchange(swap, target);
    } catch (const std::system_error&) {
        return false;
    }
    try {
        File file = openRegular(files, swap, O_NOFOLLOW);
        const FileIdentity found = files.identity(file);
        if (ours && found.device == ours->device && found.inode == ours->inode && found.size == bytes.size()
            && holds(files, file, bytes))
            removeQuietly(files, swap);
    } catch (const std::system_error&) {
    }
    return true;
}

// Where the file system cannot swap: the check comes right before the rename.
void replaceChecking(Files& files, const Path& ready, const Path& target,
                     const std::function<void(Swap::Displaced&)>& settle)
{
    try {
        for (unsigned attempt = 0;; ++attempt) {
            if (!files.kind(target)) {
                try {
                    placeNoReplace(files, ready, target);
                    return;
                } catch (const std::system_error& e) {
                    // Something came to the target first: look at it.
                    if (e.code() == std::errc::file_exists && attempt < 4)
                        continue;
                    throw;
                }
            }
            Swap::Displaced displaced = displacedAt(files, target, target, false);
            if (displaced.file.isOpen())
                displaced.lease = files.lease(displaced.file);
            settle(displaced);
            files.rename(ready, target);
            return;
        }
    } catch (...) {
        removeQuietly(files, ready);
        throw;
    }
}

} // namespace

namespace Swap {

bool beingWritten(Files& files, File& leased, Lease lease)
{
    if (lease == Lease::writerOpen)
        return true;
    return lease == Lease::held && !files.leaseHeld(leased);
}

bool beingWritten(Files& files, Displaced& displaced)
{
    return beingWritten(files, displaced.watched.isOpen() ? displaced.watched : displaced.file, displaced.lease);
}

Placed replaceLooking(Files& files, const Path& target, const Content& content, const Sharing::Owed& owed,
                      const std::function<void(Displaced&)>& settle)
{
    Ready ready = writeReady(files, target, content, owed);
    Placed placed;
    placed.notGiven = std::move(ready.notGiven);
    for (unsigned attempt = 0;; ++attempt) {
        Watched watched;
        try {
            watched = watch(files, target);
            // One step: whatever lies at the target now comes out under the swap name.
            files.exchange(ready.path, target);
        } catch (const std::system_error& e) {
            if (unsupported(e)) {
                replaceChecking(files, ready.path, target, settle);
                break;
            }
            if (e.code() == std::errc::no_such_file_or_directory) {
                // Nothing at the target: the new file takes the name, unless
                // something arrives first, which is then swapped out and looked at.
                try {
                    placeNoReplace(files, ready.path, target);
                    break;
                } catch (const std::system_error& again) {
                    if (again.code() == std::errc::file_exists && attempt < 4)
                        continue;
                    removeQuietly(files, ready.path);
                    throw;
                }
            }
            removeQuietly(files, ready.path);
            throw;
        }
        // The new file is in place; its identity comes from its own descriptor, so
        // that a file put there a moment later is never taken for it.
        placed.identity = identityOr(files, ready.file);
        lookAtFolder(files, target.parent_path());
        try {
            Displaced displaced = displacedAt(files, ready.path, target, true);
            displaced.before = watched.identity;
            displaced.watched = std::move(watched.file);
            displaced.lease = watched.lease;
            settle(displaced);
        } catch (...) {
            if (putBack(files, ready.path, target, placed.identity, content.bytes))
                throw;
            // The new file stays in place after all: what could not be settled is
            // left beside it, under the swap name.
            placed.leftAside = ready.path;
            placed.unsettled = std::current_exception();
        }
        break;
    }
    if (!placed.identity)
        placed.identity = identityOr(files, ready.file);
    try {
        files.syncFolder(target.parent_path());
    } catch (const std::system_error& e) {
        placed.notDurable = e.code();
    }
    // No program opened the new file for writing from before the swap until now,
    // and the clock has moved on since it took its place: any later write shows in
    // its identity.
    placed.identityTells = ready.lease == Lease::held && placed.identity && files.leaseHeld(ready.file)
        && clockPassed(files, target.parent_path(), placed.identity->changed);
    return placed;
}

bool keepAt(Files& files, Displaced& displaced, const Path& to, std::size_t limit, bool mayCopy)
{
    try {
        if (displaced.aside)
            placeNoReplace(files, displaced.path, to);
        else
            files.link(displaced.path, to);
        syncFolderQuietly(files, to.parent_path());
        return false;
    } catch (const std::system_error& e) {
        // Another file system, or one without hard links (or that refuses a link to
        // a file of someone else's): a copy instead.
        if (!hasCode(e, {EXDEV, EPERM, EMLINK, ENOTSUP, ENOSYS}))
            throw;
        if (!mayCopy || !displaced.file.isOpen())
            throw std::system_error(e.code().value() == EXDEV ? e.code() : std::error_code(EXDEV, std::generic_category()));
    }
    if (displaced.identity.size > limit)
        fail(EFBIG);
    writeThrough(
        files, to, [&](File& file) { copyInto(files, displaced.file, file); },
        [&](const Path& temp) { placeNoReplace(files, temp, to); });
    if (!displaced.aside)
        return false;
    try {
        files.unlink(displaced.path);
        return false;
    } catch (const std::system_error&) {
        return true;
    }
}

Fingerprint printOf(Files& files, File& file)
{
    files.seek(file, 0);
    FingerprintTaker taker;
    std::string buffer(1 << 16, '\0');
    for (;;) {
        const std::size_t n = files.read(file, buffer.data(), buffer.size());
        if (n == 0)
            return taker.finish();
        taker.add(std::string_view(buffer.data(), n));
    }
}

} // namespace Swap

} // namespace zentavo
