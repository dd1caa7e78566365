#pragma once

#include <QString>

// A window handle as the screen-saver host passes it on the command line (see handleFromArguments):
// a positive decimal number, with white space around it and a plus sign accepted. Read once here;
// everything that looks for the host's window takes it from this. Text that cannot name a window
// (empty, not decimal, negative, zero, beyond 64 bits) is malformed: problem() says why, and
// window() is 0, which names none.
class HostHandle
{
public:
    explicit HostHandle(const QString &text);

    // The handle as it was given, for messages (through printable()).
    const QString &text() const { return givenText; }

    // The native window it names; 0, which names none, for a malformed handle.
    qint64 window() const { return nativeWindow; }

    // Why the text names no window, as the end of a sentence that starts with the handle
    // ("is not a decimal number"); empty for a well-formed handle.
    const QString &problem() const { return fault; }

private:
    QString givenText;
    qint64 nativeWindow = 0;
    QString fault;
};
