#include "standarderror.h"

#include <cstdio>
#include <unistd.h>

StandardErrorCapture::StandardErrorCapture()
{
    std::fflush(stderr);
    if (!file.open())
        return;
    savedDescriptor = dup(STDERR_FILENO);
    dup2(file.handle(), STDERR_FILENO);
}

// What was caught is passed on, so that a failing test still shows it.
StandardErrorCapture::~StandardErrorCapture()
{
    if (savedDescriptor < 0)
        return;
    const QByteArray caught = text();
    dup2(savedDescriptor, STDERR_FILENO);
    close(savedDescriptor);
    std::fwrite(caught.constData(), 1, size_t(caught.size()), stderr);
    std::fflush(stderr);
}

QByteArray StandardErrorCapture::text()
{
    std::fflush(stderr);
    file.seek(0);
    return file.readAll();
}
