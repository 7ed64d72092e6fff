#include "Screens.h"

#include "Bridge.h"
#include "Controls.h"
#include "budget/BudgetScreenWidget.h"
#include "transactions/RegisterViewWidget.h"
#include "reports/ReportsScreenWidget.h"
#include "scheduled/ScheduledScreenWidget.h"
#include "settings/RulesViewWidget.h"
#include "settings/SettingsScreenWidget.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zentavo {

PlaceholderScreen::PlaceholderScreen(const QString& objectName, const QString& title, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(objectName);
    title_ = new ElidedLabel(QString(), this);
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

QWidget* makeScreen(Bridge& bridge, const SidebarItem& section, QWidget* parent)
{
    switch (section.kind) {
    case SidebarItem::Kind::budget:
        return new BudgetScreenWidget(bridge, parent);
    case SidebarItem::Kind::allTransactions:
        return new RegisterViewWidget(bridge, std::nullopt, parent);
    case SidebarItem::Kind::account:
        return new RegisterViewWidget(bridge, section.accountID, parent);
    case SidebarItem::Kind::reports:
        return new ReportsScreenWidget(bridge, parent);
    case SidebarItem::Kind::scheduled:
        return new ScheduledScreenWidget(bridge, parent);
    case SidebarItem::Kind::settings:
        return new SettingsScreenWidget(bridge, parent);
    }
    return nullptr;
}

QWidget* makeRulesScreen(Bridge&, QWidget* parent) { return new RulesViewWidget(parent); }

} // namespace zentavo
