// Text helpers shared by the statement reader, the date layouts, the import
// engine and the budget operations. Texts are UTF-8; a "character" is a
// user-perceived character (an extended grapheme cluster), so a comma followed
// by a combining mark is not a comma, and CR LF is one character. Every helper
// tolerates ill-formed UTF-8.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentavo::csvtext {

// The code point starting at byte `i`; `next` receives the byte after it.
// An ill-formed sequence reads as U+FFFD and advances one byte.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& next);

// True when the single-byte character at `i` stands alone as a whole character:
// no combining mark (or other extender) follows it and no prepending mark stands
// before it. Control characters (tab, CR, LF) always stand alone.
bool wholeAt(std::string_view s, std::size_t i);

// The same, answered without decoding when both neighbours are ASCII.
inline bool wholeAtFast(std::string_view s, std::size_t i)
{
    const bool asciiAfter = i + 1 >= s.size() || static_cast<unsigned char>(s[i + 1]) < 0x80;
    const bool asciiBefore = i == 0 || static_cast<unsigned char>(s[i - 1]) < 0x80;
    return (asciiAfter && asciiBefore) || wholeAt(s, i);
}

// Tab and the Unicode space separators (line ends excluded).
bool isSpace(char32_t c);
// Every Unicode white-space character, line ends included.
bool isWhite(char32_t c);

std::string_view trimSpaces(std::string_view s);
std::string_view trimWhite(std::string_view s);
// Empty after trimSpaces.
bool isBlank(std::string_view s);

bool isAscii(std::string_view s);

// Unicode default lower-case mapping, independent of any locale.
std::string lower(std::string_view s);

// The number of characters, counting at most up to `limit + 1` (enough to tell
// whether a text is longer than `limit`).
std::size_t countCharacters(std::string_view s, std::size_t limit);
// The first `n` characters.
std::string_view prefixCharacters(std::string_view s, std::size_t n);

// Finds `word` (ASCII) inside `s` as whole characters; npos when absent.
std::size_t findWhole(std::string_view s, std::string_view word, std::size_t from = 0);

// Splits at white-space characters, drops empty pieces, joins with single spaces.
std::string collapseWhite(std::string_view s);

} // namespace zentavo::csvtext
