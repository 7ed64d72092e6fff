#include "OtherVersions.h"

#include "core/Errors.h"

#include <system_error>
#include <vector>

namespace zentavo {

OtherVersions::NotKept::NotKept(const std::exception& cause)
    : std::runtime_error("another program's version of the budget is in budget.json, and it could not be kept in "
                         "the backups folder (" + describe(cause) + "), so nothing was saved over it"),
      reason_(describe(cause))
{
}

OtherVersions::OtherVersions(Files& files, Path backups, std::size_t limit)
    : files_(files), backups_(std::move(backups)), limit_(limit)
{
}

void OtherVersions::remember(const std::optional<FileIdentity>& identity, std::string_view bytes)
{
    known_ = identity;
    if (!identity || identity->wholeSeconds())
        knownBytes_ = std::string(bytes);
    else
        knownBytes_.reset();
}

FileOps::Settled OtherVersions::settle(FileOps::Displaced& displaced, const Backups::Stamp& stamp)
{
    kept_.reset();
    if (isOurs(displaced))
        return FileOps::Settled::dropped;
    kept_ = keep(displaced, stamp);
    return kept_->how == Kept::How::already ? FileOps::Settled::dropped : FileOps::Settled::kept;
}

bool OtherVersions::isOurs(FileOps::Displaced& displaced)
{
    // What came out of a swap must be the file read just before it; that reading
    // has the change time that the swap moved on.
    if (displaced.before && !displaced.identity.sameWrite(*displaced.before))
        return false;
    // Open for writing at the look or since: its identity cannot vouch for its bytes.
    if (displaced.written)
        return false;
    const FileIdentity& found = displaced.before ? *displaced.before : displaced.identity;
    // The change time moves with every write and no program can set it back: where
    // the times have fractions of a second, an equal identity is this run's file.
    if (known_ && !known_->wholeSeconds())
        return found == *known_;
    // Otherwise two writes within one second may look alike: the bytes tell.
    if (!knownBytes_ || displaced.identity.size != knownBytes_->size())
        return false;
    try {
        return FileOps::holds(files_, displaced.file, *knownBytes_);
    } catch (const std::system_error&) {
        return false; // unsure: kept
    }
}

OtherVersions::Kept OtherVersions::keep(FileOps::Displaced& displaced, const Backups::Stamp& stamp)
{
    std::vector<std::string> kept;
    try {
        FileOps::makeFolders(files_, backups_, 0700);
        kept = Backups::overwrites(files_.list(backups_), stamp);
    } catch (const std::system_error& error) {
        throw NotKept(error);
    }
    // A sync tool that brings the same version back again keeps it once.
    if (!kept.empty() && sameAs(displaced, backups_ / kept.back()))
        return {Kept::How::already, kept.back(), backups_ / kept.back()};
    try {
        Kept result = keepIn(displaced, backups_, stamp, limit_);
        prune(stamp);
        return result;
    } catch (const std::system_error& error) {
        if (error.code() != std::errc::file_too_large)
            throw NotKept(error);
    }
    // Too large to copy across file systems: it stays where it is, under a name the
    // user can find, beside the budget file.
    try {
        Kept result = keepIn(displaced, displaced.path.parent_path(), stamp, limit_);
        result.how = Kept::How::beside;
        return result;
    } catch (const std::system_error& error) {
        throw NotKept(error);
    }
}

OtherVersions::Kept OtherVersions::keepIn(FileOps::Displaced& displaced, const Path& folder,
                                          const Backups::Stamp& stamp, std::size_t limit)
{
    // After the newest of the second: a name freed by pruning is not taken again.
    for (unsigned serial = Backups::nextOverwriteSerial(files_.list(folder), stamp);; ++serial) {
        const std::string name = Backups::fileName(Backups::Copy::beforeOverwrite, stamp, serial);
        try {
            FileOps::keep(files_, displaced, folder / name, limit);
            return {Kept::How::inBackups, name, folder / name};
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

void OtherVersions::prune(const Backups::Stamp& now)
{
    std::vector<std::string> names;
    try {
        names = Backups::overwrites(files_.list(backups_), now);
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

std::vector<OtherVersions::Kept> OtherVersions::keepLeftovers(const Path& target,
                                                             std::optional<std::string_view> onDisk,
                                                             const Backups::Stamp& stamp)
{
    std::vector<Kept> keptNow;
    std::vector<std::string> names;
    try {
        names = files_.list(target.parent_path());
    } catch (const std::system_error&) {
        return keptNow;
    }
    for (const auto& name : names) {
        if (FileOps::swapTarget(name) != target.filename().string())
            continue;
        const Path path = target.parent_path() / name;
        try {
            File file = FileOps::openToRead(files_, path);
            FileOps::Displaced displaced{path, std::move(file), {}, true, std::nullopt};
            displaced.identity = files_.identity(displaced.file);
            const bool onDiskAlready = onDisk && displaced.identity.size == onDisk->size()
                && FileOps::holds(files_, displaced.file, *onDisk);
            std::optional<Kept> kept;
            if (!onDiskAlready)
                kept = keep(displaced, stamp);
            if (!kept || kept->how == Kept::How::already) {
                displaced.file = {};
                FileOps::removeQuietly(files_, path);
            } else {
                keptNow.push_back(std::move(*kept));
            }
        } catch (const std::exception&) {
            // Stays for a later start.
        }
    }
    return keptNow;
}

std::string OtherVersions::keptText(const Kept& kept, bool saved)
{
    std::string text = "The budget file was changed by another program while Zentavo was open. ";
    switch (kept.how) {
    case Kept::How::inBackups:
        text += "That version was kept in the backups as " + kept.name + " (Settings \u2192 Automatic backups)";
        break;
    case Kept::How::already:
        text += "That version was kept in the backups already, as " + kept.name
            + " (Settings \u2192 Automatic backups)";
        break;
    case Kept::How::beside:
        text += "That version is too large to copy into the backups, so it was kept beside the budget file as "
            + kept.path.string();
        break;
    }
    return text + (saved ? ", and the budget shown here was saved in its place." : ".");
}

std::string OtherVersions::leftoverText(const Kept& kept)
{
    std::string text = "A save was cut short when Zentavo last ran. The file that lay at budget.json then ";
    if (kept.how == Kept::How::beside)
        return text + "is too large to copy into the backups, so it was kept beside the budget file as "
            + kept.path.string() + ".";
    return text + "was kept in the backups as " + kept.name + " (Settings \u2192 Automatic backups).";
}

std::string OtherVersions::leftText(const std::string& why, const Path& path, bool saved)
{
    return "The budget file was changed by another program while Zentavo was open. That version could not be "
           "kept in the backups folder (" + why + "), so it was left beside the budget file as " + path.string()
        + (saved ? ", and the budget shown here was saved in its place." : ".");
}

} // namespace zentavo
