// The store's start: the budget loaded, what saves cut short left taken up, due
// schedules posted, and the day's automatic copy.
#include "Store.h"

#include "Backups.h"
#include "Beside.h"
#include "StoreTexts.h"
#include "core/Codec.h"

#include <unicode/uloc.h>

#include <new>
#include <system_error>

namespace zentavo {

namespace {

// Removes what interrupted whole-file writes of this account left in `folder`:
// plain files named as their temporaries, of a file the store writes there (`ours`
// tells its targets). Links, folders, other accounts' files and every other name
// stay. Failures are ignored.
template <class Ours> void removeTemporaries(Files& files, const Path& folder, Ours ours)
{
    std::vector<std::string> names;
    try {
        names = files.list(folder);
    } catch (const std::system_error&) {
        return;
    }
    for (const auto& name : names) {
        const auto named = Beside::named(name);
        if (!named || named->kind != Beside::Named::Kind::temporary || !ours(named->stem))
            continue;
        try {
            if (WholeFiles::isOwnFile(files, folder / name))
                files.unlink(folder / name);
        } catch (const std::system_error&) {
        }
    }
}

} // namespace

// What the start found in "budget.json".
struct BudgetStore::Loaded {
    std::optional<Budget> budget; // nothing: the starter budget
    bool persist = true;
    std::optional<std::string> problem;
    FileBytes bytes; // of the decoded file
    std::optional<FileIdentity> identity; // of the decoded file
    // "budget.json" links to a file that is not there, in a folder that holds
    // nothing: a disk or a synced folder not connected yet. Nothing is written
    // there unless the user starts over.
    bool awaited = false;
};

BudgetStore::Loaded BudgetStore::load(Files& files, const Path& path, std::size_t limit, const Backups::Stamp& stamp)
{
    const auto refuse = [](std::string text) { return Loaded{std::nullopt, false, std::move(text), {}, {}}; };
    const auto cannotOpen = [&] { return refuse(StoreTexts::cannotOpen); };
    const auto pointsTo = [&] {
        try {
            return files.readLink(path).string();
        } catch (const std::system_error&) {
            return std::string("a place that cannot be read");
        }
    };
    // Where the budget really lives. Only "not found" means there is no budget.
    Path target;
    try {
        if (!files.kind(path))
            return {};
        target = WholeFiles::followLinks(files, path);
        const auto kind = files.kind(target);
        if (!kind) {
            // A link to a file not made yet. With no folder there it leads nowhere.
            // An empty folder may be a disk or a synced folder not connected yet,
            // where the real budget comes back: nothing is written there. A folder
            // that holds other files gets the starter budget through the link.
            if (!WholeFiles::isFolder(files, target.parent_path()))
                return refuse(StoreTexts::leadsNowhere(pointsTo()));
            if (WholeFiles::holdsNothingShown(files, target.parent_path())) {
                Loaded awaited = refuse(StoreTexts::awaited(target));
                awaited.awaited = true;
                return awaited;
            }
            return {std::nullopt, true, StoreTexts::startedThere(target), {}, {}};
        }
        if (*kind != FileKind::regular)
            return refuse(StoreTexts::cannotOpenNotAFile(path, target, *kind));
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::too_many_symbolic_link_levels)
            return refuse(StoreTexts::leadsNowhere(pointsTo()));
        return cannotOpen();
    }

    // A file over the limit is refused by its size, before any of it is read.
    FileBytes bytes;
    FileIdentity identity;
    try {
        bytes = WholeFiles::read(files, target, limit, &identity);
    } catch (const std::system_error& error) {
        // Another account's file, which this one may not read: waiting never helps.
        if (WholeFiles::hasCode(error, {EACCES, EPERM}))
            if (const auto owner = OtherVersions::otherOwnerOf(files, target))
                return refuse(StoreTexts::anotherAccounts(path, target, *owner));
        return cannotOpen();
    } catch (const std::bad_alloc&) {
        // Too big for the memory at hand just now; the file itself may be fine.
        return cannotOpen();
    }

    // A lack of memory while decoding says nothing about the file: it is left as it is.
    try {
        Budget budget = BudgetCodec::decode(bytes.view());
        // For a document that decodes, its format number is the core's answer to
        // BudgetCodec::isNewerFormat without a second reading.
        if (budget.format > 1)
            return {std::move(budget), false, StoreTexts::newer, {}, {}};
        return {std::move(budget), true, std::nullopt, std::move(bytes), identity};
    } catch (const std::bad_alloc&) {
        return cannotOpen();
    } catch (const std::exception&) {
    }
    // A newer version's records may not decode here; such a file is left alone.
    try {
        if (BudgetCodec::isNewerFormat(bytes.view()))
            return {std::nullopt, false, StoreTexts::newer, {}, {}};
    } catch (const std::bad_alloc&) {
        return cannotOpen();
    }

    const std::string aside = Backups::fileName(Backups::Copy::unreadable, stamp);
    try {
        WholeFiles::move(files, path, path.parent_path() / aside);
    } catch (const std::system_error&) {
        return {std::nullopt, false, StoreTexts::moveFailed(), {}, {}};
    }
    return {std::nullopt, true, StoreTexts::movedAside(aside), {}, {}};
}

BudgetStore::BudgetStore(StoreOptions options)
    : files_(options.files ? *options.files : Files::system()),
      clock_(options.clock ? std::move(options.clock) : [] { return std::chrono::system_clock::now(); }),
      locale_(options.locale.empty() ? std::string(uloc_getDefault()) : std::move(options.locale)),
      maxFileBytes_(options.maxFileBytes), folder_(std::move(options.folder)),
      folderLock_(files_), others_(files_, folder_ / Backups::folderName, maxFileBytes_)
{
    // One clock reading names every file of the start.
    const auto stamp = Backups::Stamp::at(now());
    month_ = stamp.day.monthKey();

    Loaded loaded = load(files_, budgetPath(), maxFileBytes_, stamp);
    const bool decoded = loaded.budget.has_value();
    takeLoaded(loaded);
    // What "budget.json" holds, as far as this start knows: the day's copy is
    // written from these bytes rather than read back from the disk.
    std::optional<std::string_view> onDisk;
    if (persist_ && decoded)
        onDisk = loaded.bytes.view();
    std::optional<std::string> saved;
    if (persist_) {
        // This run owns the data folder: what its earlier, interrupted writes left
        // there goes.
        removeTemporaries(files_, backupsPath(), [](const std::string& name) {
            const auto copy = Backups::copyNamed(name);
            return copy && *copy != Backups::Copy::unreadable;
        });
        takeUpLeftovers(stamp);
        others_.prune();
        if (postDueAtStart(stamp.day)) {
            saved = save();
            onDisk = saved;
        }
    }
    dailyBackup(stamp.day, onDisk);

    // The file's bytes go first, so that the start's peak memory stays the file and
    // the budget being read.
    onDisk.reset();
    saved.reset();
    loaded.bytes = {};
    makeSpareLines();
}

void BudgetStore::takeLoaded(Loaded& loaded)
{
    Budget budget = loaded.budget ? std::move(*loaded.budget) : Budget::starter(localeCurrency(locale_));
    budget.normalize();
    budget_ = std::move(budget);
    problem_ = std::move(loaded.problem);
    persist_ = loaded.persist;
    awaited_ = loaded.awaited;
    try {
        if (files_.kind(budgetPath()) == FileKind::link)
            linkedTo_ = files_.readLink(budgetPath());
    } catch (const std::system_error&) {
    }
    if (loaded.identity)
        others_.remember(loaded.identity, Fingerprint::of(loaded.bytes.view()));
}

void BudgetStore::takeUpLeftovers(const Backups::Stamp& stamp)
{
    // Saves through a symbolic link write their files beside its target.
    Path target;
    try {
        target = WholeFiles::followLinks(files_, budgetPath());
    } catch (const std::system_error&) {
        return;
    }
    if (target.parent_path() != folder_)
        removeTemporaries(files_, folder_, [](const std::string& found) { return found == fileName; });
    // Beside the budget file itself only while no other program saving to it runs:
    // what is there then is what saves cut short left, whatever stopped them. Only
    // the names are taken while the folder is held alone; the files are read and
    // kept afterwards, under a share that keeps every other start from them.
    std::vector<std::string> names;
    const Path folder = target.parent_path();
    switch (folderLock_.join(folder, [&] { names = others_.leftoversBeside(target); })) {
    case FolderLock::Joined::alone:
        if (const auto text = OtherVersions::leftoversText(others_.keepLeftovers(target, names, others_.ours(), stamp));
            !text.empty())
            report(text);
        break;
    case FolderLock::Joined::lockedOut:
        // No save of any other program runs there now, so what lies there may be
        // looked at, though not taken up.
        if (const auto waiting = others_.lastChangesBeside(target, others_.leftoversBeside(target), others_.ours());
            !waiting.empty())
            report(StoreTexts::lockedOut(folder, waiting));
        break;
    case FolderLock::Joined::unknown:
        if (folderLock_.unknownWhy() == std::errc::permission_denied)
            report(StoreTexts::unlisted(folder));
        break;
    case FolderLock::Joined::withOthers:
        // Another program saving there runs: what is there waits for a start that
        // finds none.
        break;
    }
}

bool BudgetStore::postDueAtStart(Day today)
{
    const int posted = budget_.postDue(today);
    bool missing = false;
    try {
        // Through its links: a link to a file not made yet gets the starter budget.
        missing = !files_.identity(budgetPath());
    } catch (const std::system_error&) {
        // Unsure whether a file is there: never write over one.
    }
    return posted > 0 || missing;
}

void BudgetStore::dailyBackup(Day today, std::optional<std::string_view> onDisk)
{
    // Every failure here is ignored: whatever succeeded stays.
    try {
        if (!persist_ || !files_.kind(budgetPath()))
            return;
    } catch (const std::system_error&) {
        return;
    }
    const Path backups = backupsPath();
    try {
        WholeFiles::makeFolders(files_, backups, 0700);
    } catch (const std::system_error&) {
    }
    const Path todays = backups / Backups::fileName(Backups::Copy::daily, {today, 0});
    try {
        if (files_.kind(todays)) {
        } else if (onDisk) {
            WholeFiles::create(files_, todays, *onDisk);
        } else {
            WholeFiles::copy(files_, budgetPath(), todays);
        }
    } catch (const std::system_error&) {
    }

    std::vector<std::string> names;
    try {
        names = files_.list(backups);
    } catch (const std::system_error&) {
    }
    // Only plain files are copies; a folder or link of a matching name is never touched.
    std::erase_if(names, [&](const std::string& name) {
        try {
            return files_.kind(backups / name) != FileKind::regular;
        } catch (const std::system_error&) {
            return true;
        }
    });
    for (const auto& name : Backups::dailyToPrune(std::move(names), todays.filename().string())) {
        try {
            files_.unlink(backups / name);
        } catch (const std::system_error&) {
        }
    }
}

} // namespace zentavo
