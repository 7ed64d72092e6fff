// The list of the copies the store keeps in its backups folder, and restoring
// one of them after a confirmation.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zentavo {

class ScreenContext;

class AutoBackupsView {
public:
    explicit AutoBackupsView(const ScreenContext& context);

    static constexpr std::string_view title = "Automatic backups";
    static constexpr std::string_view emptyText = "No copies yet. One is made each day you open Zentavo.";
    static constexpr std::string_view question = "Replace the current budget with this copy?";
    static constexpr std::string_view replaceButton = "Replace with this copy";

    // Reads the folder: on appearing, and after each restore attempt.
    void appear();
    const std::vector<std::filesystem::path>& files() const { return files_; }
    // A copy's row: its file name without the extension.
    static std::string rowTitle(const std::filesystem::path& file);

    // Chooses a copy for the confirmation; nothing while the lock is engaged.
    void choose(const std::filesystem::path& file);
    const std::optional<std::filesystem::path>& pick() const { return pick_; }
    void replaceWithCopy();
    void cancel() { pick_.reset(); }

    // The outcome of the last restore; empty before the first.
    const std::string& note() const { return note_; }

private:
    const ScreenContext& context_;
    std::vector<std::filesystem::path> files_;
    std::optional<std::filesystem::path> pick_;
    std::string note_;
};

} // namespace zentavo
