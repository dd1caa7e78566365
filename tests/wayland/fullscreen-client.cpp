// Another program's full-screen window, plain red, for the saver to cover: it takes the
// keyboard focus when it shows, as a video player or a game would. It writes the text of every
// key it gets to standard output, one a line, so that a test sees what typing reached it.
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QRasterWindow>

#include <cstdio>

namespace {

class RedWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::red);
    }

    void keyPressEvent(QKeyEvent *event) override
    {
        std::printf("%s\n", event->text().toUtf8().constData());
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    RedWindow window;
    window.setTitle(QStringLiteral("lumbo3-test-other"));
    window.showFullScreen();
    return QGuiApplication::exec();
}
