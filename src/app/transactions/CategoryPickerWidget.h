// The category picker as a combo box: "Needs a category", "To assign (income)",
// then each normal group as a bold header that cannot be chosen, with its
// categories indented below it. A held value that no row carries (a card payment
// category, a deleted one) shows its name greyed as the placeholder and is kept
// until the user chooses a row.
#pragma once

#include "ui/transactions/CategoryPicker.h"

#include <QComboBox>

#include <cstdint>

class QStandardItemModel;

namespace zentavo {

class CategoryPickerWidget : public QComboBox {
    Q_OBJECT
public:
    explicit CategoryPickerWidget(const QString& title, QWidget* parent = nullptr);

    // Shows `selection`; the rows are made again only when the budget's revision
    // or the selection differs from the last time.
    void display(const Budget& budget, std::int64_t revision, std::optional<Uuid> selection);
    const std::optional<Uuid>& selection() const { return picker_.selection(); }

signals:
    // The user chose a row; selection() holds its tag.
    void chosen();

private:
    void choose(int index);
    void refill();

    CategoryPicker picker_;
    QStandardItemModel* model_;
    std::vector<CategoryPicker::Row> rows_;
    std::int64_t revision_ = -1;
    std::optional<Uuid> filledFor_;
};

} // namespace zentavo
