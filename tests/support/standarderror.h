#pragma once

#include <QByteArray>
#include <QTemporaryFile>

// Catches what this process writes on standard error while it lives, in place of the terminal:
// the lines the program says about itself go straight to the file descriptor, past Qt's message
// handler that QTest::ignoreMessage sees.
class StandardErrorCapture
{
public:
    StandardErrorCapture();
    ~StandardErrorCapture();

    StandardErrorCapture(const StandardErrorCapture &) = delete;
    StandardErrorCapture &operator=(const StandardErrorCapture &) = delete;

    // Everything written so far.
    QByteArray text();

private:
    QTemporaryFile file;
    int savedDescriptor = -1;
};
