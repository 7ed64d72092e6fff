// Another program's version of the budget file. A sync tool, a second computer or
// an editor may put its own "budget.json" in place while the program runs; the
// store's save swaps its new file in (see FileOps::replaceLooking) and hands over
// whatever came out. OtherVersions knows which file this run read or wrote last,
// so that it can tell its own file from any other, and keeps every other version
// in the backups: moved or linked there, so that keeping it costs no copy. Byte
// for byte the version kept last is not kept twice, and the newest
// Backups::overwritesKept of them stay.
#pragma once

#include "Backups.h"
#include "Swap.h"

#include <cstddef>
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
            beside,    // too large to copy into the backups on another file system: left beside the budget file
        };
        How how = How::inBackups;
        std::string name;  // its file name
        Path path;         // the whole path
    };

    // Another version that could not be kept: nothing may be written over it.
    class NotKept : public std::runtime_error {
    public:
        explicit NotKept(const std::exception& cause);
        // Why it could not be kept, as the cause says it.
        const std::string& reason() const { return reason_; }

    private:
        std::string reason_;
    };

    // `limit`: the largest file copied into the backups when it cannot be moved there.
    OtherVersions(Files& files, Path backups, std::size_t limit);

    // The file this run read or wrote last, as it was then: its identity (nothing
    // when it could not be read) and its bytes. The bytes are held only where the
    // identity cannot tell this file from another: times of whole seconds, or none.
    void remember(const std::optional<FileIdentity>& identity, std::string_view bytes);

    // What to do with the file a save displaced: this run's own goes, any other is
    // kept (kept() says where). Throws NotKept when it cannot be kept.
    FileOps::Settled settle(FileOps::Displaced& displaced, const Backups::Stamp& stamp);
    // What the last settle kept; nothing when it kept nothing.
    const std::optional<Kept>& kept() const { return kept_; }

    // At the start: the files that saves cut short left beside `target` under a
    // swap name are whole, and may be other programs' versions. Each is kept
    // unless it holds `onDisk`, the bytes now at the target. A failure leaves it
    // for a later start. Returns where each went that was kept anew.
    std::vector<Kept> keepLeftovers(const Path& target, std::optional<std::string_view> onDisk,
                                    const Backups::Stamp& stamp);

    // Removes all but the newest Backups::overwritesKept copies (see
    // Backups::overwrites), never one made at `now`. Failures are ignored.
    void prune(const Backups::Stamp& now);

    // The sentence for the user on a version kept, once this run's file took its
    // place (`saved`), or when the save failed after all.
    static std::string keptText(const Kept& kept, bool saved);
    // The sentence for the user on a version that could not be kept (`why`) and
    // was left at `path` when this run's file took its place after all.
    // The sentence for the user at the start on a leftover version kept.
    static std::string leftoverText(const Kept& kept);
    static std::string leftText(const std::string& why, const Path& path, bool saved);

private:
    bool isOurs(FileOps::Displaced& displaced);
    Kept keep(FileOps::Displaced& displaced, const Backups::Stamp& stamp);
    // Keeps it under the first free name of the stamp in `folder`.
    Kept keepIn(FileOps::Displaced& displaced, const Path& folder, const Backups::Stamp& stamp,
                std::size_t limit);
    bool sameAs(FileOps::Displaced& displaced, const Path& copy);

    Files& files_;
    Path backups_;
    std::size_t limit_;
    std::optional<FileIdentity> known_;
    std::optional<std::string> knownBytes_;
    std::optional<Kept> kept_;
};

} // namespace zentavo
