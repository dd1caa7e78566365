#pragma once

#include <QRegularExpression>
#include <QString>

// The two halves of a link label's markup, <a href="address">text</a>; both empty when the text
// is not exactly one such anchor.
struct Anchor
{
    QString address;
    QString text;
};

inline Anchor parseAnchor(const QString &markup)
{
    static const QRegularExpression pattern(QStringLiteral("^<a href=\"([^\"]*)\">([^<]*)</a>$"));
    const QRegularExpressionMatch match = pattern.match(markup);
    if (!match.hasMatch())
        return {};
    return {match.captured(1), match.captured(2)};
}
