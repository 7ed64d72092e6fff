#include "RulesViewWidget.h"

#include "app/Brand.h"
#include "app/Pages.h"
#include "app/TextStop.h"
#include "app/TextStyles.h"
#include "ui/settings/RulesView.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QAccessible>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace zentavo {

namespace {

// Room around a section's text for the ring that shows it has the keyboard.
constexpr int ringRoom = 6;

// A heading with the text under it, one stop for the keyboard: a screen reader
// meets the heading it is, with its text as the description.
class RuleSection : public TextStop {
public:
    RuleSection(const QString& title, const QString& body, QWidget* parent) : TextStop(QAccessible::Heading, parent)
    {
        setObjectName(QStringLiteral("ruleSection"));
        setAccessibleName(title);
        setAccessibleDescription(body);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(ringRoom, ringRoom, ringRoom, ringRoom);
        column->setSpacing(4);
        if (body.isEmpty()) {
            auto* heading = styledLabel(title, TextStyle::title2, this);
            heading->setObjectName(QStringLiteral("pageTitle"));
            column->addWidget(heading);
            return;
        }
        auto* heading = styledLabel(title, TextStyle::headline, this, Brand::accent());
        heading->setObjectName(QStringLiteral("ruleTitle"));
        auto* text = styledLabel(body, TextStyle::body, this);
        text->setObjectName(QStringLiteral("ruleBody"));
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // A click in the text gives the keyboard to its section.
        text->setFocusProxy(this);
        column->addWidget(heading);
        column->addWidget(text);
    }
};

} // namespace

RulesViewWidget::RulesViewWidget(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("RulesView"));
    setAccessibleName(qtext(RulesView::title));
    // The sections are the stops; the page scrolls to them.
    setFocusPolicy(Qt::NoFocus);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The rings take room that the page's padding gives up: the text stands where it would without them.
    QVBoxLayout* layout = scrolledColumn(this, 720 + 2 * ringRoom, false, 14 - 2 * ringRoom);
    QWidget* column = layout->parentWidget();
    column->parentWidget()->layout()->setContentsMargins(20 - ringRoom, 16 - ringRoom, 20 - ringRoom, 20);
    sections_.append(new RuleSection(qtext(RulesView::title), QString(), column));
    for (const auto& rule : RulesView::rules())
        sections_.append(new RuleSection(qtext(rule.title), qtext(rule.body), column));
    for (QWidget* section : sections_) {
        section->installEventFilter(this);
        layout->addWidget(section);
    }
    layout->addStretch(1);
}

bool RulesViewWidget::eventFilter(QObject* watched, QEvent* event)
{
    auto* section = qobject_cast<QWidget*>(watched);
    if (!section || !sections_.contains(section))
        return QScrollArea::eventFilter(watched, event);
    if (event->type() == QEvent::FocusIn && static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason) {
        // Its top in sight, and all of it where it fits; the first and the last
        // with the top and the end of the page.
        const int top = section->mapTo(widget(), QPoint(0, 0)).y();
        if (section == sections_.first())
            verticalScrollBar()->setValue(0);
        else if (section == sections_.last() && section->height() + 2 * ringRoom <= viewport()->height())
            verticalScrollBar()->setValue(verticalScrollBar()->maximum());
        else if (section->height() + 2 * ringRoom > viewport()->height())
            verticalScrollBar()->setValue(top - ringRoom);
        else
            ensureWidgetVisible(section, 0, ringRoom);
    }
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (QWidget* next = destination(section, key->key());
            next && (key->modifiers() & ~(Qt::KeypadModifier | Qt::ControlModifier)) == Qt::NoModifier) {
            next->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

QWidget* RulesViewWidget::destination(QWidget* from, int key) const
{
    const qsizetype at = sections_.indexOf(from);
    const qsizetype last = sections_.size() - 1;
    const auto top = [this](qsizetype index) { return sections_[index]->mapTo(widget(), QPoint(0, 0)).y(); };
    qsizetype to = at;
    switch (key) {
    case Qt::Key_Down:
        to = std::min(at + 1, last);
        break;
    case Qt::Key_Up:
        to = std::max<qsizetype>(at - 1, 0);
        break;
    case Qt::Key_PageDown:
        // The furthest section that starts within a screenful below, at least the next.
        to = std::min(at + 1, last);
        while (to < last && top(to + 1) <= top(at) + viewport()->height())
            ++to;
        break;
    case Qt::Key_PageUp:
        to = std::max<qsizetype>(at - 1, 0);
        while (to > 0 && top(to - 1) >= top(at) - viewport()->height())
            --to;
        break;
    case Qt::Key_Home:
        to = 0;
        break;
    case Qt::Key_End:
        to = last;
        break;
    default:
        return nullptr;
    }
    return sections_[to];
}

} // namespace zentavo
