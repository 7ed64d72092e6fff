#include "Screens.h"

#include "Bridge.h"
#include "Controls.h"
#include "budget/BudgetScreenWidget.h"
#include "transactions/RegisterWidget.h"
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
        return new RegisterWidget(bridge, std::nullopt, parent);
    case SidebarItem::Kind::account:
        return new RegisterWidget(bridge, section.accountID, parent);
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
