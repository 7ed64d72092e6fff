// Unicode text helpers for the whole core: trimming, character counting, case
// folding, composition and white-space collapsing. Texts are UTF-8 and may be
// ill-formed (an ill-formed sequence reads as U+FFFD). A "character" is a
// user-perceived character (an extended grapheme cluster): a comma followed by a
// combining mark is not a comma, and CR LF is one character. Nothing here keeps
// state between calls and nothing depends on a locale.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace zentavo::Text {

// ---- Code points ----

// The code point starting at byte `i`; `next` receives the byte after it.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& next);

bool isAscii(std::string_view s);

// Whether the text is well-formed UTF-8.
bool isWellFormed(std::string_view s);
// The text as well-formed UTF-8: each ill-formed sequence becomes U+FFFD (one per
// maximal ill-formed part, as ICU decodes them). Budget::normalize passes every
// text of the budget through here, so the budget the store publishes only ever
// holds text that it can be saved with.
std::string valid(std::string_view s);

// Any character with a Unicode numeric type.
bool isNumber(char32_t c);
// The ASCII digit of a character whose numeric value is a whole number 0...9, or 0.
char wholeDigit(char32_t c);
// How many characters with a numeric type the text holds.
std::size_t countNumbers(std::string_view s);

// ---- White space and trimming ----

// Tab and the Unicode space separators (line ends excluded).
bool isSpace(char32_t c);
// Every Unicode white-space character, line ends included.
bool isWhite(char32_t c);

std::string_view trimSpaces(std::string_view s);
std::string_view trimWhite(std::string_view s);
// Without white space (spaces, tabs, line breaks) at both ends, as a new text.
std::string trimmed(std::string_view s);
// Empty after trimSpaces.
bool isBlank(std::string_view s);

// Splits at white-space characters, drops empty pieces, joins with single spaces.
std::string collapseWhite(std::string_view s);

// ---- Case and composition ----

// Unicode default lower-case mapping, independent of any locale.
std::string lower(std::string_view s);
// The composed form (NFC).
std::string composed(std::string_view s);
// Lower case, then composed: canonically equal texts of any letter case give one key.
std::string caselessKey(std::string_view s);

// ---- Whole characters ----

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

// Finds `word` (ASCII) inside `s` as whole characters; npos when absent.
std::size_t findWhole(std::string_view s, std::string_view word, std::size_t from = 0);

// Whether `key` begins with / contains `part` where characters may start and end:
// no extender right after either end, no zero-width joiner right before.
// Both are expected in composed form.
bool startsWith(std::string_view key, std::string_view part);
bool contains(std::string_view key, std::string_view part);

// The number of characters, counting at most up to `limit + 1` (enough to tell
// whether a text is longer than `limit`).
std::size_t countCharacters(std::string_view s, std::size_t limit);
// Whether the text has more than `limit` characters.
inline bool longerThan(std::string_view s, std::size_t limit)
{
    return s.size() > limit && countCharacters(s, limit) > limit;
}
// The first `n` characters.
std::string_view prefixCharacters(std::string_view s, std::size_t n);

} // namespace zentavo::Text
