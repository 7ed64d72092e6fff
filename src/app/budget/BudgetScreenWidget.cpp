#include "BudgetScreenWidget.h"

#include "BudgetListModel.h"
#include "GroupedListModel.h"
#include "BudgetTopRows.h"
#include "CategoriesEditorDialog.h"
#include "CategorySheetDialog.h"
#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/AddAccountSheetDialog.h"
#include "app/Bridge.h"
#include "app/TextStyles.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <optional>

namespace zentavo {

namespace {

// The month's list. Home goes to the To-assign card, the top of what the list
// reads, and so does the keyboard's first step into the list; the arrow keys
// stop there too (the month switcher's row above it is no stop: Tab reaches its
// buttons), and the list then shows its top, switcher and all.
class BudgetList : public QTreeView {
public:
    explicit BudgetList(QWidget* parent) : QTreeView(parent) {}

    void scrollTo(const QModelIndex& index, ScrollHint hint) override
    {
        const auto* rows = qobject_cast<const BudgetListModel*>(model());
        if (rows && index.siblingAtColumn(0) == rows->topIndex(BudgetListModel::Kind::card))
            scrollToTop();
        else
            QTreeView::scrollTo(index, hint);
    }

protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override
    {
        const auto* rows = qobject_cast<const BudgetListModel*>(model());
        if (rows && (action == MoveHome || !currentIndex().isValid()))
            return rows->topIndex(BudgetListModel::Kind::card);
        return QTreeView::moveCursor(action, modifiers);
    }
};

} // namespace

BudgetScreenWidget::BudgetScreenWidget(Bridge& bridge, QWidget* parent)
    : QWidget(parent), bridge_(bridge), screen_(bridge.context())
{
    setObjectName(QStringLiteral("BudgetScreen"));
    setAccessibleName(QStringLiteral("Budget"));

    auto* title = new QLabel(QStringLiteral("Budget"), this);
    title->setObjectName(QStringLiteral("screenTitle"));
    QFont titleFont = scaledFont(QApplication::font(), 1.5);
    titleFont.setBold(true);
    title->setFont(titleFont);

    auto* addAction = new QAction(tintedSymbol("plus", Brand::accent()), QStringLiteral("Add transaction"), this);
    addAction->setObjectName(QStringLiteral("addTransactionAction"));
    addAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // Active while this screen is on show in the window.
    addAction->setShortcutContext(Qt::WindowShortcut);
    this->addAction(addAction);
    // The button runs the action rather than stand for it: it would take the
    // action's text as its tooltip, which only repeats the text it shows.
    add_ = new QToolButton(this);
    add_->setObjectName(QStringLiteral("addTransaction"));
    add_->setText(addAction->text());
    add_->setIcon(addAction->icon());
    add_->setAccessibleName(QStringLiteral("Add transaction"));
    add_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add_->setAutoRaise(true);

    auto* options = new QMenu(this);
    QAction* assign = options->addAction(tintedSymbol("target", Brand::accent()),
                                         QStringLiteral("Assign what targets need"));
    assign->setObjectName(QStringLiteral("assignTargets"));
    QAction* edit = options->addAction(tintedSymbol("pencil", Brand::accent()),
                                       QStringLiteral("Edit groups and categories"));
    edit->setObjectName(QStringLiteral("editCategories"));
    showHidden_ = options->addAction(tintedSymbol("eye", Brand::accent()), QStringLiteral("Show hidden categories"));
    showHidden_->setObjectName(QStringLiteral("showHidden"));
    showHidden_->setCheckable(true);
    menu_ = new QToolButton(this);
    menu_->setObjectName(QStringLiteral("budgetMenu"));
    menu_->setText(QStringLiteral("Budget options"));
    menu_->setAccessibleName(QStringLiteral("Budget options"));
    menu_->setToolTip(QStringLiteral("Budget options"));
    menu_->setIcon(tintedSymbol("ellipsis.circle", Brand::accent()));
    menu_->setMenu(options);
    menu_->setPopupMode(QToolButton::InstantPopup);
    menu_->setAutoRaise(true);
    menu_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    readAsMenuButton(menu_);

    model_ = new BudgetListModel(this);
    list_ = new BudgetList(this);
    list_->setObjectName(QStringLiteral("budgetList"));
    list_->setAccessibleName(QStringLiteral("Budget"));
    readRowByRow(list_);
    list_->setModel(model_);
    list_->setItemDelegate(new BudgetRowDelegate(list_));
    showAsSections(list_);
    list_->setAllColumnsShowFocus(true);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setFrameShape(QFrame::NoFrame);
    QHeaderView* header = list_->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(BudgetListModel::nameColumn, QHeaderView::Stretch);
    for (int column : {BudgetListModel::assignedColumn, BudgetListModel::activityColumn,
                       BudgetListModel::availableColumn}) {
        header->setSectionResizeMode(column, QHeaderView::Fixed);
        header->resizeSection(column, BudgetListModel::columnWidths[column]);
    }

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 12, 4);
    bar->addWidget(title);
    bar->addStretch();
    bar->addWidget(add_);
    bar->addWidget(menu_);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(list_);

    connect(addAction, &QAction::triggered, this, &BudgetScreenWidget::addTransaction);
    connect(add_, &QToolButton::clicked, addAction, &QAction::trigger);
    connect(assign, &QAction::triggered, this, &BudgetScreenWidget::assignTargets);
    connect(edit, &QAction::triggered, this, &BudgetScreenWidget::editCategories);
    connect(showHidden_, &QAction::triggered, this, [this] {
        screen_.toggleShowHidden();
        redraw();
    });
    connect(list_, &QTreeView::clicked, this, &BudgetScreenWidget::openCategory);
    connect(list_->selectionModel(), &QItemSelectionModel::currentChanged, this, &BudgetScreenWidget::markCurrentCard);
    connect(list_, &QTreeView::activated, this, &BudgetScreenWidget::openCategory);
    connect(&bridge_, &Bridge::storeChanged, this, &BudgetScreenWidget::redraw, Qt::QueuedConnection);

    redraw();
}

void BudgetScreenWidget::redraw()
{
    const std::optional<Uuid> current = model_->category(list_->currentIndex());
    // The top rows are made anew with the rows; the keyboard stays on their
    // control (the month arrow just pressed, which says the month shown), or
    // goes to the list when its row is gone (the empty state's "Add an account").
    QWidget* focus = window()->focusWidget();
    if (!(focus && list_->viewport()->isAncestorOf(focus)))
        focus = nullptr;
    const bool onSwitcher = focus && switcher_ && switcher_->isAncestorOf(focus);
    const QString control = focus ? focus->objectName() : QString();
    screen_.refresh();
    showHidden_->setChecked(screen_.showHidden);
    bool remade = false;
    {
        // Meanwhile the keyboard waits on this screen, unheard: the switcher going
        // with the old rows would pass it on to the next control (the sidebar),
        // and a screen reader would say so.
        std::optional<QuietFocus> quiet;
        if (focus) {
            quiet.emplace();
            setFocus(Qt::OtherFocusReason);
        }
        if (model_->update(screen_)) {
            remade = true;
            list_->expandAll();
            placeTopRows();
            if (current)
                list_->setCurrentIndex(model_->categoryIndex(*current));
        }
    }
    fitAmountColumns();
    if (switcher_)
        switcher_->setView(screen_.switcher());
    if (card_)
        card_->setView(screen_.card());
    if (warning_)
        warning_->setView(qtext(screen_.uncategorisedWarning().value_or(std::string())));
    // The keyboard comes back to its control. The same control comes back
    // unheard: the change of its description has told the month it now says,
    // and told again as the focus, the month would be heard twice. A control
    // made anew with the rows is heard as it takes the keyboard, with the
    // month it says. "Back to this month" hides once pressed: then the keyboard
    // goes to the arrow. The list, which takes it once the empty state is gone,
    // tells its current row (the To-assign card, the top of what it reads).
    if (focus) {
        QWidget* again = !remade ? focus : onSwitcher ? switcher_->findChild<QWidget*>(control) : nullptr;
        if (onSwitcher && (!again || !again->isVisible()))
            again = switcher_->findChild<QWidget*>(QStringLiteral("previousMonth"));
        if (!again)
            again = list_;
        std::optional<QuietFocus> quiet;
        if (again == focus)
            quiet.emplace();
        again->setFocus(Qt::OtherFocusReason);
    }
}

int BudgetScreenWidget::amountColumnWidth(int column) const { return list_->header()->sectionSize(column); }

void BudgetScreenWidget::fitAmountColumns()
{
    // Amounts stay whole: their columns grow with the widest one shown (up to a
    // bound no amount reaches), and the category name gives way.
    constexpr int widest = 300;
    QHeaderView* header = list_->header();
    for (int column : {BudgetListModel::assignedColumn, BudgetListModel::activityColumn,
                       BudgetListModel::availableColumn}) {
        const int width = std::min(widest, model_->fittingWidth(column, list_->font()));
        if (header->sectionSize(column) != width)
            header->resizeSection(column, width);
    }
}

void BudgetScreenWidget::markCurrentCard()
{
    if (card_)
        card_->setCurrent(list_->hasFocus() &&
                          list_->currentIndex().siblingAtColumn(0) == model_->topIndex(BudgetListModel::Kind::card));
}

void BudgetScreenWidget::placeTopRows()
{
    // The list deletes its row widgets when its rows are replaced: make them anew.
    using Kind = BudgetListModel::Kind;
    const auto place = [this](Kind kind, QWidget* widget) {
        const QModelIndex index = model_->topIndex(kind);
        list_->setFirstColumnSpanned(index.row(), QModelIndex(), true);
        list_->setIndexWidget(index, widget);
    };
    auto* switcher = new MonthSwitcherWidget;
    connect(switcher, &MonthSwitcherWidget::previousMonth, this, [this] { screen_.previousMonth(); });
    connect(switcher, &MonthSwitcherWidget::nextMonth, this, [this] { screen_.nextMonth(); });
    connect(switcher, &MonthSwitcherWidget::backToThisMonth, this, [this] { screen_.backToThisMonth(); });
    switcher_ = switcher;
    place(Kind::switcher, switcher);
    card_ = new ToAssignCardWidget;
    place(Kind::card, card_);
    warning_ = nullptr;
    if (model_->topIndex(Kind::warning).isValid()) {
        warning_ = new WarningRowWidget;
        place(Kind::warning, warning_);
    }
    EmptyStateWidget* empty = nullptr;
    if (model_->topIndex(Kind::emptyState).isValid()) {
        empty = new EmptyStateWidget;
        connect(empty, &EmptyStateWidget::addAccount, this, &BudgetScreenWidget::addAccount);
        place(Kind::emptyState, empty);
    }

    // Tab follows the eye: the bar's buttons, the top rows' controls from left
    // to right and top to bottom, then the list. Widgets made anew would
    // otherwise come last in the window's order.
    QWidget* last = menu_;
    const auto follow = [&last](QWidget* next) {
        if (next) {
            QWidget::setTabOrder(last, next);
            last = next;
        }
    };
    for (const char* name : {"previousMonth", "backToThisMonth", "nextMonth"})
        follow(switcher->findChild<QWidget*>(QLatin1String(name)));
    for (QWidget* row : {static_cast<QWidget*>(card_), static_cast<QWidget*>(warning_), static_cast<QWidget*>(empty)})
        if (row)
            for (QWidget* control : row->findChildren<QWidget*>())
                if (control->focusPolicy() & Qt::TabFocus)
                    follow(control);
    follow(list_);
}

void BudgetScreenWidget::openCategory(const QModelIndex& index)
{
    const auto category = model_->category(index.siblingAtColumn(0));
    if (!category)
        return;
    screen_.openSheet(*category);
    presentSheets();
}

void BudgetScreenWidget::addTransaction() { screen_.addTransaction(); }

void BudgetScreenWidget::addAccount()
{
    if (screen_.addAccount())
        presentSheets();
}

void BudgetScreenWidget::editCategories()
{
    if (screen_.editCategories())
        presentSheets();
}

void BudgetScreenWidget::assignTargets()
{
    screen_.assignTargets();
    // Told with the keyboard back on "Budget options", whose menu ran it.
    if (!screen_.assignOutcome().empty())
        bridge_.tellOutcome(qtext(screen_.assignOutcome()));
}

void BudgetScreenWidget::presentSheets()
{
    if (screen_.openCategory && !categorySheet_) {
        auto* sheet = new CategorySheetDialog(bridge_, screen_.openCategory->id, window());
        connect(sheet, &QDialog::finished, this, [this] { screen_.openCategory.reset(); });
        categorySheet_ = sheet;
        sheet->present();
    }
    if (screen_.editingCategories && !editor_) {
        auto* sheet = new CategoriesEditorDialog(bridge_, window());
        connect(sheet, &QDialog::finished, this, [this] { screen_.editingCategories = false; });
        editor_ = sheet;
        sheet->present();
    }
    if (screen_.addingAccount && !addAccountSheet_) {
        AddAccountSheetDialog* sheet = AddAccountSheetDialog::present(bridge_, window());
        connect(sheet, &QDialog::finished, this, [this] { screen_.addingAccount = false; });
        addAccountSheet_ = sheet;
    }
}

} // namespace zentavo
