// zentavo_screenshot: starts the real window on a data folder, as the program
// does but with its settings in a temporary folder (so the lock is off and no
// saved window place is used), drives it to a named scene, waits until the
// event loop is idle and saves the window as PNG, with any open sheet or alert
// drawn over it where it stands.
#include "support/Generator.h"
#include "RealWindow.h"
#include "Scenes.h"

#include "app/RootView.h"
#include "app/TextStyles.h"
#include "core/Codec.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QDialog>
#include <QPainter>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

using namespace zentavo;
using namespace zentavo::screenshot;

namespace {

QString usage()
{
    QString text = QStringLiteral(
        "Usage: zentavo_screenshot [--size WxH] [--generate typical|large] DATA_FOLDER OUT.png [SCENE]\n"
        "\n"
        "Starts Zentavo on DATA_FOLDER (the folder holding budget.json; the starter\n"
        "budget is made when there is none), shows SCENE and saves a picture of the\n"
        "window, with any open sheet or alert over it, as OUT.png.\n"
        "\n"
        "  --size WxH         the window's content size (default 860x560, its smallest)\n"
        "  --generate SIZE    first write a generated budget of that size (typical or\n"
        "                     large) into DATA_FOLDER, when it holds no budget.json\n"
        "\n"
        "Scenes:\n");
    for (const Scene& scene : scenes())
        text += QStringLiteral("  %1%2\n").arg(QString::fromLatin1(scene.name), -20).arg(QString::fromLatin1(scene.shows));
    return text;
}

int fail(const QString& message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

bool writeGenerated(const std::filesystem::path& folder, const QString& sizeName, QString* error)
{
    std::optional<testing::Size> size;
    for (testing::Size candidate : {testing::Size::typical, testing::Size::large})
        if (sizeName == qtext(testing::name(candidate)))
            size = candidate;
    if (!size) {
        *error = QStringLiteral("--generate takes typical or large, not \"%1\".").arg(sizeName);
        return false;
    }
    if (std::filesystem::exists(folder / "budget.json"))
        return true; // the folder's own budget is kept
    std::ofstream file(folder / "budget.json", std::ios::binary);
    file << BudgetCodec::encode(testing::syntheticBudget(*size));
    if (!file.flush()) {
        *error = QStringLiteral("Could not write %1.").arg(qtext((folder / "budget.json").string()));
        return false;
    }
    return true;
}

// The window and every dialog open over it, each where it stands on the screen:
// sheets first, alerts and the active modal dialog on top.
QImage picture(QWidget& window)
{
    std::vector<QWidget*> dialogs;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget != &window && widget->isVisible() && qobject_cast<QDialog*>(widget))
            dialogs.push_back(widget);
    const auto rank = [](QWidget* dialog) {
        return (dialog == QApplication::activeModalWidget() ? 2 : 0) + (dialog->inherits("QMessageBox") ? 1 : 0);
    };
    std::stable_sort(dialogs.begin(), dialogs.end(), [&](QWidget* a, QWidget* b) { return rank(a) < rank(b); });

    QRect canvas = window.geometry();
    for (QWidget* dialog : dialogs)
        canvas |= dialog->geometry();
    const qreal scale = window.devicePixelRatioF();
    QImage image((canvas.size() * scale), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(QColor(0x80, 0x80, 0x80));
    QPainter painter(&image);
    painter.drawPixmap(window.geometry().topLeft() - canvas.topLeft(), window.grab());
    for (QWidget* dialog : dialogs) {
        const QRect place(dialog->geometry().topLeft() - canvas.topLeft(), dialog->size());
        painter.drawPixmap(place.topLeft(), dialog->grab());
        painter.setPen(dialog->palette().color(QPalette::Dark));
        painter.drawRect(place.adjusted(-1, -1, 0, 0));
    }
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    // The arguments are read before the application starts, so that the usage
    // needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    const QCommandLineOption helpOption({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("This text."));
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Content size."), QStringLiteral("WxH"),
                                        QStringLiteral("860x560"));
    const QCommandLineOption generateOption(QStringLiteral("generate"), QStringLiteral("Budget size."),
                                            QStringLiteral("SIZE"));
    parser.addOption(helpOption);
    parser.addOption(sizeOption);
    parser.addOption(generateOption);
    if (!parser.parse(arguments))
        return fail(parser.errorText() + QStringLiteral("\n\n") + usage());
    if (parser.isSet(helpOption)) {
        std::fputs(qPrintable(usage()), stdout);
        return 0;
    }
    const QStringList positional = parser.positionalArguments();
    if (positional.size() < 2 || positional.size() > 3)
        return fail(usage());
    const QStringList sizeParts = parser.value(sizeOption).split(u'x');
    const QSize content(sizeParts.value(0).toInt(), sizeParts.value(1).toInt());
    if (sizeParts.size() != 2 || content.isEmpty())
        return fail(QStringLiteral("--size takes WIDTHxHEIGHT, such as 1200x800."));
    QString argument;
    const QString sceneName = positional.value(2, QStringLiteral("budget"));
    const Scene* scene = findScene(sceneName, &argument);
    if (!scene)
        return fail(QStringLiteral("No scene \"%1\".\n\n").arg(sceneName) + usage());

    QApplication app(argc, argv);
    const std::filesystem::path folder = std::filesystem::absolute(positional[0].toStdString());
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    if (parser.isSet(generateOption)) {
        QString error;
        if (!writeGenerated(folder, parser.value(generateOption), &error))
            return fail(error);
    }

    // Settings of this run only: the lock stays off and the window takes its
    // given size instead of a saved place.
    tools::RealWindow real(folder);
    ZentavoApp& zentavo = real.app();
    MainWindow& window = zentavo.window();
    zentavo.show();

    const Stage stage(zentavo);
    // On a real display the window is mapped a little later.
    const QDeadlineTimer deadline(10'000);
    while (window.windowHandle() && !window.windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    stage.settle();
    // The content gets the asked size; the menu bar comes on top of it.
    window.resize(window.size() + content - window.root()->size());
    stage.settle();

    if (!scene->drive(stage, argument))
        return 1;
    stage.settle();

    const QString out = positional[1];
    if (!picture(window).save(out, "PNG"))
        return fail(QStringLiteral("Could not write %1.").arg(out));
    std::printf("Saved %s (%s)\n", qPrintable(out), qPrintable(sceneName));
    return 0;
}
