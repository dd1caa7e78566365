#include "mode.h"

Mode modeFromArguments(const QStringList &arguments)
{
    if (arguments.size() < 2 || arguments.at(1).size() < 2)
        return Mode::Configuration;

    // Compared as a whole character: U+0173 has the low byte of 's' but is not 's'.
    const QChar letter = arguments.at(1).at(1).toLower();
    if (letter == QLatin1Char('p'))
        return Mode::Preview;
    if (letter == QLatin1Char('s'))
        return Mode::Saver;
    return Mode::Configuration;
}

std::optional<QString> handleFromArguments(const QStringList &arguments)
{
    if (arguments.size() < 2)
        return std::nullopt;
    const QString &modeArgument = arguments.at(1);
    // Only right after the mode letter: "/pretty:1" is no colon form.
    if (modeArgument.size() >= 3 && modeArgument.at(2) == QLatin1Char(':')) {
        if (modeArgument.size() == 3)
            return std::nullopt;
        return modeArgument.mid(3);
    }
    if (modeFromArguments(arguments) == Mode::Preview && arguments.size() >= 3)
        return arguments.at(2);
    return std::nullopt;
}
