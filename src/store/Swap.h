// The swapping save: a new file takes the place of whatever lies at the target
// in one step, and what comes out is handed over to be dropped or kept.
#pragma once

#include "WholeFiles.h"

#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace zentavo::FileOps {

// The file that lay at the target of replaceLooking when the new file took its place.
struct Displaced {
    Path path;              // where it lies now
    File file;              // open for reading
    FileIdentity identity;  // as it came out
    // Moved aside (true): it lies beside the target under a name of swapName, and
    // is kept by moving it. Still in place (false, on a file system that cannot
    // swap two files): the new file is renamed over it next, so it is kept by a
    // link or a copy.
    bool aside = false;
    // The target's identity read just before the swap, whose own change time the
    // swap moved on: the file that came out is the one read then only when its
    // device, inode, size and modification time are those. Nothing when there was
    // no swap (`identity` is then read before the rename, unmoved).
    std::optional<FileIdentity> before;
    // A program had it open for writing when `before` was read, or opened it for
    // writing before the swap: its bytes may have changed with no trace in its
    // identity (a rewrite in place that sets the modification time back).
    bool written = false;
};

// What became of a displaced file: left to be removed, or kept (see keep).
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
// synced and renamed to a name of swapName beside `target`, then swaps places with
// `target` in one step, so that whatever lay there at that moment is handed to
// `settle`, which drops it or keeps it (with keep). When `settle` throws, the two
// swap back: nothing is written over the file it could not keep, and the error
// passes on; should they fail to swap back, Placed::leftAside says where it lies. Where the file system cannot swap, `settle` sees the file at
// `target` just before the new one is renamed over it. With nothing at `target`
// the new file takes the name and `settle` is not called. The new file takes the
// permission bits, group and (where the process may) owner of the file it
// replaces; a new one is owner-only. Throws NotAFile when `target` is a folder
// or another special file, and what any step threw; a kill at any moment leaves
// the displaced file under its swap name, where the next start finds it.
Placed replaceLooking(Files& files, const Path& target, std::string_view bytes,
                      const std::function<Settled(Displaced&)>& settle);

// Keeps a displaced file as the new file `to` (never replacing one): moved there,
// or linked when still in place, within one file system; otherwise copied, holes
// and all, when it holds at most `limit` bytes (EFBIG when it holds more).
void keep(Files& files, Displaced& displaced, const Path& to, std::size_t limit);

// The name a finished new file takes beside `target` before it swaps places with
// it, and where the file it displaced lies afterwards: "." target ".swap-" pid "-"
// serial. Unlike a temporary file, such a file is whole, and may be another
// program's version: it is kept, never simply removed.
std::string swapName(std::string_view target, std::uint64_t pid, std::uint64_t serial);

// The target's name when `name` is one that swapName gives; nothing otherwise.
std::optional<std::string> swapTarget(std::string_view name);

} // namespace zentavo::FileOps
