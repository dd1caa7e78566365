#pragma once

#include <QTranslator>

// Turns every text that passes through tr() into "[context]text", so that a test sees which texts
// are translated and under which context; texts that skip tr() stay as written.
class MarkingTranslator : public QTranslator
{
public:
    QString translate(const char *context, const char *sourceText, const char *disambiguation,
                      int n) const override
    {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        return QLatin1Char('[') + QLatin1String(context) + QLatin1Char(']')
            + QString::fromUtf8(sourceText);
    }
    bool isEmpty() const override { return false; }
};
