// Another program's full-screen window, plain red, for the saver to cover: it takes the
// keyboard focus when it shows, as a video player or a game would.
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

class RedWindow : public QRasterWindow
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter(this).fillRect(QRect(QPoint(), size()), Qt::red);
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
