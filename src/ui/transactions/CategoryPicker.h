// The category picker: the one control that chooses the category of a line or of
// a split part. Its rows are "Needs a category" (no category), "To assign
// (income)", then a section per normal group, hidden groups included, listing the
// group's categories that are not hidden, in stored order. A hidden category is
// listed only while it is the selection, so a held value stays visible. Card
// payment categories are never offered: their group is not a normal one.
#pragma once

#include "core/Model.h"

#include <optional>
#include <string>
#include <vector>

namespace zentavo {

class CategoryPicker {
public:
    struct Row {
        enum class Kind { needsCategory, toAssign, section, category };
        Kind kind = Kind::category;
        // Shown as stored, never translated.
        std::string title;
        // What choosing the row writes; a section header is no choice and carries nothing.
        std::optional<Uuid> tag;

        bool choosable() const { return kind != Kind::section; }
        bool operator==(const Row&) const = default;
    };

    CategoryPicker(std::string title, std::optional<Uuid> selection)
        : title_(std::move(title)), selection_(selection)
    {
    }

    const std::string& title() const { return title_; }
    const std::optional<Uuid>& selection() const { return selection_; }

    // Worked out from the budget each time the picker is drawn.
    std::vector<Row> rows(const Budget& budget) const;
    // The row that carries the selection; nothing when no row does (a card payment
    // category, a deleted one): the selection is then kept as it is.
    std::optional<std::size_t> selectedRow(const std::vector<Row>& rows) const;
    // Writes the row's tag into the selection and nothing else; false for a section header.
    bool choose(const Row& row);

    // A category's row; the register's filter menu lists categories the same way.
    static Row categoryRow(const BudgetCategory& category);

private:
    std::string title_;
    std::optional<Uuid> selection_;
};

} // namespace zentavo
