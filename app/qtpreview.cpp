#include "qtpreview.h"

#include "hostembedding.h"

QtPreview::QtPreview(const QString &handle, QWidget *parent)
    : QtDvd(parent),
      insideHost(embedInHost(this, handle))
{ }
