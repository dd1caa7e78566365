#include "say.h"

#include "printable.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

QString &namedProgram()
{
    static QString name;
    return name;
}

} // namespace

void nameProgramAfter(const char *programPath)
{
    QString name = QString::fromLocal8Bit(programPath ? programPath : "");
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    name = name.mid(name.lastIndexOf(QLatin1Char('\\')) + 1);
    name = name.left(name.indexOf(QLatin1Char('.')));
    namedProgram() = name;
}

QString programName()
{
    if (!namedProgram().isEmpty())
        return namedProgram();
    return QCoreApplication::instance() ? QCoreApplication::applicationName()
                                        : QStringLiteral("Lumbo3");
}

// Flushed at once: the line may be the last thing the program does.
void say(const QString &text)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(printable(programName())),
                 qPrintable(printable(text)));
    std::fflush(stderr);
}
