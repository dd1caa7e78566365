#include "qtpreview.h"

QtPreview::QtPreview(const QString &handle, QWidget *parent)
    : QtDvd(parent),
      hostWindow(handle.toLongLong(nullptr, 10))
{
}
