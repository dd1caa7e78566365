/*
 * Tests the settings dialog at three levels: the text functions that need no window, a dialog
 * built inside the test process together with its live preview, and the real program driven
 * through xdotool. Most cases come from tables, where a _data slot fills the rows and the slot of
 * the same name runs once per row. The expected texts are English, so main fixes the locale before
 * it creates the application. The program has a second mode, which prints sentences and exits; one
 * test starts this same executable in that mode to see other locales.
 */
#include "anchor.h"
#include "animationwidget.h"
#include "markingtranslator.h"
#include "processend.h"
#include "qtsettings.h"
#include "runtool.h"
#include "screengrab.h"

#include <QtTest>

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStyle>
#include <QSysInfo>
#include <QThread>

#include <cstdio>

namespace {

// The build day of the examples: Friday, 22 January 2021.
const QDate exampleBuild(2021, 1, 22);

// Gives null for an empty cell and for an item that is no widget. Callers pass the result to
// qobject_cast, which lets null through, so one QVERIFY on the cast covers a missing widget and
// one of the wrong type.
QWidget *widgetAt(QGridLayout *layout, int row, int column)
{
    QLayoutItem *item = layout->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// QIcon has no equality operator, so icons are compared by the pixels they draw. Both sides of a
// comparison must come through here to have the same size.
QImage iconImage(const QIcon &icon)
{
    return icon.pixmap(16, 16).toImage();
}

QImage styleIconImage(QStyle::StandardPixmap pixmap)
{
    return iconImage(QApplication::style()->standardIcon(pixmap));
}

// Runs xdotool; false when it fails or hangs. What it prints goes to output.
bool xdotool(const QStringList &arguments, QString *output = nullptr)
{
    const QByteArray printed = runTool(QStringLiteral("xdotool"), arguments, 20000);
    // Trimming takes off the last line end, so a printed window id can be passed straight on as an
    // argument.
    if (output)
        *output = QString::fromLocal8Bit(printed).trimmed();
    // Null stands for failure, while an empty array is a run that printed nothing, as with a key
    // press. Testing isEmpty() here would turn such runs into failures.
    return !printed.isNull();
}

// The dialog and its live preview, whose frames are counted from the start.
struct DialogWithPreview
{
    // The order of these members matters: the preview is looked up in the finished dialog, and the
    // spy needs the preview. Destruction runs the other way, so the spy goes before the dialog
    // deletes the preview. The pointer is null when no preview is found, which the tests check
    // before they go on.
    QtSettings dialog;
    AnimationWidget *preview = dialog.findChild<AnimationWidget *>();
    QSignalSpy frames{preview, &QOpenGLWidget::frameSwapped};

    // Shows the dialog and waits until the preview has drawn `count` frames.
    bool showUntilDrawn(int count)
    {
        dialog.show();
        // The second wait starts only once the window is exposed. It asks for at least `count`
        // frames, not exactly that many, since several may arrive between two looks at the
        // counter.
        return QTest::qWaitForWindowExposed(&dialog)
            && QTest::qWaitFor([this, count] { return frames.count() >= count; }, 30000);
    }
};

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot whose name ends in _data is not a test itself but fills the table for its namesake.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void buildDateSentence_data();
    void buildDateSentence();
    void sentenceFollowsSystemLocale_data();
    void sentenceFollowsSystemLocale();
    void parseBuildDate_data();
    void parseBuildDate();
    void systemSentence();

    void widgetTree();
    void textsGoThroughTranslation();
    void tuneLink();
    void previewAnimates();
    void previewDrawsInTheDialogsWindow();
    void previewHeldWhileHidden();
    void previewIgnoresInput();
    void enlargingGrowsOnlyThePreview();
    void executableEnds_data();
    void executableEnds();
};

void TestSettings::buildDateSentence_data()
{
    QTest::addColumn<QDate>("built");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("sentence");

    // The day and month names are in English because main sets the locale before anything reads
    // it.
    const QString date = QStringLiteral("Friday, 22 January 2021");
    QTest::newRow("same day") << exampleBuild << exampleBuild
                              << QStringLiteral("Built today, ") + date;
    // Calendar days: a build at 23:59 was yesterday's at 00:01.
    QTest::newRow("a minute after midnight")
        << QDateTime(exampleBuild, QTime(23, 59)).date()
        << QDateTime(exampleBuild.addDays(1), QTime(0, 1)).date()
        << QStringLiteral("Built yesterday, ") + date;
    // Two days is the shortest distance with the counted form, as 0 and 1 have wordings of their
    // own.
    QTest::newRow("two days") << exampleBuild << exampleBuild.addDays(2)
                              << QStringLiteral("Built on ") + date
            + QStringLiteral(", 2 days ago");
    QTest::newRow("three days") << exampleBuild << exampleBuild.addDays(3)
                                << QStringLiteral("Built on ") + date
            + QStringLiteral(", 3 days ago");
    // A clock behind the build date gives a negative distance, which must keep its sign: -1 may be
    // read neither as "yesterday" nor as 1 day ago.
    QTest::newRow("clock a day early")
        << exampleBuild << exampleBuild.addDays(-1)
        << QStringLiteral("Built on ") + date + QStringLiteral(", -1 days ago");
    QTest::newRow("clock two days early")
        << exampleBuild << exampleBuild.addDays(-2)
        << QStringLiteral("Built on ") + date + QStringLiteral(", -2 days ago");
    // Year, month and day of the month all differ here, yet the distance is 1. Only counting whole
    // days gets this right, not comparing the fields of the dates.
    QTest::newRow("across the year's end")
        << QDate(2020, 12, 31) << QDate(2021, 1, 1)
        << QStringLiteral("Built yesterday, Thursday, 31 December 2020");
    // 29 February 2020 lies between the two dates, so the distance is 2; in a year without a leap
    // day it would be 1 and the sentence would say "yesterday".
    QTest::newRow("across a leap day") << QDate(2020, 2, 28) << QDate(2020, 3, 1)
                                       << QStringLiteral("Built on Friday, 28 February 2020, 2 "
                                                         "days ago");
    // Ten years of 365 days make 3650, and the leap days of 2024 and 2028 bring it to 3652.
    QTest::newRow("ten years") << exampleBuild << QDate(2031, 1, 22)
                               << QStringLiteral("Built on ") + date
            + QStringLiteral(", 3652 days ago");
    // The day of the month is written without a leading zero.
    QTest::newRow("one-digit day") << QDate(2021, 1, 2) << QDate(2021, 1, 2)
                                   << QStringLiteral("Built today, Saturday, 2 January 2021");
    // A null date is what parseBuildDate() gives for text it cannot read, so this row is the other
    // end of that path.
    QTest::newRow("unparsable build date")
        << QDate() << exampleBuild << QStringLiteral("Built on an unknown date");
}

void TestSettings::buildDateSentence()
{
    QFETCH(QDate, built);
    QFETCH(QDate, today);
    QFETCH(QString, sentence);
    QCOMPARE(QtSettings::buildDateSentence(built, today), sentence);
}

void TestSettings::sentenceFollowsSystemLocale_data()
{
    QTest::addColumn<QByteArray>("locale");
    // The sentences stand in the order in which main prints them: 0, 1 and 3 days after the build.
    // Only the names of the day and month change with the locale; the words around them and the
    // order of the date's parts stay the same.
    QTest::addColumn<QStringList>("sentences");

    QTest::newRow("English") << QByteArray("en_GB.UTF-8")
                             << QStringList{
                                    QStringLiteral("Built today, Friday, 22 January 2021"),
                                    QStringLiteral("Built yesterday, Friday, 22 January 2021"),
                                    QStringLiteral("Built on Friday, 22 January 2021, 3 days ago"),
                                };
    QTest::newRow("German") << QByteArray("de_DE.UTF-8")
                            << QStringList{
                                   QStringLiteral("Built today, Freitag, 22 Januar 2021"),
                                   QStringLiteral("Built yesterday, Freitag, 22 Januar 2021"),
                                   QStringLiteral("Built on Freitag, 22 Januar 2021, 3 days ago"),
                               };
    QTest::newRow("French") << QByteArray("fr_FR.UTF-8")
                            << QStringList{
                                   QStringLiteral("Built today, vendredi, 22 janvier 2021"),
                                   QStringLiteral("Built yesterday, vendredi, 22 janvier 2021"),
                                   QStringLiteral("Built on vendredi, 22 janvier 2021, 3 days ago"),
                               };
}

// The system locale is read from the environment once per process, so each locale gets a process
// of its own: this test program started again in its sentence-printing mode (see main).
void TestSettings::sentenceFollowsSystemLocale()
{
    QFETCH(QByteArray, locale);
    QFETCH(QStringList, sentences);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // LC_ALL outranks LANG and the other LC_ variables, so whatever the machine sets for those
    // cannot change the child's locale.
    environment.insert(QStringLiteral("LC_ALL"), QString::fromLatin1(locale));
    environment.insert(QStringLiteral("LANG"), QString::fromLatin1(locale));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The option has to be the only argument, because main enters its printing mode just when argc
    // is 2.
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--print-sentences")});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QString output = QString::fromUtf8(child.readAllStandardOutput());
    // Each sentence ends in a newline, so a plain split would give a fourth, empty part after the
    // last one. Skipping empty parts leaves the three sentences to compare.
    QCOMPARE(output.split(QLatin1Char('\n'), Qt::SkipEmptyParts), sentences);
}

void TestSettings::parseBuildDate_data()
{
    QTest::addColumn<QString>("compileDate");
    QTest::addColumn<QDate>("date");

    QTest::newRow("two-digit day") << QStringLiteral("Jan 22 2021") << exampleBuild;
    // The compiler's __DATE__ pads a one-digit day with a space, so two spaces in a row are the
    // normal form, not a slip.
    QTest::newRow("one-digit day, padded") << QStringLiteral("Jan  2 2021") << QDate(2021, 1, 2);
    QTest::newRow("one-digit day, one space") << QStringLiteral("Jan 2 2021") << QDate(2021, 1, 2);
    QTest::newRow("last month") << QStringLiteral("Dec 31 1999") << QDate(1999, 12, 31);
    QTest::newRow("May") << QStringLiteral("May  9 2024") << QDate(2024, 5, 9);
    QTest::newRow("leap day") << QStringLiteral("Feb 29 2024") << QDate(2024, 2, 29);
    // Every month by its own abbreviation, so that no month is read as its neighbour.
    const char *const abbreviations[]
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    for (int month = 1; month <= 12; ++month) {
        // The array counts from 0 and QDate's months from 1: month 5 takes abbreviations[4] and
        // gives "May 15 2023".
        const QString text = QStringLiteral("%1 15 2023").arg(abbreviations[month - 1]);
        QTest::newRow(qPrintable(text)) << text << QDate(2023, month, 15);
    }
    // From this row on the text must give the null date. That holds for a well-formed text naming
    // a day that does not exist, as here, as well as for parts that are misplaced, unreadable or
    // absent.
    QTest::newRow("no leap day that year") << QStringLiteral("Feb 29 2021") << QDate();
    QTest::newRow("month in lower case") << QStringLiteral("jan 22 2021") << QDate();
    QTest::newRow("day first") << QStringLiteral("22 Jan 2021") << QDate();
    QTest::newRow("day not a number") << QStringLiteral("Jan xx 2021") << QDate();
    QTest::newRow("no year") << QStringLiteral("Jan 22") << QDate();
    QTest::newRow("one word") << QStringLiteral("Jan") << QDate();
    QTest::newRow("spaces only") << QStringLiteral("   ") << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

void TestSettings::parseBuildDate()
{
    QFETCH(QString, compileDate);
    QFETCH(QDate, date);
    QCOMPARE(QtSettings::parseBuildDate(compileDate), date);
}

void TestSettings::systemSentence()
{
    // The form with arguments depends on nothing but them, so its text can be written out in full.
    // The form without arguments differs from machine to machine and is compared with the first
    // one, given this machine's values.
    QCOMPARE(QtSettings::systemSentence(QStringLiteral("Debian GNU/Linux 12 (bookworm)"), 8),
             QStringLiteral("Running on Debian GNU/Linux 12 (bookworm) using 8 threads."));
    // The dialog tells of the system it runs on.
    QCOMPARE(
        QtSettings::systemSentence(),
        QtSettings::systemSentence(QSysInfo::prettyProductName(), QThread::idealThreadCount()));
}

void TestSettings::widgetTree()
{
    QtSettings dialog;
    const QDate before = QDate::currentDate();
    // The flags must match exactly, so an added hint, such as one for a close button, fails just
    // as a missing one does.
    QCOMPARE(dialog.windowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings"));
    QVERIFY(dialog.buildDate().isValid());

    auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 3);
    QCOMPARE(layout->rowCount(), 4);
    QCOMPARE(layout->columnCount(), 1);
    // Row 1 is left empty, which is why a layout of four rows holds three items.
    QVERIFY(!layout->itemAtPosition(1, 0));

    auto *group = qobject_cast<QGroupBox *>(widgetAt(layout, 0, 0));
    QVERIFY(group);
    QCOMPARE(group->parentWidget(), &dialog);
    // main sets no application name, so Qt takes the executable's, and the title has it between
    // two spaces.
    QCOMPARE(group->title(), QStringLiteral(" tst_settings "));

    auto *groupLayout = qobject_cast<QGridLayout *>(group->layout());
    QVERIFY(groupLayout);
    QCOMPARE(groupLayout->count(), 3);
    auto *buildDateLabel = qobject_cast<QLabel *>(widgetAt(groupLayout, 0, 0));
    auto *systemLabel = qobject_cast<QLabel *>(widgetAt(groupLayout, 1, 0));
    auto *preview = qobject_cast<AnimationWidget *>(widgetAt(groupLayout, 2, 0));
    QVERIFY(buildDateLabel && systemLabel && preview);
    // Midnight may fall between the dialog's reading of the date and this one.
    QVERIFY2(buildDateLabel->text() == QtSettings::buildDateSentence(dialog.buildDate(), before)
                 || buildDateLabel->text()
                     == QtSettings::buildDateSentence(dialog.buildDate(), QDate::currentDate()),
             qPrintable(buildDateLabel->text()));
    QCOMPARE(systemLabel->text(), QtSettings::systemSentence());
    for (QLabel *label : {buildDateLabel, systemLabel}) {
        QCOMPARE(label->parentWidget(), group);
        QCOMPARE(label->textFormat(), Qt::AutoText);
        QCOMPARE(label->alignment(), Qt::AlignLeft | Qt::AlignVCenter);
        QVERIFY(!label->wordWrap());
    }
    QCOMPARE(preview->parentWidget(), group);
    // The other tests fetch the preview with findChild(), which is unambiguous only while there is
    // a single one.
    QCOMPARE(dialog.findChildren<AnimationWidget *>().size(), 1);

    auto *linkLabel = qobject_cast<QLabel *>(widgetAt(layout, 2, 0));
    QVERIFY(linkLabel);
    QCOMPARE(linkLabel->parentWidget(), &dialog);
    // The alignment belongs to the layout's item, not to the label. It keeps the label at its own
    // size in the middle of the row instead of stretching it over the whole cell.
    QCOMPARE(layout->itemAtPosition(2, 0)->alignment(), Qt::AlignCenter);

    auto *buttons = qobject_cast<QDialogButtonBox *>(widgetAt(layout, 3, 0));
    QVERIFY(buttons);
    QCOMPARE(buttons->parentWidget(), &dialog);
    QCOMPARE(buttons->orientation(), Qt::Horizontal);
    QCOMPARE(buttons->buttons().size(), 2);
    // The box holds two buttons but reports one standard button, because About is added with a
    // text and a role of its own.
    QCOMPARE(buttons->standardButtons(), QDialogButtonBox::Ok);

    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QVERIFY(ok);
    QVERIFY(!ok->icon().isNull());
    QCOMPARE(iconImage(ok->icon()), styleIconImage(QStyle::SP_DialogOkButton));

    QPushButton *about = nullptr;
    for (QAbstractButton *button : buttons->buttons()) {
        // NoRole is the role of a "No" button and not the absence of a role, which Qt calls
        // InvalidRole. Among the buttons here it singles out About.
        if (buttons->buttonRole(button) == QDialogButtonBox::NoRole)
            about = qobject_cast<QPushButton *>(button);
    }
    QVERIFY(about);
    QCOMPARE(about->parentWidget(), buttons);
    QCOMPARE(about->text(), QStringLiteral("About..."));
    QVERIFY(!about->icon().isNull());
    QCOMPARE(iconImage(about->icon()), styleIconImage(QStyle::SP_DialogHelpButton));
    // Were the style to draw both icons alike, the two comparisons above could not tell a swapped
    // pair; this makes sure that they can.
    QVERIFY(iconImage(about->icon()) != iconImage(ok->icon()));
}

// Every text marked for translation goes through tr() with the dialog's own context; the link and
// the group title are used as written.
void TestSettings::textsGoThroughTranslation()
{
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // A failing QCOMPARE or QVERIFY returns from the function at once. The guard takes the
    // translator out on that path too, so that later tests do not meet marked texts.
    const auto removeTranslator
        = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });

    // The dialog has to be built after the translator is installed, since the texts it fetches
    // while being built would otherwise carry no mark.
    QtSettings dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("[QtSettings]Settings"));
    QCOMPARE(dialog.findChild<QGroupBox *>()->title(), QStringLiteral(" tst_settings "));
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    QStringList texts;
    for (QLabel *label : labels)
        texts << label->text();
    // The labels come in the order of the object tree: the build date, the system, then the link.
    // Only the start of this text is checked, as the rest depends on today's date.
    QVERIFY2(texts.at(0).startsWith(QStringLiteral("[QtSettings]Built ")), qPrintable(texts.at(0)));
    // This sentence is put together from two translated pieces with the system's name between
    // them, hence the two marks and none on the name. With 8 threads the second piece reads
    // "[QtSettings] using 8 threads."
    QCOMPARE(
        texts.at(1),
        QStringLiteral("[QtSettings]Running on ") + QSysInfo::prettyProductName()
            + QStringLiteral("[QtSettings] using %1 threads.").arg(QThread::idealThreadCount()));
    QVERIFY2(texts.at(2).startsWith(QStringLiteral("<a href=")), qPrintable(texts.at(2)));

    bool aboutFound = false;
    for (QPushButton *button : dialog.findChildren<QPushButton *>())
        aboutFound = aboutFound || button->text() == QStringLiteral("[QtSettings]About...");
    QVERIFY(aboutFound);

    const QStringList sentences{
        QtSettings::buildDateSentence(exampleBuild, exampleBuild),
        QtSettings::buildDateSentence(exampleBuild, exampleBuild.addDays(1)),
        QtSettings::buildDateSentence(exampleBuild, exampleBuild.addDays(3)),
        QtSettings::buildDateSentence(QDate(), exampleBuild),
    };
    // One mark at the front of each sentence shows that it is translated as a whole pattern, with
    // the date and the number filled in afterwards. The names of day and month come from the
    // locale and so bear no mark.
    const QStringList expected{
        QStringLiteral("[QtSettings]Built today, Friday, 22 January 2021"),
        QStringLiteral("[QtSettings]Built yesterday, Friday, 22 January 2021"),
        QStringLiteral("[QtSettings]Built on Friday, 22 January 2021, 3 days ago"),
        QStringLiteral("[QtSettings]Built on an unknown date"),
    };
    QCOMPARE(sentences, expected);
}

void TestSettings::tuneLink()
{
    QtSettings dialog;
    auto *layout = qobject_cast<QGridLayout *>(dialog.layout());
    auto *link = qobject_cast<QLabel *>(widgetAt(layout, 2, 0));
    QVERIFY(link);

    // The desktop's handler opens the address; the label only has to hand it over.
    QCOMPARE(link->textFormat(), Qt::RichText);
    QCOMPARE(link->textInteractionFlags(), Qt::TextBrowserInteraction);
    // With this set, the label opens a clicked address through QDesktopServices instead of
    // emitting linkActivated().
    QVERIFY(link->openExternalLinks());

    const Anchor anchor = parseAnchor(link->text());
    // Written out here, not taken from the dialog's own table: a wrong address there must show.
    QCOMPARE(anchor.address, QStringLiteral("https://lumbo3.example/tune"));
    QVERIFY(anchor.address.startsWith(QStringLiteral("https://")));
    QCOMPARE(anchor.text, QStringLiteral("\u2669 \u266A Recommended tune \u266B \u266C"));
}

void TestSettings::previewAnimates()
{
    DialogWithPreview settings;
    QVERIFY(settings.preview);
    // The widget's own timer keeps repainting it, and each frame shows a later moment.
    QVERIFY(settings.showUntilDrawn(10));
    // Grabbing draws a frame by itself, so it is the ten swaps counted before that show the widget
    // repainting unasked. The grabs then show that the picture changes with time.
    const QImage first = settings.preview->grabFramebuffer();
    QVERIFY(!first.isNull());
    QTRY_VERIFY_WITH_TIMEOUT(settings.preview->grabFramebuffer() != first, 30000);
}

// The preview is a widget drawn into the dialog's own window, with no native window of its own
// (a native child window can stay black where the dialog shows, as under wine); what it draws is
// what the screen shows.
void TestSettings::previewDrawsInTheDialogsWindow()
{
    DialogWithPreview settings;
    QtSettings &dialog = settings.dialog;
    AnimationWidget *preview = settings.preview;
    QVERIFY(preview);
    QVERIFY(settings.showUntilDrawn(5));

    QCOMPARE(preview->window(), &dialog);
    QVERIFY(!preview->testAttribute(Qt::WA_NativeWindow));
    // internalWinId() only reports, whereas winId() would create the very native window that must
    // not exist.
    QCOMPARE(preview->internalWinId(), WId(0));
    QVERIFY2(dialog.windowHandle()->findChildren<QWindow *>().isEmpty(),
             "a native window inside the dialog's");

    // On the screen the area shows the animation, moving: the logo's white among dark waves.
    const QRect onScreen(preview->mapToGlobal(QPoint(0, 0)), preview->size());
    const QImage first = grabDesktop(onScreen);
    QVERIFY(!first.isNull());
    // Counts the nearly white pixels, those with a grey value above 240. The checks below want
    // more than none and less than half: in an area of 300 x 200, a black one gives 0 and a blank
    // white one 60000, and both fail, while 1 to 29999 pass.
    const auto whitePixels = [](const QImage &image) {
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += qGray(image.pixel(x, y)) > 240 ? 1 : 0;
        return count;
    };
    QVERIFY2(whitePixels(first) > 0, "no logo shows in the preview's area");
    QVERIFY2(whitePixels(first) < first.width() * first.height() / 2,
             "the area is not the picture");
    QTRY_VERIFY_WITH_TIMEOUT(grabDesktop(onScreen) != first, 30000);
}

// Hidden, the dialog's preview stops drawing; shown again, it draws on.
void TestSettings::previewHeldWhileHidden()
{
    DialogWithPreview settings;
    QtSettings &dialog = settings.dialog;
    AnimationWidget *preview = settings.preview;
    const QSignalSpy &frames = settings.frames;
    QVERIFY(preview);
    QVERIFY(settings.showUntilDrawn(5));
    QVERIFY(!preview->framesHeld());

    dialog.hide();
    // Waiting here lets the event loop run, so the hold may also come from an event handled after
    // hide() returns.
    QTRY_VERIFY_WITH_TIMEOUT(preview->framesHeld(), 10000);
    // The dispatcher is asked for the timers registered to the preview itself, which shows whether
    // it still wakes up and not merely whether it skips drawing.
    const QList<QAbstractEventDispatcher::TimerInfo> timers
        = QAbstractEventDispatcher::instance()->registeredTimers(preview);
    QVERIFY2(timers.isEmpty(), "a held preview keeps its repaint timer");

    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTRY_VERIFY_WITH_TIMEOUT(!preview->framesHeld(), 10000);
    // The spy has been counting since before the first show, so the frames drawn after the return
    // are told apart by this starting value.
    const int before = frames.count();
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= before + 5, 30000);
}

void TestSettings::previewIgnoresInput()
{
    QtSettings dialog;
    auto *preview = dialog.findChild<AnimationWidget *>();
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A QOpenGLWidget becomes valid once its GL context and resources exist, which takes until
    // after it is first shown.
    QTRY_VERIFY_WITH_TIMEOUT(preview->isValid(), 30000);
    QSignalSpy frames(preview, &QOpenGLWidget::frameSwapped);

    // Keys never reach it, and clicks change nothing: the dialog stays open with nothing above it.
    QCOMPARE(preview->focusPolicy(), Qt::NoFocus);
    const QPoint centre = preview->rect().center();
    QTest::mouseClick(preview, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseClick(preview, Qt::RightButton, Qt::NoModifier, centre);
    QTest::mouseDClick(preview, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseMove(preview, centre + QPoint(10, 10));
    // Gives a delayed reaction time to happen, so that the checks below do not pass merely because
    // they came too early.
    QTest::qWait(200);
    QVERIFY(dialog.isVisible());
    // A new dialog's result is already Rejected, so this rules out acceptance, while the
    // visibility check above rules out closing of either kind.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!QApplication::activeModalWidget());
    QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 5, 30000);
}

void TestSettings::enlargingGrowsOnlyThePreview()
{
    QtSettings dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    auto *preview = dialog.findChild<AnimationWidget *>();
    auto *buttons = dialog.findChild<QDialogButtonBox *>();
    QCOMPARE(labels.size(), 3);

    QList<int> heights;
    for (QLabel *label : labels)
        heights << label->height();
    const int buttonsHeight = buttons->height();
    const QSize previewSize = preview->size();

    const QSize growth(300, 200);
    dialog.resize(dialog.size() + growth);
    // The preview must take the whole growth in both directions: from 400 x 300 it would go to 700
    // x 500. A smaller gain means that some other row or a margin took a share.
    QTRY_COMPARE(preview->size(), previewSize + growth);
    // The frames drawn follow the area, in device pixels.
    QCOMPARE(preview->grabFramebuffer().size(),
             (previewSize + growth) * preview->devicePixelRatioF());
    // Only heights are compared, because the labels may well become wider along with the dialog.
    for (int i = 0; i < labels.size(); ++i)
        QCOMPARE(labels.at(i)->height(), heights.at(i));
    QCOMPARE(buttons->height(), buttonsHeight);
}

void TestSettings::executableEnds_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("action");

    // The program must show the same dialog with no argument as with /c, so both ways of closing
    // it are tried for each.
    QTest::newRow("no argument, Escape") << QStringList() << QStringLiteral("escape");
    QTest::newRow("no argument, click on OK") << QStringList() << QStringLiteral("ok");
    QTest::newRow("/c, Escape") << QStringList{QStringLiteral("/c")} << QStringLiteral("escape");
    QTest::newRow("/c, click on OK") << QStringList{QStringLiteral("/c")} << QStringLiteral("ok");
}

// The real program, driven from outside as a person would: the dialog ends the process, and the
// process reports success.
void TestSettings::executableEnds()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, action);

    QProcess saver;
    saver.start(QStringLiteral(LUMBO_EXECUTABLE), arguments);
    QVERIFY(saver.waitForStarted(30000));
    // A check that fails returns early and would leave the program's dialog on the screen for the
    // tests that follow. The guard ends the process then, and does nothing if it has already
    // finished.
    const auto stopSaver = qScopeGuard([&saver] {
        if (saver.state() != QProcess::NotRunning) {
            saver.kill();
            saver.waitForFinished(30000);
        }
    });

    QString window;
    // With --sync the search blocks until a matching window appears, bounded by the time limit in
    // xdotool(). The process id and the anchored title keep out other windows, and the id that is
    // printed steers the steps below.
    QVERIFY2(xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                      QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                      QString::number(saver.processId()), QStringLiteral("--name"),
                      QStringLiteral("^Settings$")},
                     &window),
             "the settings dialog did not show");
    // Without a window manager the dialog only gets the keyboard when someone gives it.
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));

    if (action == QLatin1String("escape")) {
        // No window is named, so the key goes to whichever one has the focus; that is why the
        // focus is set, and waited for, beforehand.
        QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Escape")}));
    } else {
        // The same dialog built here, under the program's name, shows where OK sits in the
        // program's window; the sizes agreeing makes sure the two are laid out alike. It opens in
        // the screen's corner, clear of the program's dialog in the middle, and is gone before
        // the click.
        QPoint okCentre;
        {
            const QString name = QCoreApplication::applicationName();
            QCoreApplication::setApplicationName(QStringLiteral("Lumbo3"));
            QtSettings twin;
            // The name is needed only while the dialog is being built, and putting it back at once
            // keeps it from reaching other tests.
            QCoreApplication::setApplicationName(name);
            twin.move(0, 0);
            twin.show();
            QVERIFY(QTest::qWaitForWindowExposed(&twin));
            QPushButton *ok = twin.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
            // The point is relative to the dialog's top left corner, as mousemove expects with
            // --window. An 80 x 24 button at (300, 400) has its centre at (39, 11) and gives (339,
            // 411).
            okCentre = ok->mapTo(&twin, ok->rect().center());
            QString geometry;
            QVERIFY(
                xdotool({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window},
                        &geometry));
            // The newline closes the number, so that a width of 40 does not match WIDTH=400. It
            // survives the trimming of the output because xdotool prints a further line after the
            // height.
            QVERIFY2(geometry.contains(QStringLiteral("WIDTH=%1\n").arg(twin.width()))
                         && geometry.contains(QStringLiteral("HEIGHT=%1\n").arg(twin.height())),
                     qPrintable(geometry));
        }
        // Leaves the window system time to take the twin off the screen before the pointer moves
        // and clicks.
        QTest::qWait(100);
        QVERIFY(
            xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                     QStringLiteral("--window"), window, QString::number(okCentre.x()),
                     QString::number(okCentre.y()), QStringLiteral("click"), QStringLiteral("1")}));
    }

    QVERIFY2(saver.waitForFinished(30000), "the program went on running");
    // The wait above tells only that the process is gone; this checks the way it ended and its
    // exit code.
    QCOMPARE(howEnded(saver), endedWith(0));
}

int main(int argc, char *argv[])
{
    // The helper mode of sentenceFollowsSystemLocale: the sentences for the example build on the
    // day, the day after and three days after, in this process's system locale, one a line.
    if (argc == 2 && qstrcmp(argv[1], "--print-sentences") == 0) {
        // These distances reach the three wordings for a known date: today, yesterday and the
        // counted form. Their order must match the lists in sentenceFollowsSystemLocale_data().
        for (int days : {0, 1, 3}) {
            const QString sentence
                = QtSettings::buildDateSentence(exampleBuild, exampleBuild.addDays(days));
            // The bytes are written as UTF-8 whatever the locale under test, and the parent reads
            // them as UTF-8, so accented letters would survive the pipe.
            std::fputs(sentence.toUtf8().append('\n').constData(), stdout);
        }
        // Leaves before a QApplication is made, so this mode needs no display.
        return 0;
    }

    // The expected texts are English whatever this machine's own locale is.
    qputenv("LC_ALL", "en_GB.UTF-8");
    qputenv("LANG", "en_GB.UTF-8");
    // Has to come after the locale variables are set, since Qt reads them once and keeps the
    // result.
    QApplication app(argc, argv);
    TestSettings test;
    // QTEST_MAIN would do this by itself; with a main of one's own it must be written out for Qt
    // Test to know the source directory when it looks for test data.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settings.moc"
