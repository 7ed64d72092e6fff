/*
 * Text keys for payee matching: ASCII texts take a quick path, and other texts go through ICU for
 * root-locale lower case and NFC. The prefix and substring tests accept a match only where it
 * starts and ends between user-perceived characters.
 */
#include "OpsText.h"

#include "CsvUnicode.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

namespace zentavo::OpsText {

namespace {

std::string nfc(const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2* normalizer = icu::Normalizer2::getNFCInstance(status);
    std::string out;
    // Without an NFC instance the text comes back only converted to UTF-8; a failed normalisation
    // below does the same.
    if (U_FAILURE(status)) {
        text.toUTF8String(out);
        return out;
    }
    icu::UnicodeString result = normalizer->normalize(text, status);
    (U_FAILURE(status) ? text : result).toUTF8String(out);
    return out;
}

// A code point that joins the character before it (combining marks, joiners).
bool extendsPrevious(UChar32 c)
{
    const auto kind = u_getIntPropertyValue(c, UCHAR_GRAPHEME_CLUSTER_BREAK);
    return kind == U_GCB_EXTEND || kind == U_GCB_SPACING_MARK || kind == U_GCB_ZWJ;
}

// Whether a user-perceived character may start at byte `pos`.
bool isBoundary(std::string_view text, std::size_t pos)
{
    if (pos == 0 || pos >= text.size())
        return true;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    int32_t i = static_cast<int32_t>(pos);
    UChar32 next;
    // A following combining mark, spacing mark or joiner means pos would split a character; an
    // ill-formed sequence gives a negative code point and does not count as one.
    U8_NEXT(bytes, i, length, next);
    if (next >= 0 && extendsPrevious(next))
        return false;
    i = static_cast<int32_t>(pos);
    UChar32 previous;
    U8_PREV(bytes, 0, i, previous);
    return previous != 0x200D; // nothing joins across a zero-width joiner
}

} // namespace

std::string trimmed(std::string_view text) { return std::string(csvtext::trimWhite(text)); }

std::string payeeKey(std::string_view text)
{
    // ASCII text is already in composed form, so only its case needs changing.
    if (csvtext::isAscii(text))
        return csvtext::lower(text);
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    return nfc(unicode);
}

std::string composed(std::string_view text)
{
    if (csvtext::isAscii(text))
        return std::string(text);
    return nfc(icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), int32_t(text.size()))));
}

bool startsWith(std::string_view key, std::string_view part)
{
    // substr clips to the key, so a part longer than the key fails the comparison; the boundary is
    // then checked where the part ends.
    return key.substr(0, part.size()) == part && isBoundary(key, part.size());
}

bool contains(std::string_view key, std::string_view part)
{
    if (part.empty())
        return true;
    // Every occurrence is tried, overlapping ones too, since an early hit may end inside a
    // character while a later one does not.
    for (std::size_t pos = key.find(part); pos != std::string_view::npos; pos = key.find(part, pos + 1))
        if (isBoundary(key, pos) && isBoundary(key, pos + part.size()))
            return true;
    return false;
}

} // namespace zentavo::OpsText
