// What tells the store's own bytes from any other: a 128-bit fingerprint of a
// file's bytes, two XXH64 hashes of them under two seeds, taken in one pass. A save
// remembers the fingerprint of what it wrote rather than a second copy of the
// budget; a file that comes out of the next save is this run's own when its bytes
// give the same fingerprint. Chance alone makes two different budgets agree once
// in 2^128; a file made to agree on purpose only gets itself dropped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

struct Fingerprint {
    std::uint64_t first = 0;
    std::uint64_t second = 0;

    bool operator==(const Fingerprint&) const = default;

    static Fingerprint of(std::string_view bytes);
    // 32 lower-case hexadecimal digits; parse takes exactly that back.
    std::string text() const;
    static std::optional<Fingerprint> parse(std::string_view text);
};

// Takes a fingerprint of bytes that come in pieces.
class FingerprintTaker {
public:
    FingerprintTaker();
    void add(std::string_view bytes);
    Fingerprint finish() const;

private:
    struct Hash {
        std::uint64_t lanes[4];
        std::uint64_t seed;
    };
    void stripe(const char* at);

    Hash hashes_[2];
    char pending_[32];
    std::size_t pendingSize_ = 0;
    std::uint64_t total_ = 0;
};

} // namespace zentavo
