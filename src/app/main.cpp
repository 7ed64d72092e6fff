#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName("Zentavo");
    QApplication::setOrganizationName("Zentavo");
    QMainWindow window;
    window.setObjectName("main");
    window.setWindowTitle("Zentavo");
    window.setMinimumSize(860, 560);
    window.show();
    return app.exec();
}
