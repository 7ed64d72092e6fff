// Statement bytes to text, the delimiter, and the rows of cells.
#include "Csv.h"
#include "Text.h"

#include <simdjson.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>

namespace zentavo::CSV {

using Text::wholeAtFast;

namespace {

bool validUtf8(std::string_view bytes) { return simdjson::validate_utf8(bytes.data(), bytes.size()); }

// The bytes in the named encoding, as UTF-8; nothing when they hold a sequence that is
// illegal or cut short in that encoding.
std::optional<std::string> convert(const char* encoding, std::string_view bytes)
{
    using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;
    // One status serves both opens; ICU calls do nothing once the status holds a failure, so this
    // single check catches a failure in either open.
    UErrorCode status = U_ZERO_ERROR;
    const Converter from(ucnv_open(encoding, &status), ucnv_close);
    const Converter to(ucnv_open("UTF-8", &status), ucnv_close);
    if (U_FAILURE(status))
        return std::nullopt;
    // The stop callback turns an illegal or truncated sequence into an error status instead of a
    // substitute character; that error is what makes this return nothing.
    ucnv_setToUCallBack(from.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status))
        return std::nullopt;

    std::string out;
    // A first guess of one and a half times the input plus 16 (100 bytes give 166); the loop below
    // grows the buffer when the output needs more.
    out.reserve(bytes.size() + bytes.size() / 2 + 16);
    // Sized to the full capacity so the whole area is writable through data(); the unused tail is
    // cut off once conversion ends.
    out.resize(out.capacity());
    // UTF-16 units pass through this pivot between the two converters; pivotSource and pivotTarget
    // outlive each call, so units already decoded but not yet written survive a retry after
    // overflow.
    std::array<UChar, 4096> pivot;
    UChar* pivotSource = pivot.data();
    UChar* pivotTarget = pivot.data();
    const char* source = bytes.data();
    char* target = out.data();
    // Only the first call resets the converters; a later reset would throw away the pivot contents
    // and any partial state.
    for (bool reset = true;; reset = false) {
        status = U_ZERO_ERROR;
        // Flush is true because all the input is given at once, so a sequence cut short at the end
        // is reported rather than held back.
        ucnv_convertEx(to.get(), from.get(), &target, out.data() + out.size(), &source, bytes.data() + bytes.size(),
                       pivot.data(), &pivotSource, &pivotTarget, pivot.data() + pivot.size(), reset, true, &status);
        // Only a full output buffer is retried; success and every other error leave the loop.
        if (status != U_BUFFER_OVERFLOW_ERROR)
            break;
        // The written length is taken before resizing, because the resize may move the buffer; for
        // example 166 bytes become 332 and target is re-pointed at the same offset.
        const std::size_t written = std::size_t(target - out.data());
        out.resize(out.size() * 2);
        target = out.data() + written;
    }
    if (U_FAILURE(status))
        return std::nullopt;
    out.resize(std::size_t(target - out.data()));
    return out;
}

// Bytes that code page 1252 leaves undefined (ICU's table passes them through as
// C1 controls, so they are looked for here).
bool undefinedIn1252(char byte)
{
    // The cast keeps bytes above 0x7F from comparing as negative where char is signed.
    switch (static_cast<unsigned char>(byte)) {
    case 0x81:
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
        return true;
    default:
        return false;
    }
}

// Length of the line break starting at `i` (LF, CR, CR LF, VT, FF, U+0085,
// U+2028, U+2029), or 0.
std::size_t lineBreakAt(std::string_view text, std::size_t i)
{
    // Expects `i` inside the text. 0xC2 0x85 encodes U+0085 and 0xE2 0x80 0xA8 or 0xA9 encode
    // U+2028 and U+2029; a sequence cut short at the end of the text counts as no break.
    switch (static_cast<unsigned char>(text[i])) {
    case '\r':
        return i + 1 < text.size() && text[i + 1] == '\n' ? 2 : 1;
    case '\n':
    case 0x0B:
    case 0x0C:
        return 1;
    case 0xC2:
        return i + 1 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x85 ? 2 : 0;
    case 0xE2:
        if (i + 2 < text.size() && static_cast<unsigned char>(text[i + 1]) == 0x80) {
            const auto third = static_cast<unsigned char>(text[i + 2]);
            return third == 0xA8 || third == 0xA9 ? 3 : 0;
        }
        return 0;
    default:
        return 0;
    }
}

// The order matters: detectDelimiter keeps the earlier candidate when scores tie, so a comma wins
// ties.
constexpr std::array<char, 4> candidates{',', ';', '\t', '|'};

} // namespace

// Returns a view into the caller's bytes with any UTF-8 mark removed; a UTF-16 mark gives nothing,
// so text() can convert those bytes instead.
std::optional<std::string_view> utf8Text(std::string_view bytes)
{
    if (bytes.size() > maxBytes)
        return std::nullopt;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    else if (bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"))
        return std::nullopt;
    if (!validUtf8(bytes))
        return std::nullopt;
    return bytes;
}

// Tries the encodings in a fixed order: UTF-8, then UTF-16 when a mark names it, then code page
// 1252, and last ISO-8859-1, which assigns a character to every byte value.
std::optional<std::string> text(std::string_view bytes)
{
    if (const auto utf8 = utf8Text(bytes))
        return std::string(*utf8);
    // A UTF-8 mark before bytes that are not UTF-8, or too many bytes.
    if (bytes.size() > maxBytes || bytes.starts_with("\xEF\xBB\xBF"))
        return std::nullopt;
    // The mark itself is read as the byte order and left out.
    if (bytes.starts_with("\xFF\xFE"))
        return convert("UTF-16LE", bytes.substr(2));
    if (bytes.starts_with("\xFE\xFF"))
        return convert("UTF-16BE", bytes.substr(2));
    // 1252 is tried only without its five undefined bytes; otherwise 0x81, for example, would come
    // out as a C1 control. A failed 1252 conversion also falls through to Latin-1.
    if (std::none_of(bytes.begin(), bytes.end(), undefinedIn1252))
        if (auto decoded = convert("windows-1252", bytes))
            return decoded;
    return convert("ISO-8859-1", bytes);
}

// Looks at up to 20 non-empty lines and, for each candidate, finds the number of times per line it
// most often occurs outside quotes; the candidate whose typical count appears on the most lines
// wins.
char detectDelimiter(std::string_view text)
{
    // Per candidate, how many lines show each count.
    std::array<std::map<std::int64_t, int>, candidates.size()> lineCounts;
    int lines = 0;
    std::size_t i = 0;
    while (i < text.size() && lines < 20) {
        std::array<std::int64_t, candidates.size()> counts{};
        // Quote state restarts on every line, so a quoted cell that spans lines is sampled as
        // separate lines.
        bool inQuotes = false;
        bool empty = true;
        std::size_t breakLength = 0;
        for (; i < text.size(); ++i) {
            breakLength = lineBreakAt(text, i);
            if (breakLength > 0)
                break;
            empty = false;
            const char c = text[i];
            if (c == '"') {
                // A quote followed by a combining mark is not a quote, so it leaves the state
                // alone; a doubled quote toggles twice and ends unchanged.
                if (wholeAtFast(text, i))
                    inQuotes = !inQuotes;
            } else if (!inQuotes && (c == ',' || c == ';' || c == '\t' || c == '|') && wholeAtFast(text, i)) {
                counts[std::size_t(std::find(candidates.begin(), candidates.end(), c) - candidates.begin())] += 1;
            }
        }
        // At the end of the text breakLength is 0 and `i` already equals the size.
        i += breakLength;
        // Blank lines do not count toward the 20.
        if (empty)
            continue;
        ++lines;
        // Lines without a candidate add nothing to its tally, so a character seen on few lines
        // gets a small group.
        for (std::size_t k = 0; k < candidates.size(); ++k)
            if (counts[k] > 0)
                lineCounts[k][counts[k]] += 1;
    }

    // With no candidate on any sampled line, the comma is returned.
    char best = ',';
    std::int64_t bestScore = -1;
    for (std::size_t k = 0; k < candidates.size(); ++k) {
        if (lineCounts[k].empty())
            continue;
        // The count found on the most lines; among equally common counts, the larger.
        std::int64_t count = 0;
        int group = 0;
        // The map runs in ascending count and `>=` lets a later entry replace an equal group;
        // counts 2 and 3 each on 5 lines give count 3, group 5.
        for (const auto& [value, linesWithIt] : lineCounts[k])
            if (linesWithIt >= group) {
                group = linesWithIt;
                count = value;
            }
        // The line group dominates: 10 lines with 4 semicolons score 1004, beating 3 lines with 2
        // commas at 302.
        const std::int64_t score = std::int64_t(group) * 100 + count;
        if (score > bestScore) {
            bestScore = score;
            best = candidates[k];
        }
    }
    return best;
}

// Builds rows cell by cell at the end of the Rows' own buffer: the open cell is
// the text after the last finished one.
class RowsBuilder {
public:
    // Reserves guessed sizes from the text length: one cell per 8 bytes and one row per 64 bytes,
    // plus slack.
    explicit RowsBuilder(std::size_t textSize)
    {
        rows_.text_.reserve(textSize);
        rows_.cellEnds_.reserve(textSize / 8 + 16);
        rows_.rowEnds_.reserve(textSize / 64 + 16);
    }

    // cellEnds_ holds end offsets into text_, so the open cell runs from the last end to the end
    // of text_.
    bool cellEmpty() const { return rows_.text_.size() == cellStart(); }
    void append(std::string_view piece) { rows_.text_.append(piece); }
    void append(char c) { rows_.text_ += c; }
    // Drops blank text gathered before an opening quote, so `  "a"` yields a.
    void clearCell() { rows_.text_.resize(cellStart()); }

    // Ends the open cell, trimmed of spaces and tabs.
    void finishCell()
    {
        const std::size_t start = cellStart();
        const std::string_view cell = std::string_view(rows_.text_).substr(start);
        const std::string_view kept = Text::trimSpaces(cell);
        if (kept.size() != cell.size()) {
            // The trimmed view points into text_, so its offset is taken and the kept bytes are
            // moved back to the cell start with memmove, since the ranges overlap; "  ab " at
            // offset 10 becomes "ab" ending at 12.
            const std::size_t from = std::size_t(kept.data() - rows_.text_.data());
            std::memmove(rows_.text_.data() + start, rows_.text_.data() + from, kept.size());
            rows_.text_.resize(start + kept.size());
        }
        // The offset fits 32 bits because parse rejects texts of 2^32 - 1 bytes or more.
        rows_.cellEnds_.push_back(std::uint32_t(rows_.text_.size()));
    }

    // A whole cell, already trimmed.
    void addCell(std::string_view text)
    {
        rows_.text_.append(text);
        rows_.cellEnds_.push_back(std::uint32_t(rows_.text_.size()));
    }

    bool rowEmpty() const { return rows_.cellEnds_.size() == rowStart(); }

    // Ends the open row; a row of one empty cell (a blank line) is left out.
    void finishRow()
    {
        const std::size_t cells = rows_.cellEnds_.size() - rowStart();
        // Spaces-only cells are trimmed to empty first, so a line of spaces is dropped too;
        // dropping the cell end needs no text removed because the cell holds none.
        if (cells == 1 && rows_.cell(rows_.cellEnds_.size() - 1).empty())
            rows_.cellEnds_.pop_back();
        else
            rows_.endRow();
    }

    // Moves the rows out; the builder is not used afterwards.
    Rows take() { return std::move(rows_); }

private:
    std::size_t cellStart() const { return rows_.cellEnds_.empty() ? 0 : rows_.cellEnds_.back(); }
    // rowEnds_ holds, per row, the number of cells up to its end, so the open row starts at that
    // index.
    std::size_t rowStart() const { return rows_.rowEnds_.empty() ? 0 : rows_.rowEnds_.back(); }

    Rows rows_;
};

Rows parse(std::string_view text, std::optional<char> delimiter)
{
    // Offsets are 32-bit, so a text too large for them gives empty Rows.
    if (text.size() >= std::numeric_limits<std::uint32_t>::max())
        return {};
    // A given delimiter is used only when it is ASCII; otherwise it is detected from the text,
    // mark included.
    const char d = delimiter && static_cast<unsigned char>(*delimiter) < 0x80 ? *delimiter : detectDelimiter(text);
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);

    // Bytes that end a run of ordinary cell text.
    std::array<bool, 256> special{};
    // find_if stops at these bytes; everything else is copied in runs.
    special[static_cast<unsigned char>('"')] = true;
    special[static_cast<unsigned char>(d)] = true;
    special[static_cast<unsigned char>('\r')] = true;
    special[static_cast<unsigned char>('\n')] = true;
    const auto isSpecial = [&special](char c) { return special[static_cast<unsigned char>(c)]; };

    RowsBuilder rows(text.size());
    // Lets a quote after leading spaces still open a quoted cell.
    bool cellBlank = true; // the open cell holds only spaces and tabs
    bool inQuotes = false;

    const auto append = [&](std::size_t from, std::size_t to) {
        if (from >= to)
            return;
        const auto piece = text.substr(from, to - from);
        if (cellBlank)
            cellBlank = Text::isBlank(piece);
        rows.append(piece);
    };
    const auto appendChar = [&](char c) {
        if (cellBlank && c != ' ' && c != '\t')
            cellBlank = false;
        rows.append(c);
    };
    const auto finishCell = [&] {
        rows.finishCell();
        cellBlank = true;
    };

    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        if (inQuotes) {
            // Inside quotes everything up to the next quote, delimiters and line breaks included,
            // belongs to the cell.
            const void* found = std::memchr(text.data() + i, '"', n - i);
            const std::size_t q = found ? std::size_t(static_cast<const char*>(found) - text.data()) : n;
            append(i, q);
            // An unclosed quote takes the rest of the text into the cell; the final step below
            // closes it.
            if (q == n) {
                i = n;
            } else if (!wholeAtFast(text, q)) {
                // A quote carrying a combining mark stays literal text.
                appendChar('"');
                i = q + 1;
            } else if (q + 1 < n && text[q + 1] == '"' && wholeAtFast(text, q + 1)) {
                appendChar('"');
                i = q + 2;
            } else {
                // A closing quote leaves the cell open, so text after it joins the cell: `"ab"c,`
                // gives abc.
                inQuotes = false;
                i = q + 1;
            }
            continue;
        }
        const std::size_t j = std::size_t(std::find_if(text.begin() + std::ptrdiff_t(i), text.end(), isSpecial) - text.begin());
        // A whole plain cell goes straight from the text into the rows.
        if (rows.cellEmpty() && j < n && text[j] != '"' && wholeAtFast(text, j) &&
            (text[j] == d || text[j] == '\n' || text[j] == '\r')) {
            rows.addCell(Text::trimSpaces(text.substr(i, j - i)));
            i = j + 1;
            if (text[j] != d) {
                // CR LF ends one row, not two.
                if (text[j] == '\r' && i < n && text[i] == '\n')
                    ++i;
                rows.finishRow();
            }
            continue;
        }
        append(i, j);
        if (j == n) {
            i = n;
            break;
        }
        const char c = text[j];
        i = j + 1;
        // A quote opens a quoted cell only when the cell so far is blank; `ab"c` keeps its quote
        // as text.
        if (c == '"' && cellBlank && wholeAtFast(text, j)) {
            rows.clearCell();
            inQuotes = true;
        } else if (c == d && wholeAtFast(text, j)) {
            finishCell();
        } else if (c == '\n' || c == '\r') {
            if (c == '\r' && i < n && text[i] == '\n')
                ++i;
            finishCell();
            rows.finishRow();
        } else {
            appendChar(c);
        }
    }
    // Closes a last row not ended by a line break; `a,` at the end gives two cells, the second
    // empty.
    if (!rows.cellEmpty() || !rows.rowEmpty()) {
        finishCell();
        rows.finishRow();
    }
    return rows.take();
}

// Cells are stored as given, untrimmed, and every row is kept, even an empty one.
Rows::Rows(std::initializer_list<std::initializer_list<std::string_view>> rows)
{
    for (const auto& row : rows) {
        for (std::string_view cell : row) {
            text_.append(cell);
            cellEnds_.push_back(std::uint32_t(text_.size()));
        }
        endRow();
    }
}

void Rows::append(const Row& row)
{
    if (row.rows_ == this) { // copied first: this buffer grows below
        Rows single;
        single.append(row);
        append(single.front());
        return;
    }
    const Rows& from = *row.rows_;
    // A row covers cellEnds_ indices first_ up to last_; its text starts at the end of the cell
    // before first_, or at 0.
    const std::size_t begin = row.first_ == 0 ? 0 : from.cellEnds_[row.first_ - 1];
    const std::size_t end = row.last_ == row.first_ ? begin : from.cellEnds_[row.last_ - 1];
    const std::size_t base = text_.size();
    text_.append(std::string_view(from.text_).substr(begin, end - begin));
    cellEnds_.reserve(cellEnds_.size() + row.size());
    for (std::size_t c = row.first_; c < row.last_; ++c)
        cellEnds_.push_back(std::uint32_t(from.cellEnds_[c] - begin + base));
    endRow();
}

void Rows::compact(const std::vector<bool>& keep)
{
    // Rows are packed in place; write positions never pass read positions, so each row's offsets
    // are read before their slots are overwritten. keep needs an entry for every row.
    std::size_t textSize = 0, cells = 0, rows = 0;
    std::size_t firstCell = 0;  // of row r, as it was
    std::size_t textBegin = 0;  // of row r, as it was
    for (std::size_t r = 0; r < rowEnds_.size(); ++r) {
        const std::size_t lastCell = rowEnds_[r];
        // An empty row has no text, so it ends where it begins.
        const std::size_t textEnd = lastCell == firstCell ? textBegin : cellEnds_[lastCell - 1];
        if (keep[r]) {
            std::memmove(text_.data() + textSize, text_.data() + textBegin, textEnd - textBegin);
            for (std::size_t c = firstCell; c < lastCell; ++c)
                cellEnds_[cells++] = std::uint32_t(cellEnds_[c] - textBegin + textSize);
            textSize += textEnd - textBegin;
            rowEnds_[rows++] = std::uint32_t(cells);
        }
        firstCell = lastCell;
        textBegin = textEnd;
    }
    // Dropping most of the rows gives their memory back.
    const bool mostDropped = cells < cellEnds_.size() / 2;
    text_.resize(textSize);
    cellEnds_.resize(cells);
    rowEnds_.resize(rows);
    if (mostDropped) {
        text_.shrink_to_fit();
        cellEnds_.shrink_to_fit();
        rowEnds_.shrink_to_fit();
    }
}

} // namespace zentavo::CSV
