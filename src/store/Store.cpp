#include "Store.h"

#include "Backups.h"
#include "StoreTexts.h"
#include "Support.h"
#include "core/Codec.h"
#include "core/Errors.h"

#include <pwd.h>
#include <unicode/ucurr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <system_error>

namespace zentavo {

namespace {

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

} // namespace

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
        report(StoreTexts::saveFailedLead + reasonOf(error));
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
        && WholeFiles::holdsNothingShown(files_, target.parent_path()))
        throw SaveRefused(StoreTexts::disconnected(target));
    // Its share of the folder's lock, from its first file there to the end of its
    // settling: no start takes up what it is writing.
    if (!folderLock_.share(target.parent_path()))
        throw SaveRefused(StoreTexts::lockedFolder(target.parent_path()));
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
            if (auto sticky = StoreTexts::sticky(files_, target))
                throw SaveRefused(std::move(*sticky));
        throw;
    } catch (...) {
        // Kept, but this run's file is not in its place: both are said.
        if (kept)
            report(OtherVersions::keptText(*others_.kept(), false));
        throw;
    }
    others_.remember(placed.identity, written, placed.identityTells);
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
        report(StoreTexts::notGiven(placed.notGiven.why));
    owed_ = std::move(placed.notGiven);
    // In place, but perhaps not for good: unsaved until a later save is synced.
    if (placed.notDurable)
        throw std::system_error(placed.notDurable);
    return bytes;
}

std::string BudgetStore::reasonOf(const std::exception& error) const
{
    if (dynamic_cast<const OtherVersions::NotKept*>(&error) || dynamic_cast<const SaveRefused*>(&error))
        return error.what();
    if (const auto* notAFile = dynamic_cast<const WholeFiles::NotAFile*>(&error))
        return StoreTexts::notAFile(budgetPath(), notAFile->path(), notAFile->kind());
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
        report(StoreTexts::copyFailedLead + describe(error));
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

} // namespace zentavo
