#include "Store.h"

#include "Backups.h"
#include "Beside.h"
#include "Support.h"
#include "core/Codec.h"
#include "core/Errors.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <system_error>

namespace zentavo {

namespace {

const std::string saveFailedLead = "The budget could not be saved: ";
const std::string copyFailedLead = "The current budget could not be copied to the backups, so nothing was changed: ";
const std::string cannotOpenText = "Your saved budget could not be opened just now, so nothing will be saved over it. "
                                   "Quit Zentavo and open it again.";
const std::string newerText = "This budget was saved by a newer version of Zentavo. Update the app to make changes: "
                              "until then nothing you change here is saved, so the file stays as it is.";

std::string movedAsideText(const std::string& name)
{
    return "The saved budget could not be read, so it was kept aside as " + name
        + " and a new budget was started. You can bring back an earlier copy in Settings \u2192 Automatic backups.";
}

// "a folder", "a named pipe", ...: what an item that is no file is.
std::string kindText(FileKind kind)
{
    switch (kind) {
    case FileKind::regular:
        return "a file";
    case FileKind::folder:
        return "a folder";
    case FileKind::link:
        return "a symbolic link";
    case FileKind::pipe:
        return "a named pipe";
    case FileKind::socket:
        return "a socket";
    case FileKind::device:
        return "a device";
    }
    return "something else";
}

// "budget.json is a folder, not a file", or where a link leads to one.
std::string notAFileText(const Path& budget, const Path& target, FileKind kind)
{
    const std::string what = kindText(kind) + ", not a file";
    if (target == budget)
        return budget.filename().string() + " is " + what;
    return budget.filename().string() + " leads to " + target.string() + ", which is " + what;
}

std::string cannotOpenNotAFileText(const Path& budget, const Path& target, FileKind kind)
{
    return "Your saved budget could not be opened: " + notAFileText(budget, target, kind)
        + ". Nothing will be saved over it. Move it away, then open Zentavo again.";
}

std::string leadsNowhereText(const std::string& pointsTo)
{
    return "Your saved budget could not be opened: budget.json is a link that leads nowhere (it points to " + pointsTo
        + "). Nothing will be saved until it leads to your budget: connect the disk or folder it points to, or mend "
          "or remove the link, then open Zentavo again.";
}

std::string awaitedText(const Path& target)
{
    return "Your saved budget could not be found: budget.json leads to " + target.string()
        + ", which is not there, and its folder is empty, as a disk or a synced folder is before it is connected. "
          "Nothing will be saved there: connect the disk or folder, then open Zentavo again. To begin a new budget "
          "there instead, choose Start over in Settings.";
}

std::string startedThereText(const Path& target)
{
    return "budget.json leads to " + target.string() + ", where there was no budget yet, so a new budget was started "
           "there.";
}

// A save that would have written into the bare folder of a disconnected disk.
class Disconnected : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string disconnectedText(const Path& target)
{
    return "budget.json leads to " + target.string() + ", which is no longer there, and its folder is empty, as when "
        "a disk or a synced folder is disconnected. Connect it again: the next change saves the budget there.";
}

std::string moveFailedText()
{
    return "The saved budget could not be read, so nothing will be saved over it. Please write to "
        + Support::address() + ".";
}

// budget.json is another account's file that this one may not read.
std::string anotherAccountsText(const Path& budget, const Path& target, const std::string& owner)
{
    return "Your saved budget could not be opened: " + budget.filename().string()
        + (target == budget ? std::string(" is") : " leads to " + target.string() + ", which is")
        + " a file of another account (" + owner + ") that Zentavo may not read. Nothing will be saved over it. "
          "Let this account read and write it (its owner or an administrator can, with chmod, chgrp or setfacl), "
          "then open Zentavo again.";
}

// A save that could not hold its share of the folder's lock.
class LockedFolder : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A save refused by a folder's sticky bit.
class Sticky : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string lockedFolderText(const Path& folder)
{
    return "another program keeps the folder " + folder.string()
        + " locked, so a save there now could be taken for one cut short. The next change tries again.";
}

// A start that could not take up what a save cut short left, with the last
// changes it found there.
std::string lockedOutText(const Path& folder, const std::vector<Path>& waiting)
{
    std::string names;
    for (std::size_t i = 0; i < waiting.size(); ++i)
        names += (i == 0 ? "" : i + 1 == waiting.size() ? " and " : ", ") + waiting[i].string();
    return "Zentavo stopped while saving when it last ran: the last change made then did not reach the budget "
           "file, so the budget shown here does not have it. It lies beside the budget file as " + names
        + ", and could not be taken up now, because another program keeps the folder " + folder.string()
        + " locked. Quit that program and open Zentavo again to have it kept in the backups.";
}

std::string unlistedText(const Path& folder)
{
    return "Zentavo may not list the folder " + folder.string() + ", which holds the budget file, so it cannot look "
           "there for a change that a save cut short may have left. Let this account read that folder (for example "
           "with chmod u+r) to have it looked at.";
}

// A save refused in a folder with the sticky bit, where only a file's owner (or the
// folder's) may replace it.
std::optional<std::string> stickyText(Files& files, const Path& target)
{
    try {
        const auto folder = files.access(target.parent_path());
        const auto owner = OtherVersions::otherOwnerOf(files, target);
        if (!folder || !(folder->mode & S_ISVTX) || folder->owner == ::geteuid() || !owner)
            return std::nullopt;
        return "the folder " + target.parent_path().string() + " has the sticky bit set, so only the owner of "
            + target.filename().string() + " (" + *owner + ") may replace it there. To let every account that "
            "shares the budget save it, remove that bit from the folder (chmod -t " + target.parent_path().string()
            + ")";
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

std::string notGivenText(const std::error_code& why)
{
    return "The budget was saved, but the new file could not be given all of the access list and attributes of the "
           "file it replaced (" + why.message() + "). The next change tries again.";
}

// Makes `into` equal to `from` in the memory `into` already holds, so that a change
// of the large budget costs no fresh memory: the lines both have are assigned one
// by one (a line's texts and splits keep their memory where it is large enough),
// the rest of `from` is appended or the rest of `into` cut off. A list without room
// for all of `from` and 64 lines more first gets a new block with room for many
// changes (an eighth more lines, and 1,024), so that the first line a change
// appends moves no other, and the two budgets that take turns both keep their
// lists. A change of the large budget, saved: 146 to 150 ms this way against 233
// to 246 ms for a plain copy (1.6x in tmpfs, 1.3x on ext4; bench/README.md,
// "Speed tricks").
void copyLinesInPlace(std::vector<Transaction>& into, const std::vector<Transaction>& from)
{
    if (into.capacity() < from.size() + 64) {
        into = {};
        into.reserve(from.size() + from.size() / 8 + 1024);
    }
    const std::size_t common = std::min(into.size(), from.size());
    std::copy_n(from.begin(), common, into.begin());
    into.erase(into.begin() + std::ptrdiff_t(common), into.end());
    into.insert(into.end(), from.begin() + std::ptrdiff_t(common), from.end());
}


// Whether a folder holds no file a person put there: hidden names (what saves
// leave beside a budget, a sync tool's own marker) count as nothing.
bool holdsNothingShown(Files& files, const Path& folder)
{
    for (const auto& name : files.list(folder))
        if (!name.starts_with('.'))
            return false;
    return true;
}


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
            const auto access = files.access(folder / name);
            if (files.kind(folder / name) == FileKind::regular && access && access->owner == ::geteuid())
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
    const auto cannotOpen = [&] { return refuse(cannotOpenText); };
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
                return refuse(leadsNowhereText(pointsTo()));
            if (holdsNothingShown(files, target.parent_path())) {
                Loaded awaited = refuse(awaitedText(target));
                awaited.awaited = true;
                return awaited;
            }
            return {std::nullopt, true, startedThereText(target), {}, {}};
        }
        if (*kind != FileKind::regular)
            return refuse(cannotOpenNotAFileText(path, target, *kind));
    } catch (const std::system_error& error) {
        if (error.code() == std::errc::too_many_symbolic_link_levels)
            return refuse(leadsNowhereText(pointsTo()));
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
                return refuse(anotherAccountsText(path, target, *owner));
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
            return {std::move(budget), false, newerText, {}, {}};
        return {std::move(budget), true, std::nullopt, std::move(bytes), identity};
    } catch (const std::bad_alloc&) {
        return cannotOpen();
    } catch (const std::exception&) {
    }
    // A newer version's records may not decode here; such a file is left alone.
    try {
        if (BudgetCodec::isNewerFormat(bytes.view()))
            return {std::nullopt, false, newerText, {}, {}};
    } catch (const std::bad_alloc&) {
        return cannotOpen();
    }

    const std::string aside = Backups::fileName(Backups::Copy::unreadable, stamp);
    try {
        WholeFiles::move(files, path, path.parent_path() / aside);
    } catch (const std::system_error&) {
        return {std::nullopt, false, moveFailedText(), {}, {}};
    }
    return {std::nullopt, true, movedAsideText(aside), {}, {}};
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
            report(lockedOutText(folder, waiting));
        break;
    case FolderLock::Joined::unknown:
        if (folderLock_.unknownWhy() == std::errc::permission_denied)
            report(unlistedText(folder));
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

void BudgetStore::makeSpareLines()
{
    // The spare budget's line list, which every change copies the lines into (see
    // editableCopy), is made here rather than by the first change: otherwise that
    // change alone pays for a whole list of fresh memory (on the large budget 45 to
    // 135 ms more than a later change, where a change may take 30 ms beyond encoding
    // and writing).
    try {
        copyLinesInPlace(spare_.transactions, budget_.transactions);
    } catch (const std::bad_alloc&) {
        // The first change makes it then, or says that memory is short.
        spare_.transactions = {};
    }
}

BudgetStore::~BudgetStore() = default;

std::filesystem::path BudgetStore::defaultFolder()
{
    auto folder = Support::dataFolder(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (!folder) {
        if (const passwd* entry = ::getpwuid(::getuid()))
            folder = Support::dataFolder(nullptr, entry->pw_dir);
    }
    if (!folder) {
        std::error_code error;
        auto temp = std::filesystem::temp_directory_path(error);
        folder = (error ? std::filesystem::path("/tmp") : temp) / "Zentavo";
    }
    try {
        WholeFiles::makeFolders(Files::system(), *folder, 0700);
    } catch (const std::system_error&) {
        // A later read or write fails and is reported then.
    }
    return *folder;
}

std::string BudgetStore::localeCurrency(const std::string& locale)
{
    UChar code[8] = {};
    UErrorCode status = U_ZERO_ERROR;
    const int32_t length = ucurr_forLocale(locale.c_str(), code, 8, &status);
    if (U_FAILURE(status) || length != 3)
        return "USD";
    std::string text;
    for (int i = 0; i < 3; ++i) {
        if (code[i] < 'A' || code[i] > 'Z')
            return "USD";
        text += char(code[i]);
    }
    return text == "XXX" ? "USD" : text;
}

void BudgetStore::setMonth(Month month)
{
    month_ = month;
    notify();
}

void BudgetStore::clearProblem()
{
    problem_.reset();
    notify();
}

const CurrencyFormat& BudgetStore::format() const
{
    if (!format_)
        format_.emplace(budget_.currency, locale_);
    return *format_;
}

std::chrono::system_clock::time_point BudgetStore::now() const { return clock_(); }

Day BudgetStore::today() const { return Day::today(now()); }

std::filesystem::path BudgetStore::backupsPath() const { return folder_ / Backups::folderName; }

Budget BudgetStore::editableCopy()
{
    // The lines are nearly all of a budget's memory (66 MB of the large one's); the
    // rest is a few hundred records and the tables, copied as usual while the shown
    // lines stand aside. The spare budget's other parts are simply dropped.
    std::vector<Transaction> lines = std::move(spare_.transactions);
    spare_ = Budget();
    copyLinesInPlace(lines, budget_.transactions);
    std::vector<Transaction> shown = std::move(budget_.transactions);
    Budget copy;
    try {
        copy = budget_;
    } catch (...) {
        budget_.transactions = std::move(shown);
        throw;
    }
    budget_.transactions = std::move(shown);
    copy.transactions = std::move(lines);
    return copy;
}

std::optional<std::string> BudgetStore::saveAgain()
{
    if (!unsaved_)
        return std::nullopt;
    const auto before = problem_;
    try {
        write();
        unsaved_ = false;
    } catch (const std::exception& error) {
        if (problem_ != before)
            notify();
        return reasonOf(error);
    }
    if (problem_ != before)
        notify();
    return std::nullopt;
}

void BudgetStore::change(const std::function<void(Budget&)>& edit)
{
    Budget copy = editableCopy();
    try {
        edit(copy);
    } catch (...) {
        spare_ = std::move(copy);
        throw;
    }
    commit(std::move(copy));
}

void BudgetStore::commit(Budget next)
{
    next.normalize();
    std::swap(budget_, next);
    spare_ = std::move(next);
    if (format_ && budget_.currency != format_->code())
        format_.emplace(budget_.currency, locale_);
    engineCache_.reset();
    summaryCache_.clear();
    ++revision_;
    // A failed write undoes nothing: the change stays shown, problem() says so, and
    // the next change writes the whole file again.
    if (persist_)
        save();
    notify();
}

std::optional<std::string> BudgetStore::save()
{
    try {
        std::string bytes = write();
        unsaved_ = false;
        return bytes;
    } catch (const std::exception& error) {
        unsaved_ = true;
        report(saveFailedLead + reasonOf(error));
        return std::nullopt;
    }
}

std::string BudgetStore::write()
{
    std::string bytes = BudgetCodec::encode(budget_);
    const Fingerprint written = Fingerprint::of(bytes);
    // A data folder removed while the program runs (a clean-up tool) is made again.
    WholeFiles::makeFolders(files_, folder_, 0700);
    // A budget kept elsewhere and linked here: the new file takes the place of the
    // link's target, beside it, and the link stays.
    // A link that went with a removed data folder is made again as it was, so that
    // the budget is never written to a new file of its own there.
    if (linkedTo_ && !files_.kind(budgetPath()))
        files_.makeLink(*linkedTo_, budgetPath());
    const Path target = WholeFiles::followLinks(files_, budgetPath());
    // The budget this run saved through a link has gone and its folder is empty: a
    // disk or a synced folder disconnected meanwhile. Nothing is written there.
    if (target.parent_path() != folder_ && others_.ours() && !files_.kind(target)
        && holdsNothingShown(files_, target.parent_path()))
        throw Disconnected(disconnectedText(target));
    // Its share of the folder's lock, from its first file there to the end of its
    // settling: no start takes up what it is writing.
    if (!folderLock_.share(target.parent_path()))
        throw LockedFolder(lockedFolderText(target.parent_path()));
    const auto stamp = Backups::Stamp::at(now());
    // Files that programs were still writing when earlier saves set them aside.
    for (const auto& kept : others_.settleWritten(stamp))
        report(OtherVersions::keptText(kept, true));
    bool kept = false;
    Swap::Placed placed;
    try {
        placed = Swap::replaceLooking(files_, target, {bytes, written, others_.ours()}, owed_,
                                      [&](Swap::Displaced& displaced) {
                                          others_.settle(displaced, stamp);
                                          kept = others_.kept().has_value();
                                      });
    } catch (const std::system_error& error) {
        if (kept)
            report(OtherVersions::keptText(*others_.kept(), false));
        if (error.code() == std::errc::operation_not_permitted)
            if (auto sticky = stickyText(files_, target))
                throw Sticky(std::move(*sticky));
        throw;
    } catch (...) {
        // Kept, but this run's file is not in its place: both are said.
        if (kept)
            report(OtherVersions::keptText(*others_.kept(), false));
        throw;
    }
    others_.remember(placed.identity, written);
    // A folder this run may not read cannot be synced: the file is in place, as
    // durable as that folder lets it be.
    if (placed.notDurable == std::errc::permission_denied)
        placed.notDurable.clear();
    if (kept)
        report(OtherVersions::keptText(*others_.kept(), !placed.notDurable));
    if (placed.leftAside) {
        // Not kept, and not put back either: it lies beside the budget file, where
        // the next start keeps it.
        std::string why;
        try {
            std::rethrow_exception(placed.unsettled);
        } catch (const OtherVersions::NotKept& notKept) {
            why = notKept.reason();
        } catch (const std::exception& error) {
            why = describe(error);
        }
        report(OtherVersions::leftText(why, *placed.leftAside, !placed.notDurable));
    }
    // What the new file could not take is said once, and owed to the next save.
    if (!placed.notGiven.attributes.empty() && owed_.attributes.empty())
        report(notGivenText(placed.notGiven.why));
    owed_ = std::move(placed.notGiven);
    // In place, but perhaps not for good: unsaved until a later save is synced.
    if (placed.notDurable)
        throw std::system_error(placed.notDurable);
    return bytes;
}

std::string BudgetStore::reasonOf(const std::exception& error) const
{
    if (dynamic_cast<const OtherVersions::NotKept*>(&error) || dynamic_cast<const Disconnected*>(&error)
        || dynamic_cast<const LockedFolder*>(&error) || dynamic_cast<const Sticky*>(&error))
        return error.what();
    if (const auto* notAFile = dynamic_cast<const WholeFiles::NotAFile*>(&error))
        return notAFileText(budgetPath(), notAFile->path(), notAFile->kind());
    return describe(error);
}

void BudgetStore::report(const std::string& text)
{
    // Sentences the user has not seen yet stay: the start's note on a file kept
    // aside is not lost to a failed save after it. The same sentence is said once.
    if (!problem_)
        problem_ = text;
    else if (problem_->find(text) == std::string::npos)
        *problem_ += "\n\n" + text;
}

const BudgetEngine& BudgetStore::engine()
{
    if (!engineCache_)
        engineCache_ = std::make_unique<BudgetEngine>(budget_);
    return *engineCache_;
}

const MonthSummary& BudgetStore::summary(Month month)
{
    auto found = summaryCache_.find(month);
    if (found == summaryCache_.end())
        found = summaryCache_.emplace(month, engine().summary(month)).first;
    return found->second;
}

void BudgetStore::postDue()
{
    // Nothing due, the usual answer: no copy is taken only to be dropped.
    const Day today = Day::today(now());
    if (!budget_.hasDue(today))
        return;
    Budget copy = editableCopy();
    copy.postDue(today);
    commit(std::move(copy));
}

bool BudgetStore::restore(std::string_view bytes)
{
    Budget restored;
    try {
        restored = BudgetCodec::decodeBackup(bytes);
    } catch (const std::bad_alloc&) {
        // Not the backup's fault: said as the system says it ("Cannot allocate memory").
        throw std::system_error(ENOMEM, std::generic_category());
    }
    const bool keepsCopy = persist_ && files_.kind(budgetPath());
    if (keepsCopy) {
        const auto stamp = Backups::Stamp::at(now());
        WholeFiles::makeFolders(files_, backupsPath(), 0700);
        // Never replaces: a second restore within one second fails here.
        const Path copy = backupsPath() / Backups::fileName(Backups::Copy::beforeRestore, stamp);
        keepSafetyCopy(copy, [&] { WholeFiles::copy(files_, budgetPath(), copy); });
    }
    commit(std::move(restored));
    return keepsCopy;
}

void BudgetStore::startOver(const std::string& currency)
{
    // The budget file's link leads to a folder where none has come: the user begins
    // a new budget there, and from now on it is saved, the budget shown until now
    // kept first as for any start over. Should that copy fail, nothing changes.
    const bool awaited = awaited_;
    if (awaited) {
        awaited_ = false;
        persist_ = true;
    }
    try {
        const std::string bytes = BudgetCodec::encode(budget_);
        if (persist_) {
            const auto stamp = Backups::Stamp::at(now());
            WholeFiles::makeFolders(files_, backupsPath(), 0700);
            // Never replaces: the copy of a first start over within the same second survives.
            const Path copy = backupsPath() / Backups::fileName(Backups::Copy::beforeStartOver, stamp);
            keepSafetyCopy(copy, [&] { WholeFiles::create(files_, copy, bytes); });
        }
    } catch (const std::exception& error) {
        report(copyFailedLead + describe(error));
        if (awaited) {
            awaited_ = true;
            persist_ = false;
        }
        notify();
        return;
    }
    commit(Budget::starter(currency));
}

void BudgetStore::keepSafetyCopy(const Path& copy, const std::function<void()>& make)
{
    try {
        make();
    } catch (const WholeFiles::NotDurable&) {
        // A copy the user is told was not made is not there either.
        WholeFiles::removeQuietly(files_, copy);
        throw;
    }
}

std::vector<std::filesystem::path> BudgetStore::automaticBackups() const
{
    std::vector<std::string> names;
    try {
        names = files_.list(backupsPath());
    } catch (const std::system_error&) {
        return {};
    }
    std::vector<std::filesystem::path> paths;
    for (const auto& name : Backups::listed(std::move(names)))
        paths.push_back(backupsPath() / name);
    return paths;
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
