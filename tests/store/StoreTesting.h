// Shared helpers of the store tests: a temporary data folder, a fixed clock and a
// file system that fails chosen calls.
#pragma once

#include "core/Codec.h"
#include "store/Backups.h"
#include "store/Beside.h"
#include "store/Store.h"
#include "store/Swap.h"
#include "store/WholeFiles.h"
#include "support/MemoryFiles.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <stdexcept>
#include <system_error>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace zentavo::testing {

namespace fs = std::filesystem;

class TempFolder {
public:
    TempFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "zentavo-store-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::system_error(errno, std::generic_category());
        path_ = pattern;
    }
    ~TempFolder()
    {
        std::error_code ignored;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(path_, ignored);
    }
    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Names in a folder, sorted; empty when it is missing.
inline std::vector<std::string> namesIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// 2025-03-07 12:00:00 UTC, plus `seconds`: the same local day in every time zone
// within eleven hours of UTC.
inline std::chrono::system_clock::time_point march7(std::int64_t seconds = 0)
{
    return std::chrono::system_clock::time_point(std::chrono::seconds(1741348800 + seconds));
}

enum class Call {
    kind, open, fileKind, size, identity, fileIdentity, access, changeOwner, changeMode, read, write, nextData, seek,
    resize, sync, close, rename, renameNoReplace, exchange, link, unlink, readLink, makeLink, makeFolder, list, syncFolder,
    setAttribute
};

// A file system (the real one unless told otherwise) whose chosen calls fail with
// a chosen errno, or run a hook first or afterwards, and whose times can read as
// whole seconds.
class FaultyFiles : public Files {
public:
    explicit FaultyFiles(Files& inner = Files::system()) : inner_(inner) {}

    // The `nth` call of that kind from now on fails (1: the next one); 0 clears.
    void failOn(Call call, int error, int nth = 1)
    {
        faults_[call] = {error, count(call) + nth};
    }
    // Every call of that kind fails.
    void failAlways(Call call, int error) { faults_[call] = {error, -1}; }
    // Every rename or link of that kind from elsewhere into `folder` fails, as
    // when the folder lies on another file system (EXDEV) or may not be written.
    void failInto(Call call, int error, const Path& folder) { into_[call] = {error, folder}; }
    // Opens for reading only that `refused` picks fail with EACCES, as for a file of
    // another account that this one may not read; null: none.
    std::function<bool(const Path&)> refusedReading;
    // The errno a call on `path` (from `from`, for a rename or link) fails with, as
    // this account or a disk's edge would refuse it; 0: it runs. Null: none refused.
    std::function<int(Call call, const Path& path, const Path& from)> refused;
    // Runs `hook` once, just before the `nth` call of that kind from now on.
    void before(Call call, std::function<void()> hook, int nth = 1)
    {
        before_[call] = {std::move(hook), count(call) + nth};
    }
    // Runs `hook` once, just after the next call of that kind succeeded.
    void after(Call call, std::function<void()> hook) { after_[call] = std::move(hook); }
    // From now on every time read reads as a whole second, as on a file system that
    // keeps no fraction.
    void wholeSecondTimes() { wholeSeconds_ = true; }
    // Changes every identity read, as a mount that numbers files its own way or a
    // clock that does not move would show it; null: none.
    std::function<void(FileIdentity&)> reshape;
    void clear()
    {
        faults_.clear();
        into_.clear();
    }
    int count(Call call) const
    {
        auto found = calls_.find(call);
        return found == calls_.end() ? 0 : found->second;
    }
    // Renames and swaps onto a file named "budget.json": the number of whole-file saves.
    int budgetWrites() const { return budgetWrites_; }
    // The folders synced, in order.
    const std::vector<Path>& syncedFolders() const { return synced_; }

    std::optional<FileKind> kind(const Path& path) override { return step(Call::kind, path), real().kind(path); }
    File open(const Path& path, int flags, mode_t mode) override
    {
        step(Call::open, path);
        if ((flags & O_ACCMODE) == O_RDONLY && refusedReading && refusedReading(path))
            throw std::system_error(EACCES, std::generic_category());
        return done(Call::open, real().open(path, flags, mode));
    }
    FileKind kind(File& file) override { return step(Call::fileKind), real().kind(file); }
    std::uint64_t size(File& file) override { return step(Call::size), real().size(file); }
    std::optional<FileIdentity> identity(const Path& path) override
    {
        step(Call::identity, path);
        auto identity = real().identity(path);
        if (identity)
            identity = coarse(*identity);
        return done(Call::identity, identity);
    }
    FileIdentity identity(File& file) override
    {
        return step(Call::fileIdentity), done(Call::fileIdentity, coarse(real().identity(file)));
    }
    std::optional<FileAccess> access(const Path& path) override { return step(Call::access, path), real().access(path); }
    void changeOwner(File& file, uid_t owner, gid_t group) override
    {
        step(Call::changeOwner), real().changeOwner(file, owner, group);
    }
    void changeMode(File& file, mode_t mode) override { step(Call::changeMode), real().changeMode(file, mode); }
    std::size_t read(File& file, char* buffer, std::size_t size) override
    {
        return step(Call::read), real().read(file, buffer, size);
    }
    std::size_t write(File& file, const char* data, std::size_t size) override
    {
        return step(Call::write), real().write(file, data, size);
    }
    std::optional<FileExtent> nextData(File& file, std::uint64_t from) override
    {
        return step(Call::nextData), real().nextData(file, from);
    }
    void seek(File& file, std::uint64_t offset) override { step(Call::seek), real().seek(file, offset); }
    void resize(File& file, std::uint64_t size) override { step(Call::resize), real().resize(file, size); }
    void sync(File& file) override { step(Call::sync), real().sync(file); }
    void close(File& file) override { step(Call::close), real().close(file); }
    void rename(const Path& from, const Path& to) override
    {
        step(Call::rename, to, from);
        real().rename(from, to);
        if (to.filename() == "budget.json")
            ++budgetWrites_;
        done(Call::rename);
    }
    void renameNoReplace(const Path& from, const Path& to) override
    {
        step(Call::renameNoReplace, to, from);
        real().renameNoReplace(from, to);
        if (to.filename() == "budget.json")
            ++budgetWrites_;
        done(Call::renameNoReplace);
    }
    void exchange(const Path& first, const Path& second) override
    {
        step(Call::exchange, second, first);
        real().exchange(first, second);
        if (second.filename() == "budget.json")
            ++budgetWrites_;
        done(Call::exchange);
    }
    void link(const Path& from, const Path& to) override { step(Call::link, to, from), real().link(from, to); }
    void unlink(const Path& path) override { step(Call::unlink, path), real().unlink(path); }
    Path readLink(const Path& path) override { return step(Call::readLink, path), real().readLink(path); }
    void makeLink(const Path& target, const Path& at) override { step(Call::makeLink, at), real().makeLink(target, at); }
    void makeFolder(const Path& path, mode_t mode) override
    {
        step(Call::makeFolder, path), real().makeFolder(path, mode);
    }
    std::vector<std::string> list(const Path& folder) override { return step(Call::list, folder), real().list(folder); }
    void syncFolder(const Path& folder) override
    {
        step(Call::syncFolder, folder);
        real().syncFolder(folder);
        synced_.push_back(folder);
    }
    Lease lease(File& file) override { return real().lease(file); }
    bool leaseHeld(File& file) override { return real().leaseHeld(file); }
    bool lock(File& file, bool exclusive) override { return real().lock(file, exclusive); }
    std::vector<std::string> attributeNames(const Path& path) override { return real().attributeNames(path); }
    std::optional<std::string> attribute(const Path& path, const std::string& name) override
    {
        return real().attribute(path, name);
    }
    void setAttribute(File& file, const std::string& name, std::string_view value) override
    {
        step(Call::setAttribute), real().setAttribute(file, name, value);
    }

private:
    Files& real() { return inner_; }
    void step(Call call, const Path& path = {}, const Path& from = {})
    {
        int now = ++calls_[call];
        if (auto hook = before_.find(call); hook != before_.end() && hook->second.at == now) {
            auto run = std::move(hook->second.hook);
            before_.erase(hook);
            run();
        }
        auto found = faults_.find(call);
        if (found != faults_.end() && (found->second.at == -1 || found->second.at == now))
            throw std::system_error(found->second.error, std::generic_category());
        if (refused)
            if (const int error = refused(call, path, from))
                throw std::system_error(error, std::generic_category());
        const auto inFolder = [](const Path& item, const Path& folder) {
            return item.parent_path().lexically_normal() == folder.lexically_normal();
        };
        if (auto into = into_.find(call); into != into_.end() && !from.empty() && inFolder(path, into->second.folder)
            && !inFolder(from, into->second.folder))
            throw std::system_error(into->second.error, std::generic_category());
    }
    template <class T> T done(Call call, T value)
    {
        done(call);
        return value;
    }
    void done(Call call)
    {
        if (auto hook = after_.find(call); hook != after_.end()) {
            auto run = std::move(hook->second);
            after_.erase(hook);
            run();
        }
    }
    FileIdentity coarse(FileIdentity identity) const
    {
        if (wholeSeconds_) {
            identity.modified -= identity.modified % 1'000'000'000;
            identity.changed -= identity.changed % 1'000'000'000;
        }
        if (reshape)
            reshape(identity);
        return identity;
    }

    struct Fault {
        int error;
        int at;
    };
    struct Into {
        int error;
        Path folder;
    };
    struct Hook {
        std::function<void()> hook;
        int at;
    };
    Files& inner_;
    std::map<Call, Fault> faults_;
    std::map<Call, Into> into_;
    std::map<Call, Hook> before_;
    std::map<Call, std::function<void()>> after_;
    std::map<Call, int> calls_;
    std::vector<Path> synced_;
    int budgetWrites_ = 0;
    bool wholeSeconds_ = false;
};

// The two file systems the store's file work is tested on.
enum class Kind { real, memory };

// An empty folder on one of the two file systems, and the file calls into it.
class Disk {
public:
    explicit Disk(Kind kind)
    {
        if (kind == Kind::real) {
            temp_ = std::make_unique<TempFolder>();
            root_ = temp_->path();
        } else {
            memory_ = std::make_unique<MemoryFiles>();
            root_ = "/home/someone";
            WholeFiles::makeFolders(*memory_, root_, 0700);
        }
    }
    Files& files() { return memory_ ? static_cast<Files&>(*memory_) : Files::system(); }
    Path operator/(const std::string& name) const { return root_ / name; }
    const Path& root() const { return root_; }

    // A file written as another program would: a new file in place of any there.
    void put(const Path& path, const std::string& bytes)
    {
        WholeFiles::makeFolders(files(), path.parent_path(), 0700);
        WholeFiles::replace(files(), path, bytes);
    }
    std::optional<std::string> contents(const Path& path)
    {
        try {
            return std::string(WholeFiles::read(files(), path, std::numeric_limits<std::size_t>::max()).view());
        } catch (const std::system_error&) {
            return std::nullopt;
        }
    }
    std::vector<std::string> names(const Path& folder)
    {
        auto names = files().list(folder);
        std::sort(names.begin(), names.end());
        return names;
    }
    void removeAll(const Path& path)
    {
        if (memory_)
            memory_->removeAll(path);
        else
            fs::remove_all(path);
    }

private:
    std::unique_ptr<TempFolder> temp_;
    std::unique_ptr<MemoryFiles> memory_;
    Path root_;
};

// The real file system, writing at most `chunk` bytes a call, that can stop the
// process just before its `stopAt`-th call after arm(): it says so on `told` and
// waits there to be killed (see killedAt).
//
// With a journal, every change of a name after arm() (a file made, renamed,
// swapped, linked or removed, a folder or link made), every write and file sync
// and every folder sync is written to it as it is done, one line each, so that a
// power cut can be played afterwards (see PowerCut): what a rename or removal
// takes away is first linked into `stash`, to be put back.
class StoppingFiles final : public Files {
public:
    static constexpr std::size_t chunk = 4096;
    int calls = 0;    // since arm()
    int renameAt = 0; // the number of the last rename or swap onto a budget file (a name with no leading dot)
    // Runs just before the call of that number after arm(), as another program would.
    std::function<void()> atStep;
    int atStepNumber = 0;

    StoppingFiles() = default;
    StoppingFiles(int stopAt, int told) : stopAt_(stopAt), told_(told) {}
    ~StoppingFiles() override
    {
        if (journal_ >= 0)
            ::close(journal_);
    }
    // From here on the calls are counted, and the stop may come.
    void arm()
    {
        calls = 0;
        armed_ = true;
    }
    // Keeps a journal in the file `path`, and what names lose in the folder `stash`.
    void keepJournal(const Path& path, const Path& stash)
    {
        journal_ = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        stash_ = stash;
    }

    std::optional<FileKind> kind(const Path& path) override { return step(), real().kind(path); }
    File open(const Path& path, int flags, mode_t mode) override
    {
        step();
        const bool made = (flags & O_CREAT) && !real().kind(path);
        File file = real().open(path, flags, mode);
        if (made)
            note("create", path);
        return file;
    }
    FileKind kind(File& file) override { return step(), real().kind(file); }
    std::uint64_t size(File& file) override { return step(), real().size(file); }
    std::optional<FileIdentity> identity(const Path& path) override { return step(), real().identity(path); }
    FileIdentity identity(File& file) override { return step(), real().identity(file); }
    std::optional<FileAccess> access(const Path& path) override { return step(), real().access(path); }
    void changeOwner(File& file, uid_t owner, gid_t group) override { step(), real().changeOwner(file, owner, group); }
    void changeMode(File& file, mode_t mode) override { step(), real().changeMode(file, mode); }
    std::size_t read(File& file, char* buffer, std::size_t size) override
    {
        return step(), real().read(file, buffer, size);
    }
    std::size_t write(File& file, const char* data, std::size_t size) override
    {
        step();
        const std::size_t n = real().write(file, data, std::min(size, chunk));
        if (journaling())
            note("dirty", std::to_string(real().identity(file).inode));
        return n;
    }
    std::optional<FileExtent> nextData(File& file, std::uint64_t from) override
    {
        return step(), real().nextData(file, from);
    }
    void seek(File& file, std::uint64_t offset) override { step(), real().seek(file, offset); }
    void resize(File& file, std::uint64_t size) override { step(), real().resize(file, size); }
    void sync(File& file) override
    {
        step(), real().sync(file);
        if (journaling())
            note("clean", std::to_string(real().identity(file).inode));
    }
    void close(File& file) override { step(), real().close(file); }
    void rename(const Path& from, const Path& to) override
    {
        step();
        if (!to.filename().string().starts_with('.'))
            renameAt = calls;
        const Path taken = stash(to);
        real().rename(from, to);
        note("rename", from, to, taken);
    }
    void renameNoReplace(const Path& from, const Path& to) override
    {
        step(), real().renameNoReplace(from, to);
        note("rename", from, to, Path());
    }
    void exchange(const Path& first, const Path& second) override
    {
        step();
        if (!second.filename().string().starts_with('.'))
            renameAt = calls;
        real().exchange(first, second);
        note("exchange", first, second);
    }
    void link(const Path& from, const Path& to) override
    {
        step(), real().link(from, to);
        note("link", to);
    }
    void unlink(const Path& path) override
    {
        step();
        const Path taken = stash(path);
        real().unlink(path);
        note("unlink", path, taken);
    }
    Path readLink(const Path& path) override { return step(), real().readLink(path); }
    void makeLink(const Path& target, const Path& at) override
    {
        step(), real().makeLink(target, at);
        note("create", at);
    }
    void makeFolder(const Path& path, mode_t mode) override
    {
        step(), real().makeFolder(path, mode);
        note("mkdir", path);
    }
    std::vector<std::string> list(const Path& folder) override { return step(), real().list(folder); }
    void syncFolder(const Path& folder) override
    {
        step(), real().syncFolder(folder);
        note("syncdir", folder);
    }
    Lease lease(File& file) override { return real().lease(file); }
    bool leaseHeld(File& file) override { return real().leaseHeld(file); }
    bool lock(File& file, bool exclusive) override { return real().lock(file, exclusive); }
    std::vector<std::string> attributeNames(const Path& path) override { return real().attributeNames(path); }
    std::optional<std::string> attribute(const Path& path, const std::string& name) override
    {
        return real().attribute(path, name);
    }
    void setAttribute(File& file, const std::string& name, std::string_view value) override
    {
        real().setAttribute(file, name, value);
    }

private:
    static Files& real() { return Files::system(); }
    bool journaling() const { return journal_ >= 0 && armed_; }
    void step()
    {
        ++calls;
        if (armed_ && calls == atStepNumber && atStep)
            atStep();
        if (calls != stopAt_ || !armed_)
            return;
        [[maybe_unused]] auto written = ::write(told_, "s", 1);
        for (;;)
            ::pause();
    }
    // Links the file at `path`, when there is one, into the stash: the path it
    // lies at there, or an empty one.
    Path stash(const Path& path)
    {
        if (!journaling() || real().kind(path) != FileKind::regular)
            return {};
        const Path kept = stash_ / std::to_string(++stashed_);
        real().link(path, kept);
        return kept;
    }
    void note(const std::string& what, const Path& first, const Path& second = {}, const Path& third = {})
    {
        if (!journaling())
            return;
        const std::string line = what + "\t" + first.string() + "\t" + second.string() + "\t" + third.string() + "\n";
        [[maybe_unused]] auto written = ::write(journal_, line.data(), line.size());
    }

    int stopAt_ = 0; // 0: never
    int told_ = -1;
    bool armed_ = false;
    int journal_ = -1;
    Path stash_;
    int stashed_ = 0;
};

// Runs `work` in a child process on StoppingFiles that stop it just before their
// `step`-th call after arm(), and kills it there. True when it stopped; false when
// the work ran to its end before that step.
template <class Work> bool killedAt(int step, Work work)
{
    int told[2];
    if (::pipe(told) != 0)
        throw std::system_error(errno, std::generic_category());
    const pid_t child = ::fork();
    if (child < 0)
        throw std::system_error(errno, std::generic_category());
    if (child == 0) {
        StoppingFiles files(step, told[1]);
        work(files);
        [[maybe_unused]] auto written = ::write(told[1], "f", 1);
        ::_exit(0);
    }
    ::close(told[1]);
    char said = 0;
    const auto n = ::read(told[0], &said, 1);
    ::close(told[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (n != 1)
        throw std::runtime_error("the child process said nothing");
    return said == 's';
}


// Options for a store in `folder` at a fixed moment, in the en_US locale.
inline StoreOptions optionsFor(const fs::path& folder, Files* files = nullptr,
                               std::chrono::system_clock::time_point moment = march7())
{
    StoreOptions options;
    options.folder = folder;
    options.locale = "en_US";
    options.clock = [moment] { return moment; };
    options.files = files;
    return options;
}

// What a save writes, as the store hands it over: the bytes and their fingerprint.
inline Swap::Content contentOf(std::string_view bytes) { return {bytes, Fingerprint::of(bytes), std::nullopt}; }

// The code of the system error that `call` throws; 0 when it throws none.
template <class Call> int errorOf(Call call)
{
    try {
        call();
    } catch (const std::system_error& error) {
        return error.code().value();
    }
    return 0;
}

// ---- Other programs' versions of the budget file

inline const std::string keptLead = "The budget file was changed by another program while Zentavo was open. ";

// The name of the nth version kept at the tests' moment.
inline std::string keptName(unsigned serial = 1)
{
    return Backups::fileName(Backups::Copy::beforeOverwrite, Backups::Stamp::at(march7()), serial);
}

// What the store says of a version kept under `name`, once its own file is in place.
inline std::string keptText(const std::string& name)
{
    return keptLead + "That version was kept in the backups as " + name
        + " (Settings \u2192 Automatic backups), and the budget shown here was saved in its place.";
}

// The name of the nth last change kept at the tests' moment.
inline std::string lastChangeName(unsigned serial = 1)
{
    return Backups::fileName(Backups::Copy::lastChange, Backups::Stamp::at(march7()), serial);
}

// What a start says of a last change kept in the backups under `name`.
inline std::string lastChangeText(const std::string& name)
{
    return "Zentavo stopped while saving when it last ran: the last change made then did not reach the budget file, "
           "so the budget shown here does not have it. That change was kept in the backups as " + name
        + " (Settings \u2192 Automatic backups).";
}

// Counts the steps of `work` (which arms the StoppingFiles it is given), and the
// step of its last rename or swap onto budget.json; then puts back what `budget`
// held before.
template <class Work> std::pair<int, int> stepsOf(const fs::path& budget, Work work)
{
    const std::string before = readFile(budget);
    StoppingFiles counting;
    work(counting);
    writeFile(budget, before);
    return {counting.calls, counting.renameAt};
}

// A data folder whose budget.json links to a budget file in a folder of its own
// (a shared folder, a disk), both under `top`.
struct LinkedBudget {
    fs::path data;
    fs::path shared;
    fs::path file;

    LinkedBudget(const fs::path& top, const std::string& name = "budget.json")
        : data(top / "data"), shared(top / "shared"), file(shared / name)
    {
        fs::create_directories(data);
        fs::create_directories(shared);
        writeFile(file, BudgetCodec::encode(Budget::starter("EUR")));
        fs::create_symlink(file, data / "budget.json");
    }
};

// Stops a save of the data folder's budget (a change of its name to `name`) just
// before its new file takes its place, as a kill or a power cut would: the new
// file, whole, lies beside the budget file.
inline void stopBeforeTheSwap(const fs::path& data, const std::string& name)
{
    const auto save = [&](StoppingFiles& files) {
        BudgetStore saver(optionsFor(data, &files));
        files.arm();
        saver.change([&](Budget& b) { b.name = name; });
    };
    if (!killedAt(stepsOf(data / "budget.json", save).second, save))
        throw std::runtime_error("the save ended before its swap");
}

// A budget as another computer would have written it; the same name, the same bytes.
inline std::string theirVersion(const std::string& name)
{
    static const Budget theirs = Budget::starter("EUR");
    Budget budget = theirs;
    budget.name = name;
    return BudgetCodec::encode(budget);
}

} // namespace zentavo::testing
