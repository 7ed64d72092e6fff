/*
 * Fills one buffer in place: each method asks room() for the most bytes it could write, writes
 * through the raw pointer, then adds to size_ only what it wrote. The buffer's own size is its
 * capacity, so bytes past size_ are scratch that take() cuts off. separate() and close() lay out
 * commas, new lines and indents from depth_ and first_.
 */
#include "JsonWriter.h"

#include <array>
#include <cstdint>

namespace zentavo {

namespace {

constexpr char hexDigits[] = "0123456789ABCDEF";

// Bytes that cannot appear raw inside a JSON string.
constexpr std::array<bool, 256> makeEscapeTable()
{
    // Only the control bytes 0x00 to 0x1F, the quote and the backslash are marked; bytes 0x80 and
    // up pass raw, so UTF-8 text is copied as it stands.
    std::array<bool, 256> table{};
    for (int c = 0; c < 0x20; ++c)
        table[std::size_t(c)] = true;
    table['"'] = true;
    table['\\'] = true;
    return table;
}
constexpr std::array<bool, 256> needsEscape = makeEscapeTable();

inline char* twoDigits(char* p, int value)
{
    p[0] = char('0' + value / 10);
    p[1] = char('0' + value % 10);
    return p + 2;
}

} // namespace

void JsonWriter::reserve(std::size_t capacity)
{
    buffer_.reserve(capacity);
    // The whole capacity becomes writable, so room() compares against size() and writes need no
    // push_back.
    buffer_.resize(buffer_.capacity());
}

void JsonWriter::grow(std::size_t n)
{
    // Doubling keeps copies few; a single larger request, such as a long string, is met exactly.
    std::size_t capacity = buffer_.size() * 2;
    if (capacity < size_ + n)
        capacity = size_ + n;
    reserve(capacity);
}

void JsonWriter::newLine(char* p)
{
    *p++ = '\n';
    const std::size_t width = std::size_t(depth_) * 2;
    std::memset(p, ' ', width);
}

void JsonWriter::separate(std::size_t extra)
{
    const std::size_t width = std::size_t(depth_) * 2;
    char* p = room(width + 2 + extra);
    if (!first_)
        *p++ = ',';
    newLine(p);
    // One byte for the new line, one more for the comma after the first entry, plus the indent;
    // `extra` is only made room for, not counted.
    size_ += (first_ ? 1 : 2) + width;
    first_ = false;
}

void JsonWriter::close(char bracket)
{
    // Depth drops first so the bracket lines up with its opening line; an empty container (first_
    // still set) closes right after its opening bracket, as "{}".
    --depth_;
    const std::size_t width = std::size_t(depth_) * 2;
    char* p = room(width + 2);
    if (!first_) {
        newLine(p);
        p += 1 + width;
        size_ += 1 + width;
    }
    *p = bracket;
    ++size_;
    first_ = false;
}

void JsonWriter::string(std::string_view text)
{
    // Worst case every byte becomes \u00XX.
    char* const start = room(text.size() * 6 + 2);
    char* p = start;
    *p++ = '"';
    const char* in = text.data();
    const char* const stop = in + text.size();
    while (in != stop) {
        while (in != stop && !needsEscape[static_cast<unsigned char>(*in)])
            *p++ = *in++;
        if (in == stop)
            break;
        const auto c = static_cast<unsigned char>(*in++);
        *p++ = '\\';
        switch (c) {
        case '"': *p++ = '"'; break;
        case '\\': *p++ = '\\'; break;
        case '\b': *p++ = 'b'; break;
        case '\f': *p++ = 'f'; break;
        case '\n': *p++ = 'n'; break;
        case '\r': *p++ = 'r'; break;
        case '\t': *p++ = 't'; break;
        default:
            *p++ = 'u';
            *p++ = '0';
            *p++ = '0';
            *p++ = hexDigits[c >> 4];
            *p++ = hexDigits[c & 0x0F];
        }
    }
    *p++ = '"';
    size_ += std::size_t(p - start);
}

void JsonWriter::uuid(const Uuid& id)
{
    // 32 hex digits, 4 dashes in 8-4-4-4-12 groups, and 2 quotes.
    char* p = room(38);
    *p++ = '"';
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            *p++ = '-';
        *p++ = hexDigits[id.bytes[i] >> 4];
        *p++ = hexDigits[id.bytes[i] & 0x0F];
    }
    *p = '"';
    size_ += 38;
}

void JsonWriter::day(const Day& day)
{
    char* p = room(12);
    *p++ = '"';
    // Year 987 gives "09" then "87", so the year always takes 4 digits.
    p = twoDigits(p, day.year / 100);
    p = twoDigits(p, day.year % 100);
    *p++ = '-';
    p = twoDigits(p, day.month);
    *p++ = '-';
    p = twoDigits(p, day.day);
    *p = '"';
    size_ += 12;
}

void JsonWriter::month(const Month& month)
{
    char* const start = room(24);
    char* p = start;
    *p++ = '"';
    char digits[16];
    const auto result = std::to_chars(digits, digits + sizeof digits, month.year);
    const std::size_t length = std::size_t(result.ptr - digits);
    // Year 7 writes "0007"; a year over 9999 is written in full.
    for (std::size_t i = length; i < 4; ++i)
        *p++ = '0';
    std::memcpy(p, digits, length);
    p += length;
    *p++ = '-';
    p = twoDigits(p, month.month);
    *p++ = '"';
    size_ += std::size_t(p - start);
}

} // namespace zentavo
