#include "hosthandle.h"

HostHandle::HostHandle(const QString &text)
    : givenText(text),
      // Qt's conversion skips white space around the number and gives 0 for anything else.
      nativeWindow(text.toLongLong(nullptr, 10))
{ }
