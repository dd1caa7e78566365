#include "say.h"

#include "printable.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <cstdio>

namespace {

// A line is cut at this length even where no outside text is known in it: a library may repeat
// text from anywhere (a window's title, a driver's report).
constexpr int lineCharacters = 1000;

QString &namedProgram()
{
    static QString name;
    return name;
}

// Libraries may print from threads of their own.
QMutex outsideTextsMutex;
QStringList &knownOutsideTexts()
{
    static QStringList texts;
    return texts;
}

QString shownLine(const QString &line)
{
    QStringList outside;
    {
        QMutexLocker lock(&outsideTextsMutex);
        outside = knownOutsideTexts();
    }
    return printable(shortened(withLongTextsCut(line, outside), lineCharacters));
}

// One write, flushed at once: the line may be the last thing the program does, and lines from
// two threads must not run into each other.
void writeLine(const QString &line)
{
    const QByteArray bytes = (line + QLatin1Char('\n')).toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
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

void cutInLines(const QStringList &outsideTexts)
{
    QStringList longTexts;
    for (const QString &text : outsideTexts) {
        if (text.size() > shownCharacters)
            longTexts.append(text);
    }
    // The longest first: a text that holds a shorter one is cut whole.
    std::sort(longTexts.begin(), longTexts.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    QMutexLocker lock(&outsideTextsMutex);
    knownOutsideTexts() = longTexts;
}

QString programName()
{
    if (!namedProgram().isEmpty())
        return namedProgram();
    return QCoreApplication::instance() ? QCoreApplication::applicationName()
                                        : QStringLiteral("Lumbo3");
}

void say(const QString &text)
{
    writeLine(shownLine(programName()) + QStringLiteral(": ") + shownLine(text));
}

void passOn(const QString &line)
{
    writeLine(shownLine(line));
}
