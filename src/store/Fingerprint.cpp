/*
 * Fingerprints bytes with xxHash's XXH3 at 128 bits, either all at once through Fingerprint::of or
 * piece by piece through FingerprintTaker, which keeps an xxHash streaming state that add feeds
 * and finish reads. text writes the two halves as 32 hexadecimal digits, and parse reads exactly
 * that form back.
 */
#include "Fingerprint.h"

#include <xxhash.h>

#include <charconv>
#include <new>

namespace zentavo {

namespace {

Fingerprint fromHash(XXH128_hash_t hash) { return {hash.high64, hash.low64}; }

} // namespace

Fingerprint Fingerprint::of(std::string_view bytes) { return fromHash(XXH3_128bits(bytes.data(), bytes.size())); }

std::string Fingerprint::text() const
{
    static constexpr char digits[] = "0123456789abcdef";
    std::string text(32, '0');
    for (int i = 0; i < 16; ++i) {
        // Each pass writes one hexadecimal digit of each half, starting from the lowest; for
        // example, a high half of 0x1f puts 'f' at position 15 and '1' at position 14, leaving
        // zeros in front.
        text[std::size_t(15 - i)] = digits[(high >> (4 * i)) & 0xF];
        text[std::size_t(31 - i)] = digits[(low >> (4 * i)) & 0xF];
    }
    return text;
}

std::optional<Fingerprint> Fingerprint::parse(std::string_view text)
{
    if (text.size() != 32)
        return std::nullopt;
    // Only lower-case digits pass, so parse accepts only what text writes; each set of 16 digits
    // then fits a 64-bit half exactly, and from_chars cannot fail.
    for (const char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return std::nullopt;
    Fingerprint print;
    std::from_chars(text.data(), text.data() + 16, print.high, 16);
    std::from_chars(text.data() + 16, text.data() + 32, print.low, 16);
    return print;
}

struct FingerprintTaker::State {
    XXH3_state_t* hash = XXH3_createState();
    ~State() { XXH3_freeState(hash); }
};

FingerprintTaker::FingerprintTaker() : state_(std::make_unique<State>())
{
    // XXH3_createState returns null when it cannot allocate, which counts as being out of memory,
    // just as a failed reset does.
    if (!state_->hash || XXH3_128bits_reset(state_->hash) != XXH_OK)
        throw std::bad_alloc();
}

FingerprintTaker::~FingerprintTaker() = default;

void FingerprintTaker::add(std::string_view bytes) { XXH3_128bits_update(state_->hash, bytes.data(), bytes.size()); }

// The digest leaves the state as it is, so further add calls may follow and a later finish covers
// them too.
Fingerprint FingerprintTaker::finish() const { return fromHash(XXH3_128bits_digest(state_->hash)); }

} // namespace zentavo
