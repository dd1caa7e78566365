#include "mode.h"
#include "qtmain.h"
#include "qtpreview.h"
#include "qtsettings.h"

#include <QApplication>
#include <QList>
#include <QScreen>
#include <QSharedPointer>

namespace {

// One full-screen window per screen. Every window is placed on its screen before any is shown:
// without a window manager, showFullScreen() alone leaves a window at its old size.
int runSaver()
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    // With no screen nothing could ever be shown or clicked, so nothing would end the loop.
    if (screens.isEmpty())
        return 0;

    QList<QSharedPointer<QtMain>> windows;
    for (QScreen *screen : screens) {
        windows.append(QSharedPointer<QtMain>(new QtMain(nullptr)));
        windows.last()->setGeometry(screen->geometry());
    }
    for (const QSharedPointer<QtMain> &window : qAsConst(windows))
        window->showFullScreen();

    return QApplication::exec();
}

int runPreview(const QStringList &arguments)
{
    auto *preview = new QtPreview(arguments.value(2), nullptr);
    preview->show();
    const int exitCode = QApplication::exec();
    delete preview;
    return exitCode;
}

int runConfiguration()
{
    auto *settings = new QtSettings(nullptr);
    settings->show();
    const int exitCode = QApplication::exec();
    delete settings;
    return exitCode;
}

} // namespace

int main(int argc, char *argv[])
{
    // Nothing is configured on the application: its name stays the executable's own.
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();

    switch (modeFromArguments(arguments)) {
    case Mode::Saver:
        return runSaver();
    case Mode::Preview:
        return runPreview(arguments);
    case Mode::Configuration:
        break;
    }
    return runConfiguration();
}
