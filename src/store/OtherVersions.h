// Another program's version of the budget file. A sync tool, a second computer or
// an editor may put its own "budget.json" in place while the program runs; the
// store's save swaps its new file in (see Swap::replaceLooking) and hands over
// whatever came out. What comes out is this run's own only when its bytes are what
// this run last read or wrote there (their fingerprint tells): its links and its
// access never count, since sync tools, taggers and backup tools touch a file
// without changing it, and its times count only where nothing could have written
// it unseen (a clock's tick may hide a rewrite; see Swap::Placed::identityTells). This
// run's own goes; any other version is kept in the backups, moved or linked there
// so that keeping it costs no copy. Byte for byte the version kept last is not
// kept twice, and the newest Backups::versionsKept of them stay, in the order they
// were kept.
//
// A file that some program still holds open for writing is kept whole: it stays
// beside the budget file under its swap name until the program lets go of it, and
// goes quietly then when it holds this run's bytes.
//
// At the start, what this account's saves left beside the budget file, whatever
// stopped them, is taken up by its bytes (see Beside.h): the new file of a save
// that never took its place is kept as the last change, in the backups, once.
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
    // Where a file was kept.
    struct KeptFile {
        enum class How {
            inBackups, // moved or linked into the backups, or copied there
            already,   // a copy there holds the same bytes: not kept again
            beside,    // could be neither moved nor copied into the backups: left beside the budget file
        };
        How how = How::inBackups;
        std::string name; // its file name
        Path path;        // the whole path
        Path from;        // where it lay: the budget file's own place
        // This run had neither read nor written a file there (or not on that disk):
        // a budget it had not seen appeared.
        bool appeared = false;
        // Copied into the backups, but its file beside the budget could not be
        // removed: it still lies at `leftAt`.
        std::optional<Path> leftAt;
    };

    // The name of the account other than this one that owns the file at `path`, or
    // its number; nothing when this account owns it, or no one can tell.
    static std::optional<std::string> otherOwnerOf(Files& files, const Path& path);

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

    // The file this run read or wrote last at the budget file's place: its identity
    // (nothing when it could not be read) and the fingerprint of its bytes. The
    // identity tells its disk, and, where `identityTells` (see
    // Swap::Placed::identityTells), that the file is unchanged while it stays the same.
    void remember(const std::optional<FileIdentity>& identity, const Fingerprint& print,
                  bool identityTells = false);
    // The fingerprint of what this run read or wrote last; nothing before either.
    const std::optional<Fingerprint>& ours() const { return print_; }

    // Settles the file a save displaced: this run's own is removed (or, while a
    // program may write it, followed: see settleWritten), any other is kept
    // (kept() says where). Throws NotKept when it cannot be kept.
    void settle(Swap::Displaced& displaced, const Backups::Stamp& stamp);
    // What the last settle kept; nothing when it kept nothing.
    const std::optional<KeptFile>& kept() const { return kept_; }

    // Looks again at the files that programs were writing when saves settled them:
    // each that no program writes any longer goes when it holds this run's bytes,
    // and is kept otherwise. Where each kept one went.
    std::vector<KeptFile> settleWritten(const Backups::Stamp& stamp);

    // The names beside `target` that this account's saves (or programs still
    // writing at the end of a run) left there, to be taken up by keepLeftovers.
    // Fast: names and owners only. Empty when the folder cannot be listed.
    std::vector<std::string> leftoversBeside(const Path& target);

    // What the start found beside the budget file.
    struct Leftovers {
        std::vector<KeptFile> lastChanges; // new files of saves that never took their place
        std::vector<KeptFile> others;      // other programs' versions that saves had set aside
    };
    // At the start, for the names leftoversBeside gave while no other program saving
    // to `target` ran: each goes when it holds `onDisk` (the fingerprint of what the
    // target holds), or, when it came out of a swap, the bytes its run had there; a
    // save's new file cut short while written goes too. A whole new file that never
    // took its place is a last change, kept once. One of this run's own a program
    // still writes stays, and this run's saves look at it again. Anything else is
    // kept as another version. A failure leaves it for a later start.
    Leftovers keepLeftovers(const Path& target, const std::vector<std::string>& names,
                            const std::optional<Fingerprint>& onDisk, const Backups::Stamp& stamp);

    // Of the names leftoversBeside gave, where the last changes lie that saves cut
    // short left, read but not taken up (another program keeps the folder locked).
    std::vector<Path> lastChangesBeside(const Path& target, const std::vector<std::string>& names,
                                        const std::optional<Fingerprint>& onDisk);

    // Removes all but the newest Backups::versionsKept copies of other versions,
    // and likewise of last changes, newest in the order they were kept. Failures
    // are ignored.
    void prune();

    // The sentence for the user on a version kept, once this run's file took its
    // place (`saved`), or when the save failed after all.
    static std::string keptText(const KeptFile& kept, bool saved);
    // The sentence for the user on a version that could not be kept (`why`) and
    // was left at `path` when this run's file took its place after all.
    static std::string leftText(const std::string& why, const Path& path, bool saved);
    // The start's sentences on what it kept of cut-short saves; empty when nothing.
    static std::string leftoversText(const Leftovers& leftovers);

private:
    // A file a program was writing when it was settled.
    struct Followed {
        Path path;
        Path target;
        File file;
        Fingerprint ours; // what it holds when it is this run's own
    };
    // What a file a save left beside the target holds, by its name and its bytes.
    struct Leftover {
        enum class What {
            gone,       // nothing to keep: cut short while written, or what the target holds
            lastChange, // the whole new file of a save that never took its place
            itsRunsOwn, // what the target held when the saving run's own
            other,      // another program's version
        };
        What what;
        Swap::Displaced displaced;
        bool writing; // a program may be writing it
        std::optional<Fingerprint> ours;
    };
    Leftover lookAt(const Path& target, const std::string& name, const std::optional<Fingerprint>& onDisk);
    bool isOurs(Swap::Displaced& displaced);
    // Removes this run's own file, unless a program has opened it for writing since
    // `displaced` was leased: then it is followed.
    void drop(Swap::Displaced& displaced, const Fingerprint& ours);
    // Keeps another program's version in the backups, else beside the budget file;
    // one set aside whose bytes the backups hold already goes. Throws NotKept.
    KeptFile keepVersion(Swap::Displaced& displaced, const Backups::Stamp& stamp, bool writing);
    // Keeps it under the first free name of the stamp in `folder`.
    KeptFile keepIn(Swap::Displaced& displaced, const Path& folder, const Backups::Copy copy,
                    const Backups::Stamp& stamp, bool mayCopy);
    // The copy of the kind in the backups that holds the same bytes: for other
    // versions only the newest, for last changes any.
    std::optional<KeptFile> keptAlready(Swap::Displaced& displaced, Backups::Copy copy);
    // Keeps the new file of a save that never took its place: in the backups, else
    // beside the budget file; where it could not be moved, it stays where it is.
    KeptFile keepLastChange(Swap::Displaced& displaced, const Path& target, const Backups::Stamp& stamp,
                            bool writing);
    void pruneKind(Backups::Copy copy);

    Files& files_;
    Path backups_;
    std::size_t limit_;
    std::optional<FileIdentity> known_;
    std::optional<Fingerprint> print_;
    bool identityTells_ = false;
    std::optional<KeptFile> kept_;
    std::vector<Followed> followed_;
};

} // namespace zentavo
