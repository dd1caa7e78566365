#pragma once

#include <QDate>
#include <QDialog>

// The information dialog of configuration mode: when the saver was built, what it runs on, a live
// preview of the animation, a tune to listen to and the About box. Despite its name it has nothing
// to set and stores nothing.
class QtSettings : public QDialog
{
    Q_OBJECT

public:
    explicit QtSettings(QWidget *parent = nullptr);
    ~QtSettings() override;

    // The day this executable was compiled, read from the compiler's date text.
    QDate buildDate() const;

    // Reads a compile date in the compiler's form, "Jan 22 2021" or "Jan  2 2021". Text of
    // another form gives an invalid date.
    static QDate parseBuildDate(const QString &compileDate);
    // "Built today, ...", "Built yesterday, ..." or "Built on ..., N days ago", counted in
    // calendar days from built to today, with the date in the system locale's language.
    static QString buildDateSentence(const QDate &built, const QDate &today);
    // The operating system and the number of logical processors: this system's, or those given.
    static QString systemSentence();
    static QString systemSentence(const QString &productName, int threadCount);

private:
    // The live preview: the animation, or a plain area in its place without GL.
    QWidget *preview = nullptr;
};
