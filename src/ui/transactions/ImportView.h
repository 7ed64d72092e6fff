// The bank-statement import sheet: reads a CSV statement, takes the column
// mapping remembered for the account when it still fits (else guesses one from
// the header names, else uses the columns by position), previews every line it
// can read with the lines already in the account unticked, and appends the
// ticked lines to the account as cleared transactions, remembering the mapping.
//
// The statement's table is read only through the few functions at the end of
// the class, so the rest does not depend on how a table holds its cells.
#pragma once

#include "core/Csv.h"
#include "core/Day.h"
#include "core/Model.h"
#include "ui/ScreenContext.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace zentavo {

class ImportView {
public:
    // `preloaded`: statement bytes read when the sheet comes on screen.
    ImportView(const ScreenContext& context, Account account, std::optional<std::string> preloaded = std::nullopt);

    // ---- State
    const Account& account() const { return account_; }
    const std::string& fileName() const { return fileName_; }
    bool loaded() const { return table_.has_value() && mapping_.has_value(); }
    const std::optional<CSVMapping>& mapping() const { return mapping_; }
    bool useDebitCredit() const { return useDebitCredit_; }
    const std::vector<ImportRow>& rows() const { return rows_; }
    const std::vector<int>& skipped() const { return skipped_; }
    const std::string& error() const { return error_; }
    bool remembered() const { return remembered_; }

    // ---- Texts
    static std::string_view title() { return "Import bank statement"; }
    std::string sectionHeader() const { return "Into " + account_.name; }
    std::string chooseTitle() const;
    static std::string_view hint();
    std::string columnsFooter() const;
    // The table's column names, in order: the choices of every column picker.
    std::vector<std::string> headers() const;
    static const std::vector<std::pair<DateFormat, std::string>>& layoutChoices();
    // The warning shown while day and month could be either way round; else empty.
    std::string ambiguityWarning() const;
    std::string previewHeader() const;
    static std::string_view noRowsText();
    std::string duplicateNote() const;
    std::string skippedNote() const;
    static std::string_view importedNote();
    // "· " and the category the payee memory suggests for the row; else empty.
    std::string suggestion(const ImportRow& row) const;
    // "No description" for a row without payee.
    static std::string payee(const ImportRow& row);
    std::string date(const ImportRow& row) const { return days_(row.date); }

    std::size_t includedCount() const;
    std::size_t duplicateCount() const;
    std::string importTitle() const { return "Import " + std::to_string(includedCount()); }
    bool canImport() const { return includedCount() > 0; }

    // ---- Actions
    // When the sheet comes on screen: reads the preloaded bytes, once, while no table is loaded.
    void appear();
    // A picked file that could not be read, with the error's description.
    void readFailed(std::string_view description);
    void load(std::string_view bytes, std::string name);

    // The column controls: each changes one field of the mapping.
    void setDateColumn(const std::string& header);
    void setDateFormat(DateFormat layout);
    void setPayeeColumn(const std::string& header);
    void setAmountColumn(const std::string& header);
    void setDebitColumn(const std::string& header);
    void setCreditColumn(const std::string& header);
    void setMemoColumn(std::optional<std::string> header);
    void setDecimalComma(bool on);
    void setFlipSign(bool on);
    void setUseDebitCredit(bool on);
    // A tick changed by hand.
    void setInclude(std::size_t row, bool on);

    // Appends the ticked lines and remembers the mapping, in one change. The
    // sheet closes afterwards.
    void doImport();
    // What the import did, for the register to say ("2 lines imported."); empty
    // before it, or when the account was gone.
    const std::string& outcome() const { return outcome_; }

private:
    void editMapping(CSVMapping next);
    template <class T> void setField(T CSVMapping::*field, T value);
    void recompute();
    // The account's lines as the budget holds them now, indexed for marking
    // duplicates; the copy and the index are kept while the budget does not change.
    const CSVImporter::DuplicateIndex& duplicateIndex();

    // ---- The table, through the import engine. The date layouts' month names
    // follow the user's locale (locale_).
    std::optional<CSVImporter::Table> readTable(std::string_view text) const;
    std::optional<CSVMapping> guess() const;
    void refreshFormats(CSVMapping& mapping) const;
    bool fits(const CSVMapping& mapping) const;
    bool ambiguous() const;
    CSVImporter::Result readRows() const;

    const ScreenContext& context_;
    const Account account_;
    std::optional<std::string> preloaded_;
    const std::string locale_;
    const bool preferDayFirst_;
    DayText days_;

    std::string fileName_;
    std::optional<CSVImporter::Table> table_;
    std::optional<CSVMapping> mapping_;
    bool useDebitCredit_ = false;
    std::vector<ImportRow> rows_;
    std::vector<int> skipped_;
    std::string error_;
    bool remembered_ = false;
    std::string outcome_;

    // The index views the import keys of existing_, or of the budget's own lines
    // when the account holds every line; both are rebuilt together on every new
    // revision, which a change of the budget (and of its lines' memory) always brings.
    std::vector<Transaction> existing_;
    std::optional<CSVImporter::DuplicateIndex> index_;
    std::optional<std::int64_t> existingRevision_;
};

} // namespace zentavo
