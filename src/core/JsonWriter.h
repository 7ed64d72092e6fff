// A small streaming JSON writer for the budget document.
//
// Output is pretty printed: two-space indent, one member or element per line,
// `"key" : value`. Everything is appended into one growing buffer; the caller
// writes members in the order it wants them (the codec writes them sorted).
// Values are written after key() inside an object and after item() inside an array.
#pragma once

#include "Day.h"
#include "Uuid.h"

#include <charconv>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace zentavo {

class JsonWriter {
public:
    explicit JsonWriter(std::size_t expectedSize) { reserve(expectedSize < 64 ? 64 : expectedSize); }

    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // A member name that needs no escaping (the record field names).
    void key(std::string_view name)
    {
        separate(name.size() + 6);
        char* p = end();
        *p++ = '"';
        std::memcpy(p, name.data(), name.size());
        p += name.size();
        std::memcpy(p, "\" : ", 4);
        size_ += name.size() + 5;
    }
    // A member name from the data (table keys): escaped like any string.
    void textKey(std::string_view name)
    {
        separate(0);
        string(name);
        append(" : ", 3);
    }
    // Starts the next element of an array.
    void item() { separate(0); }

    void string(std::string_view text);
    void integer(std::int64_t value)
    {
        char* p = room(24);
        const auto result = std::to_chars(p, p + 24, value);
        size_ += std::size_t(result.ptr - p);
    }
    void boolean(bool value) { value ? append("true", 4) : append("false", 5); }
    // Upper-case text form, quoted.
    void uuid(const Uuid& id);
    // "%04d-%02d-%02d", quoted; the day must be valid (year 1...9999).
    void day(const Day& day);
    // "%04d-%02d", quoted; the year must not be negative.
    void month(const Month& month);

    // The finished text.
    std::string take() &&
    {
        buffer_.resize(size_);
        return std::move(buffer_);
    }

private:
    // A writable area of at least `n` bytes at the end of the output.
    char* room(std::size_t n)
    {
        if (size_ + n > buffer_.size())
            grow(n);
        return buffer_.data() + size_;
    }
    char* end() { return buffer_.data() + size_; }
    void grow(std::size_t n);
    void reserve(std::size_t capacity);
    void append(const char* text, std::size_t n)
    {
        std::memcpy(room(n), text, n);
        size_ += n;
    }
    // Comma (unless first), new line and indent; then `extra` more bytes of room.
    void separate(std::size_t extra);
    void open(char bracket)
    {
        append(&bracket, 1);
        ++depth_;
        first_ = true;
    }
    void close(char bracket);
    void newLine(char* p);

    std::string buffer_;
    std::size_t size_ = 0;
    int depth_ = 0;
    bool first_ = true;
};

} // namespace zentavo
