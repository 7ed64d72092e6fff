#include "OtherVersions.h"

#include "Beside.h"
#include "StoreTexts.h"
#include "core/Errors.h"

#include <pwd.h>
#include <unistd.h>

#include <stdexcept>
#include <system_error>
#include <vector>

namespace zentavo {

namespace {

const std::string changedLead = "The budget file was changed by another program while Zentavo was open. ";
const std::string inSettings = " (Settings \u2192 Automatic backups)";

// How the user finds a kept file: by its name in the backups, by its path beside the budget.
std::string whereKept(const OtherVersions::KeptFile& kept)
{
    return kept.how == OtherVersions::KeptFile::How::beside ? kept.path.string() : kept.name;
}

// The fingerprint of a file's bytes, read while no program writes it: nothing when
// one has it open for writing, or opens it for writing meanwhile.
std::optional<Fingerprint> printIfUnwritten(Files& files, File& file)
{
    const Lease lease = files.lease(file);
    if (lease == Lease::writerOpen)
        return std::nullopt;
    const Fingerprint print = Swap::printOf(files, file);
    if (Swap::beingWritten(files, file, lease))
        return std::nullopt;
    return print;
}

} // namespace

using namespace WholeFiles;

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
    for (Followed& followed : followed_) {
        try {
            if (printIfUnwritten(files_, followed.file) == followed.ours) {
                followed.file = {};
                removeQuietly(files_, followed.path);
            }
        } catch (const std::system_error&) {
        }
    }
}

std::optional<std::string> OtherVersions::otherOwnerOf(Files& files, const Path& path)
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

void OtherVersions::remember(const std::optional<FileIdentity>& identity, const Fingerprint& print,
                             bool identityTells)
{
    known_ = identity;
    print_ = print;
    identityTells_ = identityTells && identity;
}

void OtherVersions::settle(Swap::Displaced& displaced, const Backups::Stamp& stamp)
{
    kept_.reset();
    if (isOurs(displaced)) {
        if (displaced.aside) {
            drop(displaced, *print_);
            return;
        }
        // Still in place, where nothing could swap: the new file is renamed over it
        // next, unless a program may still write to it. Then it is kept like
        // another version.
        if (!Swap::beingWritten(files_, displaced))
            return;
    }
    const bool writing = Swap::beingWritten(files_, displaced);
    kept_ = keepVersion(displaced, stamp, writing);
}

bool OtherVersions::isOurs(Swap::Displaced& displaced)
{
    if (!print_ || !displaced.file.isOpen())
        return false;
    // The very file this run wrote, unchanged down to its change time, where that
    // identity tells (see Swap::Placed::identityTells): its bytes are what this run
    // wrote. Otherwise the bytes tell: neither times (a rewrite within one tick of
    // the clock leaves them as they were) nor links or access.
    if (identityTells_ && displaced.before && *displaced.before == *known_
        && displaced.identity.sameWrite(*displaced.before))
        return true;
    try {
        return Swap::printOf(files_, displaced.file) == *print_;
    } catch (const std::system_error&) {
        return false; // unsure: kept
    }
}

void OtherVersions::drop(Swap::Displaced& displaced, const Fingerprint& ours)
{
    // Asked as late as can be, after its bytes were read: a program that opened it
    // for writing meanwhile would write into a file that has no name.
    if (Swap::beingWritten(files_, displaced)) {
        followed_.push_back({displaced.path, displaced.target, std::move(displaced.file), ours});
        return;
    }
    displaced.file = {};
    removeQuietly(files_, displaced.path);
}

OtherVersions::KeptFile OtherVersions::keepVersion(Swap::Displaced& displaced, const Backups::Stamp& stamp,
                                                   bool writing)
{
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
    try {
        makeFolders(files_, backups_, 0700);
    } catch (const std::system_error& error) {
        throw notKept(error);
    }
    const auto made = [&](KeptFile result) {
        result.from = displaced.target;
        result.appeared = appeared;
        return result;
    };
    // A sync tool that brings the same version back again keeps it once: set aside
    // again, it goes. A file still being written is kept whatever it holds now.
    if (!writing)
        if (auto same = keptAlready(displaced, Backups::Copy::beforeOverwrite)) {
            if (displaced.aside) {
                displaced.file = {};
                removeQuietly(files_, displaced.path);
            }
            return made(std::move(*same));
        }
    try {
        KeptFile result = keepIn(displaced, backups_, Backups::Copy::beforeOverwrite, stamp, !writing);
        pruneKind(Backups::Copy::beforeOverwrite);
        return made(std::move(result));
    } catch (const std::system_error& error) {
        if (error.code() != std::errc::file_too_large && error.code() != std::errc::cross_device_link)
            throw notKept(error);
    }
    // Too large to copy across file systems, or not to be copied (still written, or
    // not to be read): it stays where it is, under a name the user can find, beside
    // the budget file.
    try {
        KeptFile result = keepIn(displaced, displaced.path.parent_path(), Backups::Copy::beforeOverwrite, stamp, false);
        result.how = KeptFile::How::beside;
        return made(std::move(result));
    } catch (const std::system_error& error) {
        throw notKept(error);
    }
}

OtherVersions::KeptFile OtherVersions::keepIn(Swap::Displaced& displaced, const Path& folder,
                                              const Backups::Copy copy, const Backups::Stamp& stamp, bool mayCopy)
{
    // After the newest kept: a name freed by pruning is not taken again.
    for (unsigned serial = Backups::serialAfter(files_.list(folder), copy);; ++serial) {
        const std::string name = Backups::fileName(copy, stamp, serial);
        try {
            const bool leftBehind = Swap::keepAt(files_, displaced, folder / name, limit_, mayCopy);
            return {KeptFile::How::inBackups, name, folder / name, {}, false,
                    leftBehind ? std::optional(displaced.path) : std::nullopt};
        } catch (const std::system_error& error) {
            // Two versions within one second each keep their own name.
            if (error.code() != std::errc::file_exists || serial >= 100'000)
                throw;
        }
    }
}

std::optional<OtherVersions::KeptFile> OtherVersions::keptAlready(Swap::Displaced& displaced, Backups::Copy copy)
{
    if (!displaced.file.isOpen())
        return std::nullopt;
    std::vector<std::string> names;
    try {
        names = Backups::inOrderKept(copy, files_.list(backups_));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
    // The newest other version only: one brought back after another is kept again.
    // A last change is kept once, whatever was kept after it.
    if (copy == Backups::Copy::beforeOverwrite && names.size() > 1)
        names.erase(names.begin(), names.end() - 1);
    for (auto name = names.rbegin(); name != names.rend(); ++name) {
        try {
            const Path path = backups_ / *name;
            File file = openToRead(files_, path);
            if (files_.size(file) == displaced.identity.size && sameBytes(files_, displaced.file, file))
                return KeptFile{KeptFile::How::already, *name, path, {}, false, {}};
        } catch (const std::system_error&) {
        }
    }
    return std::nullopt;
}

std::vector<OtherVersions::KeptFile> OtherVersions::settleWritten(const Backups::Stamp& stamp)
{
    std::vector<KeptFile> keptNow;
    for (auto followed = followed_.begin(); followed != followed_.end();) {
        try {
            // A file of its own for the look, so that the lease it takes ends with the
            // look: a program that opens the file meanwhile waits only that long.
            File probe = openToRead(files_, followed->path);
            const auto print = printIfUnwritten(files_, probe);
            if (!print) {
                ++followed;
                continue;
            }
            if (*print == followed->ours) {
                probe = {};
                followed->file = {};
                removeQuietly(files_, followed->path);
            } else {
                Swap::Displaced displaced{.path = followed->path,
                                          .target = followed->target,
                                          .file = std::move(probe),
                                          .identity = files_.identity(followed->file),
                                          .aside = true};
                keptNow.push_back(keepVersion(displaced, stamp, false));
            }
            followed = followed_.erase(followed);
        } catch (const std::exception&) {
            // Looked at again by the next save, or kept by the next start.
            ++followed;
        }
    }
    return keptNow;
}

std::vector<std::string> OtherVersions::leftoversBeside(const Path& target)
{
    std::vector<std::string> names;
    try {
        names = files_.list(target.parent_path());
    } catch (const std::system_error&) {
        return {};
    }
    const std::string targetName = target.filename().string();
    std::erase_if(names, [&](const std::string& name) {
        const auto named = Beside::named(name);
        if (!named || !Beside::isStemOf(named->stem, targetName))
            return true;
        try {
            // Only this account's: another account's save is its own to take up, at
            // its own next start, into its own backups.
            return !isOwnFile(files_, target.parent_path() / name);
        } catch (const std::system_error&) {
            return true;
        }
    });
    return names;
}

OtherVersions::Leftover OtherVersions::lookAt(const Path& target, const std::string& name,
                                              const std::optional<Fingerprint>& onDisk)
{
    const auto named = Beside::named(name);
    if (!named)
        throw std::invalid_argument("no name of a save's");
    const Path path = target.parent_path() / name;
    Leftover found{Leftover::What::other, {.path = path, .target = target, .aside = true}, false, std::nullopt};
    Swap::Displaced& displaced = found.displaced;
    try {
        displaced.file = openToRead(files_, path);
        displaced.identity = files_.identity(displaced.file);
    } catch (const std::system_error& error) {
        if (!hasCode(error, {EACCES, EPERM}))
            throw;
        displaced.identity = files_.identity(path).value();
    }
    std::optional<Fingerprint> print;
    if (displaced.file.isOpen()) {
        displaced.lease = files_.lease(displaced.file);
        print = Swap::printOf(files_, displaced.file);
    }
    found.writing = Swap::beingWritten(files_, displaced);
    // The new file of a save that never took its place: whole when its bytes are
    // what the save wrote (or, as an earlier version named it, when it still has
    // the inode its name gives).
    const bool saved = named->kind == Beside::Named::Kind::swapByInode
        ? named->inode == displaced.identity.inode
        : print && named->written && *print == *named->written;
    if (named->kind == Beside::Named::Kind::fresh && !saved)
        found.what = Leftover::What::gone; // cut short while it was written
    else if (print && onDisk && *print == *onDisk)
        found.what = Leftover::What::gone; // the budget file holds the same
    else if (saved)
        found.what = Leftover::What::lastChange;
    else if (print && named->ours && *print == *named->ours) {
        found.what = Leftover::What::itsRunsOwn;
        found.ours = named->ours;
    }
    return found;
}

std::vector<Path> OtherVersions::lastChangesBeside(const Path& target, const std::vector<std::string>& names,
                                                   const std::optional<Fingerprint>& onDisk)
{
    std::vector<Path> found;
    for (const auto& name : names) {
        try {
            if (Beside::named(name)->kind != Beside::Named::Kind::temporary
                && lookAt(target, name, onDisk).what == Leftover::What::lastChange)
                found.push_back(target.parent_path() / name);
        } catch (const std::exception&) {
        }
    }
    return found;
}

OtherVersions::Leftovers OtherVersions::keepLeftovers(const Path& target, const std::vector<std::string>& names,
                                                      const std::optional<Fingerprint>& onDisk,
                                                      const Backups::Stamp& stamp)
{
    Leftovers found;
    for (const auto& name : names) {
        try {
            if (Beside::named(name)->kind == Beside::Named::Kind::temporary) {
                // A whole-file write's: never more than a copy of something kept elsewhere.
                files_.unlink(target.parent_path() / name);
                continue;
            }
            Leftover leftover = lookAt(target, name, onDisk);
            Swap::Displaced& displaced = leftover.displaced;
            switch (leftover.what) {
            case Leftover::What::gone:
                if (leftover.writing)
                    break; // looked at again by a later start
                displaced.file = {};
                removeQuietly(files_, displaced.path);
                break;
            case Leftover::What::lastChange:
                if (KeptFile kept = keepLastChange(displaced, target, stamp, leftover.writing);
                    kept.how != KeptFile::How::already)
                    found.lastChanges.push_back(std::move(kept));
                break;
            case Leftover::What::itsRunsOwn:
                // Its run's own bytes, which a program may still hold: looked at again
                // by this run's saves, as if this run had set it aside.
                drop(displaced, *leftover.ours);
                break;
            case Leftover::What::other:
                if (KeptFile kept = keepVersion(displaced, stamp, leftover.writing);
                    kept.how != KeptFile::How::already)
                    found.others.push_back(std::move(kept));
                break;
            }
        } catch (const std::exception&) {
            // Stays for a later start.
        }
    }
    return found;
}

OtherVersions::KeptFile OtherVersions::keepLastChange(Swap::Displaced& displaced, const Path& target,
                                                      const Backups::Stamp& stamp, bool writing)
{
    // Kept once: a start that could not remove it (a folder it may not write) finds
    // it again, already kept and said.
    if (!writing)
        if (auto same = keptAlready(displaced, Backups::Copy::lastChange)) {
            displaced.file = {};
            removeQuietly(files_, displaced.path);
            return *same;
        }
    KeptFile kept;
    try {
        makeFolders(files_, backups_, 0700);
        kept = keepIn(displaced, backups_, Backups::Copy::lastChange, stamp, !writing);
        pruneKind(Backups::Copy::lastChange);
    } catch (const std::system_error&) {
        // Not into the backups: beside the budget file under a name the user finds,
        // or, failing that, where it lies. Either way the start says where.
        try {
            kept = keepIn(displaced, target.parent_path(), Backups::Copy::lastChange, stamp, false);
        } catch (const std::system_error&) {
            kept = {KeptFile::How::beside, displaced.path.filename().string(), displaced.path, {}, false, {}};
        }
        kept.how = KeptFile::How::beside;
    }
    kept.from = target;
    return kept;
}

void OtherVersions::prune()
{
    pruneKind(Backups::Copy::beforeOverwrite);
    pruneKind(Backups::Copy::lastChange);
}

void OtherVersions::pruneKind(Backups::Copy copy)
{
    std::vector<std::string> names;
    try {
        names = Backups::inOrderKept(copy, files_.list(backups_));
    } catch (const std::system_error&) {
        return;
    }
    if (names.size() <= Backups::versionsKept)
        return;
    names.resize(names.size() - Backups::versionsKept);
    for (const auto& name : names) {
        try {
            // Only plain files are copies; a folder or link of a matching name stays.
            if (files_.kind(backups_ / name) == FileKind::regular)
                files_.unlink(backups_ / name);
        } catch (const std::system_error&) {
        }
    }
}

std::string OtherVersions::keptText(const KeptFile& kept, bool saved)
{
    std::string text;
    if (kept.appeared) {
        text = "A budget Zentavo had not seen appeared at " + kept.from.string() + ". ";
        switch (kept.how) {
        case KeptFile::How::inBackups:
        case KeptFile::How::already:
            text += "It was kept in the backups as " + kept.name
                + " and can be restored in Settings \u2192 Automatic backups";
            break;
        case KeptFile::How::beside:
            text += "It could not be moved into the backups, so it was kept beside the budget file as "
                + kept.path.string();
            break;
        }
        return text + (saved ? "; the budget shown here was saved in its place." : ".");
    }
    text = changedLead;
    switch (kept.how) {
    case KeptFile::How::inBackups:
        text += "That version was kept in the backups as " + kept.name + inSettings;
        break;
    case KeptFile::How::already:
        text += "That version was kept in the backups already, as " + kept.name + inSettings;
        break;
    case KeptFile::How::beside:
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
    const auto where = [](const std::vector<KeptFile>& kept) {
        std::vector<std::string> inBackups, beside;
        for (const KeptFile& one : kept)
            (one.how == KeptFile::How::beside ? beside : inBackups).push_back(whereKept(one));
        std::string text;
        if (!inBackups.empty())
            text = "in the backups as " + StoreTexts::listed(inBackups) + inSettings;
        if (!beside.empty())
            text += (text.empty() ? "" : ", and ") + std::string("beside the budget file as ")
                + StoreTexts::listed(beside);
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
    // Copied, but their files could not be removed (a folder Zentavo may not write):
    // said this once; a later start finds them kept already.
    std::vector<std::string> left;
    for (const auto* list : {&leftovers.lastChanges, &leftovers.others})
        for (const KeptFile& one : *list)
            if (one.leftAt)
                left.push_back(one.leftAt->string());
    if (!left.empty())
        add("Zentavo may not remove " + std::string(left.size() == 1 ? "the file it was found in, " : "the files they "
            "were found in, ") + StoreTexts::listed(left) + ", so " + (left.size() == 1 ? "it stays" : "they stay")
            + " beside the budget file as well.");
    return text;
}

} // namespace zentavo
