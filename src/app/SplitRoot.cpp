#include "SplitRoot.h"

#include "Accessibility.h"
#include "AddAccountSheetDialog.h"
#include "Brand.h"
#include "Bridge.h"
#include "DesktopKeys.h"
#include "Screens.h"
#include "SidebarDelegate.h"
#include "SidebarModel.h"
#include "TextStyles.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <utility>

namespace zentavo {

namespace {

// The sidebar list. Its header, the add-account row and the closed group are
// not rows one can select: moving onto them with the keyboard or clicking them
// leaves the selection where it is. Entered by Tab, it lands on the section
// shown, not on the row whose button had the keyboard last (Add account), which
// has it again only by the arrow keys or by Tab. Return and Space open and
// close the closed group, as Right and Left do and as a click does.
class SidebarView : public QTreeView {
public:
    using QTreeView::QTreeView;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const QModelIndex current = currentIndex();
        if ((isReturn(*event) || (event->key() == Qt::Key_Space && event->modifiers() == Qt::NoModifier)) &&
            model()->hasChildren(current)) {
            setExpanded(current, !isExpanded(current));
            return;
        }
        QTreeView::keyPressEvent(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        const QModelIndex shown = selectionModel()->selectedRows().value(0);
        if ((event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) &&
            indexWidget(currentIndex()) && shown.isValid())
            selectionModel()->setCurrentIndex(shown, QItemSelectionModel::NoUpdate);
        QTreeView::focusInEvent(event);
    }

    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override
    {
        if (index.isValid() && !(model()->flags(index) & Qt::ItemIsSelectable))
            return QItemSelectionModel::NoUpdate;
        return QTreeView::selectionCommand(index, event);
    }
};

} // namespace

SplitRoot::SplitRoot(Bridge& bridge, QWidget* parent) : QSplitter(Qt::Horizontal, parent), bridge_(bridge)
{
    setObjectName(QStringLiteral("splitRoot"));
    setChildrenCollapsible(false);

    auto* column = new QWidget(this);
    column->setMinimumWidth(220);
    auto* title = new QLabel(QStringLiteral("Zentavo"), column);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);

    model_ = new SidebarModel(bridge_.store(), this);
    sidebar_ = new SidebarView(column);
    sidebar_->setObjectName(QStringLiteral("sidebar"));
    sidebar_->setAccessibleName(QStringLiteral("Zentavo"));
    readRowByRow(sidebar_);
    sidebar_->setModel(model_);
    sidebar_->setItemDelegate(new SidebarDelegate(sidebar_));
    sidebar_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sidebar_->setHeaderHidden(true);
    sidebar_->setRootIsDecorated(false);
    sidebar_->setItemsExpandable(true);
    // A click opens or closes the closed group; a double click adds nothing to that.
    sidebar_->setExpandsOnDoubleClick(false);
    sidebar_->setSelectionMode(QAbstractItemView::SingleSelection);
    sidebar_->setAllColumnsShowFocus(true);
    sidebar_->setFrameShape(QFrame::NoFrame);

    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(8, 8, 0, 0);
    columnLayout->addWidget(title);
    columnLayout->addWidget(sidebar_);

    detail_ = new QWidget(this);
    detail_->setObjectName(QStringLiteral("detail"));
    auto* detailLayout = new QVBoxLayout(detail_);
    detailLayout->setContentsMargins(0, 0, 0, 0);
    note_ = styledLabel(QString(), TextStyle::callout, detail_, Brand::accent());
    note_->setObjectName(QStringLiteral("windowNote"));
    note_->setWordWrap(true);
    note_->setContentsMargins(20, 4, 20, 10);
    note_->hide();
    // Screen readers speak it as it appears (see tellOutcome()).
    readAsNotification(note_);
    detailLayout->addWidget(note_);

    addWidget(column);
    addWidget(detail_);
    // The handle between the two is a control of its own to screen readers.
    handle(1)->setAccessibleName(QStringLiteral("Sidebar width"));
    setStretchFactor(0, 0);
    setStretchFactor(1, 1);
    setSizes({250, 610});

    connect(sidebar_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &SplitRoot::userSelected);
    // The model keeps the closed group's disclosure across its reloads.
    connect(sidebar_, &QTreeView::expanded, this, [this](const QModelIndex& index) {
        if (index == model_->closedGroupIndex())
            model_->setClosedExpanded(true);
    });
    connect(sidebar_, &QTreeView::collapsed, this, [this](const QModelIndex& index) {
        if (index == model_->closedGroupIndex())
            model_->setClosedExpanded(false);
    });
    // The closed group opens with a single click as well.
    connect(sidebar_, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (index == model_->closedGroupIndex())
            sidebar_->setExpanded(model_->closedGroupIndex(), !sidebar_->isExpanded(model_->closedGroupIndex()));
    });
    connect(model_, &QAbstractItemModel::modelAboutToBeReset, this, &SplitRoot::rowsAboutToBeReplaced);
    connect(&bridge_, &Bridge::storeChanged, this, &SplitRoot::reloadSidebar, Qt::QueuedConnection);
    connect(&bridge_, &Bridge::sectionChanged, this, &SplitRoot::selectSection, Qt::QueuedConnection);
    connect(&bridge_, &Bridge::outcomeTold, this, &SplitRoot::showOutcome);

    placeAddButton();
    selectSection();
}

int SplitRoot::sidebarWidth() const { return sizes().value(0); }

void SplitRoot::setSidebarWidth(int width)
{
    const QList<int> now = sizes();
    const int total = now.value(0) + now.value(1);
    setSizes({width, std::max(total - width, 1)});
}

void SplitRoot::reloadSidebar()
{
    {
        // The keyboard leaving the old add-account button and coming to the new
        // one goes unheard: the same control in the same place, heard when the
        // keyboard came to it or when its window has the keyboard again.
        const QuietFocus quiet;
        if (!model_->reload())
            return;
        if (model_->closedGroupIndex().isValid())
            sidebar_->setExpanded(model_->closedGroupIndex(), model_->closedExpanded());
        placeAddButton();
        if (buttonKeepsKeyboard_)
            sidebar_->indexWidget(model_->addAccountIndex())->setFocus(Qt::OtherFocusReason);
    }
    buttonKeepsKeyboard_ = false;
    selectSection();
}

void SplitRoot::rowsAboutToBeReplaced()
{
    // A widget on a row (the add-account button) goes with its row. The
    // window's keyboard (even under a sheet) leaves the button, not for the next
    // control, and comes back to the new button (unheard: see reloadSidebar).
    QWidget* focus = window()->focusWidget();
    buttonKeepsKeyboard_ = focus && sidebar_->viewport()->isAncestorOf(focus);
    if (buttonKeepsKeyboard_)
        focus->clearFocus();
}

void SplitRoot::placeAddButton()
{
    auto* button = new QToolButton;
    button->setText(QStringLiteral("Add account"));
    button->setAccessibleName(QStringLiteral("Add account"));
    button->setIcon(tintedSymbol("plus.circle.fill", Brand::accent()));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    setTextColor(button, Brand::accent());
    connect(button, &QToolButton::clicked, this, &SplitRoot::addAccount);
    sidebar_->setIndexWidget(model_->addAccountIndex(), button);
    // Tab reaches it right after the sidebar's rows, as made anew it would come last.
    QWidget::setTabOrder(sidebar_, button);
}

void SplitRoot::addAccount()
{
    if (!bridge_.ui().canEdit())
        return;
    AddAccountSheetDialog::present(bridge_, window());
}

void SplitRoot::selectSection()
{
    selecting_ = true;
    const auto& section = bridge_.ui().section();
    const QModelIndex index = section ? model_->indexOf(*section) : QModelIndex();
    QItemSelectionModel* selection = sidebar_->selectionModel();
    if (index.isValid())
        selection->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selection->clearSelection();
    // The current row is the section's; while "Add account" has the window's
    // keyboard, its own, so that Up and Down go on from there.
    const QModelIndex addRow = model_->addAccountIndex();
    QWidget* add = sidebar_->indexWidget(addRow);
    const QModelIndex current = add && window()->focusWidget() == add ? addRow : index;
    if (current.isValid())
        selection->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    selecting_ = false;
    showScreen();
}

void SplitRoot::userSelected()
{
    if (selecting_)
        return;
    const QModelIndexList rows = sidebar_->selectionModel()->selectedRows();
    bridge_.ui().setSection(rows.isEmpty() ? std::nullopt : model_->itemAt(rows.first()));
}

void SplitRoot::showScreen()
{
    const SidebarItem wanted = shownSection(bridge_.ui().section());
    if (screen_ && shown_ == wanted)
        return;
    // Each section, and each account, gets a fresh screen. The old one may be
    // the sender of this very change: let the event loop delete it. When it
    // has the keyboard (its account deleted from its own menu), the keyboard
    // goes to the sidebar, on the section now shown, not to whatever follows.
    if (screen_) {
        QWidget* focus = window()->focusWidget();
        if (focus && screen_->isAncestorOf(focus)) {
            // Told once the change that took the screen away has settled: it may
            // make the sidebar's rows again, and the window may have the keyboard
            // back meanwhile; each would tell a row, one of them a row that goes.
            if (!focusHeld_) {
                focusHeld_.emplace();
                QMetaObject::invokeMethod(this, &SplitRoot::tellSettledFocus, Qt::QueuedConnection);
            }
            sidebar_->setFocus(Qt::OtherFocusReason);
        }
        screen_->hide();
        screen_->deleteLater();
    }
    // What the window's note told was about the screen that goes.
    note_->hide();
    shown_ = wanted;
    screen_ = makeScreen(bridge_, wanted, detail_);
    static_cast<QVBoxLayout*>(detail_->layout())->insertWidget(0, screen_, 1);
    screen_->show();
    // After what the change that chose this section does next (the sidebar
    // made again, the keyboard told there).
    if (!outcome_.isEmpty())
        QMetaObject::invokeMethod(this, &SplitRoot::tellOutcome, Qt::QueuedConnection);
}

void SplitRoot::tellSettledFocus()
{
    focusHeld_.reset();
    // Whatever has the keyboard now; with the window inactive, its coming back tells it.
    QWidget* focus = QApplication::focusWidget();
    if (focus && focus->window() == window())
        tellFocus(focus);
}

void SplitRoot::showOutcome(const QString& outcome)
{
    outcome_ = outcome;
    // A section chosen meanwhile has its screen made first; the note is told there.
    if (screen_ && shown_ == shownSection(bridge_.ui().section()))
        tellOutcome();
}

void SplitRoot::tellOutcome()
{
    if (outcome_.isEmpty())
        return;
    note_->setText(std::exchange(outcome_, QString()));
    note_->show();
    announce(note_);
}

} // namespace zentavo
