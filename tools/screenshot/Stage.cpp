#include "Stage.h"

#include "app/TextStyles.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QEventLoop>
#include <QTimer>

namespace zentavo::screenshot {

bool Stage::select(const SidebarItem& item) const
{
    ui().setSection(item);
    settle();
    return true;
}

std::optional<Uuid> Stage::account(const QString& name) const
{
    for (const Account& account : store().budget().accounts)
        if (qtext(account.name) == name)
            return account.id;
    return std::nullopt;
}

bool Stage::press(const QString& objectName) const
{
    settle();
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        for (auto* button : top->findChildren<QAbstractButton*>(objectName))
            if (button->isVisible() && button->isEnabled()) {
                button->click();
                settle();
                return true;
            }
        for (auto* action : top->findChildren<QAction*>(objectName))
            if (action->isEnabled()) {
                action->trigger();
                settle();
                return true;
            }
    }
    return false;
}

void Stage::settle() const
{
    // The dispatcher announces that it is about to wait once nothing is
    // pending. A few such rounds in a row, each nudged by a zero timer, let
    // chains of queued work run to their end.
    QEventLoop loop;
    int quietRounds = 0;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (++quietRounds == 3)
            loop.quit();
        else
            QTimer::singleShot(0, &loop, [] {});
    });
    QTimer::singleShot(0, &loop, [] {});
    // Something that never rests (a busy timer) still gets its picture.
    QTimer::singleShot(10'000, &loop, &QEventLoop::quit);
    loop.exec();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace zentavo::screenshot
