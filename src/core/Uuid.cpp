/*
 * Reads, makes and writes the 128-bit ids. parse maps the 36-character dashed text to 16 bytes
 * through a hex lookup table, random fills the bytes from getrandom and sets the version and
 * variant bits, and text writes the bytes back in upper case, so a parsed id's text matches its
 * input except for letter case.
 */
#include "Uuid.h"

#include <sys/random.h>

#include <cerrno>
#include <system_error>

namespace zentavo {

namespace {

// Hex digit values; 0xFF for every other byte.
constexpr std::array<std::uint8_t, 256> makeHexTable()
{
    // Every byte starts as 0xFF, so only the 22 hex digit characters (both cases) map to values 0
    // to 15.
    std::array<std::uint8_t, 256> table{};
    for (auto& v : table)
        v = 0xFF;
    for (int c = 0; c < 10; ++c)
        table[std::size_t('0' + c)] = std::uint8_t(c);
    for (int c = 0; c < 6; ++c) {
        table[std::size_t('a' + c)] = std::uint8_t(10 + c);
        table[std::size_t('A' + c)] = std::uint8_t(10 + c);
    }
    return table;
}
constexpr std::array<std::uint8_t, 256> hexTable = makeHexTable();

} // namespace

// Read without branches per digit: ids are most of a budget file (4 times the speed
// of std::from_chars per digit pair: bench_handwritten).
std::optional<Uuid> Uuid::parse(std::string_view text)
{
    if (text.size() != 36 || text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return std::nullopt;
    // Offset of each byte's two digits, skipping the dashes at 8, 13, 18 and 23: byte 4 reads
    // positions 9 and 10.
    static constexpr std::array<std::uint8_t, 16> at{0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    Uuid id;
    unsigned bad = 0;
    for (std::size_t i = 0; i < 16; ++i) {
        const unsigned high = hexTable[p[at[i]]], low = hexTable[p[at[i] + 1]];
        bad |= high | low;
        id.bytes[i] = std::uint8_t(high << 4 | low);
    }
    // Valid digits are at most 15, so their OR stays below 16. One non-digit anywhere, such as a
    // 'g', brings in 0xFF and fails the whole text.
    if (bad >= 16)
        return std::nullopt;
    return id;
}

Uuid Uuid::random()
{
    Uuid id;
    std::size_t filled = 0;
    while (filled < id.bytes.size()) {
        // getrandom may fill fewer bytes than asked, so the loop goes on from `filled`. An
        // interrupted call is retried and any other error throws.
        const ssize_t n = getrandom(id.bytes.data() + filled, id.bytes.size() - filled, 0);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw std::system_error(errno, std::generic_category(), "getrandom");
        }
        filled += std::size_t(n);
    }
    id.bytes[6] = std::uint8_t((id.bytes[6] & 0x0F) | 0x40); // version 4
    id.bytes[8] = std::uint8_t((id.bytes[8] & 0x3F) | 0x80); // RFC 4122 variant
    return id;
}

std::string Uuid::text() const
{
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 0x0F];
    }
    return out;
}

} // namespace zentavo
