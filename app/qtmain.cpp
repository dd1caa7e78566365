#include "qtmain.h"

#include "saverinput.h"
#include "sightwatch.h"

QtMain::QtMain(QWidget *parent)
    : QtDvd(parent)
{
    // The copy is rendered afresh at the moment of the key press. The picture's alpha carries
    // the wave height, not coverage, and the window shows the colour alone; taken as
    // premultiplied, every clipboard format would wash the copy out to white.
    new SaverInput(this, [this] {
        QImage frame = grabFramebuffer();
        frame.reinterpretAsFormat(QImage::Format_RGB32);
        return frame.convertToFormat(QImage::Format_RGB888);
    });
    new SightWatch(this);
}
