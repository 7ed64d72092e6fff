/*
 * Holds a list of text lines for a widget and hands out one static-text node per line, each
 * covering the whole widget. One LinesHolder is made per widget, owned by it and found through a
 * static map. setLines forgets the nodes made so far whenever the lines change, and node() makes
 * them again lazily. Each line node keeps only a QPointer to the holder and its line number, so it
 * turns invalid once the holder is gone or the lines shrink.
 */
#include "AccessibleLines.h"
#include "AccessibleNodes.h"

#include <QHash>
#include <QPointer>

namespace zentavo::accessible {

namespace {

QHash<const QWidget*, LinesHolder*>& holders()
{
    static QHash<const QWidget*, LinesHolder*> all;
    return all;
}

// One of the lines: static text that lies over the whole widget.
class LineAccessible : public LeafAccessible {
public:
    LineAccessible(LinesHolder* holder, int line) : holder_(holder), line_(line) {}

    bool isValid() const override { return holder_ && line_ < holder_->lines().size(); }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name && isValid() ? holder_->lines()[line_] : QString();
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override
    {
        QAccessible::State state = shownState();
        state.readOnly = true;
        return state;
    }

protected:
    QWidget* host() const override { return holder_ ? holder_->widget() : nullptr; }
    QRect area() const override { return holder_->widget()->rect(); }

private:
    QPointer<LinesHolder> holder_;
    int line_;
};

} // namespace

LinesHolder::LinesHolder(QWidget* widget) : QObject(widget), widget_(widget) { holders().insert(widget_, this); }

LinesHolder::~LinesHolder()
{
    holders().remove(widget_);
    forget();
}

LinesHolder* LinesHolder::of(const QWidget* widget) { return holders().value(widget); }

void LinesHolder::setLines(const QStringList& lines)
{
    // Equal lines keep their nodes, so a reader holding one still finds it.
    if (lines == lines_)
        return;
    // Old nodes are forgotten before the lines change, since a node reads its text by line number.
    forget();
    lines_ = lines;
}

QAccessibleInterface* LinesHolder::node(int line)
{
    if (line < 0 || line >= lines_.size())
        return nullptr;
    // Grows or shrinks the id list to match the lines; new entries stay 0 until asked for.
    nodes_.resize(std::size_t(lines_.size()), 0);
    QAccessible::Id& id = nodes_[std::size_t(line)];
    if (!id)
        id = QAccessible::registerAccessibleInterface(new LineAccessible(this, line));
    return QAccessible::accessibleInterface(id);
}

int LinesHolder::lineOf(const QAccessibleInterface* node) const
{
    for (std::size_t i = 0; i < nodes_.size(); ++i)
        if (QAccessible::accessibleInterface(nodes_[i]) == node)
            return int(i);
    return -1;
}

void LinesHolder::forget()
{
    // Only ids that were made are forgotten; a 0 marks a line never asked for.
    for (QAccessible::Id id : nodes_)
        if (id)
            forgetNode(id);
    nodes_.clear();
}

} // namespace zentavo::accessible
