#include "hosthandle.h"

namespace {

// Why `text` is not a handle, or empty when `value` holds the number it names. Each kind of
// fault is told apart, so that a host that passes a negative or hexadecimal value is told what
// it did.
QString readHandle(const QString &text, qint64 &value)
{
    const QString number = text.trimmed();
    if (number.isEmpty())
        return QStringLiteral("is empty");
    const int firstDigit = number.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (number.startsWith(QLatin1Char('-')))
        return QStringLiteral("is negative");
    if (number.size() == firstDigit)
        return QStringLiteral("is not a decimal number");
    for (int i = firstDigit; i < number.size(); ++i) {
        // Only ASCII digits: QChar::isDigit would take other scripts' digits too.
        const ushort c = number.at(i).unicode();
        if (c < '0' || c > '9')
            return QStringLiteral("is not a decimal number");
    }
    bool fits = false;
    value = number.toLongLong(&fits, 10);
    if (!fits) {
        value = 0;
        return QStringLiteral("is too large for a window handle");
    }
    if (value == 0)
        return QStringLiteral("is 0, which names no window");
    return {};
}

} // namespace

HostHandle::HostHandle(const QString &text)
    : givenText(text)
{
    fault = readHandle(text, nativeWindow);
    if (!fault.isEmpty())
        nativeWindow = 0;
}
