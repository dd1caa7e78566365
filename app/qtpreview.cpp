#include "qtpreview.h"

#include "hostembedding.h"
#include "sightwatch.h"

QtPreview::QtPreview(const QString &handle, QWindow *parent)
    : QtDvd(parent),
      insideHost(embedInHost(this, handle))
{
    // A host that is hidden, covered or off every screen shows nothing of the preview.
    new SightWatch(this);
}
