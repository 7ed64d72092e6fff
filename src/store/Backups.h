// Names of the copies the store keeps, and which of them it lists and prunes.
// One function names every kind of copy; pruning matches only names it can give.
#pragma once

#include "core/Day.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo::Backups {

// The subfolder of the data folder that holds the copies.
inline constexpr std::string_view folderName = "Backups";
// Daily copies kept after pruning.
inline constexpr std::size_t dailyKept = 14;
// Copies of other programs' versions kept after pruning, and likewise of last changes.
inline constexpr std::size_t versionsKept = 14;

// One clock reading: the local day and the whole UTC seconds since 1970.
struct Stamp {
    Day day;
    std::int64_t seconds = 0;

    static Stamp at(std::chrono::system_clock::time_point moment);
};

enum class Copy {
    daily,           // "budget-" day ".json", in Backups
    beforeRestore,   // "before-restore-" day "-" seconds ".json", in Backups
    beforeStartOver, // "before-start-over-" seconds ".json", in Backups
    beforeOverwrite, // "before-overwrite-" day "-" seconds [ "-" serial ] ".json", in
                     // Backups: another program's budget.json, kept when this run's
                     // file took its place
    lastChange,      // "last-change-" day "-" seconds [ "-" serial ] ".json", in Backups:
                     // the new file of a save cut short before it took its place
                     // (or beside the budget file when Backups could not take it)
    unreadable,      // "budget-unreadable-" day "-" seconds ".json", beside budget.json
};

// `serial` numbers the copies of other programs' versions in the order they were
// kept, and the last changes likewise: the first has none in its name, the next
// ones "-2", "-3" and so on. Other kinds of copy take no serial.
std::string fileName(Copy copy, const Stamp& stamp, unsigned serial = 1);

// The kind of copy whose name fileName gives exactly `name`; nothing for any other name.
std::optional<Copy> copyNamed(std::string_view name);

// True only for a name that fileName(Copy::daily, ...) gives for some valid day.
bool isDailyName(std::string_view name);

// Of the daily-copy names among `names`, the oldest ones beyond the `kept` newest,
// oldest first; never `spared` (today's copy, even when a clock set back puts newer
// days' copies beside it).
std::vector<std::string> dailyToPrune(std::vector<std::string> names, std::string_view spared,
                                      std::size_t kept = dailyKept);

// The names of copies of the kind among `names` (other programs' versions, or last
// changes), oldest first: in the order they were kept (by their serial), whatever
// the clock said then; copies of one serial (kept by earlier versions, which
// numbered them per second) by their seconds.
std::vector<std::string> inOrderKept(Copy copy, std::vector<std::string> names);

// The serial for the next copy of the kind among `names`: one more than the
// highest any has, so that a new copy is always the newest, even after older ones
// were pruned.
unsigned serialAfter(const std::vector<std::string>& names, Copy copy);

// The names the list of copies shows: extension "json" in any letter case,
// sorted by plain text comparison, descending.
std::vector<std::string> listed(std::vector<std::string> names);

} // namespace zentavo::Backups
