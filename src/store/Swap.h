// The swapping save: a new file takes the place of whatever lies at the target
// in one step, and what comes out is handed over to be dropped or kept.
//
// The files it leaves beside the target are named by swapName. Before the swap
// such a name holds the new file, whole and synced; after it, the file that came
// out. The name carries the new file's inode, so that a later start tells the two
// apart (the new file that never took its place is this run's last change), and
// the fingerprint of what the target held when it was this run's own, so that a
// start knows this run's bytes from another program's without having seen them.
#pragma once

#include "Fingerprint.h"
#include "WholeFiles.h"

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zentavo::FileOps {

// The file that lay at the target of replaceLooking when the new file took its place.
struct Displaced {
    Path path;             // where it lies now
    File file;             // open for reading; not open when it may not be read (another account's)
    FileIdentity identity; // as it came out
    // Moved aside (true): it lies beside the target under its swap name, and is
    // kept by moving it. Still in place (false, on a file system that cannot swap
    // two files): the new file is renamed over it next, so it is kept by a link or
    // a copy.
    bool aside = false;
    // The target's identity read just before the swap, whose own change time the
    // swap moved on. Nothing when there was no swap.
    std::optional<FileIdentity> before;
    // The target as opened just before the swap, under a read lease where one could
    // be had: it tells whether a program writes the file (see beingWritten).
    File watched;
    Lease lease = Lease::unavailable;
};

// Whether a program may still be writing the displaced file: it had the file open
// for writing when it was looked at, or has opened it for writing since. Such a
// file is kept whole: never removed, never copied and then removed.
bool beingWritten(Files& files, Displaced& displaced);

// What became of a displaced file: to be removed, or kept (by settle, or where it lies).
enum class Settled { dropped, kept };

// The outcome of replaceLooking once the new file is in place.
struct Placed {
    // The new file's identity, read from the file written: nothing when that read failed.
    std::optional<FileIdentity> identity;
    // Set when the folder could not be synced afterwards (see NotDurable).
    std::error_code notDurable;
    // Where the displaced file lies when `settle` threw and the two files could
    // not swap back: beside the target under its swap name, with what `settle`
    // threw in `unsettled`. The new file is in place all the same.
    std::optional<Path> leftAside;
    std::exception_ptr unsettled;
};

// Durable, atomic replace that looks at what it replaces. The new file is written,
// synced and named by swapName beside `target` (`ours`: the fingerprint of what
// the target holds when it is this run's own, for that name), then swaps places
// with `target` in one step, so that whatever lay there at that moment is handed
// to `settle`, which drops it (it is removed, unless a program has meanwhile
// opened it for writing: then it stays under its swap name) or keeps it. When
// `settle` throws, the two swap back: nothing is written over the file it could
// not keep, and the error passes on; should they fail to swap back,
// Placed::leftAside says where it lies. Where the file system cannot swap,
// `settle` sees the file at `target` just before the new one is renamed over it.
// With nothing at `target` the new file takes the name and `settle` is not
// called. The new file takes the access of the file it replaces (see shareLike);
// a new one is owner-only. Throws NotAFile when `target` is a folder or another
// special file, and what any step threw; a kill at any moment leaves the new or
// the displaced file under its swap name, where the next start finds it.
Placed replaceLooking(Files& files, const Path& target, std::string_view bytes, std::optional<Fingerprint> ours,
                      const std::function<Settled(Displaced&)>& settle);

// Keeps a displaced file as the new file `to` (never replacing one): moved there,
// or linked when still in place, within one file system. Otherwise, when
// `mayCopy` and the file is open, copied, holes and all, when it holds at most
// `limit` bytes (EFBIG when it holds more); when it may not be copied, EXDEV.
void keep(Files& files, Displaced& displaced, const Path& to, std::size_t limit, bool mayCopy);

// Whether the open file's bytes give `print`; read from its start.
bool holdsPrint(Files& files, File& file, const Fingerprint& print);

// The name of a file beside `target` made by a save: "." target ".swap-" inode
// "-" serial "-" the fingerprint's text, or "none" when there is no fingerprint.
// Unlike a temporary file, such a file is whole, and may be another program's
// version: it is kept, never simply removed.
std::string swapName(std::string_view target, std::uint64_t inode, std::uint64_t serial,
                     const std::optional<Fingerprint>& ours);

struct SwapNamed {
    std::string target;
    // The new file's inode; nothing for a name of an earlier version of the program,
    // which tells nothing of the file under it.
    std::optional<std::uint64_t> inode;
    std::optional<Fingerprint> ours;
};

// What a name that swapName gives says; nothing for any other name. Names of the
// form "." target ".swap-" pid "-" serial, which earlier versions gave, are read too.
std::optional<SwapNamed> swapNamed(std::string_view name);

} // namespace zentavo::FileOps
