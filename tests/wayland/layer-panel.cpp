// A panel as desktops have them, plain red, 40 pixels high along the top of an output: a
// layer-shell surface on the top layer that reserves its strip (an exclusive zone), so that the
// compositor keeps ordinary windows and layer surfaces that respect such zones out of it.
#include <LayerShellQt/Shell>
#include <LayerShellQt/Window>

#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>

namespace {

constexpr int panelHeight = 40;

class RedStrip : public QRasterWindow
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
    // Before the application object: every window made afterwards is a layer surface.
    LayerShellQt::Shell::useLayerShell();
    QGuiApplication application(argc, argv);
    RedStrip panel;
    panel.resize(panel.screen()->size().width(), panelHeight);
    LayerShellQt::Window *layer = LayerShellQt::Window::get(&panel);
    layer->setLayer(LayerShellQt::Window::LayerTop);
    layer->setAnchors(LayerShellQt::Window::Anchors(LayerShellQt::Window::AnchorTop
                                                    | LayerShellQt::Window::AnchorLeft
                                                    | LayerShellQt::Window::AnchorRight));
    layer->setExclusiveZone(panelHeight);
    layer->setKeyboardInteractivity(LayerShellQt::Window::KeyboardInteractivityNone);
    panel.show();
    return QGuiApplication::exec();
}
