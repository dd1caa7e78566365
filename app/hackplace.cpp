/*
 * Turns the arguments and the variable's text into one HackPlace in two passes: the loop only
 * records which options occur, then a chain of tests picks the place, so the order of different
 * options does not matter. Window ids from either source go through the same strict parser. A text
 * it rejects leaves the kind at Nowhere with a problem set, and no other source is tried.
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
    // Ten digits are enough for the largest id, 4294967295; a bare "0x" leaves no digits and is
    // refused.
    if (digits.isEmpty() || digits.size() > 10)
        return std::nullopt;
    for (const QChar c : digits) {
        if (!(c.isDigit() || (hex && QStringLiteral("abcdefABCDEF").contains(c))))
            return std::nullopt;
    }
    const qulonglong value = digits.toULongLong(&ok, hex ? 16 : 10);
    // Ten digits can still exceed 32 bits: 4294967296 is refused here, as the cast below would
    // turn it into 0.
    if (!ok || value == 0 || value > 0xffffffffULL)
        return std::nullopt;
    return quint32(value);
}

QString notAWindow(const QString &where, const QString &text)
{
    return QStringLiteral("%1 is \"%2\", not a window id such as 0x2a00007 or 44040199")
        .arg(where, text);
}

} // namespace

HackPlace hackPlace(const QStringList &arguments, const QString &windowVariable)
{
    HackPlace place;
    std::optional<QString> namedWindow;
    bool ownWindow = false;
    bool root = false;
    for (int i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("-window-id") || argument == QLatin1String("--window-id")) {
            if (i + 1 == arguments.size()) {
                place.problem = argument + QStringLiteral(" needs a window id after it");
                return place;
            }
            // Taken as the id whatever it looks like: in "-window-id -root", "-root" becomes the
            // id and `root` stays false. A repeated option replaces the earlier id.
            namedWindow = arguments.at(++i);
        } else if (argument == QLatin1String("-window") || argument == QLatin1String("--window")) {
            ownWindow = true;
        } else if (argument == QLatin1String("-root") || argument == QLatin1String("--root")) {
            root = true;
        } else {
            place.notUnderstood.append(argument);
        }
    }

    const auto inside = [&place](const QString &where, const QString &text) {
        if (const auto id = windowId(text)) {
            place.kind = HackPlace::Kind::HostWindow;
            place.window = *id;
        } else {
            place.problem = notAWindow(where, text);
        }
    };
    if (namedWindow)
        inside(QStringLiteral("the window after -window-id"), *namedWindow);
    else if (ownWindow)
        place.kind = HackPlace::Kind::OwnWindow;
    else if (!windowVariable.isEmpty())
        inside(QStringLiteral("XSCREENSAVER_WINDOW"), windowVariable);
    else if (root)
        place.kind = HackPlace::Kind::WholeScreen;
    else
        place.problem = QStringLiteral("nowhere to draw: XSCREENSAVER_WINDOW is not set; give "
                                       "-root, -window or -window-id ID");
    return place;
}

bool startedAsHack(const char *programPath)
{
    // Compares the last part of the path as given, without following links.
    return QFileInfo(QString::fromLocal8Bit(programPath)).fileName() == QLatin1String("lumbo3");
}
