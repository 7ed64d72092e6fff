#include "Store.h"

#include "Backups.h"
#include "Support.h"
#include "core/Codec.h"
#include "core/Errors.h"
#include "core/JsonWriter.h"

#include <malloc.h>
#include <pwd.h>
#include <sys/mman.h>
#include <unicode/ucurr.h>
#include <unicode/uloc.h>
#include <unistd.h>

#include <algorithm>
#include <array>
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

std::string moveFailedText()
{
    return "The saved budget could not be read, so nothing will be saved over it. Please write to "
        + Support::address() + ".";
}

// The allocator's usual step; the room left at the heap's top is given back on the
// next release there. Changing the step also ends the allocator's own adjustment of
// the size from which blocks get a mapping of their own (it raises it to the size
// of each such block released, so that a block of that size made again, like the
// next encoding's text, reuses the heap's memory instead of fresh pages): for a
// budget of `bytes`, that size is set where the adjustment would take it, and so
// much free memory may stay at the heap's top.
void restoreHeapStep(std::size_t bytes)
{
    constexpr std::size_t largestThreshold = std::size_t(32) << 20; // the allocator's own limit
    const std::size_t threshold = std::min(largestThreshold, 2 * bytes);
    mallopt(M_MMAP_THRESHOLD, int(threshold));
    mallopt(M_TRIM_THRESHOLD, int(threshold));
    mallopt(M_TOP_PAD, 128 << 10);
}

// The budget's texts, split lists and table entries, and then its engine's, are many
// small blocks that the allocator carves from its heap, which it grows 128 kB at a
// time, each 4 kB page paid for with a page fault on first use. For the start the
// heap grows at once by about the budget file's size, and that room gets large
// pages; once the first engine is built the heap grows in its usual steps again.
// Only hints: where the heap cannot be grown so or large pages are refused, the
// start runs as before. Returns whether the heap was grown so; its step then stays
// large until restoreHeapStep. Measured (bench_start, typical budget, fresh
// processes): the start's median 16.7 -> 13.7 ms.
bool growHeapFor(std::size_t bytes)
{
    constexpr std::uintptr_t large = std::uintptr_t(2) << 20;
    if (bytes < 2 * large || bytes > (std::size_t(1) << 30))
        return false;
    if (mallopt(M_TOP_PAD, int(bytes + large)) != 1)
        return false;
    // Blocks below the allocator's mapping threshold until one no longer fits in the
    // heap's room: the heap then grows by the new step, before anything is written
    // into the new room.
    const auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
    std::array<void*, 64> blocks{};
    std::uintptr_t after = before;
    for (std::size_t i = 0; i < blocks.size() && after == before; ++i) {
        blocks[i] = std::malloc(std::size_t(64) << 10);
        after = reinterpret_cast<std::uintptr_t>(sbrk(0));
    }
    const std::uintptr_t first = (before + large - 1) & ~(large - 1);
    const std::uintptr_t last = after & ~(large - 1);
    if (after != before && last > first)
        madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    for (void* block : blocks)
        std::free(block);
    // Not grown (no room for such a step, or an allocator without this heap): the
    // decode must not ask for the step either.
    if (after == before) {
        restoreHeapStep(bytes);
        return false;
    }
    return true;
}

// What the start found in "budget.json".
struct Loaded {
    std::optional<Budget> budget; // nothing: the starter budget
    bool persist = true;
    std::optional<std::string> problem;
    FileBytes bytes; // of the decoded file
    std::size_t heapGrownFor = 0; // the file size the heap was grown for (growHeapFor), or 0
};

Loaded load(Files& files, const Path& path, std::size_t limit, const Backups::Stamp& stamp)
{
    const auto cannotOpen = [] { return Loaded{std::nullopt, false, cannotOpenText, {}}; };
    try {
        // Only "not found" means there is no budget; any other failure is unreadable.
        if (!files.kind(path))
            return {};
    } catch (const std::system_error&) {
        return cannotOpen();
    }

    FileBytes bytes;
    try {
        bytes = FileOps::read(files, path, limit + 1);
    } catch (const std::system_error&) {
        return cannotOpen();
    } catch (const std::bad_alloc&) {
        // Too big for the memory at hand just now; the file itself may be fine.
        return cannotOpen();
    }

    if (bytes.size() > limit)
        return cannotOpen();
    // A lack of memory while decoding says nothing about the file: it is left as it is.
    const std::size_t heapGrownFor = growHeapFor(bytes.size()) ? bytes.size() : 0;
    bool outOfMemory = false;
    try {
        Budget budget = BudgetCodec::decode(bytes.view());
        // For a document that decodes, its format number is the core's answer to
        // BudgetCodec::isNewerFormat without a second reading.
        if (budget.format > 1)
            return {std::move(budget), false, newerText, {}, heapGrownFor};
        return {std::move(budget), true, std::nullopt, std::move(bytes), heapGrownFor};
    } catch (const std::bad_alloc&) {
        outOfMemory = true;
    } catch (const std::exception&) {
    }
    // No budget to build an engine for: the heap grows in its usual steps again.
    if (heapGrownFor)
        restoreHeapStep(heapGrownFor);
    if (outOfMemory)
        return cannotOpen();
    // A newer version's records may not decode here; such a file is left alone.
    try {
        if (BudgetCodec::isNewerFormat(bytes.view()))
            return {std::nullopt, false, newerText, {}};
    } catch (const std::bad_alloc&) {
        return cannotOpen();
    }

    const std::string aside = Backups::fileName(Backups::Copy::unreadable, stamp);
    try {
        FileOps::move(files, path, path.parent_path() / aside);
    } catch (const std::system_error&) {
        return {std::nullopt, false, moveFailedText(), {}};
    }
    return {std::nullopt, true, movedAsideText(aside), {}};
}

// Removes what interrupted writes left in `folder`: plain files named as temporaries
// of a file the store writes there (`ours` tells its targets). Links, folders and
// every other name stay. Failures are ignored.
template <class Ours> void removeLeftovers(Files& files, const Path& folder, Ours ours)
{
    std::vector<std::string> names;
    try {
        names = files.list(folder);
    } catch (const std::system_error&) {
        return;
    }
    for (const auto& name : names) {
        const auto target = FileOps::temporaryTarget(name);
        if (!target || !ours(*target))
            continue;
        try {
            if (files.kind(folder / name) == FileKind::regular)
                files.unlink(folder / name);
        } catch (const std::system_error&) {
        }
    }
}

} // namespace

BudgetStore::BudgetStore(StoreOptions options)
    : files_(options.files ? *options.files : Files::system()),
      clock_(options.clock ? std::move(options.clock) : [] { return std::chrono::system_clock::now(); }),
      locale_(options.locale.empty() ? std::string(uloc_getDefault()) : std::move(options.locale)),
      folder_(std::move(options.folder))
{
    // One clock reading names every file of the start.
    const auto stamp = Backups::Stamp::at(now());
    month_ = stamp.day.monthKey();

    Loaded loaded = load(files_, budgetPath(), options.maxFileBytes, stamp);
    const bool decoded = loaded.budget.has_value();
    Budget budget = loaded.budget ? std::move(*loaded.budget) : Budget::starter(localeCurrency(locale_));
    budget.normalize();
    budget_ = std::move(budget);
    problem_ = std::move(loaded.problem);
    persist_ = loaded.persist;
    heapGrownFor_ = loaded.heapGrownFor;

    // What "budget.json" holds, as far as this start knows: the day's copy is
    // written from these bytes rather than read back from the disk.
    std::optional<std::string> saved;
    std::optional<std::string_view> onDisk;
    if (persist_) {
        // This run owns the folder now: what earlier, interrupted saves left goes.
        removeLeftovers(files_, folder_, [](const std::string& target) { return target == fileName; });
        removeLeftovers(files_, backupsPath(), [](const std::string& target) {
            const auto copy = Backups::copyNamed(target);
            return copy && *copy != Backups::Copy::unreadable;
        });
        if (decoded)
            onDisk = loaded.bytes.view();
        const int posted = budget_.postDue(stamp.day);
        bool missing = false;
        try {
            missing = !files_.kind(budgetPath());
        } catch (const std::system_error&) {
            // Unsure whether a file is there: never write over one.
        }
        if (posted > 0 || missing) {
            try {
                saved = write(budget_);
            } catch (const std::exception& error) {
                problem_ = saveFailedLead + describe(error);
            }
            onDisk = saved;
        }
    }
    dailyBackup(stamp.day, onDisk);
}

BudgetStore::~BudgetStore() { endHeapRoom(); }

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
        FileOps::makeFolders(Files::system(), *folder, 0700);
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

void BudgetStore::endHeapRoom()
{
    if (heapGrownFor_)
        restoreHeapStep(heapGrownFor_);
    heapGrownFor_ = 0;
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
    Budget copy = std::move(spare_);
    spare_ = Budget();
    // Room for new lines, so that the first one appended does not move them all; a
    // new list gets room for many changes, so that the two budgets that take turns
    // keep their lists.
    const std::size_t lines = budget_.transactions.size();
    if (copy.transactions.capacity() < lines + 64) {
        const std::size_t room = largePageRoom(lines + lines / 8 + 1024, sizeof(Transaction));
        copy.transactions = {};
        copy.transactions.reserve(room);
        preferLargePages(copy.transactions.data(), room * sizeof(Transaction));
    }
    copy = budget_;
    return copy;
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
    endHeapRoom();
    // Written before it is shown: a budget that cannot be saved is never published,
    // so the screens never show what the next start would not find.
    if (persist_) {
        try {
            write(next);
        } catch (const std::exception& error) {
            problem_ = saveFailedLead + describe(error);
            spare_ = std::move(next);
            notify();
            return;
        }
    }
    publish(std::move(next));
}

void BudgetStore::publish(Budget next)
{
    std::swap(budget_, next);
    spare_ = std::move(next);
    if (format_ && budget_.currency != format_->code())
        format_.emplace(budget_.currency, locale_);
    engineCache_.reset();
    summaryCache_.clear();
    ++revision_;
    notify();
}

std::string BudgetStore::write(const Budget& budget)
{
    std::string bytes = BudgetCodec::encode(budget);
    try {
        FileOps::replace(files_, budgetPath(), bytes);
    } catch (const FileOps::NotDurable& error) {
        // In place, though perhaps not for good: taken as written, and said.
        problem_ = saveFailedLead + describe(error);
    }
    return bytes;
}

const BudgetEngine& BudgetStore::engine()
{
    if (!engineCache_) {
        engineCache_ = std::make_unique<BudgetEngine>(budget_);
        endHeapRoom();
    }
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
        FileOps::makeFolders(files_, backupsPath(), 0700);
        // Never replaces: a second restore within one second fails here.
        FileOps::copy(files_, budgetPath(), backupsPath() / Backups::fileName(Backups::Copy::beforeRestore, stamp));
    }
    // A restore that cannot be saved is not made: the caller hears why, as for
    // the checks above, and the budget stays as it was.
    restored.normalize();
    endHeapRoom();
    if (persist_)
        write(restored);
    publish(std::move(restored));
    return keepsCopy;
}

void BudgetStore::startOver(const std::string& currency)
{
    try {
        const std::string bytes = BudgetCodec::encode(budget_);
        if (persist_) {
            const auto stamp = Backups::Stamp::at(now());
            FileOps::makeFolders(files_, backupsPath(), 0700);
            // Never replaces: the copy of a first start over within the same second survives.
            FileOps::create(files_, backupsPath() / Backups::fileName(Backups::Copy::beforeStartOver, stamp), bytes);
        }
    } catch (const std::exception& error) {
        problem_ = copyFailedLead + describe(error);
        notify();
        return;
    }
    commit(Budget::starter(currency));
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
        FileOps::makeFolders(files_, backups, 0700);
    } catch (const std::system_error&) {
    }
    const Path todays = backups / Backups::fileName(Backups::Copy::daily, {today, 0});
    try {
        if (files_.kind(todays)) {
        } else if (onDisk) {
            FileOps::create(files_, todays, *onDisk);
        } else {
            FileOps::copy(files_, budgetPath(), todays);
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
