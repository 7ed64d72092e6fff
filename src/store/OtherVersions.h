// Another program's version of the budget file. A sync tool, a second computer or
// an editor may put its own "budget.json" in place while the program runs; the
// store's save swaps its new file in (see FileOps::replaceLooking) and hands over
// whatever came out. What comes out is this run's own when its bytes are what
// this run last read or wrote there (their fingerprint tells); its times, its
// links and its access do not count, since sync tools, taggers and backup tools
// touch a file without changing it. This run's own goes; any other version is
// kept in the backups, moved or linked there so that keeping it costs no copy.
// Byte for byte the version kept last is not kept twice, and the newest
// Backups::overwritesKept of them stay, in the order they were kept.
//
// A file that some program still holds open for writing is kept whole: it stays
// beside the budget file under its swap name until the program lets go of it, and
// goes quietly then when it holds this run's bytes.
//
// The programs that save to one budget file (two accounts sharing it, each with
// its own data folder) hold a lock on the folder it lies in while they run; only a
// start that finds no other takes up what this account's cut-short saves left there.
#pragma once

#include "Backups.h"
#include "Swap.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

class OtherVersions {
public:
    // Where another version went.
    struct Kept {
        enum class How {
            inBackups, // moved or linked into the backups, or copied there
            already,   // the newest copy there holds the same bytes: not kept again
            beside,    // could be neither moved nor copied into the backups: left beside the budget file
        };
        How how = How::inBackups;
        std::string name; // its file name
        Path path;        // the whole path
        Path from;        // where it lay: the budget file's own place
        // This run had neither read nor written a file there (or not on that disk):
        // a budget it had not seen appeared.
        bool appeared = false;
    };

    // Another version that could not be kept: nothing may be written over it.
    class NotKept : public std::runtime_error {
    public:
        explicit NotKept(const std::exception& cause);
        NotKept(std::string text, std::string reason);
        // Why it could not be kept, as the cause says it.
        const std::string& reason() const { return reason_; }

    private:
        std::string reason_;
    };

    // `limit`: the largest file copied into the backups when it cannot be moved there.
    OtherVersions(Files& files, Path backups, std::size_t limit);
    // Lets go of the files programs were writing: those that hold this run's bytes go.
    ~OtherVersions();
    OtherVersions(const OtherVersions&) = delete;
    OtherVersions& operator=(const OtherVersions&) = delete;

    // The file this run read or wrote last at the budget file's place, as it was
    // then: its identity (nothing when it could not be read) and its bytes, of which
    // only the fingerprint is kept.
    void remember(const std::optional<FileIdentity>& identity, std::string_view bytes);
    // The fingerprint of what this run read or wrote last; nothing before either.
    const std::optional<Fingerprint>& ours() const { return print_; }

    // What to do with the file a save displaced: this run's own goes, any other is
    // kept (kept() says where). Throws NotKept when it cannot be kept.
    FileOps::Settled settle(FileOps::Displaced& displaced, const Backups::Stamp& stamp);
    // What the last settle kept; nothing when it kept nothing.
    const std::optional<Kept>& kept() const { return kept_; }

    // Looks again at the files that programs were writing when saves settled them:
    // each that no program writes any longer goes when it holds this run's bytes,
    // and is kept otherwise. Where each kept one went.
    std::vector<Kept> settleWritten(const Backups::Stamp& stamp);

    // Joins the programs that save to `target`: holds a shared lock on its folder
    // while this run lasts. When no other is running, `whileAlone` runs first, with
    // every other program kept out: what cut-short saves left beside the target
    // may be taken up then. Returns whether it ran. A folder that cannot be opened
    // or locked counts as one where another program runs.
    bool join(const Path& target, const std::function<void()>& whileAlone);

    // What the start found beside the budget file under swap names.
    struct Leftovers {
        std::vector<Kept> lastChanges; // new files of saves cut short before they took their place
        std::vector<Kept> others;      // other programs' versions that saves had set aside
    };
    // At the start, once join() said no other program runs: the files that this
    // account's saves cut short (or programs still writing at the end of a run)
    // left beside `target`. Each goes when it holds `onDisk`, the bytes now at the
    // target, or (a file that came out of a swap) the bytes its run had there; one
    // of those a program still writes stays, and this run's saves look at it again.
    // Anything else is kept. A failure leaves it for a later start.
    Leftovers keepLeftovers(const Path& target, std::optional<std::string_view> onDisk, const Backups::Stamp& stamp);

    // Removes all but the newest Backups::overwritesKept copies of other versions,
    // newest in the order they were kept. Failures are ignored.
    void prune();

    // The sentence for the user on a version kept, once this run's file took its
    // place (`saved`), or when the save failed after all.
    static std::string keptText(const Kept& kept, bool saved);
    // The sentence for the user on a version that could not be kept (`why`) and
    // was left at `path` when this run's file took its place after all.
    static std::string leftText(const std::string& why, const Path& path, bool saved);
    // The start's sentences on what it kept of cut-short saves; empty when nothing.
    static std::string leftoversText(const Leftovers& leftovers);

private:
    struct Written {
        Path path;
        File file;
        Fingerprint ours; // what it holds when it is this run's own
    };
    bool isOurs(FileOps::Displaced& displaced);
    Kept keep(FileOps::Displaced& displaced, const Backups::Stamp& stamp, bool writing);
    // Keeps it under the first free name of the stamp in `folder`.
    Kept keepIn(FileOps::Displaced& displaced, const Path& folder, const Backups::Copy copy,
                const Backups::Stamp& stamp, bool mayCopy);
    bool sameAs(FileOps::Displaced& displaced, const Path& copy);
    // Keeps the new file of a save cut short: in the backups, else beside the
    // budget file; where it could not be moved, it stays where it is.
    Kept keepLastChange(FileOps::Displaced& displaced, const Path& target, const Backups::Stamp& stamp, bool writing);
    // Whether the file, looked at again, is still open for writing somewhere.
    bool stillWritten(File& file);

    Files& files_;
    Path backups_;
    std::size_t limit_;
    std::optional<FileIdentity> known_;
    std::optional<Fingerprint> print_;
    std::uint64_t size_ = 0;
    std::optional<Kept> kept_;
    std::vector<Written> written_;
    File lock_;
};

} // namespace zentavo
