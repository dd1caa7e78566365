#include "qtpreview.h"

#include "hostembedding.h"
#include "sightwatch.h"

QtPreview::QtPreview(const HostHandle &host, QWindow *parent)
    : QtDvd(parent),
      insideHost(embedInHost(this, host))
{
    // A host that is hidden, covered or off every screen shows nothing of the preview.
    new SightWatch(this);
}
