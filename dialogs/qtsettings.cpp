#include "qtsettings.h"

#include "animationarea.h"
#include "animationorplain.h"
#include "animationwidget.h"
#include "dialogparts.h"
#include "links.h"
#include "outofsighthold.h"
#include "qtabout.h"
#include "qtplain.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QMap>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QThread>

QtSettings::QtSettings(QWidget *parent)
    : QDialog(parent, Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setWindowTitle(tr("Settings"));

    // The application name is never set, so this is the executable's name up to its first dot.
    auto *group = new QGroupBox(
        QStringLiteral(" ") + QCoreApplication::applicationName() + QStringLiteral(" "), this);

    auto *buildDateLabel = new QLabel(group);
    buildDateLabel->setText(buildDateSentence(buildDate(), QDate::currentDate()));
    auto *systemLabel = new QLabel(systemSentence(), group);

    // The group's layout moves the preview into the group box. Without GL a plain black window
    // takes its place, so that the dialog is still painted whole. The live preview is a widget
    // drawn into the dialog's own window, and stops drawing while the dialog cannot be seen.
    preview = animationOrPlain<QWidget>(
        [this] {
            auto *drawn = new AnimationWidget(this);
            new OutOfSightHold(drawn);
            return drawn;
        },
        [this] { return new AnimationArea(new QtPlain, this); });

    auto *groupLayout = new QGridLayout(group);
    groupLayout->addWidget(buildDateLabel);
    groupLayout->addWidget(systemLabel);
    groupLayout->addWidget(preview);

    auto *linkLabel = new QLabel;
    // Quarter note, eighth note, beamed eighths and beamed sixteenths. They go into the visible
    // text alone, so that a percent sign in an address is never taken for a placeholder.
    const QString tune = QStringLiteral("%1 %2 Recommended tune %3 %4")
                             .arg(QChar(0x2669))
                             .arg(QChar(0x266A))
                             .arg(QChar(0x266B))
                             .arg(QChar(0x266C));
    linkLabel->setText(links::anchor(QString::fromUtf8(links::tunePage), tune));
    makeLink(linkLabel);

    QDialogButtonBox *buttons = okButtons(this);

    auto *about = new QPushButton(tr("About..."), buttons);
    about->setIcon(QApplication::style()->standardIcon(QStyle::SP_DialogHelpButton));
    // The About box lives only while it runs; its modal loop keeps the preview animating.
    connect(about, &QAbstractButton::clicked, this, [this] {
        auto *box = new QtAbout(this);
        box->exec();
        delete box;
    });
    buttons->addButton(about, QDialogButtonBox::NoRole);

    // Row 1 stays empty: the link sits at row 2 and the buttons take the next free row.
    auto *layout = new QGridLayout(this);
    layout->addWidget(group);
    layout->addWidget(linkLabel, 2, 0, Qt::AlignCenter);
    layout->addWidget(buttons);
}

QtSettings::~QtSettings() = default;

QDate QtSettings::buildDate() const
{
    return parseBuildDate(QStringLiteral(__DATE__));
}

QDate QtSettings::parseBuildDate(const QString &compileDate)
{
    const QMap<QString, int> months{
        {QStringLiteral("Jan"), 1},  {QStringLiteral("Feb"), 2},  {QStringLiteral("Mar"), 3},
        {QStringLiteral("Apr"), 4},  {QStringLiteral("May"), 5},  {QStringLiteral("Jun"), 6},
        {QStringLiteral("Jul"), 7},  {QStringLiteral("Aug"), 8},  {QStringLiteral("Sep"), 9},
        {QStringLiteral("Oct"), 10}, {QStringLiteral("Nov"), 11}, {QStringLiteral("Dec"), 12},
    };

    // A one-digit day is padded with a space, so "Jan  2 2021" has two spaces after the month;
    // dropping the empty parts leaves month, day and year either way.
    const QStringList parts = compileDate.split(QStringLiteral(" "), Qt::SkipEmptyParts);
    // Fewer parts is no compile date at all: a date that cannot be valid, rather than reading
    // past the end of the list.
    if (parts.size() < 3)
        return QDate();

    const int day = parts.at(1).toInt(nullptr, 10);
    const int month = months.value(parts.at(0), 0);
    const int year = parts.at(2).toInt(nullptr, 10);
    return QDate(year, month, day);
}

QString QtSettings::buildDateSentence(const QDate &built, const QDate &today)
{
    // An invalid date has no day number to count from; say so instead of counting from a
    // placeholder.
    if (!built.isValid() || !today.isValid())
        return tr("Built on an unknown date");

    // Calendar days of the local date, not 24-hour periods: a build late in the evening was
    // "yesterday" a minute after midnight.
    const qint64 days = today.toJulianDay() - built.toJulianDay();
    const QString date = QLocale::system().toString(built, QStringLiteral("dddd, d MMMM yyyy"));
    if (days == 0)
        return tr("Built today, %1").arg(date);
    if (days == 1)
        return tr("Built yesterday, %1").arg(date);
    // Also for a clock set before the build day: "-1 days ago".
    return tr("Built on %1, %2 days ago").arg(date).arg(days);
}

QString QtSettings::systemSentence()
{
    return systemSentence(QSysInfo::prettyProductName(), QThread::idealThreadCount());
}

QString QtSettings::systemSentence(const QString &productName, int threadCount)
{
    return tr("Running on ") + productName + tr(" using %1 threads.").arg(threadCount);
}
