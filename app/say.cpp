/*
 * Passes program name and message alike through printable() before writing them.
 */
#include "say.h"

#include "printable.h"

#include <QCoreApplication>

#include <cstdio>

void say(const QString &text)
{
    // As an argument, not the format, text keeps its percent signs literal.
    std::fprintf(stderr, "%s: %s\n", qPrintable(printable(QCoreApplication::applicationName())),
                 qPrintable(printable(text)));
}
