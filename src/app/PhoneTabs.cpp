/*
 * Builds the compact layout: four tabs (Budget, Accounts, Reports, More), each its own
 * NavigationStack whose root screen pushes further screens onto it. The selected tab is kept in
 * step with the bridge's phoneTab in both directions. A user's switch writes it, and
 * phoneTabChanged selects it; each side compares first, so the two updates do not chase each
 * other. The accounts list rebuilds on every storeChanged and opens an account, or all
 * transactions, on its own stack. The More screen pushes scheduled transactions, settings or the
 * money rules.
 */
#include "PhoneTabs.h"

#include "Accessibility.h"
#include "AddAccountSheetDialog.h"
#include "Brand.h"
#include "Bridge.h"
#include "NavigationStack.h"
#include "Screens.h"
#include "TextStyles.h"
#include "ui/Sidebar.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// Items of the accounts list keep their account id (empty: all transactions).
constexpr int accountRole = Qt::UserRole + 1;

// A section heading row: enabled but not selectable, bold, and coloured only when a valid colour
// is given. It carries no accountRole data, so open ignores it.
QTreeWidgetItem* header(QTreeWidget* list, const QString& text, const QColor& color = {})
{
    auto* item = new QTreeWidgetItem(list, {text});
    item->setFlags(Qt::ItemIsEnabled);
    QFont font = item->font(0);
    font.setBold(true);
    item->setFont(0, font);
    if (color.isValid())
        item->setForeground(0, color);
    return item;
}

// A zero amount keeps the default text colour; any other amount takes the brand colour for its
// sign. The amount column is right-aligned in both cases.
void colourBySign(QTreeWidgetItem* item, Amount amount)
{
    if (amount != 0)
        item->setForeground(1, Brand::bySign(amount));
    item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

AccountsList::AccountsList(Bridge& bridge, NavigationStack* stack, QWidget* parent)
    : QWidget(parent), bridge_(bridge), stack_(stack)
{
    setObjectName(QStringLiteral("AccountsList"));
    auto* title = new QLabel(QStringLiteral("Accounts"), this);
    QFont font = title->font();
    font.setBold(true);
    title->setFont(font);
    auto* add = new QToolButton(this);
    add->setObjectName(QStringLiteral("addAccount"));
    add->setText(QStringLiteral("Add account"));
    add->setIcon(symbolIcon("plus"));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setAutoRaise(true);

    list_ = new QTreeWidget(this);
    readRowByRow(list_);
    list_->setColumnCount(2);
    list_->setHeaderHidden(true);
    list_->setRootIsDecorated(false);
    // The name column takes the spare width and the amount column is sized to its text, so amounts
    // are never cut short by long names.
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list_->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    empty_ = new QLabel(QStringLiteral("Add your bank accounts, cash and credit cards with what is in them today. "
                                       "Then give that money jobs in Budget."),
                        this);
    empty_->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(title);
    top->addStretch();
    top->addWidget(add);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(list_);
    layout->addWidget(empty_);

    connect(add, &QToolButton::clicked, this, &AccountsList::addAccount);
    // Both signals go to open, which drops the second of a pair once the first has pushed a
    // screen.
    connect(list_, &QTreeWidget::itemActivated, this, &AccountsList::open);
    connect(list_, &QTreeWidget::itemClicked, this, &AccountsList::open);
    // The connection is queued, so the list is rebuilt after the change that emitted storeChanged
    // has finished.
    connect(&bridge_, &Bridge::storeChanged, this, &AccountsList::reload, Qt::QueuedConnection);
    reload();
}

void AccountsList::addAccount()
{
    // canEdit is checked here because the Add button itself is never disabled.
    if (!bridge_.ui().canEdit())
        return;
    AddAccountSheetDialog::present(bridge_, window(), false);
}

void AccountsList::reload()
{
    // Every item is rebuilt from scratch on each reload, so any selection in the list is lost.
    list_->clear();
    const AccountRows rows = AccountRows::of(bridge_.store().budget());
    const CurrencyFormat& format = bridge_.store().format();
    // link stores the id's text under accountRole, and an empty but valid string for All
    // transactions. open takes the empty string as all transactions whenever it does not parse to
    // an account.
    auto link = [&](QTreeWidgetItem* item, std::optional<Uuid> id) {
        item->setData(0, accountRole, id ? qtext(id->text()) : QString());
    };

    auto* all = new QTreeWidgetItem(list_, {QStringLiteral("All transactions"),
                                            qtext(format.string(rows.netWorth))});
    all->setIcon(0, symbolIcon("list.bullet.rectangle"));
    colourBySign(all, rows.netWorth);
    link(all, std::nullopt);
    // The net worth note spans both columns and carries no accountRole, so clicking it does
    // nothing.
    auto* footer = new QTreeWidgetItem(
        list_, {QStringLiteral("Net worth: everything in your accounts added together, card debt taken off.")});
    footer->setFlags(Qt::ItemIsEnabled);
    footer->setFirstColumnSpanned(true);

    // Open accounts are listed grouped by kind, each group under its own heading.
    for (const auto& [kind, accounts] : rows.openByKind()) {
        header(list_, qtext(title(kind)));
        for (const AccountRow& account : accounts) {
            auto* item = new QTreeWidgetItem(list_, {qtext(account.name),
                                                     qtext(format.string(account.balance))});
            item->setIcon(0, symbolIcon(symbol(account.kind)));
            colourBySign(item, account.balance);
            link(item, account.id);
        }
    }
    // Closed accounts show a name only, with no balance, under a heading in the highlight colour,
    // and still open their own screen.
    if (!rows.closed.empty()) {
        header(list_, QStringLiteral("Closed"), QApplication::palette().color(QPalette::Highlight));
        for (const AccountRow& account : rows.closed)
            link(new QTreeWidgetItem(list_, {qtext(account.name)}), account.id);
    }
    // The hint depends on budget.accounts, not on the rows, so a budget with only closed accounts
    // still hides it.
    empty_->setVisible(bridge_.store().budget().accounts.empty());
}

void AccountsList::open(QTreeWidgetItem* item)
{
    // A click may activate the item as well (a double click, or a style that
    // activates on one click): only the list on show opens a screen.
    const QVariant id = item->data(0, accountRole);
    // Headings and the footer carry no accountRole, so their data is an invalid QVariant. Take a
    // double click: itemClicked pushes the screen first, then itemActivated finds a pushed screen
    // on top and returns.
    if (!id.isValid() || stack_->top() != this)
        return;
    const auto account = Uuid::parse(id.toString().toStdString());
    stack_->push(makeScreen(bridge_, account ? SidebarItem::account(*account) : SidebarItem::allTransactions()));
}

MoreScreen::MoreScreen(Bridge& bridge, NavigationStack* stack, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MoreScreen"));
    auto* list = new QListWidget(this);
    readRowByRow(list);
    auto* scheduled = new QListWidgetItem(symbolIcon("calendar.badge.clock"), QStringLiteral("Scheduled transactions"), list);
    auto* settings = new QListWidgetItem(symbolIcon("gearshape.fill"), QStringLiteral("Settings"), list);
    settings->setData(Qt::UserRole, QStringLiteral("settingsLink"));
    auto* rules = new QListWidgetItem(symbolIcon("questionmark.circle.fill"), QStringLiteral("How the money works"), list);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list);
    // Items are matched by the pointers captured when the list was built. The lambda holds bridge
    // by reference, so the bridge must outlive this screen.
    connect(list, &QListWidget::itemClicked, this, [&bridge, stack, scheduled, settings, rules](QListWidgetItem* item) {
        if (item == scheduled)
            stack->push(makeScreen(bridge, SidebarItem::scheduled()));
        else if (item == settings)
            stack->push(makeScreen(bridge, SidebarItem::settings()));
        else if (item == rules)
            stack->push(makeRulesScreen(bridge));
    });
}

PhoneTabs::PhoneTabs(Bridge& bridge, QWidget* parent) : QTabWidget(parent), bridge_(bridge)
{
    setObjectName(QStringLiteral("phoneTabs"));
    // The stacks are created without a parent; addTab makes them children of the tab widget.
    auto* budget = new NavigationStack;
    budget->setRoot(makeScreen(bridge_, SidebarItem::budget()));
    auto* accounts = new NavigationStack;
    accounts->setRoot(new AccountsList(bridge_, accounts));
    auto* reports = new NavigationStack;
    reports->setRoot(makeScreen(bridge_, SidebarItem::reports()));
    auto* more = new NavigationStack;
    more->setRoot(new MoreScreen(bridge_, more));
    // The order of the tabs must follow PhoneTab's values, because a tab index and a PhoneTab are
    // cast to each other: index 0 is Budget and index 3 is More.
    addTab(budget, symbolIcon("envelope.open.fill"), QStringLiteral("Budget"));
    addTab(accounts, symbolIcon("building.columns.fill"), QStringLiteral("Accounts"));
    addTab(reports, symbolIcon("chart.bar.xaxis"), QStringLiteral("Reports"));
    addTab(more, symbolIcon("ellipsis.circle.fill"), QStringLiteral("More"));
    connect(this, &QTabWidget::currentChanged, this, [this](int index) {
        // An index of -1 means no tab is selected and is ignored. The comparison avoids writing
        // back the tab that selectTab has just chosen.
        if (index >= 0 && bridge_.ui().phoneTab() != PhoneTab(index))
            bridge_.ui().setPhoneTab(PhoneTab(index));
    });
    // The connection is queued, so the tab switches only after the code that changed phoneTab has
    // returned.
    connect(&bridge_, &Bridge::phoneTabChanged, this, &PhoneTabs::selectTab, Qt::QueuedConnection);
    selectTab();
}

void PhoneTabs::selectTab()
{
    // setCurrentIndex is called only on a difference, so currentChanged is not emitted when the
    // tab already matches.
    const int index = int(bridge_.ui().phoneTab());
    if (currentIndex() != index)
        setCurrentIndex(index);
}

} // namespace zentavo
