/*
 * Text helpers over UTF-8 string_views, most of them with a byte-level ASCII path and an ICU path
 * for the rest. decodeAt and decodeBefore read one code point forwards or backwards, turning
 * ill-formed bytes into U+FFFD. The grapheme-cluster-break tests (extendsPrevious, isPrepend) back
 * the character counting, the trimming, the whitespace collapsing and the whole-character matching
 * in findWhole, startsWith and contains. nfc and unicode link the normalizing and caseless keys to
 * ICU, and every ICU failure falls back to the input rather than failing.
 */
#include "Text.h"

#include <simdjson.h>
#include <unicode/brkiter.h>
#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utext.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace zentavo::Text {

namespace {

// Joins the character before it: combining marks, spacing marks, the zero-width joiner.
bool extendsPrevious(char32_t c)
{
    // No ASCII code point has an extending break property, so ICU is skipped for them.
    if (c < 0x80)
        return false;
    const auto gcb = u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
    return gcb == U_GCB_EXTEND || gcb == U_GCB_ZWJ || gcb == U_GCB_SPACING_MARK;
}

bool isPrepend(char32_t c)
{
    return c >= 0x80 && u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK) == U_GCB_PREPEND;
}

// Only the ASCII controls and DEL; a non-ASCII code point never counts here.
bool isControl(char32_t c) { return c < 0x80 ? (c < 0x20 || c == 0x7F) : false; }

// The code point ending just before byte `i`.
char32_t decodeBefore(std::string_view s, std::size_t i)
{
    // The macro moves index back to the start of the previous code point, never below 0, and
    // yields U+FFFD for a broken sequence.
    int32_t index = int32_t(i);
    UChar32 c;
    U8_PREV_OR_FFFD(reinterpret_cast<const std::uint8_t*>(s.data()), 0, index, c);
    return char32_t(c);
}

// A character break iterator, or null when ICU cannot make one.
std::unique_ptr<icu::BreakIterator> characterBreaks()
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    // A null iterator tells walkCharacters to count code points instead.
    if (U_FAILURE(status))
        made.reset();
    return made;
}

// Byte offset after the first `n` characters, or npos when the text has fewer;
// `count` receives the number of characters walked (at most n).
std::size_t walkCharacters(std::string_view s, std::size_t n, std::size_t& count)
{
    count = 0;
    if (isAscii(s)) {
        std::size_t i = 0;
        while (i < s.size() && count < n) {
            // CR LF is one character, as in the grapheme rules: for "a\r\nb" and n = 2, i ends at
            // 3.
            i += (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
            ++count;
        }
        return count == n ? i : std::string_view::npos;
    }
    std::unique_ptr<icu::BreakIterator> breaks = characterBreaks();
    UErrorCode status = U_ZERO_ERROR;
    UText* text = utext_openUTF8(nullptr, s.data(), int64_t(s.size()), &status);
    // The UText is closed here too, since the fallback does not use it.
    if (U_FAILURE(status) || !breaks) {
        utext_close(text);
        // No break iterator: count code points.
        std::size_t i = 0;
        while (i < s.size() && count < n) {
            decodeAt(s, i, i);
            ++count;
        }
        return count == n ? i : std::string_view::npos;
    }
    breaks->setText(text, status);
    std::size_t end = 0;
    // With a UText over UTF-8, the positions returned are byte offsets into s, so they can be
    // returned as they are.
    int32_t position = breaks->first();
    while (count < n) {
        position = breaks->next();
        if (position == icu::BreakIterator::DONE)
            break;
        end = std::size_t(position);
        ++count;
    }
    // The iterator is released before the UText it reads is closed.
    breaks.reset(); // it refers to the UText
    utext_close(text);
    return count == n ? end : std::string_view::npos;
}

// Whether a character may start at byte `pos` for startsWith and contains: the code
// point there does not extend the one before, and the one before is no zero-width joiner.
bool isBoundary(std::string_view text, std::size_t pos)
{
    // Both ends of the text are always boundaries.
    if (pos == 0 || pos >= text.size())
        return true;
    std::size_t next;
    if (extendsPrevious(decodeAt(text, pos, next)))
        return false;
    // A zero-width joiner just before pos joins the next code point to the character before it.
    return decodeBefore(text, pos) != 0x200D;
}

std::string nfc(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    std::string out;
    // Without a normalizer the text is returned as it is, not normalized.
    if (U_FAILURE(status)) {
        text.toUTF8String(out);
        return out;
    }
    icu::UnicodeString result = normalizer->normalize(text, status);
    (U_FAILURE(status) ? text : result).toUTF8String(out);
    return out;
}

// fromUTF8 puts U+FFFD in place of ill-formed bytes.
icu::UnicodeString unicode(std::string_view s) { return icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), int32_t(s.size()))); }

} // namespace

bool isWellFormed(std::string_view s) { return simdjson::validate_utf8(s.data(), s.size()); }

std::string valid(std::string_view s)
{
    // The usual text is well-formed: checked at once and copied.
    if (isWellFormed(s))
        return std::string(s);
    std::string out;
    out.reserve(s.size() + 8);
    // Each step moves at least one byte, so the loop ends; one ill-formed byte becomes three
    // bytes, hence the extra room.
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t from = i;
        // An ill-formed part decodes as U+FFFD, which is written in its place.
        if (decodeAt(s, i, i) == 0xFFFD)
            out.append("\xEF\xBF\xBD");
        else
            out.append(s.substr(from, i - from));
    }
    return out;
}

// Needs i < s.size(); next is at least i + 1, and a broken sequence is stepped over as one U+FFFD.
char32_t decodeAt(std::string_view s, std::size_t i, std::size_t& next)
{
    const auto byte = static_cast<unsigned char>(s[i]);
    if (byte < 0x80) {
        next = i + 1;
        return byte;
    }
    int32_t index = int32_t(i);
    UChar32 c;
    U8_NEXT_OR_FFFD(reinterpret_cast<const std::uint8_t*>(s.data()), index, int32_t(s.size()), c);
    next = std::size_t(index);
    return char32_t(c);
}

// The byte at i is a whole character: always for a control; never when the code point after it
// extends it, or when the one before it is a prepending mark.
bool wholeAt(std::string_view s, std::size_t i)
{
    if (isControl(static_cast<unsigned char>(s[i])))
        return true;
    if (i + 1 < s.size() && static_cast<unsigned char>(s[i + 1]) >= 0x80) {
        std::size_t next;
        if (extendsPrevious(decodeAt(s, i + 1, next)))
            return false;
    }
    if (i > 0 && static_cast<unsigned char>(s[i - 1]) >= 0x80 && isPrepend(decodeBefore(s, i)))
        return false;
    return true;
}

bool isSpace(char32_t c)
{
    // Only space and tab in ASCII; other code points count when their category is space separator
    // (Zs).
    if (c < 0x80)
        return c == ' ' || c == '\t';
    return u_charType(UChar32(c)) == U_SPACE_SEPARATOR;
}

bool isWhite(char32_t c)
{
    // Tab through carriage return count as well; other code points use Unicode's White_Space
    // property.
    if (c < 0x80)
        return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_isUWhiteSpace(UChar32(c));
}

namespace {

// Trims code points that pass test from both ends; the backward decode is bounded by begin, so it
// never reaches into the part already trimmed from the front.
template <class Test> std::string_view trim(std::string_view s, Test test)
{
    std::size_t begin = 0;
    while (begin < s.size()) {
        std::size_t next;
        if (!test(decodeAt(s, begin, next)))
            break;
        begin = next;
    }
    std::size_t end = s.size();
    while (end > begin) {
        const auto last = static_cast<unsigned char>(s[end - 1]);
        char32_t c;
        std::size_t start;
        if (last < 0x80) {
            c = last;
            start = end - 1;
        } else {
            int32_t index = int32_t(end);
            UChar32 u;
            U8_PREV_OR_FFFD(reinterpret_cast<const std::uint8_t*>(s.data()), int32_t(begin), index, u);
            c = char32_t(u);
            start = std::size_t(index);
        }
        if (!test(c))
            break;
        end = start;
    }
    return s.substr(begin, end - begin);
}

} // namespace

// The ends of most texts are plain ASCII: look at bytes first, decode only beyond.
template <bool lineEnds> std::string_view trimFast(std::string_view s)
{
    // lineEnds adds 0x0A through 0x0D, that is LF, VT, FF and CR, to space and tab.
    const auto test = [](char c) { return c == ' ' || c == '\t' || (lineEnds && c >= 0x0A && c <= 0x0D); };
    std::size_t begin = 0;
    std::size_t end = s.size();
    while (begin < end && test(s[begin]))
        ++begin;
    while (end > begin && test(s[end - 1]))
        --end;
    // When both remaining end bytes are ASCII that failed the test, no other white space can be at
    // an end, so decoding is needed only when an end byte is non-ASCII.
    if (begin == end ||
        (static_cast<unsigned char>(s[begin]) < 0x80 && static_cast<unsigned char>(s[end - 1]) < 0x80))
        return s.substr(begin, end - begin);
    return trim(s.substr(begin, end - begin), lineEnds ? isWhite : isSpace);
}

std::string_view trimSpaces(std::string_view s) { return trimFast<false>(s); }
std::string_view trimWhite(std::string_view s) { return trimFast<true>(s); }
bool isBlank(std::string_view s) { return trimSpaces(s).empty(); }

bool isAscii(std::string_view s)
{
    return std::none_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

std::string lower(std::string_view s)
{
    std::string out(s.size(), '\0');
    bool ascii = true;
    for (std::size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
        // Lowercases ASCII in place while checking for any non-ASCII byte; that result is thrown
        // away if one is found.
        out[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    }
    if (ascii)
        return out;
    out.clear();
    icu::StringByteSink<std::string> sink(&out);
    UErrorCode status = U_ZERO_ERROR;
    // Root-locale lowercasing through ICU; on failure the text is returned unchanged.
    icu::CaseMap::utf8ToLower("", 0, icu::StringPiece(s.data(), int32_t(s.size())), sink, nullptr, status);
    if (U_FAILURE(status))
        out.assign(s);
    return out;
}

std::size_t countCharacters(std::string_view s, std::size_t limit)
{
    std::size_t count;
    // Asks for one more than limit, so the result is the character count capped at limit + 1, and
    // a result above limit means "longer". "abcde" with limit 3 gives 4.
    walkCharacters(s, limit + 1, count);
    return count;
}

std::string_view prefixCharacters(std::string_view s, std::size_t n)
{
    std::size_t count;
    const std::size_t end = walkCharacters(s, n, count);
    // A text with fewer than n characters is returned whole.
    return end == std::string_view::npos ? s : s.substr(0, end);
}

std::size_t findWhole(std::string_view s, std::string_view word, std::size_t from)
{
    // A match preceded by a prepending mark or followed by an extender is part of a larger
    // character; the search then resumes one byte after it.
    while (from <= s.size()) {
        const std::size_t at = s.find(word, from);
        if (at == std::string_view::npos)
            return at;
        const std::size_t after = at + word.size();
        bool whole = true;
        if (at > 0 && static_cast<unsigned char>(s[at - 1]) >= 0x80 && isPrepend(decodeBefore(s, at)))
            whole = false;
        if (whole && after < s.size() && static_cast<unsigned char>(s[after]) >= 0x80) {
            std::size_t next;
            whole = !extendsPrevious(decodeAt(s, after, next));
        }
        if (whole)
            return at;
        from = at + 1;
    }
    return std::string_view::npos;
}

std::string collapseWhite(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    // Most payees are ASCII and already clean: one pass tells, and they are copied whole.
    bool ascii = true;
    bool clean = true;
    // Clean means no space at the start or end, no run of two spaces, and no tab or line end;
    // starting with afterSpace true makes a leading space unclean.
    bool afterSpace = true; // a space at the start is not clean either
    for (char c : s) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            ascii = false;
            break;
        }
        if (byte == ' ') {
            clean = clean && !afterSpace;
            afterSpace = true;
        } else {
            clean = clean && (byte < 0x09 || byte > 0x0D);
            afterSpace = false;
        }
    }
    if (ascii && clean && !afterSpace) {
        out.assign(s);
        return out;
    }
    if (ascii) {
        // Splits on runs of ASCII white space and joins the words with single spaces, dropping
        // white space at both ends.
        const auto white = [](char c) { return c == ' ' || (c >= 0x09 && c <= 0x0D); };
        std::size_t i = 0;
        while (i < s.size()) {
            while (i < s.size() && white(s[i]))
                ++i;
            std::size_t end = i;
            while (end < s.size() && !white(s[end]))
                ++end;
            if (end > i) {
                if (!out.empty())
                    out += ' ';
                out.append(s.substr(i, end - i));
            }
            i = end;
        }
        return out;
    }
    bool pendingSpace = false;
    char32_t previous = 0;
    std::size_t i = 0;
    while (i < s.size()) {
        std::size_t next;
        const char32_t c = decodeAt(s, i, next);
        // Line ends and tabs always stand alone; another white-space character after
        // a prepending mark belongs to that mark's character.
        const bool control = c <= 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
        if (isWhite(c) && (control || !isPrepend(previous))) {
            // A space takes its extenders with it, as one character.
            std::size_t end = next;
            while (!control && end < s.size()) {
                std::size_t after;
                if (!extendsPrevious(decodeAt(s, end, after)))
                    break;
                end = after;
            }
            // A space is kept only after written text, so white space at the start is dropped, and
            // white space at the end never gets the character that would write it.
            pendingSpace = !out.empty();
            previous = c;
            i = end;
            continue;
        }
        if (pendingSpace) {
            out += ' ';
            pendingSpace = false;
        }
        out.append(s.substr(i, next - i));
        previous = c;
        i = next;
    }
    return out;
}

// Any numeric type counts, fractions and Roman numerals included.
bool isNumber(char32_t c) { return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE) != U_NT_NONE; }

char wholeDigit(char32_t c)
{
    if (!isNumber(c))
        return 0;
    const double v = u_getNumericValue(UChar32(c));
    // Only whole values from 0 to 9 give a digit: U+0663 gives '3', while U+00BD, with value 0.5,
    // gives 0.
    if (v == U_NO_NUMERIC_VALUE || v < 0 || v > 9 || v != std::floor(v))
        return 0;
    return static_cast<char>('0' + static_cast<int>(v));
}

std::size_t countNumbers(std::string_view s)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < s.size();)
        count += isNumber(decodeAt(s, i, i)) ? 1 : 0;
    return count;
}

std::string trimmed(std::string_view s) { return std::string(trimWhite(s)); }

std::string composed(std::string_view s)
{
    if (isAscii(s))
        return std::string(s);
    return nfc(unicode(s));
}

std::string caselessKey(std::string_view s)
{
    // For ASCII, lowercasing is the whole key, since NFC changes nothing there.
    if (isAscii(s))
        return lower(s);
    icu::UnicodeString text = unicode(s);
    // The root locale keeps language-specific casing rules out of the key.
    text.toLower(icu::Locale::getRoot());
    return nfc(text);
}

bool startsWith(std::string_view key, std::string_view part)
{
    // A part longer than key fails the comparison; a match reaching the end of key is a boundary.
    return key.substr(0, part.size()) == part && isBoundary(key, part.size());
}

bool contains(std::string_view key, std::string_view part)
{
    // An empty part is always contained.
    if (part.empty())
        return true;
    // Every occurrence is tried, until one starts and ends on character boundaries.
    for (std::size_t pos = key.find(part); pos != std::string_view::npos; pos = key.find(part, pos + 1))
        if (isBoundary(key, pos) && isBoundary(key, pos + part.size()))
            return true;
    return false;
}

} // namespace zentavo::Text
