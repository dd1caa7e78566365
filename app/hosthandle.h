#pragma once

#include <QString>

// A window handle as the screen-saver host passes it on the command line (see handleFromArguments):
// decimal text, with white space around it and a plus sign accepted. Text that is not a number
// names no window. Read once here; everything that looks for the host's window takes it from
// this.
class HostHandle
{
public:
    explicit HostHandle(const QString &text);

    // The handle as it was given, for messages (through printable()).
    const QString &text() const { return givenText; }

    // The native window it names; 0, which names none, for text that is not a number.
    qint64 window() const { return nativeWindow; }

private:
    QString givenText;
    qint64 nativeWindow = 0;
};
