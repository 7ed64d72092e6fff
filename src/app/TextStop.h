// Text that the keyboard stops at: a section of the help, a card of figures.
// Screen readers meet it as one element of the role given, named by its
// accessible name and described by its accessible description, nothing of what
// it holds apart; a ring shows that it has the keyboard. Tab reaches it like
// any control, and so does a click.
#pragma once

#include <QFrame>
#include <QStringList>

namespace zentavo {

class TextStop : public QFrame {
    Q_OBJECT
public:
    explicit TextStop(int role, QWidget* parent = nullptr);

    // Draws the ring over `stop` while it has the keyboard: for a stop that
    // paints itself, last in its paintEvent.
    static void paintRing(QWidget* stop, qreal radius = 8);

protected:
    // The frame, then the ring.
    void paintEvent(QPaintEvent* event) override;
};

// The parts, empty ones left out, as sentences read one after the other: each
// ends with a full stop unless it ends with one already.
QString sentences(const QStringList& parts);

} // namespace zentavo
