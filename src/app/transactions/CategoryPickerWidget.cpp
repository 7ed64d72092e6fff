#include "CategoryPickerWidget.h"

#include "app/Accessibility.h"
#include "app/TextStyles.h"

#include <QAccessible>
#include <QAbstractItemView>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QStyledItemDelegate>

namespace zentavo {

namespace {

constexpr int indentRole = Qt::UserRole + 1;

// Categories sit indented under their group's header.
class IndentingDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(indentRole).toBool())
            option->rect.adjust(option->fontMetrics.averageCharWidth() * 3, 0, 0, 0);
    }
};

} // namespace

CategoryPickerWidget::CategoryPickerWidget(const QString& title, QWidget* parent)
    : QComboBox(parent), picker_(title.toStdString(), std::nullopt), model_(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("categoryPicker"));
    setAccessibleName(title);
    setModel(model_);
    readRowByRow(view());
    // The open list is a focus stop of its own. The keyboard comes back from
    // it before the row chosen shows here: it is told once it does.
    view()->setAccessibleName(title);
    tellFocusAfterChoice(view()->window());
    setItemDelegate(new IndentingDelegate(this));
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(16);
    connect(this, &QComboBox::activated, this, &CategoryPickerWidget::choose);
}

void CategoryPickerWidget::display(const Budget& budget, std::int64_t revision, std::optional<Uuid> selection)
{
    const QSignalBlocker blocker(this);
    if (revision != revision_ || selection != filledFor_ || selection != picker_.selection()) {
        picker_ = CategoryPicker(picker_.title(), selection);
        std::vector<CategoryPicker::Row> rows = picker_.rows(budget);
        revision_ = revision;
        filledFor_ = selection;
        setPlaceholderText(qtext(budget.categoryName(selection)));
        if (rows != rows_) {
            rows_ = std::move(rows);
            refill();
        }
    }
    const auto row = picker_.selectedRow(rows_);
    setCurrentIndex(row ? int(*row) : -1);
}

void CategoryPickerWidget::refill()
{
    // Filled aside and swapped in at once: one reset instead of a signal per row.
    auto* model = new QStandardItemModel(this);
    QList<QStandardItem*> items;
    items.reserve(qsizetype(rows_.size()));
    QString group;
    for (const CategoryPicker::Row& row : rows_) {
        auto* item = new QStandardItem(qtext(row.title));
        if (row.kind == CategoryPicker::Row::Kind::section)
            group = item->text();
        // The keyboard passes the headers by: a category says its group, so
        // that two of the same name differ by ear.
        if (row.kind == CategoryPicker::Row::Kind::category)
            item->setData(item->text() + QStringLiteral(", in ") + group, Qt::AccessibleTextRole);
        if (!row.choosable()) {
            item->setFlags(Qt::NoItemFlags);
            // A group's name heads its categories, for screen readers too.
            item->setData(int(QAccessible::Heading), AccessibleRoleRole);
            QFont bold = font();
            bold.setBold(true);
            item->setFont(bold);
        }
        item->setData(row.kind == CategoryPicker::Row::Kind::category, indentRole);
        items << item;
    }
    model->appendColumn(items);
    // setModel deletes a model it owns at once, and the click that chose a row of
    // it may still be running: the old one goes later.
    QStandardItemModel* old = model_;
    old->setParent(nullptr);
    setModel(model);
    old->deleteLater();
    model_ = model;
}

void CategoryPickerWidget::choose(int index)
{
    if (index < 0 || std::size_t(index) >= rows_.size() || !picker_.choose(rows_[std::size_t(index)]))
        return;
    emit chosen();
}

} // namespace zentavo
