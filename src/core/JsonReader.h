// A strict reader of JSON text that builds nothing in between: the document's
// readers take each value straight from the text into their records.
//
// It reads a subset of JSON: everything it accepts is valid JSON that simdjson's
// parser accepts with the same values, but it gives up (throws GiveUp) on
// anything it does not vouch for: invalid text, a number that is not a whole
// number within the signed 64-bit range, a \u escape of a surrogate, text that
// ends early. Whoever gives up falls back to a reading that knows every rule and
// names every fault. UTF-8 is not checked here; the caller checks the whole text
// first.
// Measured (bench_start freshReading, large budget, fresh process): 1.3 to 2.6 x
// as fast as simdjson's on-demand walk that builds nothing; peak 0.72 of the file
// against 0.98 (the start: 1.77 x the file, against about 2.7 x for on-demand
// and the records).
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zentavo {

class JsonReader {
public:
    struct GiveUp {};

    explicit JsonReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {}

    [[noreturn]] static void giveUp() { throw GiveUp{}; }

    // The first byte of the next token, or 0 at the end of the text.
    char peek()
    {
        skipSpace();
        return p_ < end_ ? *p_ : '\0';
    }
    bool consume(char c)
    {
        if (peek() != c)
            return false;
        ++p_;
        return true;
    }
    void expect(char c)
    {
        if (!consume(c))
            giveUp();
    }
    bool atEnd()
    {
        skipSpace();
        return p_ == end_;
    }
    // How many bytes are left to read.
    std::size_t remaining() const { return std::size_t(end_ - p_); }

    // The text of a string, unescaped: a view of the text itself, or of `scratch`
    // when it holds escapes.
    std::string_view string(std::string& scratch)
    {
        if (peek() != '"')
            giveUp();
        const char* const start = ++p_;
        p_ = plainRun(p_, end_);
        for (; p_ < end_; ++p_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                const std::string_view text(start, std::size_t(p_ - start));
                ++p_;
                return text;
            }
            if (c == '\\')
                return escaped(start, scratch);
            if (c < 0x20)
                giveUp();
        }
        giveUp();
    }

    // A string of exactly `n` bytes that `parse` accepts as they stand, read in place
    // without a scan for escapes; nothing, with nothing read, otherwise. `parse` must
    // accept no quote, backslash or control character.
    template <class Parse> auto plainString(std::size_t n, Parse&& parse) -> decltype(parse(std::string_view()))
    {
        if (peek() == '"' && std::size_t(end_ - p_) >= n + 2 && p_[n + 1] == '"') {
            if (auto value = parse(std::string_view(p_ + 1, n))) {
                p_ += n + 2;
                return value;
            }
        }
        return std::nullopt;
    }

    // A whole number within the signed 64-bit range ("-0" reads as 0, as simdjson has it).
    std::int64_t integer()
    {
        skipSpace();
        const char* q = p_;
        const bool negative = q < end_ && *q == '-';
        if (negative)
            ++q;
        const char* const digits = q;
        std::uint64_t value = 0;
        while (q < end_ && isDigit(*q) && q - digits < 20) {
            value = value * 10 + std::uint64_t(*q - '0');
            ++q;
        }
        const std::ptrdiff_t count = q - digits;
        // No digits, a leading zero, or more than 19 digits (which may not fit).
        if (count == 0 || (*digits == '0' && count > 1) || count > 19)
            giveUp();
        const std::uint64_t limit = negative ? std::uint64_t(1) << 63 : (std::uint64_t(1) << 63) - 1;
        if (value > limit)
            giveUp();
        p_ = q;
        endOfScalar();
        return negative ? std::int64_t(0 - value) : std::int64_t(value);
    }

    bool boolean()
    {
        if (word("true"))
            return true;
        if (word("false"))
            return false;
        giveUp();
    }

    // Reads a null when one comes next.
    bool null() { return peek() == 'n' && word("null"); }

    // Where the run of bytes that need no look (no quote, backslash or control
    // character, which JSON does not allow unescaped) from `p` ends. Public for
    // bench_handwritten, which sets it against the std::find_if below alone.
    static const char* plainRun(const char* p, const char* end)
    {
#if defined(__SSE2__)
        // Sixteen bytes at a time: 2.0 to 3.3 x std::find_if on the large budget's
        // payees and memos, 8 to 13 x on a 1 kB memo (bench_handwritten).
        const __m128i quote = _mm_set1_epi8('"'), backslash = _mm_set1_epi8('\\'), control = _mm_set1_epi8(0x1F);
        while (end - p >= 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i look = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash)),
                                              _mm_cmpeq_epi8(_mm_max_epu8(bytes, control), control));
            if (const int mask = _mm_movemask_epi8(look))
                return p + __builtin_ctz(unsigned(mask));
            p += 16;
        }
#endif
        return std::find_if(p, end, [](char c) { return c == '"' || c == '\\' || static_cast<unsigned char>(c) < 0x20; });
    }

private:
    static bool isDigit(char c) { return c >= '0' && c <= '9'; }
    static bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

    void skipSpace() { p_ = std::find_if_not(p_, end_, isSpace); }

    // A scalar ends where white space or a structural character follows.
    void endOfScalar()
    {
        if (p_ == end_)
            giveUp();
        const char c = *p_;
        if (!isSpace(c) && c != ',' && c != '}' && c != ']')
            giveUp();
    }

    bool word(std::string_view w)
    {
        skipSpace();
        if (std::size_t(end_ - p_) < w.size() || std::memcmp(p_, w.data(), w.size()) != 0)
            return false;
        p_ += w.size();
        endOfScalar();
        return true;
    }

    static int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The rest of a string that holds escapes, from the first backslash on.
    std::string_view escaped(const char* start, std::string& out)
    {
        out.assign(start, p_);
        while (p_ < end_) {
            const auto c = static_cast<unsigned char>(*p_);
            if (c == '"') {
                ++p_;
                return out;
            }
            if (c < 0x20)
                giveUp();
            if (c != '\\') {
                out += char(c);
                ++p_;
                continue;
            }
            if (end_ - p_ < 2)
                giveUp();
            const char e = p_[1];
            p_ += 2;
            switch (e) {
            case '"': out += '"'; break;
            case '\\': out += '\\'; break;
            case '/': out += '/'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'u': {
                if (end_ - p_ < 4)
                    giveUp();
                unsigned code = 0;
                for (int i = 0; i < 4; ++i) {
                    const int d = hexDigit(p_[i]);
                    if (d < 0)
                        giveUp();
                    code = code * 16 + unsigned(d);
                }
                p_ += 4;
                // Surrogates (pairs or lone ones) are left to the full reading.
                if (code >= 0xD800 && code <= 0xDFFF)
                    giveUp();
                if (code < 0x80) {
                    out += char(code);
                } else if (code < 0x800) {
                    out += char(0xC0 | (code >> 6));
                    out += char(0x80 | (code & 0x3F));
                } else {
                    out += char(0xE0 | (code >> 12));
                    out += char(0x80 | ((code >> 6) & 0x3F));
                    out += char(0x80 | (code & 0x3F));
                }
                break;
            }
            default: giveUp();
            }
        }
        giveUp();
    }

    const char* p_;
    const char* end_;
};

} // namespace zentavo
