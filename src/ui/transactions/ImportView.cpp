/*
 * Drives a CSV statement import into one account. load decodes the bytes, reads a table and picks
 * a mapping: the account's remembered one when it fits, else a guessed one, else a positional one.
 * Each column edit then runs recompute, which reads rows and marks duplicates against this
 * account's lines. doImport writes the ticked rows as cleared lines in one store change and
 * remembers the mapping.
 */
#include "ImportView.h"

#include <algorithm>

namespace zentavo {

namespace {

// Uses the singular text only for exactly one: counted(1, " line", " lines") gives "1 line", and 0
// gives "0 lines".
std::string counted(std::size_t count, std::string_view one, std::string_view many)
{
    return std::to_string(count) + std::string(count == 1 ? one : many);
}

} // namespace

// preferDayFirst_ and days_ are initialized from locale_, so locale_ must be declared before them
// in the class. Every later guess, refresh and row read uses this one locale.
ImportView::ImportView(const ScreenContext& context, Account account, std::optional<std::string> preloaded)
    : context_(context), account_(std::move(account)), preloaded_(std::move(preloaded)), locale_(context.locale()),
      preferDayFirst_(DateLayout::prefersDayFirst(locale_)), days_(locale_, DayText::Style::dayMonthYear)
{
}

// ---- Texts ------------------------------------------------------------------

std::string ImportView::chooseTitle() const
{
    // A loaded table means a file was already read, so the button offers another.
    return table_ ? "Choose another file" : "Choose a CSV file from your bank";
}

std::string_view ImportView::hint()
{
    return "Download the statement from your bank's website as CSV. Columns are found by their names (date, "
           "description, amount, or debit and credit). Nothing leaves this device.";
}

std::string ImportView::columnsFooter() const
{
    return remembered_ ? "These columns were remembered from the last import into this account."
                       : "The columns are remembered for the next import into this account.";
}

const std::vector<std::pair<DateFormat, std::string>>& ImportView::layoutChoices()
{
    static const std::vector<std::pair<DateFormat, std::string>> choices{
        {DateFormat::ymd, "Year-month-day (2026-11-24)"},
        {DateFormat::dmy, "Day-month-year (24-11-2026)"},
        {DateFormat::mdy, "Month/day/year (11/24/2026)"},
        {DateFormat::dMonY, "Day month-name year (24 Nov 2026)"},
        {DateFormat::monDY, "Month-name day, year (Nov 24, 2026)"},
    };
    return choices;
}

std::string ImportView::ambiguityWarning() const
{
    // The loaded() check comes first because ambiguous() reads through table_ and mapping_.
    if (!loaded() || !ambiguous())
        return {};
    return "Day and month could be either way round in this file (no day is above 12). Check the dates below and "
           "change the date layout if they are wrong.";
}

std::string ImportView::previewHeader() const { return counted(rows_.size(), " line", " lines") + " read"; }

std::string_view ImportView::noRowsText()
{
    return "No lines could be read with these columns. Check the date column and layout.";
}

std::string ImportView::duplicateNote() const
{
    const std::size_t count = duplicateCount();
    if (count == 0)
        return {};
    // With two duplicates this reads "2 lines look already imported or typed in (same date and
    // amount) and are left out. Tick to import anyway."
    return counted(count, " line looks", " lines look") + " already imported or typed in (same date and amount) and " +
           (count == 1 ? "is" : "are") + " left out. Tick to import anyway.";
}

std::string ImportView::skippedNote() const
{
    if (skipped_.empty())
        return {};
    return counted(skipped_.size(), " line", " lines") +
           " without a readable date or amount were skipped (such as totals).";
}

std::string_view ImportView::importedNote()
{
    return "Imported lines are marked cleared. Categories come from payees you used before.";
}

std::string ImportView::suggestion(const ImportRow& row) const
{
    const Budget& budget = context_.budget();
    const auto category = budget.suggestedCategory(row.payee);
    // Empty when the budget suggests no category for this payee.
    return category ? "· " + budget.categoryName(category) : std::string();
}

std::string ImportView::payee(const ImportRow& row) { return row.payee.empty() ? "No description" : row.payee; }

std::size_t ImportView::includedCount() const
{
    // Counts the ticks as they stand now, including any the user changed after duplicates were
    // marked.
    return std::size_t(std::count_if(rows_.begin(), rows_.end(), [](const ImportRow& row) { return row.include; }));
}

std::size_t ImportView::duplicateCount() const
{
    return std::size_t(std::count_if(rows_.begin(), rows_.end(), [](const ImportRow& row) { return row.duplicate; }));
}

// ---- Reading a statement -----------------------------------------------------

void ImportView::appear()
{
    // The preloaded bytes are read at most once, and a table that is already there is not
    // replaced.
    if (!preloaded_ || table_)
        return;
    // The bytes are moved out and the optional is cleared, so a later appear loads nothing.
    const std::string bytes = std::move(*preloaded_);
    preloaded_.reset();
    load(bytes, "Statement");
}

void ImportView::readFailed(std::string_view description)
{
    error_ = "The file could not be read: " + std::string(description);
}

void ImportView::load(std::string_view bytes, std::string name)
{
    error_.clear();
    // Whatever the outcome, the previous statement goes; its memory serves the new one.
    table_.reset();
    mapping_.reset();
    rows_ = {};
    // A UTF-8 file (the usual one) is read where it lies; any other is decoded first.
    std::optional<std::string> decoded;
    // For UTF-8 input, text views the original bytes. Otherwise decoded owns the converted text
    // and text views it, so decoded must outlive the table read below.
    std::optional<std::string_view> text = CSV::utf8Text(bytes);
    if (!text && (decoded = CSV::text(bytes)))
        text = *decoded;
    std::optional<CSVImporter::Table> table;
    if (text)
        table = readTable(*text);
    if (!table) {
        error_ = "This does not look like a CSV file with columns. Export the statement from your bank as CSV and "
                 "try again.";
        return;
    }
    // Ties the message below to the limit: changing maxColumns stops the build until the text
    // changes too.
    static_assert(CSVImporter::maxColumns == 1000, "the text below names the limit");
    if (table->headers.size() > CSVImporter::maxColumns) {
        error_ = "This file has more than 1,000 columns, far more than a bank statement has. Export the statement "
                 "from your bank as CSV and try again.";
        return;
    }
    fileName_ = std::move(name);
    table_ = std::move(table);

    const auto& mappings = context_.budget().csvMappings;
    // The remembered mapping is keyed by the account id's text and is used only when it fits this
    // file's columns.
    if (const auto stored = mappings.find(account_.id.text()); stored != mappings.end() && fits(stored->second)) {
        // Used exactly as stored: its date layout and decimal comma are not detected again.
        mapping_ = stored->second;
        remembered_ = true;
    } else if (auto guessed = guess()) {
        mapping_ = std::move(guessed);
        remembered_ = false;
    } else {
        // Last resort: with headers Date, Text, Sum, the date is Date, the payee Text and the
        // amount Sum. A one-column file uses that column for all three.
        const std::vector<std::string> names = headers();
        CSVMapping positional;
        positional.dateColumn = names.front();
        positional.payeeColumn = names.size() > 1 ? names[1] : names.front();
        positional.amountColumn = names.back();
        refreshFormats(positional);
        mapping_ = std::move(positional);
        remembered_ = false;
        error_ = "The columns could not all be found by name: please check them below.";
    }
    // No amount column in the chosen mapping means debit and credit mode.
    useDebitCredit_ = !mapping_->amountColumn.has_value();
    recompute();
}

// ---- Column controls ---------------------------------------------------------

void ImportView::editMapping(CSVMapping next)
{
    if (!mapping_ || !table_)
        return;
    // A new date or money column needs its layout and decimal mark found again.
    const CSVMapping& now = *mapping_;
    // Payee, memo, layout and sign edits keep the current formats. Only a new date or money column
    // redetects them.
    if (next.dateColumn != now.dateColumn || next.amountColumn != now.amountColumn ||
        next.debitColumn != now.debitColumn || next.creditColumn != now.creditColumn)
        refreshFormats(next);
    mapping_ = std::move(next);
    recompute();
}

// Copies the mapping, sets one member through the member pointer and hands the copy to
// editMapping, so every setter follows the same refresh rule.
template <class T> void ImportView::setField(T CSVMapping::*field, T value)
{
    if (!mapping_)
        return;
    CSVMapping next = *mapping_;
    next.*field = std::move(value);
    editMapping(std::move(next));
}

void ImportView::setDateColumn(const std::string& header) { setField(&CSVMapping::dateColumn, header); }
void ImportView::setDateFormat(DateFormat layout) { setField(&CSVMapping::dateFormat, layout); }
void ImportView::setPayeeColumn(const std::string& header) { setField(&CSVMapping::payeeColumn, header); }
void ImportView::setAmountColumn(const std::string& header) { setField(&CSVMapping::amountColumn, {header}); }
void ImportView::setDebitColumn(const std::string& header) { setField(&CSVMapping::debitColumn, {header}); }
void ImportView::setCreditColumn(const std::string& header) { setField(&CSVMapping::creditColumn, {header}); }
void ImportView::setMemoColumn(std::optional<std::string> header) { setField(&CSVMapping::memoColumn, std::move(header)); }
void ImportView::setDecimalComma(bool on) { setField(&CSVMapping::decimalComma, on); }
void ImportView::setFlipSign(bool on) { setField(&CSVMapping::flipSign, on); }

void ImportView::setUseDebitCredit(bool on)
{
    // The mode is stored even without a mapping. The mapping is then changed in place, without
    // refreshFormats.
    useDebitCredit_ = on;
    if (!mapping_ || !table_)
        return;
    const std::vector<std::string> names = headers();
    CSVMapping& mapping = *mapping_;
    if (on) {
        // Turning the mode on reuses the amount column as debit (or the first header when there is
        // no amount column) and takes the last header as credit. The amount column is then
        // cleared.
        if (!mapping.debitColumn)
            mapping.debitColumn = mapping.amountColumn ? *mapping.amountColumn : names.front();
        if (!mapping.creditColumn)
            mapping.creditColumn = names.back();
        mapping.amountColumn.reset();
    } else {
        // Turning the mode off reuses the debit column as the amount (or the last header when
        // there is no debit column) and clears both money columns.
        if (!mapping.amountColumn)
            mapping.amountColumn = mapping.debitColumn ? *mapping.debitColumn : names.back();
        mapping.debitColumn.reset();
        mapping.creditColumn.reset();
    }
    recompute();
}

void ImportView::setInclude(std::size_t row, bool on)
{
    if (row < rows_.size())
        rows_[row].include = on;
}

// ---- Preview and import ------------------------------------------------------

const CSVImporter::DuplicateIndex& ImportView::duplicateIndex()
{
    const Budget& budget = context_.budget();
    const std::int64_t revision = context_.store().revision();
    // The index is rebuilt only when the store's revision has moved since the last build.
    if (existingRevision_ != revision) {
        // The old index goes before the lines it views.
        index_.reset();
        existing_.clear();
        // An account holding every line needs no copy of them.
        const bool allLines = std::all_of(budget.transactions.begin(), budget.transactions.end(),
                                          [&](const Transaction& line) { return line.accountID == account_.id; });
        // Only this account's lines are copied, so duplicates are looked for within the account
        // alone.
        if (!allLines)
            for (const Transaction& line : budget.transactions)
                if (line.accountID == account_.id)
                    existing_.push_back(line);
        // The index views either the budget's list or existing_, so existing_ must not change
        // until the next rebuild.
        index_.emplace(allLines ? budget.transactions : existing_);
        existingRevision_ = revision;
    }
    return *index_;
}

void ImportView::recompute()
{
    // The old lines go first, so that the new ones can take their memory.
    rows_ = {};
    if (!table_ || !mapping_)
        return;
    CSVImporter::Result result = readRows();
    // Every pass rebuilds the ticks from the duplicate marks.
    rows_ = CSVImporter::markDuplicates(std::move(result.rows), duplicateIndex());
    skipped_ = std::move(result.skipped);
}

void ImportView::doImport()
{
    if (!mapping_)
        return;
    // The id and mapping are copied before the change, while rows_ is read by reference inside it.
    const Uuid id = account_.id;
    const CSVMapping mapping = *mapping_;
    const std::vector<ImportRow>& rows = rows_;
    context_.store().change([&](Budget& budget) {
        // Lines for an account that is no longer there would belong nowhere.
        if (!budget.account(id))
            return;
        for (const ImportRow& row : rows) {
            if (!row.include)
                continue;
            Transaction line;
            line.accountID = id;
            line.date = row.date;
            line.payee = row.payee;
            line.amount = row.amount;
            line.memo = row.memo;
            // Each line takes the category suggested for its payee, or none, and keeps the row's
            // import key.
            line.categoryID = budget.suggestedCategory(row.payee);
            line.cleared = Cleared::cleared;
            line.importKey = row.key;
            budget.transactions.push_back(std::move(line));
        }
        // Stored under the account id's text, which is where load looks for it on the next import.
        budget.csvMappings[id.text()] = mapping;
    });
    // No outcome is written when the account is gone. includedCount counts the same ticked rows
    // that were written.
    if (context_.budget().account(id))
        outcome_ = counted(includedCount(), " line imported.", " lines imported.");
}

// ---- The table, through the import engine -------------------------------------

std::optional<CSVImporter::Table> ImportView::readTable(std::string_view text) const { return CSVImporter::table(text, locale_); }

std::vector<std::string> ImportView::headers() const
{
    return table_ ? std::vector<std::string>(table_->headers.begin(), table_->headers.end()) : std::vector<std::string>{};
}

// guess, refreshFormats, fits and ambiguous read through table_, so they are called only once a
// table is loaded.
std::optional<CSVMapping> ImportView::guess() const { return CSVImporter::guessMapping(*table_, preferDayFirst_, locale_); }

void ImportView::refreshFormats(CSVMapping& mapping) const
{
    CSVImporter::refreshFormats(mapping, *table_, preferDayFirst_, locale_);
}

bool ImportView::fits(const CSVMapping& mapping) const { return CSVImporter::fits(mapping, *table_); }

bool ImportView::ambiguous() const { return CSVImporter::dayMonthAmbiguous(*table_, *mapping_, locale_); }

CSVImporter::Result ImportView::readRows() const
{
    // Amounts are read with the digit count of the budget's money format.
    return CSVImporter::rows(*table_, *mapping_, context_.format().digits(), locale_);
}

} // namespace zentavo
