/*
 * Turns a hack's argument list and the value of XSCREENSAVER_WINDOW into one record: a place to
 * draw, some switches, or a reason to refuse. Parsing runs in two passes: the loop over the
 * arguments only notes what was asked for, and the place is chosen after it, so the order of the
 * window options does not matter. Window ids from either source go through the same strict reader.
 * Nothing here opens a display or keeps state between calls.
 */
#include "hackplace.h"

#include <QFileInfo>

#include <optional>

namespace {

// An X window id, as XScreenSaver writes it ("0x2a00007") or in decimal. Ids are 32-bit and 0 is
// no window at all.
std::optional<quint32> windowId(const QString &text)
{
    bool ok = false;
    const bool hex = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    // Only digits: toULongLong would also take white space and a sign around them.
    const QString digits = hex ? text.mid(2) : text;
    // Ten digits are enough for the largest decimal id, 4294967295, and ten hex digits still fit
    // in 64 bits, so the range check below sees the true value. Leading zeros count towards the
    // ten.
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    for (const QChar c : digits) {
        if (!(c.isDigit() || (hex && QStringLiteral("abcdefABCDEF").contains(c))))
            return std::nullopt;
    }
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
    if (!ok || value == 0 || value > 0xffffffffULL)
        return std::nullopt;
    // "0x2a00007" and "44040199" both end here as 44040199.
    return quint32(value);
}

QString notAWindow(const QString &where, const QString &text)
{
    // The two-argument arg() fills both places in one pass, so a "%1" inside the user's text is
    // not replaced in its turn.
    return QStringLiteral("%1 is \"%2\", not a window id such as 0x2a00007 or 44040199")
        .arg(where, text);
}

} // namespace

namespace {

// The option with one dash, as hacks take both forms; anything else as it is.
QString oneDash(const QString &argument)
{
    // Just one dash goes: "--root" becomes "-root", while "---root" becomes "--root" and matches
    // no option.
    return argument.startsWith(QLatin1String("--")) ? argument.mid(1) : argument;
}

bool isDelay(const QString &text)
{
    bool ok = false;
    // The first-character test keeps out a sign or leading space. toUInt sets ok before ok is
    // read, and gives 0 on failure, so the final test is what rejects "12x". The largest delay
    // taken is 99999999.
    return !text.isEmpty() && text.at(0).isDigit() && text.toUInt(&ok) < 100000000u && ok;
}

} // namespace

HackCommandLine hackCommandLine(const QStringList &arguments, const QString &windowVariable)
{
    HackCommandLine line;
    std::optional<QString> namedWindow;
    bool ownWindow = false;
    bool root = false;
    const auto refuse = [&line](const QString &why) {
        // Callers return this copy at once, so the first fault ends the reading.
        line.refusal = why;
        return line;
    };
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &given = arguments.at(i);
        const QString option = oneDash(given);
        // Options with a value: the value is the next argument.
        const bool hasValue = i + 1 < arguments.size();
        if (option == QLatin1String("-window-id")) {
            if (!hasValue)
                return refuse(given + QStringLiteral(" needs a window id after it"));
            // Kept as text until the loop is over, so -help still wins over a bad id. When the
            // option is repeated, the last one counts.
            namedWindow = arguments.at(++i);
        } else if (option == QLatin1String("-window")) {
            ownWindow = true;
        } else if (option == QLatin1String("-root")) {
            root = true;
        } else if (option == QLatin1String("-fps")) {
            line.frameRate = true;
        } else if (option == QLatin1String("-help") || option == QLatin1String("-h")) {
            line.help = true;
        } else if (option == QLatin1String("-delay")) {
            if (!hasValue || !isDelay(arguments.at(i + 1)))
                return refuse(given + QStringLiteral(" needs a number of microseconds after it"));
            line.passedOver.append(given);
            // Steps over the value, which would otherwise be read as an unrecognised option.
            ++i;
        } else if (option == QLatin1String("-install")) {
            line.passedOver.append(given);
        } else if (option == QLatin1String("-visual") || option == QLatin1String("-geometry")) {
            // The toolkit takes these where it runs on X11; elsewhere they mean nothing.
            if (!hasValue)
                return refuse(given + QStringLiteral(" needs a value after it"));
            line.passedOver.append(given);
            ++i;
        } else {
            return refuse(QStringLiteral("unrecognised option \"%1\"").arg(given));
        }
    }
    if (line.help)
        return line;

    // A bad id is refused, with no falling back to the next choice: -root with an unreadable
    // variable does not end up on the root window.
    const auto inside = [&line](const QString &where, const QString &text) {
        if (const auto id = windowId(text)) {
            line.place.kind = HackPlace::Kind::HostWindow;
            line.place.window = *id;
        } else {
            line.refusal = notAWindow(where, text);
        }
    };
    if (namedWindow)
        inside(QStringLiteral("the window after -window-id"), *namedWindow);
    else if (ownWindow)
        line.place.kind = HackPlace::Kind::OwnWindow;
    else if (!windowVariable.isEmpty())
        inside(QStringLiteral("XSCREENSAVER_WINDOW"), windowVariable);
    else if (root)
        line.place.kind = HackPlace::Kind::DesktopRoot;
    else
        line.place.kind = HackPlace::Kind::OwnWindow;
    // A refusal set just above leaves the place at its default, so refusal must be looked at
    // before place.
    return line;
}

bool asksForHackUsage(const QStringList &arguments)
{
    // Looks at every argument without skipping values, so help is found even behind an option that
    // hackCommandLine refuses.
    for (int i = 1; i < arguments.size(); ++i) {
        const QString option = oneDash(arguments.at(i));
        if (option == QLatin1String("-help") || option == QLatin1String("-h"))
            return true;
    }
    return false;
}

QStringList hackUsage()
{
    return {
        QStringLiteral("usage: lumbo3 [-root | -window | -window-id ID] [-fps] [-display D]"),
        QStringLiteral("  Lumbo3: a white logo glides over dark water and sets waves going where "
                       "it meets an edge."),
        QStringLiteral("  -root           on XScreenSaver's window (XSCREENSAVER_WINDOW), else on "
                       "the root window"),
        QStringLiteral("  -window         in a window of its own (without options, too)"),
        QStringLiteral("  -window-id ID   inside the window ID (0x2a00007 or 44040199)"),
        QStringLiteral("  -geometry G     the place and size of -window's window (800x450+0+0)"),
        QStringLiteral("  -fps            the frames a second, in a corner"),
        QStringLiteral("  -display D      the X display"),
        QStringLiteral("  -visual V       the X visual, as the toolkit takes it"),
        QStringLiteral("  -delay N, -install: accepted; no meaning here"),
        QStringLiteral("  -help, -h       this text"),
    };
}

bool startedAsHack(const char *programPath)
{
    // fileName() takes the last part of the path as given and does not resolve a link, so the
    // link's own name decides.
    return QFileInfo(QString::fromLocal8Bit(programPath)).fileName() == QLatin1String("lumbo3");
}
