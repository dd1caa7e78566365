#include "qtmain.h"

#include "saverinput.h"
#include "sightwatch.h"

QtMain::QtMain(QWindow *parent)
    : QtDvd(parent)
{
    // The copy is drawn afresh at the moment of the key press, opaque.
    new SaverInput(this,
                   [this] { return grabFramebuffer().convertToFormat(QImage::Format_RGB888); });
    new SightWatch(this);
}
