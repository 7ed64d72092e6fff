// 128-bit record ids. Text form: 36 upper-case hex characters in groups 8-4-4-4-12.
#pragma once

#include <array>
#include <compare>
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace zentavo {

struct Uuid {
    std::array<std::uint8_t, 16> bytes{};

    // Reads either letter case; nothing for any other text.
    static std::optional<Uuid> parse(std::string_view text);
    // A version-4 id from the kernel's random source.
    static Uuid random();
    std::string text() const;

    auto operator<=>(const Uuid&) const = default;
    // Two word compares: lookups by id walk long lists, and the byte-wise
    // default calls memcmp for every record.
    bool operator==(const Uuid& other) const noexcept
    {
        std::uint64_t a[2], b[2];
        std::memcpy(a, bytes.data(), 16);
        std::memcpy(b, other.bytes.data(), 16);
        return ((a[0] ^ b[0]) | (a[1] ^ b[1])) == 0;
    }
};

} // namespace zentavo

template <> struct std::hash<zentavo::Uuid> {
    std::size_t operator()(const zentavo::Uuid& id) const noexcept
    {
        std::uint64_t a, b;
        std::memcpy(&a, id.bytes.data(), 8);
        std::memcpy(&b, id.bytes.data() + 8, 8);
        return std::hash<std::uint64_t>()(a ^ (b * 0x9E3779B97F4A7C15ull));
    }
};
