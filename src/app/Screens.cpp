#include "Screens.h"

#include "Bridge.h"
#include "reports/ReportsWidget.h"
#include "scheduled/ScheduledWidget.h"
#include "settings/RulesWidget.h"
#include "settings/SettingsWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zentavo {

PlaceholderScreen::PlaceholderScreen(const QString& objectName, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    title_ = new QLabel(this);
    title_->setObjectName(QStringLiteral("screenTitle"));
    QFont font = title_->font();
    font.setPointSizeF(font.pointSizeF() * 1.8);
    font.setBold(true);
    title_->setFont(font);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(title_);
    layout->addStretch();
    setTitle(title);
}

QString PlaceholderScreen::title() const { return title_->text(); }

void PlaceholderScreen::setTitle(const QString& title)
{
    title_->setText(title);
    setAccessibleName(title);
}

namespace {

// The register's title follows its account's name; an id that is not in the
// budget still gets its register.
class RegisterPlaceholder : public PlaceholderScreen {
public:
    RegisterPlaceholder(Bridge& bridge, std::optional<Uuid> account, QWidget* parent)
        : PlaceholderScreen(QStringLiteral("RegisterView"), QString(), parent), bridge_(bridge), account_(account)
    {
        refresh();
        connect(&bridge_, &Bridge::storeChanged, this, [this] { refresh(); }, Qt::QueuedConnection);
    }

private:
    void refresh()
    {
        if (!account_) {
            setTitle(QStringLiteral("All transactions"));
            return;
        }
        for (const Account& account : bridge_.store().budget().accounts)
            if (account.id == *account_) {
                setTitle(QString::fromStdString(account.name));
                return;
            }
        setTitle(QString());
    }

    Bridge& bridge_;
    std::optional<Uuid> account_;
};

} // namespace

QWidget* makeScreen(Bridge& bridge, const SidebarItem& section, QWidget* parent)
{
    switch (section.kind) {
    case SidebarItem::Kind::budget:
        return new PlaceholderScreen(QStringLiteral("BudgetScreen"), QStringLiteral("Budget"), parent);
    case SidebarItem::Kind::allTransactions:
        return new RegisterPlaceholder(bridge, std::nullopt, parent);
    case SidebarItem::Kind::account:
        return new RegisterPlaceholder(bridge, section.accountID, parent);
    case SidebarItem::Kind::reports:
        return new ReportsWidget(bridge, parent);
    case SidebarItem::Kind::scheduled:
        return new ScheduledWidget(bridge, parent);
    case SidebarItem::Kind::settings:
        return new SettingsWidget(bridge, parent);
    }
    return nullptr;
}

QWidget* makeRulesScreen(Bridge&, QWidget* parent) { return new RulesWidget(parent); }

} // namespace zentavo
