// Shared helpers of the store tests: a temporary data folder, a fixed clock and a
// file system that fails chosen calls.
#pragma once

#include "store/Files.h"
#include "store/Store.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <system_error>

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
    kind, open, fileKind, size, identity, fileIdentity, read, write, sync, close, rename, renameNoReplace, link,
    unlink, readLink, makeFolder, list, syncFolder
};

// The real file system, except that chosen calls fail with a chosen errno.
class FaultyFiles : public Files {
public:
    // The `nth` call of that kind from now on fails (1: the next one); 0 clears.
    void failOn(Call call, int error, int nth = 1)
    {
        faults_[call] = {error, count(call) + nth};
    }
    // Every call of that kind fails.
    void failAlways(Call call, int error) { faults_[call] = {error, -1}; }
    void clear() { faults_.clear(); }
    int count(Call call) const
    {
        auto found = calls_.find(call);
        return found == calls_.end() ? 0 : found->second;
    }
    // Renames onto a file named "budget.json": the number of whole-file saves.
    int budgetWrites() const { return budgetWrites_; }

    std::optional<FileKind> kind(const Path& path) override { return step(Call::kind), real().kind(path); }
    File open(const Path& path, int flags, mode_t mode) override { return step(Call::open), real().open(path, flags, mode); }
    FileKind kind(File& file) override { return step(Call::fileKind), real().kind(file); }
    std::uint64_t size(File& file) override { return step(Call::size), real().size(file); }
    std::optional<FileIdentity> identity(const Path& path) override
    {
        return step(Call::identity), real().identity(path);
    }
    FileIdentity identity(File& file) override { return step(Call::fileIdentity), real().identity(file); }
    std::size_t read(File& file, char* buffer, std::size_t size) override
    {
        return step(Call::read), real().read(file, buffer, size);
    }
    std::size_t write(File& file, const char* data, std::size_t size) override
    {
        return step(Call::write), real().write(file, data, size);
    }
    void sync(File& file) override { step(Call::sync), real().sync(file); }
    void close(File& file) override { step(Call::close), real().close(file); }
    void rename(const Path& from, const Path& to) override
    {
        step(Call::rename);
        real().rename(from, to);
        if (to.filename() == "budget.json")
            ++budgetWrites_;
    }
    void renameNoReplace(const Path& from, const Path& to) override
    {
        step(Call::renameNoReplace), real().renameNoReplace(from, to);
    }
    void link(const Path& from, const Path& to) override { step(Call::link), real().link(from, to); }
    void unlink(const Path& path) override { step(Call::unlink), real().unlink(path); }
    Path readLink(const Path& path) override { return step(Call::readLink), real().readLink(path); }
    void makeFolder(const Path& path, mode_t mode) override { step(Call::makeFolder), real().makeFolder(path, mode); }
    std::vector<std::string> list(const Path& folder) override { return step(Call::list), real().list(folder); }
    void syncFolder(const Path& folder) override { step(Call::syncFolder), real().syncFolder(folder); }

private:
    static Files& real() { return Files::system(); }
    void step(Call call)
    {
        int now = ++calls_[call];
        auto found = faults_.find(call);
        if (found != faults_.end() && (found->second.at == -1 || found->second.at == now))
            throw std::system_error(found->second.error, std::generic_category());
    }

    struct Fault {
        int error;
        int at;
    };
    std::map<Call, Fault> faults_;
    std::map<Call, int> calls_;
    int budgetWrites_ = 0;
};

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

} // namespace zentavo::testing
