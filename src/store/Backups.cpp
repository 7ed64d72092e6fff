/*
 * Builds the file name of each kind of backup copy from a clock stamp, and reads such names back
 * to choose which copies to list, prune and number. parse accepts a name only when fileName
 * rebuilds it byte for byte, so dailyToPrune, inOrderKept and serialAfter act only on names of
 * these exact forms. listed goes by extension alone.
 */
#include "Backups.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

namespace zentavo::Backups {

Stamp Stamp::at(std::chrono::system_clock::time_point moment)
{
    // Whole seconds since the system clock's epoch, truncated by duration_cast; the day comes from
    // Day::today for the same moment.
    auto seconds = std::chrono::duration_cast<std::chrono::seconds>(moment.time_since_epoch()).count();
    return {Day::today(moment), seconds};
}

std::string fileName(Copy copy, const Stamp& stamp, unsigned serial)
{
    const std::string day = stamp.day.description();
    const std::string seconds = std::to_string(stamp.seconds);
    switch (copy) {
    case Copy::daily:
        return "budget-" + day + ".json";
    case Copy::beforeRestore:
        return "before-restore-" + day + "-" + seconds + ".json";
    case Copy::beforeStartOver:
        return "before-start-over-" + seconds + ".json";
    case Copy::beforeOverwrite:
        // Only beforeOverwrite and lastChange carry a serial, and only above 1: serials 0 and 1
        // both give no suffix, and serial 3 gives "-3".
        return "before-overwrite-" + day + "-" + seconds + (serial > 1 ? "-" + std::to_string(serial) : "") + ".json";
    case Copy::lastChange:
        return "last-change-" + day + "-" + seconds + (serial > 1 ? "-" + std::to_string(serial) : "") + ".json";
    case Copy::unreadable:
        return "budget-unreadable-" + day + "-" + seconds + ".json";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

namespace {

struct Named {
    Copy copy;
    Stamp stamp;
    unsigned serial = 1;
};

// What fileName made `name` from; nothing for any name it cannot give.
std::optional<Named> parse(std::string_view name)
{
    constexpr std::string_view suffix = ".json";
    if (!name.ends_with(suffix))
        return std::nullopt;
    struct Shape {
        Copy copy;
        std::string_view prefix;
        bool day;
        bool seconds;
        bool serial;
    };
    // "budget-" is also the start of "budget-unreadable-". A failed shape only continues the loop,
    // so such a name still reaches its own shape further down, because the daily shape leaves text
    // after the day.
    constexpr Shape shapes[] = {{Copy::daily, "budget-", true, false, false},
                                {Copy::beforeRestore, "before-restore-", true, true, false},
                                {Copy::beforeStartOver, "before-start-over-", false, true, false},
                                {Copy::beforeOverwrite, "before-overwrite-", true, true, true},
                                {Copy::lastChange, "last-change-", true, true, true},
                                {Copy::unreadable, "budget-unreadable-", true, true, false}};
    const std::string_view stem = name.substr(0, name.size() - suffix.size());
    for (const Shape& shape : shapes) {
        if (!stem.starts_with(shape.prefix))
            continue;
        std::string_view rest = stem.substr(shape.prefix.size());
        Named named{shape.copy, {}, 1};
        if (shape.day) {
            // The day is always the next 10 characters; a shorter rest cannot hold one.
            const auto day = rest.size() >= 10 ? Day::parseISO(rest.substr(0, 10)) : std::nullopt;
            if (!day)
                continue;
            named.stamp.day = *day;
            rest.remove_prefix(10);
            if (shape.seconds && !rest.starts_with('-'))
                continue;
            if (shape.seconds)
                rest.remove_prefix(1);
        }
        if (shape.seconds) {
            // seconds is signed, so from_chars also takes a leading minus. The final comparison
            // keeps only the exact text that to_string gives, so "-0" is rejected.
            const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), named.stamp.seconds);
            if (error != std::errc())
                continue;
            rest.remove_prefix(std::size_t(end - rest.data()));
        }
        // Without a dash the serial stays 1, the same as a name with no suffix. An explicit "-1"
        // parses to serial 1, but fileName writes none for it, so that name is rejected.
        if (shape.serial && rest.starts_with('-')) {
            rest.remove_prefix(1);
            const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), named.serial);
            if (error != std::errc())
                continue;
            rest.remove_prefix(std::size_t(end - rest.data()));
        }
        // The name must be exactly the one fileName gives: no leading zeros, no sign.
        if (rest.empty() && fileName(shape.copy, named.stamp, named.serial) == name)
            return named;
    }
    return std::nullopt;
}

} // namespace

std::optional<Copy> copyNamed(std::string_view name)
{
    const auto named = parse(name);
    return named ? std::optional(named->copy) : std::nullopt;
}

bool isDailyName(std::string_view name) { return copyNamed(name) == Copy::daily; }

std::vector<std::string> dailyToPrune(std::vector<std::string> names, std::string_view spared, std::size_t kept)
{
    // Non-daily names drop out first. The resize then drops the `kept` names that come last in
    // text order. Removing `spared` afterwards can leave fewer to prune: with 16 daily copies and
    // kept 14, the first two go, or only one when `spared` is among them.
    std::erase_if(names, [](const std::string& name) { return !isDailyName(name); });
    std::sort(names.begin(), names.end());
    if (names.size() <= kept)
        return {};
    names.resize(names.size() - kept);
    std::erase(names, spared);
    return names;
}

std::vector<std::string> inOrderKept(Copy copy, std::vector<std::string> names)
{
    // The sort key is (serial, seconds), then the name for equal keys, so serial 1 at second 900
    // comes before serial 2 at second 300.
    std::vector<std::pair<std::pair<unsigned, std::int64_t>, std::string>> found;
    for (auto& name : names)
        if (const auto named = parse(name); named && named->copy == copy)
            found.push_back({{named->serial, named->stamp.seconds}, std::move(name)});
    std::sort(found.begin(), found.end());
    std::vector<std::string> oldestFirst;
    for (auto& [order, name] : found)
        oldestFirst.push_back(std::move(name));
    return oldestFirst;
}

unsigned serialAfter(const std::vector<std::string>& names, Copy copy)
{
    // With no copy of the kind this gives 1, whose name takes no suffix. Pruned serials below the
    // highest are never given again.
    unsigned highest = 0;
    for (const auto& name : names)
        if (const auto named = parse(name); named && named->copy == copy)
            highest = std::max(highest, named->serial);
    return highest + 1;
}

std::vector<std::string> listed(std::vector<std::string> names)
{
    std::erase_if(names, [](const std::string& name) {
        std::string extension = std::filesystem::path(name).extension().string();
        // Any letter case, compared in ASCII: never in the user's locale (a Turkish "I").
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; });
        return extension != ".json";
    });
    // Lower-casing affects only the extension test; the names keep their case and are sorted as
    // they are.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

} // namespace zentavo::Backups
