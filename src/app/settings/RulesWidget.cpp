/*
 * Builds a rules page that only scrolls. A resizable scroll area holds a canvas whose row puts a
 * column, capped at 720 wide, at the left, and a stretch takes the remaining width. The column
 * stacks the title and then, for each rule, its heading in the accent colour above its body text.
 */
#include "RulesWidget.h"

#include "app/Brand.h"
#include "app/TextStyles.h"
#include "ui/settings/RulesView.h"

#include <QLabel>
#include <QVBoxLayout>

namespace zentavo {

RulesWidget::RulesWidget(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("RulesView"));
    setAccessibleName(qtext(RulesView::title));
    // The canvas follows the viewport's width, so the column reflows its text as the window is
    // resized.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    auto* canvas = new QWidget;
    auto* row = new QHBoxLayout(canvas);
    row->setContentsMargins(20, 16, 20, 20);
    auto* column = new QWidget(canvas);
    column->setMaximumWidth(720);
    // The column takes factor 1 and the stretch 0. The column grows up to its 720 cap and the
    // stretch gets what is left.
    row->addWidget(column, 1);
    row->addStretch(0);

    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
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
        // Text can be selected with the mouse only, so the bodies take no keyboard focus.
        body->setTextInteractionFlags(Qt::TextSelectableByMouse);
        block->addWidget(heading);
        block->addWidget(body);
        layout->addLayout(block);
    }
    layout->addStretch(1);
    // setWidget() comes last, once the canvas is laid out; the area then owns the canvas.
    setWidget(canvas);
}

} // namespace zentavo
