#include "RulesViewWidget.h"

#include "app/Brand.h"
#include "app/Pages.h"
#include "app/TextStyles.h"
#include "ui/settings/RulesView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zentavo {

RulesViewWidget::RulesViewWidget(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("RulesView"));
    setAccessibleName(qtext(RulesView::title));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QVBoxLayout* layout = scrolledColumn(this, 720, false, 14);
    QWidget* column = layout->parentWidget();
    auto* title = styledLabel(qtext(RulesView::title), TextStyle::title2, column);
    title->setObjectName(QStringLiteral("pageTitle"));
    layout->addWidget(title);
    for (const auto& rule : RulesView::rules()) {
        auto* block = new QVBoxLayout;
        block->setSpacing(4);
        auto* heading = styledLabel(qtext(rule.title), TextStyle::headline, column, Brand::accent());
        heading->setObjectName(QStringLiteral("ruleTitle"));
        auto* body = styledLabel(qtext(rule.body), TextStyle::body, column);
        body->setObjectName(QStringLiteral("ruleBody"));
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        block->addWidget(heading);
        block->addWidget(body);
        layout->addLayout(block);
    }
    layout->addStretch(1);
}

} // namespace zentavo
