/*
 * Writes and reads the names of the temporary, new and swap files kept beside a target. Each
 * builder joins a dot, the target or its stem, a marker and dash-separated fields. named splits a
 * name at the last occurrence of each marker in turn. It accepts the name only when every field
 * reads back exactly: numbers as to_string writes them, prints through Fingerprint::parse.
 */
#include "Beside.h"

#include <xxhash.h>

#include <charconv>
#include <limits>
#include <vector>

namespace zentavo::Beside {

namespace {

constexpr std::string_view temporaryMarker = ".tmp-";
constexpr std::string_view freshMarker = ".new-";
constexpr std::string_view swapMarker = ".swap-";
constexpr std::string_view nothingOurs = "none";

// A number written as std::to_string writes it, and nothing else.
std::optional<std::uint64_t> number(std::string_view text)
{
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Rejects empty text, trailing bytes and any spelling to_string would not give: "007" and "+7"
    // fail, "7" passes.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || std::to_string(value) != text)
        return std::nullopt;
    return value;
}

// Splits at every dash and keeps empty fields: "1--2" gives three parts, the middle one empty,
// which then fails as a number.
std::vector<std::string_view> fields(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t dash = text.find('-');
        parts.push_back(text.substr(0, dash));
        if (dash == std::string_view::npos)
            return parts;
        text.remove_prefix(dash + 1);
    }
}

// The stem and the fields of a name "." stem marker fields..., read at the last
// marker in it (a stem may hold the marker's text itself).
std::optional<std::pair<std::string, std::vector<std::string_view>>> split(std::string_view name,
                                                                         std::string_view marker)
{
    // rfind picks the last marker. With the leading dot required, at >= 2 means the stem is at
    // least one byte long.
    const std::size_t at = name.rfind(marker);
    if (at == std::string_view::npos || at < 2 || name.front() != '.')
        return std::nullopt;
    return std::pair{std::string(name.substr(1, at - 1)), fields(name.substr(at + marker.size()))};
}

} // namespace

std::uint64_t nextSerial()
{
    // A process-wide counter whose first call returns 1, so names built in one process differ in
    // their serial.
    static std::uint64_t serial = 0;
    return ++serial;
}

std::string stem(std::string_view target, bool shortened)
{
    if (!shortened)
        return std::string(target);
    // The first bytes, never cutting a character of several bytes in two.
    std::size_t keep = std::min<std::size_t>(target.size(), 24);
    // A byte of the form 10xxxxxx continues a character, so the cut moves back to where a
    // character starts. A target of at most 24 bytes is not cut. The result is at most 24 + 1 + 16
    // = 41 bytes.
    while (keep > 0 && keep < target.size() && (std::uint8_t(target[keep]) & 0xC0) == 0x80)
        --keep;
    static constexpr char digits[] = "0123456789abcdef";
    const std::uint64_t hash = XXH3_64bits(target.data(), target.size());
    std::string text(target.substr(0, keep));
    text += '~';
    // The 64-bit hash as 16 lower-case hex digits, most significant first.
    for (int i = 15; i >= 0; --i)
        text += digits[(hash >> (4 * i)) & 0xF];
    return text;
}

std::string temporaryName(std::string_view target, std::uint64_t pid, std::uint64_t serial, unsigned attempt)
{
    // Carries the whole target rather than a stem.
    return "." + std::string(target) + std::string(temporaryMarker) + std::to_string(pid) + "-"
        + std::to_string(serial) + "-" + std::to_string(attempt);
}

std::string newName(std::string_view stem, std::uint64_t serial, const Fingerprint& written)
{
    return "." + std::string(stem) + std::string(freshMarker) + std::to_string(serial) + "-" + written.text();
}

std::string swapName(std::string_view stem, std::uint64_t serial, const Fingerprint& written,
                     const std::optional<Fingerprint>& ours)
{
    return "." + std::string(stem) + std::string(swapMarker) + std::to_string(serial) + "-" + written.text() + "-"
        + (ours ? ours->text() : std::string(nothingOurs));
}

std::optional<Named> named(std::string_view name)
{
    // The forms are tried in order, and a name that fails one falls through to the next. attempt
    // must fit the unsigned that temporaryName takes.
    if (const auto parts = split(name, temporaryMarker); parts && parts->second.size() == 3) {
        const auto& f = parts->second;
        const auto attempt = number(f[2]);
        if (number(f[0]) && number(f[1]) && attempt && *attempt <= std::numeric_limits<unsigned>::max())
            return Named{Named::Kind::temporary, parts->first, {}, {}, {}};
    }
    if (const auto parts = split(name, freshMarker); parts && parts->second.size() == 2) {
        const auto& f = parts->second;
        if (const auto written = Fingerprint::parse(f[1]); written && number(f[0]))
            return Named{Named::Kind::fresh, parts->first, written, {}, {}};
    }
    if (const auto parts = split(name, swapMarker)) {
        const auto& f = parts->second;
        const auto first = number(f[0]);
        // The swap form is tried last, so a swap-marked name whose first field is not a number
        // matches no form.
        if (!first)
            return std::nullopt;
        const auto ours = f.size() == 3 ? Fingerprint::parse(f[2]) : std::nullopt;
        // Three fields whose last is a print or "none": a middle field that parses as a print
        // gives the current form, and a numeric middle field gives the earlier inode form, whose
        // first field is the inode.
        const bool lastIsPrint = f.size() == 3 && (ours || f[2] == nothingOurs);
        if (lastIsPrint) {
            if (const auto written = Fingerprint::parse(f[1]))
                return Named{Named::Kind::swap, parts->first, written, ours, {}};
            // An earlier version's print cannot be checked here: only the inode tells.
            if (number(f[1]))
                return Named{Named::Kind::swapByInode, parts->first, {}, {}, first};
        }
        // Two numeric fields give the oldest pid-serial form, which carries nothing but its stem.
        if (f.size() == 2 && number(f[1]))
            return Named{Named::Kind::swapByPid, parts->first, {}, {}, {}};
    }
    return std::nullopt;
}

bool isStemOf(std::string_view stem, std::string_view target)
{
    // A stem matches either whole or in the shortened form stem(target, true) gives.
    return stem == target || stem == Beside::stem(target, true);
}

} // namespace zentavo::Beside
