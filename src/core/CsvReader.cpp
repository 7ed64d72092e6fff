// Statement bytes to text, the delimiter, and the rows of cells.
#include "Csv.h"
#include "CsvUnicode.h"

#include <simdjson.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <map>

namespace zentavo::CSV {

using csvtext::wholeAtFast;

namespace {

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

bool validUtf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

// The code units after the byte-order mark; nothing for an odd length or an
// unpaired surrogate.
std::optional<std::string> fromUtf16(std::string_view bytes, bool bigEndian)
{
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    const auto unit = [&](std::size_t i) -> char32_t {
        const auto a = static_cast<unsigned char>(bytes[i]);
        const auto b = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
    };
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 2 >= bytes.size())
                return std::nullopt;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return std::nullopt;
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return std::nullopt;
        }
        appendUtf8(out, c);
    }
    return out;
}

// Code page 1252 from 0x80 to 0x9F; 0 where it defines no character.
constexpr std::array<char16_t, 32> windows1252High{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

std::optional<std::string> fromWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        if (b < 0x80) {
            out += byte;
        } else if (b < 0xA0) {
            const char16_t c = windows1252High[b - 0x80];
            if (c == 0)
                return std::nullopt;
            appendUtf8(out, c);
        } else {
            appendUtf8(out, b);
        }
    }
    return out;
}

std::string fromLatin1(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (char byte : bytes)
        appendUtf8(out, static_cast<unsigned char>(byte));
    return out;
}

// Length of the line break starting at `i` (LF, CR, CR LF, VT, FF, U+0085,
// U+2028, U+2029), or 0.
std::size_t lineBreakAt(std::string_view text, std::size_t i)
{
    switch (static_cast<unsigned char>(text[i])) {
    case '\r':
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    case '\n':
    case 0x0B:
    case 0x0C:
        return 1;
    case 0xC2:
        return i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85 ? 2 : 0;
    case 0xE2:
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            const auto third = static_cast<unsigned char>(text[i + 2]);
            return third == 0xA8 || third == 0xA9 ? 3 : 0;
        }
        return 0;
    default:
        return 0;
    }
}

constexpr std::array<char, 4> candidates{',', ';', '\t', '|'};

// Skips eight bytes at a time while none of them is a double quote, the delimiter,
// CR or LF; stops at the word that holds one (the caller finds it byte by byte).
std::size_t skipPlain(std::string_view text, std::size_t i, char delimiter)
{
    constexpr std::uint64_t ones = 0x0101010101010101ull;
    constexpr std::uint64_t highs = 0x8080808080808080ull;
    const auto hasByte = [](std::uint64_t word, unsigned char byte) {
        const std::uint64_t x = word ^ (ones * byte);
        return (x - ones) & ~x & highs;
    };
    while (i + 8 <= text.size()) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        if (hasByte(word, '"') | hasByte(word, static_cast<unsigned char>(delimiter)) | hasByte(word, '\r') |
            hasByte(word, '\n'))
            break;
        i += 8;
    }
    return i;
}

} // namespace

std::optional<std::string> text(std::string_view bytes)
{
    if (bytes.size() > maxBytes)
        return std::nullopt;
    if (bytes.starts_with("\xEF\xBB\xBF")) {
        const auto rest = bytes.substr(3);
        if (!validUtf8(rest))
            return std::nullopt;
        return std::string(rest);
    }
    if (bytes.starts_with("\xFF\xFE"))
        return fromUtf16(bytes, false);
    if (bytes.starts_with("\xFE\xFF"))
        return fromUtf16(bytes, true);
    if (validUtf8(bytes))
        return std::string(bytes);
    if (auto decoded = fromWindows1252(bytes))
        return decoded;
    return fromLatin1(bytes);
}

char detectDelimiter(std::string_view text)
{
    // Per candidate, how many lines show each count.
    std::array<std::map<std::int64_t, int>, candidates.size()> lineCounts;
    int lines = 0;
    std::size_t i = 0;
    while (i < text.size() && lines < 20) {
        std::array<std::int64_t, candidates.size()> counts{};
        bool inQuotes = false;
        bool empty = true;
        std::size_t breakLength = 0;
        for (; i < text.size(); ++i) {
            breakLength = lineBreakAt(text, i);
            if (breakLength > 0)
                break;
            empty = false;
            const char c = text[i];
            if (c == '"') {
                if (wholeAtFast(text, i))
                    inQuotes = !inQuotes;
            } else if (!inQuotes && (c == ',' || c == ';' || c == '\t' || c == '|') && wholeAtFast(text, i)) {
                counts[std::size_t(std::find(candidates.begin(), candidates.end(), c) - candidates.begin())] += 1;
            }
        }
        i += breakLength;
        if (empty)
            continue;
        ++lines;
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (counts[k] > 0)
                lineCounts[k][counts[k]] += 1;
    }

    char best = ',';
    std::int64_t bestScore = -1;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (lineCounts[k].empty())
            continue;
        // The count found on the most lines; among equally common counts, the larger.
        std::int64_t count = 0;
        int group = 0;
        for (const auto& [value, linesWithIt] : lineCounts[k])
            if (linesWithIt >= group) {
                group = linesWithIt;
                count = value;
            }
        const std::int64_t score = std::int64_t(group) * 100 + count;
        if (score > bestScore) {
            bestScore = score;
            best = candidates[k];
        }
    }
    return best;
}

Rows parse(std::string_view text, std::optional<char> delimiter)
{
    const char d = delimiter && static_cast<unsigned char>(*delimiter) < 0x80 ? *delimiter : detectDelimiter(text);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    // Bytes that end a run of ordinary cell text.
    std::array<bool, 256> special{};
    special[static_cast<unsigned char>('"')] = true;
    special[static_cast<unsigned char>(d)] = true;
    special[static_cast<unsigned char>('\r')] = true;
    special[static_cast<unsigned char>('\n')] = true;

    Rows rows;
    std::vector<std::string> row;
    std::string cell;
    bool cellBlank = true; // the cell so far holds only spaces and tabs
    bool inQuotes = false;

    const auto append = [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return;
        const auto piece = text.substr(from, to - from);
        if (cellBlank)
            cellBlank = csvtext::isBlank(piece);
        cell.append(piece);
    };
    const auto appendChar = [&](char c) {
        if (cellBlank && c != ' ' && c != '\t')
            cellBlank = false;
        cell += c;
    };
    const auto finishCell = [&] {
        row.emplace_back(csvtext::trimSpaces(cell));
        cell.clear();
        cellBlank = true;
    };
    const auto finishRow = [&] {
        const std::size_t width = row.size();
        if (!(width == 1 && row.front().empty()))
            rows.push_back(std::move(row));
        row = {};
        row.reserve(width);
    };

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (inQuotes) {
            const void* found = std::memchr(text.data() + i, '"', n - i);
            const std::size_t q = found ? std::size_t(static_cast<const char*>(found) - text.data()) : n;
            append(i, q);
            if (q == n) {
                i = n;
            } else if (!wholeAtFast(text, q)) {
                appendChar('"');
                i = q + 1;
            } else if (q + 1 < n && text[q + 1] == '"' && wholeAtFast(text, q + 1)) {
                appendChar('"');
                i = q + 2;
            } else {
                inQuotes = false;
                i = q + 1;
            }
            continue;
        }
        std::size_t j = skipPlain(text, i, d);
        while (j < n && !special[static_cast<unsigned char>(text[j])])
            ++j;
        // A whole plain cell goes straight from the text into the row.
        if (cell.empty() && j < n && text[j] != '"' && wholeAtFast(text, j) &&
            (text[j] == d || text[j] == '\n' || text[j] == '\r')) {
            row.emplace_back(csvtext::trimSpaces(text.substr(i, j - i)));
            i = j + 1;
            if (text[j] != d) {
                if (text[j] == '\r' && i < n && text[i] == '\n')
                    ++i;
                finishRow();
            }
            continue;
        }
        append(i, j);
        if (j == n) {
            i = n;
            break;
        }
        const char c = text[j];
        i = j + 1;
        if (c == '"' && cellBlank && wholeAtFast(text, j)) {
            cell.clear();
            inQuotes = true;
        } else if (c == d && wholeAtFast(text, j)) {
            finishCell();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i < n && text[i] == '\n')
                ++i;
            finishCell();
            finishRow();
        } else {
            appendChar(c);
        }
    }
    if (!cell.empty() || !row.empty()) {
        finishCell();
        finishRow();
    }
    return rows;
}

} // namespace zentavo::CSV
