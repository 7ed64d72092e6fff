// The sentences the store says to the user about loading and saving, each made
// in one place, and the refusal a save throws with its sentence.
#pragma once

#include "Files.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace zentavo {

// A save refused before it wrote anything there, for a reason its text says in
// full (a disk disconnected, a folder another program keeps locked, a sticky bit).
class SaveRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace StoreTexts {

extern const std::string saveFailedLead; // before the reason of a failed save
extern const std::string copyFailedLead; // before the reason of a failed safety copy
extern const std::string cannotOpen;
extern const std::string newer;

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items);

// The load's outcomes.
std::string movedAside(const std::string& name);
std::string moveFailed();
// "budget.json is a folder, not a file", or where its link leads to one.
std::string notAFile(const Path& budget, const Path& target, FileKind kind);
std::string cannotOpenNotAFile(const Path& budget, const Path& target, FileKind kind);
std::string leadsNowhere(const std::string& pointsTo);
std::string awaited(const Path& target);
std::string startedThere(const Path& target);
std::string anotherAccounts(const Path& budget, const Path& target, const std::string& owner);

// What the start found beside the budget file and could not take up.
std::string lockedOut(const Path& folder, const std::vector<Path>& waiting);
std::string unlisted(const Path& folder);

// Saves.
std::string disconnected(const Path& target);
std::string lockedFolder(const Path& folder);
// Why a save was refused (EPERM) in a folder with the sticky bit; nothing when
// the bit is not the cause.
std::optional<std::string> sticky(Files& files, const Path& target);
std::string notGiven(const std::error_code& why);

} // namespace StoreTexts

} // namespace zentavo
