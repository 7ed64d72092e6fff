#include "Swap.h"

#include "FileSteps.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace zentavo {

using namespace FileSteps;

namespace {

// The new file, written and synced, under a swap name beside the target.
struct Ready {
    Path path;
    File file; // still open: its identity is read after it is in place
};

Ready writeReady(Files& files, const Path& target, std::string_view bytes, const std::optional<Fingerprint>& ours)
{
    std::optional<FileAccess> access;
    if (const auto kind = files.kind(target)) {
        if (*kind != FileKind::regular)
            throw FileOps::NotAFile(target, *kind);
        access = files.access(target);
    }
    Temporary temp = openTemporary(files, target);
    try {
        if (access)
            shareLike(files, temp.file, target, *access);
        writeAll(files, temp.file, bytes);
        files.sync(temp.file);
        // Whole from here on: a kill leaves it for the next start, which knows it by
        // its inode in the name for the change that did not reach the target.
        const std::uint64_t inode = files.identity(temp.file).inode;
        for (unsigned attempt = 0;; ++attempt) {
            const Path ready = target.parent_path()
                / FileOps::swapName(target.filename().string(), inode, nextSerial(), ours);
            try {
                placeNoReplace(files, temp.path, ready);
                return {ready, std::move(temp.file)};
            } catch (const std::system_error& e) {
                if (e.code() != std::errc::file_exists || attempt >= 16)
                    throw;
            }
        }
    } catch (...) {
        FileOps::removeQuietly(files, temp.path);
        throw;
    }
}

// The file at `path`, for settling: only a regular file is handed over. One that
// may not be read (another account's) is handed over unopened.
FileOps::Displaced displacedAt(Files& files, const Path& path, const Path& target, bool aside)
{
    if (const auto kind = files.kind(path); kind && *kind != FileKind::regular)
        throw FileOps::NotAFile(target, *kind);
    FileOps::Displaced displaced{path, {}, {}, aside, std::nullopt, {}, Lease::unavailable};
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

// The file at a target about to be swapped out, as read just before: its
// identity, and the file itself under a read lease where one can be had.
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
        } catch (const std::system_error&) {
            // Not to be opened (its permissions, a link put there): read by its name.
        }
        if (watched.file.isOpen()) {
            watched.lease = files.lease(watched.file);
            watched.identity = files.identity(watched.file);
            return watched;
        }
    }
    watched.identity = files.identity(target);
    return watched;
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
            && FileOps::holds(files, file, bytes))
            FileOps::removeQuietly(files, swap);
    } catch (const std::system_error&) {
    }
    return true;
}

// Where the file system cannot swap: the check comes right before the rename.
void replaceChecking(Files& files, const Path& ready, const Path& target,
                     const std::function<FileOps::Settled(FileOps::Displaced&)>& settle)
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
            FileOps::Displaced displaced = displacedAt(files, target, target, false);
            if (displaced.file.isOpen())
                displaced.lease = files.lease(displaced.file);
            settle(displaced);
            files.rename(ready, target);
            return;
        }
    } catch (...) {
        FileOps::removeQuietly(files, ready);
        throw;
    }
}

} // namespace

namespace FileOps {

bool beingWritten(Files& files, Displaced& displaced)
{
    if (displaced.lease == Lease::writerOpen)
        return true;
    if (displaced.lease != Lease::held)
        return false;
    File& leased = displaced.watched.isOpen() ? displaced.watched : displaced.file;
    return !files.leaseHeld(leased);
}

Placed replaceLooking(Files& files, const Path& target, std::string_view bytes, std::optional<Fingerprint> ours,
                      const std::function<Settled(Displaced&)>& settle)
{
    Ready ready = writeReady(files, target, bytes, ours);
    Placed placed;
    for (unsigned attempt = 0;; ++attempt) {
        // A swap moves the change time of what it swaps out on: the one before is
        // read at the last moment, under a lease that tells whether a program
        // opens the file for writing from that reading on, until it is settled.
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
                    FileOps::removeQuietly(files, ready.path);
                    throw;
                }
            }
            FileOps::removeQuietly(files, ready.path);
            throw;
        }
        // The new file is in place; its identity comes from its own descriptor, so
        // that a file put there a moment later is never taken for it.
        placed.identity = identityOr(files, ready.file);
        try {
            Displaced displaced = displacedAt(files, ready.path, target, true);
            displaced.before = watched.identity;
            displaced.watched = std::move(watched.file);
            displaced.lease = watched.lease;
            // Removed only while no program has it open for writing: one that opened
            // it meanwhile would write into a file that has no name.
            if (settle(displaced) == Settled::dropped && !beingWritten(files, displaced)) {
                displaced.file = {};
                FileOps::removeQuietly(files, ready.path);
            }
        } catch (...) {
            if (putBack(files, ready.path, target, placed.identity, bytes))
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
    // Closing a file whose bytes are synced cannot lose them.
    ready.file = {};
    try {
        files.syncFolder(target.parent_path());
    } catch (const std::system_error& e) {
        placed.notDurable = e.code();
    }
    return placed;
}

void keep(Files& files, Displaced& displaced, const Path& to, std::size_t limit, bool mayCopy)
{
    try {
        if (displaced.aside)
            placeNoReplace(files, displaced.path, to);
        else
            files.link(displaced.path, to);
        syncFolderQuietly(files, to.parent_path());
        return;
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
    if (displaced.aside)
        FileOps::removeQuietly(files, displaced.path);
}

bool holdsPrint(Files& files, File& file, const Fingerprint& print)
{
    files.seek(file, 0);
    FingerprintTaker taker;
    std::string buffer(1 << 16, '\0');
    for (;;) {
        const std::size_t n = files.read(file, buffer.data(), buffer.size());
        if (n == 0)
            return taker.finish() == print;
        taker.add(std::string_view(buffer.data(), n));
    }
}

std::string swapName(std::string_view target, std::uint64_t inode, std::uint64_t serial,
                     const std::optional<Fingerprint>& ours)
{
    return "." + std::string(target) + ".swap-" + std::to_string(inode) + "-" + std::to_string(serial) + "-"
        + (ours ? ours->text() : std::string("none"));
}

std::optional<SwapNamed> swapNamed(std::string_view name)
{
    // "." target ".swap-" number "-" number, read back exactly; the first number.
    const auto numbered = [](std::string_view text) -> std::optional<std::pair<std::string, std::uint64_t>> {
        std::uint64_t first = 0;
        const auto target = targetOf<2>(text, ".swap-", [&](const std::string& target, const std::uint64_t (&n)[2]) {
            first = n[0];
            return std::optional("." + target + ".swap-" + std::to_string(n[0]) + "-" + std::to_string(n[1]));
        });
        if (!target)
            return std::nullopt;
        return std::pair{*target, first};
    };
    // Today's names end in the fingerprint, or "none".
    if (const std::size_t dash = name.rfind('-'); dash != std::string_view::npos) {
        const std::string_view last = name.substr(dash + 1);
        const auto print = Fingerprint::parse(last);
        if (print || last == "none")
            if (const auto found = numbered(name.substr(0, dash)))
                return SwapNamed{found->first, found->second, print};
    }
    // An earlier version's name: "." target ".swap-" pid "-" serial.
    if (const auto found = numbered(name))
        return SwapNamed{found->first, std::nullopt, std::nullopt};
    return std::nullopt;
}

} // namespace FileOps

} // namespace zentavo
