/*
 * Builds and runs the register screen around a RegisterView, which holds the state; the widgets
 * only draw what the view works out and pass the user's actions back to it. Any change to the
 * listed lines runs inside model_->reset. After it, showList() redraws the texts around the list,
 * or redraw() redraws the whole screen. Store changes arrive queued in refresh(), which asks the
 * view again, puts the keyboard's line back and redraws. The account menu's sheets and alerts set
 * a flag on the view (reconciling, importing, renaming, confirmDelete) and clear it when they
 * finish, whether accepted or not.
 */
#include "RegisterViewWidget.h"

#include "ImportViewDialog.h"
#include "ReconcileSheetDialog.h"
#include "RegisterModel.h"
#include "app/Accessibility.h"
#include "app/Brand.h"
#include "app/Bridge.h"
#include "app/Controls.h"
#include "app/TextStyles.h"

#include <QAccessible>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// A label and an amount on one line, the amount on the far end.
QWidget* amountRow(const QString& title, AmountText* amount, const QFont& font, QWidget* parent)
{
    auto* row = new QWidget(parent);
    auto* label = new QLabel(title, row);
    label->setFont(font);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label);
    // The stretch takes the spare width, so the amount sits against the far edge however long the
    // label is.
    layout->addStretch();
    layout->addWidget(amount);
    // The row becomes the amount's parent whatever parent it had before, so the amount is deleted
    // with the row.
    amount->setParent(row);
    return row;
}

// The list: Return or Enter on a line opens it, like a click.
class LineList : public QListView {
public:
    using QListView::QListView;
    // Set by the screen that owns the list; while it is empty, Return and Enter go on to the
    // list's own handling.
    std::function<void(const QModelIndex&)> open;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // Taken here only when a line is current and `open` is set; any other key, or Return with
        // nothing current, reaches QListView unchanged.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid() && open) {
            open(currentIndex());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

QToolButton* toolButton(const QString& name, const QString& label, std::string_view symbol, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // Its text shows beside its symbol: no tooltip, which would only repeat it.
    button->setText(label);
    button->setAccessibleName(label);
    button->setIcon(symbolIcon(symbol));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    // Reached by Tab as well as by a click, so the toolbar can be used from the keyboard alone.
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

// ---- SummaryCard -------------------------------------------------------------

SummaryCard::SummaryCard(QWidget* parent) : TextStop(QAccessible::StaticText, parent)
{
    setObjectName(QStringLiteral("summaryCard"));
    const QFont headline = styledFont(font(), TextStyle::headline);
    const QFont title2 = styledFont(font(), TextStyle::title2);
    const QFont callout = styledFont(font(), TextStyle::callout);
    const QFont caption = styledFont(font(), TextStyle::caption);

    // Two blocks share the card's layout: the net-worth row and the account rows. show() makes
    // exactly one of them visible.
    netWorth_ = new AmountText(true);
    netWorth_->setObjectName(QStringLiteral("netWorth"));
    netWorth_->setFont(title2);
    netWorthRow_ = amountRow(QStringLiteral("Net worth"), netWorth_, headline, this);

    // Everything shown for a single account: the kind line, the three balances, the last
    // reconciliation, what is ready to pay a card and any uncovered debt.
    accountRows_ = new QWidget(this);
    auto* kindRow = new QWidget(accountRows_);
    kindIcon_ = new QLabel(kindRow);
    kind_ = new QLabel(kindRow);
    setTextColor(kind_, Brand::accent());
    closed_ = new QLabel(QStringLiteral("Closed"), kindRow);
    closed_->setObjectName(QStringLiteral("accountClosed"));
    setTextColor(closed_, Brand::warning());
    auto* kindLayout = new QHBoxLayout(kindRow);
    kindLayout->setContentsMargins(0, 0, 0, 0);
    kindLayout->setSpacing(6);
    kindLayout->addWidget(kindIcon_);
    kindLayout->addWidget(kind_);
    kindLayout->addStretch();
    kindLayout->addWidget(closed_);

    balance_ = new AmountText(true);
    balance_->setObjectName(QStringLiteral("balance"));
    balance_->setFont(title2);
    cleared_ = new AmountText(false);
    cleared_->setObjectName(QStringLiteral("clearedBalance"));
    cleared_->setFont(callout);
    uncleared_ = new AmountText(false);
    uncleared_->setObjectName(QStringLiteral("unclearedBalance"));
    uncleared_->setFont(callout);
    // Kept as a member because show() hides it while its text is empty; debt_ below is handled the
    // same way.
    lastReconciled_ = new QLabel(accountRows_);
    lastReconciled_->setObjectName(QStringLiteral("lastReconciled"));
    lastReconciled_->setFont(caption);
    setTextColor(lastReconciled_, Brand::accent());
    ready_ = new AmountText(true);
    ready_->setObjectName(QStringLiteral("readyToPay"));
    ready_->setFont(callout);
    // readyRow_ is kept, unlike the Balance, Cleared and Not cleared rows, because show() hides it
    // for accounts that are not cards.
    readyRow_ = amountRow(QStringLiteral("Ready to pay the card"), ready_, callout, accountRows_);
    debt_ = new QLabel(accountRows_);
    debt_->setObjectName(QStringLiteral("uncoveredDebt"));
    debt_->setFont(callout);
    debt_->setWordWrap(true);
    setTextColor(debt_, Brand::warning());

    auto* rows = new QVBoxLayout(accountRows_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(6);
    rows->addWidget(kindRow);
    rows->addWidget(amountRow(QStringLiteral("Balance"), balance_, headline, accountRows_));
    rows->addWidget(amountRow(QStringLiteral("Cleared"), cleared_, callout, accountRows_));
    rows->addWidget(amountRow(QStringLiteral("Not cleared"), uncleared_, callout, accountRows_));
    rows->addWidget(lastReconciled_);
    rows->addWidget(readyRow_);
    rows->addWidget(debt_);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(netWorthRow_);
    layout->addWidget(accountRows_);
}

void SummaryCard::show(const RegisterHeader& header, const CurrencyFormat& format)
{
    // Both visibilities come from the same flag, so the card never shows net worth and an account
    // together.
    netWorthRow_->setVisible(header.netWorthCard);
    accountRows_->setVisible(!header.netWorthCard);
    if (header.netWorthCard) {
        netWorth_->setAmount(header.netWorth, format);
        // The name is read back from the amount once it is set, so screen readers hear the figure
        // as it is formatted on screen.
        updateName(this, QStringLiteral("Net worth ") + netWorth_->text());
        // Emptied so that an account's figures, set by an earlier call, are not left describing
        // the net-worth card.
        updateDescription(this, QString());
        return;
    }
    kindIcon_->setPixmap(tintedSymbol(header.kindSymbol, Brand::accent(), 16).pixmap(16, 16));
    kind_->setText(qtext(header.kindLabel));
    closed_->setVisible(header.closed);
    // The amounts are set before the name and description below read their texts back.
    balance_->setAmount(header.balance, format);
    cleared_->setAmount(header.cleared, format);
    uncleared_->setAmount(header.uncleared, format);
    lastReconciled_->setText(qtext(header.lastReconciled));
    lastReconciled_->setVisible(!header.lastReconciled.empty());
    readyRow_->setVisible(header.card);
    ready_->setAmount(header.ready, format);
    debt_->setText(qtext(header.debt));
    debt_->setVisible(!header.debt.empty());
    // For example, a kind of "Checking" on a closed account with a balance text of "120.00" gives
    // "Checking, closed, balance 120.00".
    updateName(this, kind_->text() + (header.closed ? QStringLiteral(", closed") : QString()) +
                         QStringLiteral(", balance ") + balance_->text());
    // The figures under the balance, in the order they are shown.
    updateDescription(this, sentences({QStringLiteral("Cleared ") + cleared_->text() + QStringLiteral(", not cleared ") +
                                           uncleared_->text(),
                                       lastReconciled_->text(),
                                       header.card ? QStringLiteral("Ready to pay the card ") + ready_->text() : QString(),
                                       debt_->text()}));
}

void SummaryCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 12, 12);
    // A rounded fill with a radius of 12 matches the radius that paintRing is given below.
    painter.fillPath(path, Brand::soft());
    // The painter is ended before paintRing draws over the fill.
    painter.end();
    paintRing(this, 12);
}

// ---- RegisterViewWidget ------------------------------------------------------------

RegisterViewWidget::RegisterViewWidget(Bridge& bridge, std::optional<Uuid> accountID, QWidget* parent)
    : QWidget(parent), bridge_(bridge), view_(bridge.context(), accountID)
{
    setObjectName(QStringLiteral("RegisterView"));

    title_ = new ElidedLabel(QString(), this);
    title_->setObjectName(QStringLiteral("screenTitle"));
    setTextStyle(title_, TextStyle::title);

    // Ctrl+N works anywhere this button's window has focus, not only on the button.
    auto* add = toolButton(QStringLiteral("addTransaction"), QStringLiteral("Add transaction"), "plus", this);
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    // The starting symbol comes from the view; showList() replaces it each time the filter
    // changes.
    filterButton_ = toolButton(QStringLiteral("filterMenu"), QStringLiteral("Filter"), view_.filterSymbol(), this);
    filterButton_->setPopupMode(QToolButton::InstantPopup);
    // Left empty here; redraw(), called at the end of the constructor, fills it through
    // fillFilterMenu().
    filterMenu_ = new QMenu(filterButton_);
    filterButton_->setMenu(filterMenu_);
    readAsMenuButton(filterButton_);
    // Back on the button, the keyboard is heard once the filter chosen is on:
    // with "A filter is on", not before it.
    tellFocusAfterChoice(filterMenu_);
    // Hidden by redraw() when the view has no account menu, for example on the net-worth register.
    accountButton_ = toolButton(QStringLiteral("accountMenu"), QStringLiteral("Account"), "ellipsis.circle", this);
    accountButton_->setPopupMode(QToolButton::InstantPopup);
    accountMenu_ = new QMenu(accountButton_);
    accountButton_->setMenu(accountMenu_);
    readAsMenuButton(accountButton_);

    auto* bar = new QHBoxLayout;
    bar->setSpacing(4);
    bar->addWidget(title_, 1);
    bar->addWidget(add);
    bar->addWidget(filterButton_);
    bar->addWidget(accountButton_);

    search_ = new QLineEdit(this);
    search_->setObjectName(QStringLiteral("search"));
    search_->setPlaceholderText(QStringLiteral("Payee, memo, category or amount"));
    search_->setAccessibleName(QStringLiteral("Search"));
    addClearButton(search_);
    // How many lines the search finds, under the field while one is typed; when
    // none do, the empty text says so in the list's place.
    matches_ = new QLabel(this);
    matches_->setObjectName(QStringLiteral("searchMatches"));
    setTextStyle(matches_, TextStyle::footnote);
    matches_->hide();
    readAsNotification(matches_);

    card_ = new SummaryCard(this);
    // Stays hidden until showOutcome() has something to say.
    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("registerNote"));
    note_->setWordWrap(true);
    setTextStyle(note_, TextStyle::callout);
    setTextColor(note_, Brand::accent());
    note_->hide();
    readAsNotification(note_);

    // Kept under its own type as well, so its `open` member can be set below; list_ sees it only
    // as a QListView.
    auto* list = new LineList(this);
    list_ = list;
    list_->setObjectName(QStringLiteral("registerList"));
    readRowByRow(list_);
    list_->setAccessibleName(QStringLiteral("Transactions"));
    // The model reads the store and view_ by reference, so each change to view_'s lines has to go
    // through model_->reset.
    model_ = new RegisterModel(bridge_.store(), view_, this);
    list_->setModel(model_);
    list_->setItemDelegate(new TransactionRowDelegate(list_));
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The menu is built in the customContextMenuRequested handler connected below, not by the
    // list.
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    list_->setMouseTracking(true);
    list_->setFrameShape(QFrame::NoFrame);
    // An index without a line gives a null pointer, and then nothing opens.
    list->open = [this](const QModelIndex& index) {
        if (const Transaction* line = model_->line(index))
            view_.edit(*line);
    };

    // Shares the list's stretch; showList() shows either this label or the list, never both.
    empty_ = new QLabel(this);
    empty_->setObjectName(QStringLiteral("registerEmpty"));
    empty_->setWordWrap(true);
    empty_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Told as it appears when a search finds nothing (see tellMatches()).
    readAsNotification(empty_);
    footnote_ = new QLabel(this);
    footnote_->setObjectName(QStringLiteral("registerFootnote"));
    setTextStyle(footnote_, TextStyle::footnote);
    footnote_->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 14, 20, 12);
    layout->setSpacing(10);
    layout->addLayout(bar);
    layout->addWidget(search_);
    layout->addWidget(matches_);
    layout->addWidget(card_);
    layout->addWidget(note_);
    layout->addWidget(list_, 1);
    layout->addWidget(empty_, 1);
    layout->addWidget(footnote_);

    connect(add, &QToolButton::clicked, this, [this] { view_.add(); });
    // The count's text is taken before the reset, because showList() rewrites matches_ and
    // tellMatches() needs the old text for comparison.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& typed) {
        const QString before = matches_->text();
        model_->reset([&] { view_.setSearch(typed.toStdString()); });
        showList();
        tellMatches(before);
    });
    // A click on a line opens it the same way Return does.
    connect(list_, &QListView::clicked, this, list->open);
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        QModelIndex index = list_->indexAt(position);
        // A right-click below the last line, or a menu key press, falls back to the current line;
        // with no current line either, lineMenu() returns null and no menu opens.
        if (!index.isValid())
            index = list_->currentIndex();
        if (QMenu* menu = lineMenu(index)) {
            // Deleted when it closes, so a new menu on each request does not pile up.
            menu->setAttribute(Qt::WA_DeleteOnClose);
            // Opens at the click when it falls inside the line, otherwise at the line's centre,
            // for example when the menu key was pressed with the pointer elsewhere.
            menu->popup(list_->viewport()->mapToGlobal(list_->visualRect(index).contains(position)
                                                           ? position
                                                           : list_->visualRect(index).center()));
        }
    });
    // Queued, so refresh() runs after whatever changed the store has returned, not in the middle
    // of it.
    connect(&bridge_, &Bridge::storeChanged, this, &RegisterViewWidget::refresh, Qt::QueuedConnection);
    connect(&bridge_, &Bridge::lockChanged, this, &RegisterViewWidget::closeAlertsWhenLocked, Qt::QueuedConnection);
    // The card's paints are watched in eventFilter().
    card_->installEventFilter(this);
    // The logic has just worked its lines out.
    redraw();
}

void RegisterViewWidget::refresh()
{
    // The selection follows its line across the redraw; when the line is gone
    // (deleted), the line that came after it takes its place, so the keyboard
    // goes on from where it was.
    const QModelIndex current = list_->currentIndex();
    // The id and spoken text are read before the reset, which makes `current` invalid.
    const QString selected = current.data(RegisterModel::IdRole).toString();
    const QString read = current.data(Qt::AccessibleTextRole).toString();
    model_->reset([this] { view_.refresh(); });
    QModelIndex again = model_->indexOf(selected);
    if (!again.isValid() && current.isValid() && model_->rowCount() > 0)
        again = model_->index(std::min(current.row(), model_->rowCount() - 1), 0);
    if (again.isValid()) {
        // The keyboard's line put back as it reads is no news: it was heard as
        // the keyboard came to it, and another line added meanwhile (a schedule
        // posted, say) would have it heard twice. A line that reads otherwise
        // now, or takes the place of one gone, is told.
        std::optional<QuietFocus> quiet;
        if (again.data(RegisterModel::IdRole).toString() == selected &&
            again.data(Qt::AccessibleTextRole).toString() == read)
            quiet.emplace();
        list_->setCurrentIndex(again);
    }
    // Redrawn after the selection is back, so the labels describe the lines as they are now.
    redraw();
}

bool RegisterViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Each drawing of the card checks that its figures are still this month's;
    // the labels change after this drawing, not during it.
    if (watched == card_ && event->type() == QEvent::Paint && view_.followToday())
        QMetaObject::invokeMethod(
            this, [this] { card_->show(view_.header(), bridge_.store().format()); }, Qt::QueuedConnection);
    // The paint event is passed on, so the card is still drawn.
    return QWidget::eventFilter(watched, event);
}

void RegisterViewWidget::redraw()
{
    // The same text is the title on screen and the screen's accessible name.
    const QString title = qtext(view_.title());
    title_->setText(title);
    updateName(this, title);
    card_->show(view_.header(), bridge_.store().format());
    accountButton_->setVisible(view_.hasAccountMenu());
    // Both menus are rebuilt, because their entries (checked choices, categories, the close title)
    // depend on the view's current state.
    fillFilterMenu();
    fillAccountMenu();
    showList();
}

void RegisterViewWidget::showList()
{
    const QString empty = qtext(view_.emptyText());
    empty_->setText(empty);
    // Example: a search that finds nothing gives an empty text, so the list hides and the label
    // shows in its place.
    empty_->setVisible(!empty.isEmpty());
    list_->setVisible(empty.isEmpty());
    // How many lines a search finds; when none, the empty text shows it.
    const QString matches = qtext(view_.matchText());
    matches_->setText(matches);
    // Hidden while the empty text shows, because that text already says the search found nothing.
    matches_->setVisible(!matches.isEmpty() && empty.isEmpty());
    const QString footnote = qtext(view_.footnote());
    footnote_->setText(footnote);
    footnote_->setVisible(!footnote.isEmpty());
    filterButton_->setIcon(symbolIcon(view_.filterSymbol()));
    // The filled symbol says that a filter is on; so does the button to screen readers.
    updateDescription(filterButton_, view_.filterIsOn() ? QStringLiteral("A filter is on") : QString());
}

void RegisterViewWidget::tellMatches(const QString& before)
{
    // Told as the count changes with the typing, not at each key.
    const QString matches = matches_->text();
    // For example, typing "co" and then "cof" with both giving the same count text tells nothing
    // the second time; clearing the search leaves an empty text and tells nothing.
    if (matches == before || matches.isEmpty())
        return;
    // When nothing matches, matches_ is hidden, so the empty text is told instead.
    announce(matches_->isVisible() ? matches_ : empty_);
}

void RegisterViewWidget::changeFilter(const std::function<void()>& work)
{
    // Every filter action comes here, so the list is reset around the change and never reads the
    // lines while they change.
    model_->reset(work);
    showList();
    // The menu is made again once the action that ran this has finished: its
    // entries are deleted with the old menu.
    QMetaObject::invokeMethod(this, &RegisterViewWidget::fillFilterMenu, Qt::QueuedConnection);
}

void RegisterViewWidget::fillFilterMenu()
{
    // The submenus are the menu's children, which clear() would leave behind.
    for (QMenu* old : filterMenu_->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        old->deleteLater();
    filterMenu_->clear();
    QMenu* cleared = filterMenu_->addMenu(QStringLiteral("Cleared"));
    // An action group is exclusive by default, so one cleared state is checked at a time; the
    // category group below works the same way.
    auto* clearedGroup = new QActionGroup(cleared);
    for (const auto& [state, name] : RegisterView::clearedChoices()) {
        QAction* choice = cleared->addAction(qtext(name));
        choice->setCheckable(true);
        choice->setChecked(state == view_.clearedFilter());
        clearedGroup->addAction(choice);
        connect(choice, &QAction::triggered, this,
                [this, state] { changeFilter([&] { view_.setClearedFilter(state); }); });
    }
    QMenu* category = filterMenu_->addMenu(QStringLiteral("Category"));
    auto* categoryGroup = new QActionGroup(category);
    for (const auto& [id, name] : view_.categoryChoices()) {
        QAction* choice = category->addAction(qtext(name));
        choice->setCheckable(true);
        choice->setChecked(id == view_.categoryFilter());
        categoryGroup->addAction(choice);
        connect(choice, &QAction::triggered, this,
                [this, id] { changeFilter([&] { view_.setCategoryFilter(id); }); });
    }
    QAction* needs = filterMenu_->addAction(QStringLiteral("Only lines that need a category"));
    needs->setCheckable(true);
    needs->setChecked(view_.onlyNeedsCategory());
    // toggled rather than triggered, because it carries the new checked state that the view is
    // given.
    connect(needs, &QAction::toggled, this,
            [this](bool on) { changeFilter([&] { view_.setOnlyNeedsCategory(on); }); });
    // Offered only while a filter is on, so the menu never holds a command that would do nothing.
    if (view_.filterIsOn()) {
        QAction* clear = filterMenu_->addAction(QStringLiteral("Clear filters"));
        connect(clear, &QAction::triggered, this, [this] { changeFilter([&] { view_.clearFilters(); }); });
    }
}

void RegisterViewWidget::fillAccountMenu()
{
    // Emptied even when no menu is wanted, so entries for an earlier account are never left
    // behind.
    accountMenu_->clear();
    if (!view_.hasAccountMenu())
        return;
    // Each entry calls one of this screen's own handlers, which open a sheet or an alert.
    const auto item = [this](const QString& name, std::string_view symbol, void (RegisterViewWidget::*action)()) {
        QAction* entry = accountMenu_->addAction(symbolIcon(symbol), name);
        connect(entry, &QAction::triggered, this, action);
        return entry;
    };
    item(QStringLiteral("Reconcile"), "checkmark.seal", &RegisterViewWidget::reconcile);
    item(QStringLiteral("Import bank statement (CSV)"), "square.and.arrow.down", &RegisterViewWidget::import);
    accountMenu_->addSeparator();
    item(QStringLiteral("Rename account"), "pencil", &RegisterViewWidget::rename);
    // Not built by `item`: its title comes from the view, and it changes the account directly,
    // with no sheet.
    QAction* close = accountMenu_->addAction(symbolIcon("archivebox"), qtext(view_.closeTitle()));
    connect(close, &QAction::triggered, this, [this] {
        view_.toggleClosed();
        showOutcome(view_.outcome());
    });
    item(QStringLiteral("Delete account"), "trash", &RegisterViewWidget::confirmDelete);
}

QMenu* RegisterViewWidget::lineMenu(const QModelIndex& index)
{
    const Transaction* listed = model_->line(index);
    if (!listed)
        return nullptr;
    // The lambdas keep their own copy of the line, not a pointer into the listed lines, which a
    // reset can change while the menu is open.
    const Transaction line = *listed;
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("lineMenu"));
    connect(menu->addAction(QStringLiteral("Edit")), &QAction::triggered, this, [this, line] { view_.edit(line); });
    // A command, not a state: no icon, which a menu draws where a check mark goes.
    connect(menu->addAction(qtext(RegisterView::markClearedTitle(line))), &QAction::triggered, this,
            [this, line] { view_.toggleCleared(line); });
    connect(menu->addAction(symbolIcon("trash"), QStringLiteral("Delete")), &QAction::triggered, this,
            [this, line] { view_.deleteLine(line); });
    return menu;
}

void RegisterViewWidget::reconcile()
{
    view_.beginReconcile();
    const Account* account = view_.account();
    // beginReconcile() decides whether a sheet may open; without that, or without an account,
    // nothing is shown.
    if (!view_.reconciling || !account)
        return;
    auto* sheet = ReconcileSheetDialog::present(bridge_, window(), *account);
    connect(sheet, &QDialog::accepted, this, [this, sheet] { showOutcome(sheet->sheet().outcome()); });
    // Runs on both accept and cancel, so the flag is cleared however the sheet closes.
    connect(sheet, &QDialog::finished, this, [this] { view_.reconciling = false; });
}

void RegisterViewWidget::import()
{
    view_.beginImport();
    const Account* account = view_.account();
    // Follows the same order as reconcile(): the view is asked first, and the flag is cleared when
    // the sheet finishes.
    if (!view_.importing || !account)
        return;
    auto* sheet = ImportViewDialog::present(bridge_, window(), *account);
    connect(sheet, &QDialog::accepted, this, [this, sheet] { showOutcome(sheet->view().outcome()); });
    connect(sheet, &QDialog::finished, this, [this] { view_.importing = false; });
}

void RegisterViewWidget::showOutcome(const std::string& outcome)
{
    // An empty outcome leaves the note as it was, so an earlier message still shows.
    if (outcome.empty())
        return;
    note_->setText(qtext(outcome));
    note_->show();
    // Once the sheet has gone and the keyboard is back here.
    announce(note_);
}

void RegisterViewWidget::rename()
{
    view_.beginRename();
    // The view starts the rename and fills newName; the alert opens only when renaming was set.
    if (!view_.renaming)
        return;
    auto* alert = new QInputDialog(window());
    alert->setObjectName(QStringLiteral("renameAccount"));
    alert->setWindowTitle(QStringLiteral("Rename account"));
    alert->setLabelText(QStringLiteral("Rename account"));
    alert->setOkButtonText(QStringLiteral("Save"));
    alert->setCancelButtonText(QStringLiteral("Cancel"));
    // Starts from the view's newName; each edit is written back to it below, and saveRename()
    // reads it from there.
    alert->setTextValue(qtext(view_.newName));
    if (auto* field = alert->findChild<QLineEdit*>()) {
        field->setPlaceholderText(QStringLiteral("Name"));
        field->setAccessibleName(QStringLiteral("Name"));
    }
    // Window-modal and opened with open(), so this call returns at once; the dialog deletes itself
    // on close, and the QPointer renameAlert_ then becomes null.
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    renameAlert_ = alert;
    connect(alert, &QInputDialog::textValueChanged, this,
            [this](const QString& typed) { view_.newName = typed.toStdString(); });
    connect(alert, &QInputDialog::accepted, this, [this] {
        view_.saveRename();
        showOutcome(view_.outcome());
    });
    // Clears the flag after Save as well as after Cancel or a reject from closeAlertsWhenLocked().
    connect(alert, &QInputDialog::finished, this, [this] { view_.renaming = false; });
    alert->open();
}

void RegisterViewWidget::confirmDelete()
{
    view_.beginDelete();
    if (!view_.confirmDelete)
        return;
    auto* dialog = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete account"),
                                   qtext(view_.deleteTitle()), QMessageBox::NoButton, window());
    dialog->setObjectName(QStringLiteral("deleteAccountDialog"));
    // The title is shown as plain text, so characters in an account's name are never read as
    // markup.
    dialog->setTextFormat(Qt::PlainText);
    dialog->setInformativeText(qtext(RegisterView::deleteMessage()));
    QPushButton* remove = dialog->addButton(QStringLiteral("Delete account"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("deleteAccount"));
    dialog->addButton(QMessageBox::Cancel);
    // Cancel is the default, so pressing Enter does not delete the account.
    dialog->setDefaultButton(QMessageBox::Cancel);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    deleteDialog_ = dialog;
    connect(remove, &QPushButton::clicked, this, [this] {
        view_.deleteAccount();
        // This screen goes with the account: the window's note tells it on the budget's.
        if (!view_.outcome().empty())
            bridge_.tellOutcome(qtext(view_.outcome()));
    });
    connect(dialog, &QMessageBox::finished, this, [this] { view_.confirmDelete = false; });
    dialog->open();
}

void RegisterViewWidget::closeAlertsWhenLocked()
{
    // Nothing of the budget stays on show behind the lock.
    if (!bridge_.lock().locked())
        return;
    // The QPointers are null once their dialogs have closed and been deleted, so only an alert
    // that is still open is rejected; its finished handler then clears the view's flag.
    if (renameAlert_)
        renameAlert_->reject();
    if (deleteDialog_)
        deleteDialog_->reject();
}

} // namespace zentavo
