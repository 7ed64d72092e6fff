// What tells the store's own bytes from any other: a 128-bit fingerprint of a
// file's bytes (xxHash's XXH3, 128 bits), taken in one pass. A save remembers the
// fingerprint of what it wrote rather than a second copy of the budget; a file that
// comes out of the next save is this run's own when its bytes give the same
// fingerprint. Chance alone makes two different budgets agree once in 2^128; a file
// made to agree on purpose only gets itself dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

struct Fingerprint {
    std::uint64_t high = 0;
    std::uint64_t low = 0;

    bool operator==(const Fingerprint&) const = default;

    static Fingerprint of(std::string_view bytes);
    // 32 lower-case hexadecimal digits, the high half first; parse takes exactly
    // that back.
    std::string text() const;
    static std::optional<Fingerprint> parse(std::string_view text);
};

// Takes a fingerprint of bytes that come in pieces.
class FingerprintTaker {
public:
    FingerprintTaker();
    ~FingerprintTaker();
    FingerprintTaker(const FingerprintTaker&) = delete;
    FingerprintTaker& operator=(const FingerprintTaker&) = delete;
    void add(std::string_view bytes);
    Fingerprint finish() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace zentavo
