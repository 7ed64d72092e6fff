#include "OtherVersions.h"

#include "FileSteps.h"
#include "core/Errors.h"

#include <fcntl.h>
#include <pwd.h>
#include <unistd.h>

#include <chrono>
#include <system_error>
#include <thread>
#include <vector>

namespace zentavo {

namespace {

const std::string changedLead = "The budget file was changed by another program while Zentavo was open. ";
const std::string inSettings = " (Settings \u2192 Automatic backups)";

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items)
{
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0)
            text += i + 1 == items.size() ? " and " : ", ";
        text += items[i];
    }
    return text;
}

// How the user finds a kept file: by its name in the backups, by its path beside the budget.
std::string whereKept(const OtherVersions::Kept& kept)
{
    return kept.how == OtherVersions::Kept::How::beside ? kept.path.string() : kept.name;
}

// The name of the account other than this one that owns the file at `path`, or its
// number; nothing when this account owns it, or no one can tell.
std::optional<std::string> otherOwnerOf(Files& files, const Path& path)
{
    try {
        if (const auto access = files.access(path); access && access->owner != ::geteuid()) {
            passwd entry{};
            passwd* found = nullptr;
            char buffer[4096];
            if (::getpwuid_r(access->owner, &entry, buffer, sizeof buffer, &found) == 0 && found)
                return found->pw_name;
            return "number " + std::to_string(access->owner);
        }
    } catch (const std::system_error&) {
    }
    return std::nullopt;
}

// Where the budget file lies for a displaced file: its own path, or the target of
// its swap name beside it.
Path targetOf(const FileOps::Displaced& displaced)
{
    if (!displaced.aside)
        return displaced.path;
    if (const auto named = FileOps::swapNamed(displaced.path.filename().string()))
        return displaced.path.parent_path() / named->target;
    return displaced.path;
}

} // namespace

OtherVersions::NotKept::NotKept(const std::exception& cause)
    : NotKept("another program's version of the budget is in budget.json, and it could not be kept in the backups "
              "folder (" + describe(cause) + "), so nothing was saved over it",
              describe(cause))
{
}

OtherVersions::NotKept::NotKept(std::string text, std::string reason)
    : std::runtime_error(std::move(text)), reason_(std::move(reason))
{
}

OtherVersions::OtherVersions(Files& files, Path backups, std::size_t limit)
    : files_(files), backups_(std::move(backups)), limit_(limit)
{
}

OtherVersions::~OtherVersions()
{
    // What is still written, or not this run's, stays for the next start.
    for (Written& written : written_) {
        try {
            if (!stillWritten(written.file) && FileOps::holdsPrint(files_, written.file, written.ours)) {
                written.file = {};
                FileOps::removeQuietly(files_, written.path);
            }
        } catch (const std::system_error&) {
        }
    }
    if (lock_.isOpen()) {
        try {
            files_.close(lock_);
        } catch (const std::system_error&) {
        }
    }
}

void OtherVersions::remember(const std::optional<FileIdentity>& identity, std::string_view bytes)
{
    known_ = identity;
    print_ = Fingerprint::of(bytes);
    size_ = bytes.size();
}

FileOps::Settled OtherVersions::settle(FileOps::Displaced& displaced, const Backups::Stamp& stamp)
{
    kept_.reset();
    const bool writing = FileOps::beingWritten(files_, displaced);
    if (isOurs(displaced)) {
        if (!writing)
            return FileOps::Settled::dropped;
        // This run's bytes, but a program may still write to it: it stays under its
        // swap name, and is looked at again by the next save. (Still in place, where
        // nothing could swap, it is kept like another version: the new file is
        // renamed over it next.)
        if (displaced.aside) {
            written_.push_back({displaced.path, std::move(displaced.file), *print_});
            return FileOps::Settled::kept;
        }
    }
    kept_ = keep(displaced, stamp, writing);
    return kept_->how == Kept::How::already ? FileOps::Settled::dropped : FileOps::Settled::kept;
}

bool OtherVersions::isOurs(FileOps::Displaced& displaced)
{
    if (!print_ || !displaced.file.isOpen() || displaced.identity.size != size_)
        return false;
    // Nothing about it changed since this run read or wrote it, down to its change
    // time, which no program can set back: certainly this run's. Where the times are
    // whole seconds two writes may look alike, and the bytes tell.
    const FileIdentity& found = displaced.before ? *displaced.before : displaced.identity;
    if (known_ && !known_->wholeSeconds() && found == *known_
        && (!displaced.before || displaced.identity.sameWrite(*displaced.before)))
        return true;
    // Touched (its access, a link, an attribute, a program that opened it for
    // writing): the bytes tell.
    try {
        return FileOps::holdsPrint(files_, displaced.file, *print_);
    } catch (const std::system_error&) {
        return false; // unsure: kept
    }
}

OtherVersions::Kept OtherVersions::keep(FileOps::Displaced& displaced, const Backups::Stamp& stamp, bool writing)
{
    const Path from = targetOf(displaced);
    // Nothing of this run's was there, or it lay on another disk (one mounted over
    // the folder since): a budget this run never saw.
    const bool appeared = !print_ || (known_ && displaced.identity.device != known_->device);
    // Why it could not be kept; another account's file that may not be read is said as such.
    const auto notKept = [&](const std::exception& cause) {
        if (displaced.file.isOpen())
            return NotKept(cause);
        const auto owner = otherOwnerOf(files_, displaced.path);
        return NotKept("budget.json now holds a file " + (owner ? "of another account (" + *owner + ")" : std::string("")) +
                           (owner ? ", which" : "that") + " Zentavo may not read and could not keep in the backups "
                           "folder (" + describe(cause) + "), so nothing was saved over it",
                       describe(cause));
    };
    std::vector<std::string> kept;
    try {
        FileOps::makeFolders(files_, backups_, 0700);
        kept = Backups::overwrites(files_.list(backups_));
    } catch (const std::system_error& error) {
        throw notKept(error);
    }
    const auto made = [&](Kept result) {
        result.from = from;
        result.appeared = appeared;
        return result;
    };
    // A sync tool that brings the same version back again keeps it once. A file
    // still being written is kept whatever it holds now.
    if (!writing && displaced.file.isOpen() && !kept.empty() && sameAs(displaced, backups_ / kept.back()))
        return made({Kept::How::already, kept.back(), backups_ / kept.back(), {}, false});
    try {
        Kept result = keepIn(displaced, backups_, Backups::Copy::beforeOverwrite, stamp, !writing);
        prune();
        return made(std::move(result));
    } catch (const std::system_error& error) {
        if (error.code() != std::errc::file_too_large && error.code() != std::errc::cross_device_link)
            throw notKept(error);
    }
    // Too large to copy across file systems, or not to be copied (still written, or
    // not to be read): it stays where it is, under a name the user can find, beside
    // the budget file.
    try {
        Kept result = keepIn(displaced, displaced.path.parent_path(), Backups::Copy::beforeOverwrite, stamp, false);
        result.how = Kept::How::beside;
        return made(std::move(result));
    } catch (const std::system_error& error) {
        throw notKept(error);
    }
}

OtherVersions::Kept OtherVersions::keepIn(FileOps::Displaced& displaced, const Path& folder, const Backups::Copy copy,
                                          const Backups::Stamp& stamp, bool mayCopy)
{
    // After the newest kept: a name freed by pruning is not taken again.
    for (unsigned serial = Backups::nextSerial(files_.list(folder), copy);; ++serial) {
        const std::string name = Backups::fileName(copy, stamp, serial);
        try {
            FileOps::keep(files_, displaced, folder / name, limit_, mayCopy);
            return {Kept::How::inBackups, name, folder / name, {}, false};
        } catch (const std::system_error& error) {
            // Two versions within one second each keep their own name.
            if (error.code() != std::errc::file_exists || serial >= 100'000)
                throw;
        }
    }
}

bool OtherVersions::sameAs(FileOps::Displaced& displaced, const Path& copy)
{
    try {
        File file = FileOps::openToRead(files_, copy);
        return files_.size(file) == displaced.identity.size && FileOps::sameBytes(files_, displaced.file, file);
    } catch (const std::system_error&) {
        return false;
    }
}

bool OtherVersions::stillWritten(File& file)
{
    // A read lease is refused while any program has the file open for writing.
    return files_.lease(file) == Lease::writerOpen;
}

std::vector<OtherVersions::Kept> OtherVersions::settleWritten(const Backups::Stamp& stamp)
{
    std::vector<Kept> keptNow;
    for (auto written = written_.begin(); written != written_.end();) {
        try {
            // A file of its own for the look, so that the lease it takes ends with the
            // look: a program that opens the file meanwhile waits only that long.
            File probe = FileOps::openToRead(files_, written->path);
            const Lease lease = files_.lease(probe);
            if (lease == Lease::writerOpen) {
                ++written;
                continue;
            }
            const bool ours = FileOps::holdsPrint(files_, probe, written->ours);
            if (lease == Lease::held && !files_.leaseHeld(probe)) {
                ++written; // opened for writing during the look
                continue;
            }
            if (ours) {
                probe = {};
                written->file = {};
                FileOps::removeQuietly(files_, written->path);
            } else {
                FileOps::Displaced displaced{written->path, std::move(probe), files_.identity(written->file), true,
                                             std::nullopt, {}, Lease::unavailable};
                Kept kept = keep(displaced, stamp, false);
                if (kept.how == Kept::How::already)
                    FileOps::removeQuietly(files_, written->path);
                keptNow.push_back(std::move(kept));
            }
            written = written_.erase(written);
        } catch (const std::exception&) {
            // Looked at again by the next save, or kept by the next start.
            ++written;
        }
    }
    return keptNow;
}

bool OtherVersions::join(const Path& target, const std::function<void()>& whileAlone)
{
    // The lock is the folder the budget file lies in: everyone who may save there
    // may open it, and there is no file of the lock's own to make or share.
    try {
        lock_ = files_.open(target.parent_path(), O_RDONLY | O_DIRECTORY, 0);
    } catch (const std::system_error&) {
        return false;
    }
    try {
        if (files_.lock(lock_, true)) {
            whileAlone();
            files_.lock(lock_, false);
            return true;
        }
        // Another program runs. Should it be starting itself, alone with the folder
        // for a moment, this run waits until it is done, a few seconds at most.
        for (int tries = 0; tries < 500 && !files_.lock(lock_, false); ++tries)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return false;
    } catch (const std::system_error& error) {
        // A file system without locks: as far as anyone can tell, this run is alone.
        if (!FileSteps::hasCode(error, {ENOLCK, EOPNOTSUPP, ENOSYS, EINVAL}))
            return false;
        whileAlone();
        return true;
    }
}

OtherVersions::Leftovers OtherVersions::keepLeftovers(const Path& target, std::optional<std::string_view> onDisk,
                                                      const Backups::Stamp& stamp)
{
    Leftovers found;
    std::vector<std::string> names;
    try {
        names = files_.list(target.parent_path());
        FileOps::makeFolders(files_, backups_, 0700);
    } catch (const std::system_error&) {
        return found;
    }
    for (const auto& name : names) {
        const auto named = FileOps::swapNamed(name);
        if (!named || named->target != target.filename().string())
            continue;
        const Path path = target.parent_path() / name;
        try {
            // Only this account's: another account's save is its own to take up, at
            // its own next start, into its own backups.
            const auto access = files_.access(path);
            if (files_.kind(path) != FileKind::regular || !access || access->owner != ::geteuid())
                continue;
            FileOps::Displaced displaced{path, {}, {}, true, std::nullopt, {}, Lease::unavailable};
            try {
                displaced.file = FileOps::openToRead(files_, path);
                displaced.identity = files_.identity(displaced.file);
            } catch (const std::system_error& error) {
                if (!FileSteps::hasCode(error, {EACCES, EPERM}))
                    throw;
                displaced.identity = files_.identity(path).value();
            }
            // The new file of a save cut short before it took its place still has the
            // inode its name gives.
            const bool lastChange = named->inode && *named->inode == displaced.identity.inode;
            bool drop = false;
            const bool writing = displaced.file.isOpen() && stillWritten(displaced.file);
            if (displaced.file.isOpen()) {
                const bool ours =
                    !lastChange && named->ours && FileOps::holdsPrint(files_, displaced.file, *named->ours);
                if (ours && writing) {
                    // Its run's own bytes, which a program still holds: looked at
                    // again by this run's saves, as if this run had set it aside.
                    written_.push_back({path, std::move(displaced.file), *named->ours});
                    continue;
                }
                drop = !writing
                    && (ours
                        || (onDisk && displaced.identity.size == onDisk->size()
                            && FileOps::holds(files_, displaced.file, *onDisk)));
            }
            if (drop) {
                displaced.file = {};
                FileOps::removeQuietly(files_, path);
                continue;
            }
            if (lastChange) {
                found.lastChanges.push_back(keepLastChange(displaced, target, stamp, writing));
                continue;
            }
            Kept kept = keep(displaced, stamp, writing);
            if (kept.how == Kept::How::already) {
                displaced.file = {};
                FileOps::removeQuietly(files_, path);
            }
            found.others.push_back(std::move(kept));
        } catch (const std::exception&) {
            // Stays for a later start.
        }
    }
    return found;
}

OtherVersions::Kept OtherVersions::keepLastChange(FileOps::Displaced& displaced, const Path& target,
                                                  const Backups::Stamp& stamp, bool writing)
{
    Kept kept;
    try {
        kept = keepIn(displaced, backups_, Backups::Copy::lastChange, stamp, !writing);
    } catch (const std::system_error&) {
        // Not into the backups: beside the budget file under a name the user finds,
        // or, failing that, where it lies. Either way the start says where.
        try {
            kept = keepIn(displaced, target.parent_path(), Backups::Copy::lastChange, stamp, false);
        } catch (const std::system_error&) {
            kept = {Kept::How::beside, displaced.path.filename().string(), displaced.path, {}, false};
        }
        kept.how = Kept::How::beside;
    }
    kept.from = target;
    return kept;
}

void OtherVersions::prune()
{
    std::vector<std::string> names;
    try {
        names = Backups::overwrites(files_.list(backups_));
    } catch (const std::system_error&) {
        return;
    }
    if (names.size() <= Backups::overwritesKept)
        return;
    names.resize(names.size() - Backups::overwritesKept);
    for (const auto& name : names) {
        try {
            // Only plain files are copies; a folder or link of a matching name stays.
            if (files_.kind(backups_ / name) == FileKind::regular)
                files_.unlink(backups_ / name);
        } catch (const std::system_error&) {
        }
    }
}

std::string OtherVersions::keptText(const Kept& kept, bool saved)
{
    std::string text;
    if (kept.appeared) {
        text = "A budget Zentavo had not seen appeared at " + kept.from.string() + ". ";
        switch (kept.how) {
        case Kept::How::inBackups:
        case Kept::How::already:
            text += "It was kept in the backups as " + kept.name
                + " and can be restored in Settings \u2192 Automatic backups";
            break;
        case Kept::How::beside:
            text += "It could not be moved into the backups, so it was kept beside the budget file as "
                + kept.path.string();
            break;
        }
        return text + (saved ? "; the budget shown here was saved in its place." : ".");
    }
    text = changedLead;
    switch (kept.how) {
    case Kept::How::inBackups:
        text += "That version was kept in the backups as " + kept.name + inSettings;
        break;
    case Kept::How::already:
        text += "That version was kept in the backups already, as " + kept.name + inSettings;
        break;
    case Kept::How::beside:
        text += "That version could not be moved into the backups, so it was kept beside the budget file as "
            + kept.path.string();
        break;
    }
    return text + (saved ? ", and the budget shown here was saved in its place." : ".");
}

std::string OtherVersions::leftText(const std::string& why, const Path& path, bool saved)
{
    return changedLead + "That version could not be kept in the backups folder (" + why
        + "), so it was left beside the budget file as " + path.string()
        + (saved ? ", and the budget shown here was saved in its place." : ".");
}

std::string OtherVersions::leftoversText(const Leftovers& leftovers)
{
    // "in the backups as A and B (Settings → Automatic backups)", "beside the budget
    // file as P", or both.
    const auto where = [](const std::vector<Kept>& kept) {
        std::vector<std::string> inBackups, beside;
        for (const Kept& one : kept)
            (one.how == Kept::How::beside ? beside : inBackups).push_back(whereKept(one));
        std::string text;
        if (!inBackups.empty())
            text = "in the backups as " + listed(inBackups) + inSettings;
        if (!beside.empty())
            text += (text.empty() ? "" : ", and ") + std::string("beside the budget file as ") + listed(beside);
        return text;
    };
    std::string text;
    const auto add = [&](const std::string& line) { text += (text.empty() ? "" : "\n\n") + line; };
    if (!leftovers.lastChanges.empty())
        add("Zentavo stopped while saving when it last ran: the last change made then did not reach the budget "
            "file, so the budget shown here does not have it. That change was kept " + where(leftovers.lastChanges)
            + ".");
    if (!leftovers.others.empty()) {
        const bool one = leftovers.others.size() == 1;
        add(std::string(one ? "Another program's version of the budget, which a save had set aside"
                            : "Other programs' versions of the budget, which saves had set aside")
            + " when Zentavo last ran, " + (one ? "was" : "were") + " kept " + where(leftovers.others) + ".");
    }
    return text;
}

} // namespace zentavo
