// The names of the files the store makes beside a file it writes. Each begins with
// a dot and the target's name, so that a start finds them beside the target they
// belong to and knows from the name what each may hold:
//
//   "." target ".tmp-" pid "-" serial "-" attempt
//       a whole-file write's new file until it takes its place; may be cut short.
//   "." target ".new-" serial "-" written
//       a save's new file while it is written: whole only when its bytes give the
//       fingerprint `written`. A power cut may bring a save's new file back to this
//       name after it was renamed.
//   "." target ".swap-" serial "-" written "-" ours (or "none")
//       a save's new file once whole and synced; after the swap, what came out of
//       the target. Bytes that give `written` are the save's new file, which never
//       took its place; bytes that give `ours` are what the target held as the
//       saving run's own; any other bytes are another program's version.
//
// Where such a name would be longer than a file name may be, the target's name in
// it is shortened: its first bytes, "~" and a hash of the whole name.
//
// Earlier versions named a save's files "." target ".swap-" inode "-" serial "-"
// print (or "none"), and before that "." target ".swap-" pid "-" serial; both are
// still read.
#pragma once

#include "Fingerprint.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo::Beside {

// One counter numbers every file this process makes beside another, so that no
// two of its names meet.
std::uint64_t nextSerial();

// The target's name as the names beside it carry it: whole, or shortened.
std::string stem(std::string_view target, bool shortened);

// The longest name a file system takes, in bytes.
inline constexpr std::size_t longestName = 255;

std::string temporaryName(std::string_view target, std::uint64_t pid, std::uint64_t serial, unsigned attempt);
std::string newName(std::string_view stem, std::uint64_t serial, const Fingerprint& written);
std::string swapName(std::string_view stem, std::uint64_t serial, const Fingerprint& written,
                     const std::optional<Fingerprint>& ours);

struct Named {
    enum class Kind {
        temporary,   // ".tmp-": a whole-file write's
        fresh,       // ".new-": a save's new file being written
        swap,        // ".swap-" serial written ours
        swapByInode, // an earlier version's ".swap-" inode serial print
        swapByPid,   // an earlier version's ".swap-" pid serial
    };
    Kind kind = Kind::temporary;
    std::string stem;
    std::optional<Fingerprint> written; // fresh and swap
    std::optional<Fingerprint> ours;    // swap, when the target held the run's own bytes
    std::optional<std::uint64_t> inode; // swapByInode: the new file's inode when it was named
};

// What a name of the forms above says; nothing for any other name. Only a name
// given back exactly by its form counts.
std::optional<Named> named(std::string_view name);

// Whether a name of the forms above with this stem belongs beside `target`.
bool isStemOf(std::string_view stem, std::string_view target);

} // namespace zentavo::Beside
