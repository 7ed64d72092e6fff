// Hashing of value types: one mixing rule, field by field, absent values and lists
// included. Records.h hashes every record of the document with it, over its field list.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace zentavo::detail {

inline void hashMix(std::size_t& seed, std::size_t value)
{
    seed ^= value + 0x9E3779B97F4A7C15ull + (seed << 6) + (seed >> 2);
}

template <class T> struct FieldHash {
    std::size_t operator()(const T& value) const { return std::hash<T>()(value); }
};

// An absent value hashes apart from every present one.
template <class T> struct FieldHash<std::optional<T>> {
    std::size_t operator()(const std::optional<T>& value) const
    {
        std::size_t seed = value.has_value();
        if (value)
            hashMix(seed, FieldHash<T>()(*value));
        return seed;
    }
};

template <class T> struct FieldHash<std::vector<T>> {
    std::size_t operator()(const std::vector<T>& values) const
    {
        std::size_t seed = values.size();
        for (const T& value : values)
            hashMix(seed, FieldHash<T>()(value));
        return seed;
    }
};

} // namespace zentavo::detail
