// BudgetStore owns the budget while the program runs: it loads "budget.json" from
// the data folder (or starts with the starter budget), runs the one change sequence
// through which every edit passes, writes the whole file after each change, keeps the
// day's automatic copy and the safety copies, and caches the month computation.
//
// It is observable: listeners subscribed with subscribe() are called after every
// change of a published field (budget, month, problem, revision). One thread only.
#pragma once

#include "Files.h"
#include "FolderLock.h"
#include "Observers.h"
#include "OtherVersions.h"
#include "core/Day.h"
#include "core/Engine.h"
#include "core/Model.h"
#include "core/Money.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

struct StoreOptions {
    // The data folder, used as given: the start creates nothing in it before the
    // first save, which makes it (again) when it is missing (see also
    // BudgetStore::defaultFolder).
    std::filesystem::path folder;
    // ICU locale id for the currency format and the starter budget's currency;
    // empty: ICU's default locale.
    std::string locale;
    // The current moment; empty: the system clock. Today's day is its local day.
    std::function<std::chrono::system_clock::time_point()> clock;
    // The file system; null: the real one. Must outlive the store.
    Files* files = nullptr;
    // A larger "budget.json" is not read at start (it could exhaust memory): it counts as a
    // file that cannot be read just now, so it is left in place and nothing is saved over it.
    // The copies in the backups have the same limit. Twenty years of heavy use encode to
    // about 100 MB, far below the default.
    std::size_t maxFileBytes = std::size_t(1) << 30;
};

class BudgetStore {
public:
    // Loads the budget and, when this run may write, takes up what interrupted saves
    // left (their temporary files go; a last change that never reached the budget
    // file, or another program's version set aside, is kept in the backups and said),
    // posts due schedules, saves when needed and makes the day's automatic copy.
    // Holds a share of the lock on the budget file's folder while it lasts (see
    // FolderLock). Never throws for file trouble: the outcome is in problem() and
    // persist(). Only one store at a time may use a folder (the app holds its lock).
    explicit BudgetStore(StoreOptions options);
    BudgetStore(const BudgetStore&) = delete;
    BudgetStore& operator=(const BudgetStore&) = delete;
    ~BudgetStore();

    // The data folder for this user (see Support::dataFolder; the temporary
    // folder when there is no home), created owner-only when missing.
    static std::filesystem::path defaultFolder();

    // Published fields.
    const Budget& budget() const { return budget_; }
    Month month() const { return month_; }
    void setMonth(Month month);
    const std::optional<std::string>& problem() const { return problem_; }
    void clearProblem();
    std::int64_t revision() const { return revision_; }

    // Called after every change of a published field.
    [[nodiscard]] Subscription subscribe(std::function<void()> listener)
    {
        return observers_.subscribe(std::move(listener));
    }

    // Made on first use: the start itself shows no amount.
    const CurrencyFormat& format() const;
    // The ICU locale id that amounts and month names are shown in.
    const std::string& locale() const { return locale_; }
    // Today's day by the store's clock (the local day of its current moment).
    Day today() const;
    bool persist() const { return persist_; }
    const std::filesystem::path& folder() const { return folder_; }
    // The file system the data folder lies in: read the copies listed by
    // automaticBackups() through it, with at most maxFileBytes() bytes.
    Files& files() const { return files_; }
    std::size_t maxFileBytes() const { return maxFileBytes_; }

    // The change sequence: runs `edit` on a copy of the budget, normalizes and
    // publishes it, and writes the whole file when this run may write. A failed
    // write undoes nothing: the change stays shown, problem() says why, and the next
    // change writes the whole file again. When `edit` throws, nothing changes and
    // the exception passes on.
    void change(const std::function<void(Budget&)>& edit);

    // Whether the budget shown has not been written since a save failed: until a
    // later save succeeds, it lives only in memory.
    bool unsaved() const { return unsaved_; }
    // Writes the budget shown once more when it is unsaved (before the program
    // quits). Nothing when it is saved now; otherwise why it still could not be.
    std::optional<std::string> saveAgain();

    // For the current budget; built at most once per change. Valid until the next change.
    const BudgetEngine& engine();
    // Computed at most once per month and change. Valid until the next change.
    const MonthSummary& summary(Month month);

    // Posts due scheduled transactions; a change only when a line was written.
    void postDue();

    // Replaces the budget with a backup's contents, first keeping a copy of
    // "budget.json" in the backups. Throws ZentavoError or DecodingError for bytes
    // that are no usable backup, std::system_error when the copy fails (one whose
    // folder could not be synced is removed again) or the memory to read the backup
    // cannot be had (ENOMEM); the budget has not changed then.
    // Then it is a change like any other: a failed write of "budget.json" is not
    // thrown but said in problem(), and the restore stays done.
    // Returns whether that copy was kept: a run that may not write, or one without
    // a budget file on disk, keeps none.
    bool restore(std::string_view bytes);

    // Replaces the budget with a starter budget in `currency`, first keeping the
    // current budget in the backups. When that copy fails (as for a restore), only problem() changes;
    // a failed write of the new budget is said in problem() as for any change.
    // Where the budget file's link leads to an empty folder (a disk not connected),
    // so that this run saves nothing, the new budget is the first saved there.
    void startOver(const std::string& currency);

    // Every ".json" item in the backups, newest names first; empty when unreadable.
    std::vector<std::filesystem::path> automaticBackups() const;

    static constexpr std::string_view fileName = "budget.json";

    // The ISO 4217 code of the locale's currency, or "USD" when it has none.
    static std::string localeCurrency(const std::string& locale);

private:
    // What the start found in "budget.json".
    struct Loaded;
    static Loaded load(Files& files, const Path& path, std::size_t limit, const Backups::Stamp& stamp);
    // The start's steps: the budget loaded (or the starter budget) becomes the one
    // shown, with what the load said; what saves cut short left beside the budget
    // file is taken up; due schedules are posted (true: the budget is to be saved
    // now); the spare line list is made.
    void takeLoaded(Loaded& loaded);
    void takeUpLeftovers(const Backups::Stamp& stamp);
    bool postDueAtStart(Day today);
    void makeSpareLines();
    // A copy of the budget to edit, its lines in the spare budget's list.
    Budget editableCopy();
    // The end of every change: normalizes and publishes `next`, writes it when this
    // run may write, and tells the listeners.
    void commit(Budget next);
    // Writes the budget shown; a failure is said in problem() and leaves it unsaved.
    // The bytes written, or nothing when the save failed.
    std::optional<std::string> save();
    // Writes the budget shown to "budget.json" where it really lives: into the data
    // folder, made again when it was removed, and through a symbolic link to the
    // link's target. Whatever lay there when the new file took its place, unless it
    // is the file this run read or wrote last, is kept in the backups first, and
    // problem() says where. The bytes written. Throws what encoding or writing
    // threw (OtherVersions::NotKept when another version could not be kept, so
    // that nothing was written over it, unless it could not be put back either:
    // problem() then says where it lies), or the failed sync of the folder once
    // the file is in place.
    std::string write();
    // The words after "could not be saved: " for a failed save.
    std::string reasonOf(const std::exception& error) const;
    // Removes a safety copy whose folder could not be synced, so that a copy is
    // either durable or not there; then throws that failure on.
    void keepSafetyCopy(const Path& copy, const std::function<void()>& make);
    // Adds a sentence to problem(), after any the user has not seen yet.
    void report(const std::string& text);
    // `onDisk`: the bytes "budget.json" holds, when this start knows them.
    void dailyBackup(Day today, std::optional<std::string_view> onDisk);
    std::filesystem::path budgetPath() const { return folder_ / fileName; }
    std::filesystem::path backupsPath() const;
    std::chrono::system_clock::time_point now() const;
    void notify() const { observers_.notify(); }

    Files& files_;
    std::function<std::chrono::system_clock::time_point()> clock_;
    std::string locale_;
    Observers<> observers_;

    Budget budget_;
    // The budget the last change replaced (or the copy an edit that threw left), kept
    // for its line list: the next change copies its lines into that list's memory
    // (see editableCopy). The start makes a copy of the lines there for the first change.
    Budget spare_;
    Month month_;
    std::optional<std::string> problem_;
    std::int64_t revision_ = 0;
    mutable std::optional<CurrencyFormat> format_; // for budget_.currency once made
    std::unique_ptr<BudgetEngine> engineCache_;
    std::map<Month, MonthSummary> summaryCache_;
    bool persist_ = false;
    // The budget file's link leads to an empty folder (see the start): nothing is
    // written until the user starts over.
    bool awaited_ = false;
    // What "budget.json" linked to at the start, as written in the link.
    std::optional<Path> linkedTo_;
    bool unsaved_ = false;
    std::size_t maxFileBytes_;
    std::filesystem::path folder_;
    // Held on the folder the budget file lies in while this run lasts, and let go
    // last: the files programs were still writing go before it.
    FolderLock folderLock_;
    // "budget.json" as this run last read or wrote it, and the other versions found there.
    OtherVersions others_;
    // What the last save's file could not take of the one it replaced, owed to the next.
    Sharing::Owed owed_;
};

} // namespace zentavo
