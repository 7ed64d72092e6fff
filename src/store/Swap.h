// The swapping save: a new file takes the place of whatever lies at the target
// in one step, and what comes out is handed over to be settled.
//
// Its files beside the target are named as Beside.h says: the new file is written
// under a ".new-" name and, once whole and synced, renamed to a ".swap-" name,
// which after the swap holds what came out. Both names carry the fingerprint of
// the bytes written, and the swap name that of the target's bytes where they were
// the saving run's own, so that a later start knows by the bytes alone what each
// holds, whatever stopped the machine: a power cut undoes the renames its folder
// had not synced yet, and a remount or a copy of the folder renumbers its files.
#pragma once

#include "Fingerprint.h"
#include "Sharing.h"
#include "WholeFiles.h"

#include <cstddef>
#include <exception>
#include <functional>
#include <optional>
#include <string_view>
#include <system_error>

namespace zentavo::Swap {

// The file that lay at the target of replaceLooking when the new file took its place.
struct Displaced {
    Path path;               // where it lies now
    Path target;             // the place it came from: the target's
    File file{};             // open for reading; not open when it may not be read (another account's)
    FileIdentity identity{}; // as it came out
    // The target's identity read just before the swap (whose own change time the
    // swap moved on); nothing when it could not be read.
    std::optional<FileIdentity> before{};
    // Moved aside (true): it lies beside the target under its swap name, and is
    // kept by moving it. Still in place (false, on a file system that cannot swap
    // two files): the new file is renamed over it next, so it is kept by a link or
    // a copy.
    bool aside = false;
    // The file as opened just before the swap, under a read lease where one could
    // be had: it tells whether a program writes it (see beingWritten).
    File watched{};
    Lease lease = Lease::unavailable;
};

// Whether a program may be writing a file: the lease asked on `leased` found it
// open for writing, or, held, has been broken since by a program opening it for
// writing. The one answer to that question: such a file is kept whole, never
// removed, and never copied and then removed.
bool beingWritten(Files& files, File& leased, Lease lease);
bool beingWritten(Files& files, Displaced& displaced);

// What a save writes.
struct Content {
    std::string_view bytes;
    Fingerprint written;             // of `bytes`
    std::optional<Fingerprint> ours; // of what the target holds when it is the saving run's own
};

// The outcome of replaceLooking once the new file is in place.
struct Placed {
    // The new file's identity, read from the file written: nothing when that read failed.
    std::optional<FileIdentity> identity;
    // Whether that identity alone will tell whether the file was written again:
    // the new file was held under a read lease from before the swap to the end of
    // the save, so that no program opened it for writing unseen, and the file
    // system's clock had moved past its change time by then, so that any later
    // write shows a later one. Never where there are no leases, nor where the
    // clock did not move (coarse time stamps, a very fast save): the bytes decide.
    bool identityTells = false;
    // Set when the folder could not be synced afterwards (see WholeFiles::NotDurable).
    std::error_code notDurable;
    // Where the displaced file lies when `settle` threw and the two files could
    // not swap back: beside the target under its swap name, with what `settle`
    // threw in `unsettled`. The new file is in place all the same.
    std::optional<Path> leftAside;
    std::exception_ptr unsettled;
    // What the new file could not take of the one it replaced (see Sharing::shareLike).
    Sharing::Owed notGiven;
};

// Durable, atomic replace that looks at what it replaces. The new file is written,
// synced and given its swap name beside `target`, then swaps places with `target`
// in one step, so that whatever lay there at that moment is handed to `settle`,
// which removes it or keeps it. When `settle` throws, the two swap back: nothing
// is written over the file it could not keep, and the error passes on; should they
// fail to swap back, Placed::leftAside says where it lies. Where the file system
// cannot swap, `settle` sees the file at `target` just before the new one is
// renamed over it. With nothing at `target` the new file takes the name and
// `settle` is not called. The new file takes the access of the file it replaces,
// and what `owed` says an earlier one could not take (see Sharing::shareLike); a
// new one is owner-only. Throws WholeFiles::NotAFile when `target` is a folder or
// another special file, and what any step threw; a stop at any moment, a power
// cut included, leaves the new file or the displaced one beside the target, where
// the next start finds it by its name and its bytes.
Placed replaceLooking(Files& files, const Path& target, const Content& content, const Sharing::Owed& owed,
                      const std::function<void(Displaced&)>& settle);

// Keeps a displaced file as the new file `to` (never replacing one): moved there,
// or linked when still in place, within one file system. Otherwise, when
// `mayCopy` and the file is open, copied, holes and all, when it holds at most
// `limit` bytes (EFBIG when it holds more); when it may not be copied, EXDEV.
// True only when it was copied and, moved aside, could not be removed after the
// copy: it still lies where it was as well.
bool keepAt(Files& files, Displaced& displaced, const Path& to, std::size_t limit, bool mayCopy);

// The fingerprint of the open file's bytes, read from its start.
Fingerprint printOf(Files& files, File& file);

} // namespace zentavo::Swap
