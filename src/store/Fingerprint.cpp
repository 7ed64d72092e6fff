#include "Fingerprint.h"

#include <bit>
#include <charconv>
#include <cstring>

namespace zentavo {

namespace {

// XXH64's constants and steps.
constexpr std::uint64_t prime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t prime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t prime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t prime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t prime5 = 0x27D4EB2F165667C5ULL;
// The second hash's seed: "Zentavo" in ASCII.
constexpr std::uint64_t secondSeed = 0x5A656E7461766FULL;

std::uint64_t read64(const char* at)
{
    std::uint64_t value;
    std::memcpy(&value, at, 8);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap64(value);
    return value;
}

std::uint32_t read32(const char* at)
{
    std::uint32_t value;
    std::memcpy(&value, at, 4);
    if constexpr (std::endian::native == std::endian::big)
        value = __builtin_bswap32(value);
    return value;
}

std::uint64_t round(std::uint64_t lane, std::uint64_t input)
{
    lane += input * prime2;
    lane = std::rotl(lane, 31);
    return lane * prime1;
}

std::uint64_t merge(std::uint64_t hash, std::uint64_t lane)
{
    hash ^= round(0, lane);
    return hash * prime1 + prime4;
}

} // namespace

FingerprintTaker::FingerprintTaker()
{
    for (int i = 0; i < 2; ++i) {
        const std::uint64_t seed = i == 0 ? 0 : secondSeed;
        hashes_[i] = {{seed + prime1 + prime2, seed + prime2, seed, seed - prime1}, seed};
    }
}

void FingerprintTaker::stripe(const char* at)
{
    for (Hash& hash : hashes_)
        for (int lane = 0; lane < 4; ++lane)
            hash.lanes[lane] = round(hash.lanes[lane], read64(at + 8 * lane));
}

void FingerprintTaker::add(std::string_view bytes)
{
    total_ += bytes.size();
    if (pendingSize_ > 0) {
        const std::size_t n = std::min(bytes.size(), sizeof pending_ - pendingSize_);
        std::memcpy(pending_ + pendingSize_, bytes.data(), n);
        pendingSize_ += n;
        bytes.remove_prefix(n);
        if (pendingSize_ < sizeof pending_)
            return;
        stripe(pending_);
        pendingSize_ = 0;
    }
    while (bytes.size() >= sizeof pending_) {
        stripe(bytes.data());
        bytes.remove_prefix(sizeof pending_);
    }
    std::memcpy(pending_, bytes.data(), bytes.size());
    pendingSize_ = bytes.size();
}

Fingerprint FingerprintTaker::finish() const
{
    std::uint64_t results[2];
    for (int i = 0; i < 2; ++i) {
        const Hash& hash = hashes_[i];
        std::uint64_t h;
        if (total_ >= 32) {
            h = std::rotl(hash.lanes[0], 1) + std::rotl(hash.lanes[1], 7) + std::rotl(hash.lanes[2], 12)
                + std::rotl(hash.lanes[3], 18);
            for (const std::uint64_t lane : hash.lanes)
                h = merge(h, lane);
        } else {
            h = hash.seed + prime5;
        }
        h += total_;
        const char* at = pending_;
        std::size_t left = pendingSize_;
        for (; left >= 8; at += 8, left -= 8) {
            h ^= round(0, read64(at));
            h = std::rotl(h, 27) * prime1 + prime4;
        }
        if (left >= 4) {
            h ^= std::uint64_t(read32(at)) * prime1;
            h = std::rotl(h, 23) * prime2 + prime3;
            at += 4;
            left -= 4;
        }
        for (; left > 0; ++at, --left) {
            h ^= std::uint64_t(static_cast<unsigned char>(*at)) * prime5;
            h = std::rotl(h, 11) * prime1;
        }
        h ^= h >> 33;
        h *= prime2;
        h ^= h >> 29;
        h *= prime3;
        h ^= h >> 32;
        results[i] = h;
    }
    return {results[0], results[1]};
}

Fingerprint Fingerprint::of(std::string_view bytes)
{
    FingerprintTaker taker;
    taker.add(bytes);
    return taker.finish();
}

std::string Fingerprint::text() const
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        text[std::size_t(15 - i)] = digits[(first >> (4 * i)) & 0xF];
        text[std::size_t(31 - i)] = digits[(second >> (4 * i)) & 0xF];
    }
    return text;
}

std::optional<Fingerprint> Fingerprint::parse(std::string_view text)
{
    if (text.size() != 32)
        return std::nullopt;
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    Fingerprint print;
    std::from_chars(text.data(), text.data() + 16, print.first, 16);
    std::from_chars(text.data() + 16, text.data() + 32, print.second, 16);
    return print;
}

} // namespace zentavo
