#include "displayloss.h"

// Windows: the desktop does not go away under a running program.
namespace DisplayLoss {

void endWithLine(void (*)(const QString &)) { }

} // namespace DisplayLoss
