/*
 * Checks the About box on its own and as the settings window opens it. Tests of the box alone
 * build a QtAbout and reach its labels through labelAt(), so the grid row is what identifies a
 * label: 0 to 2 are links, 4 the quotation, 5 the attribution. Tests of the opened box go through
 * runAbout(), because a click on the button does not return while the box runs its modal loop;
 * their checks sit in a callback that runs inside that loop. A failed check there leaves only the
 * callback, so outcomes travel back through captured flags or currentTestFailed().
 */
#include "anchor.h"
#include "animationwidget.h"
#include "markingtranslator.h"
#include "qtabout.h"
#include "qtsettings.h"

#include <QtTest>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <functional>

namespace {

const QString quotation
    = QStringLiteral("\"I watch drama on DVD because I can't stand ad breaks.\"");

// Null both for an empty cell and for a cell that holds a nested layout or a spacer. The layout
// itself must not be null.
QWidget *widgetAt(QGridLayout *layout, int row, int column)
{
    QLayoutItem *item = layout->itemAtPosition(row, column);
    return item ? item->widget() : nullptr;
}

// Row counts within the group box's own grid, not the dialog's. The cast makes the result null
// where the cell holds another kind of widget, as the separator in row 3 does. The group's layout
// has to be a QGridLayout.
QLabel *labelAt(QtAbout &about, int row)
{
    auto *group = about.findChild<QGroupBox *>();
    return group
        ? qobject_cast<QLabel *>(widgetAt(qobject_cast<QGridLayout *>(group->layout()), row, 0))
        : nullptr;
}

// Goes by the visible text, so it finds the button only while that text is untranslated and has no
// mnemonic "&" in it.
QPushButton *aboutButton(QtSettings &settings)
{
    for (QPushButton *button : settings.findChildren<QPushButton *>()) {
        if (button->text() == QLatin1String("About..."))
            return button;
    }
    return nullptr;
}

// Clicks "About..." and, once the About box's own modal loop runs, hands the box to inside();
// whatever inside() does or fails, the box is closed afterwards so that the click returns. Gives
// the box that opened, which should be gone by the time this returns.
QPointer<QtAbout> runAbout(QtSettings &settings, const std::function<void(QtAbout *)> &inside)
{
    QPointer<QtAbout> opened;
    // Queued before the click, since click() blocks until the box closes: the timer can only fire
    // from the box's own event loop, when the box is already the active modal widget.
    QTimer::singleShot(0, &settings, [&] {
        opened = qobject_cast<QtAbout *>(QApplication::activeModalWidget());
        if (opened)
            inside(opened);
        // Checked again because inside() may have closed the box itself, as the OK and Escape runs
        // do; the QPointer is null if the box was deleted meanwhile.
        if (opened && opened->isVisible())
            opened->reject();
    });
    QPushButton *button = aboutButton(settings);
    if (button)
        button->click();
    // Null means either that no box opened or that it has been deleted since, which is why
    // eachClickMakesANewBox() keeps separate flags for the opening.
    return opened;
}

} // namespace

class TestAbout : public QObject
{
    Q_OBJECT

private slots:
    void widgetTree();
    void textsGoThroughTranslation();
    void links_data();
    void links();
    void fixedSize();
    void opensModalOverSettings();
    void eachClickMakesANewBox();
    void closingLeavesSettingsOpen_data();
    void closingLeavesSettingsOpen();
};

// Works from the outside in: the dialog's grid with the group above the buttons, then the six rows
// of the group, then the button box.
void TestAbout::widgetTree()
{
    QWidget owner;
    QtAbout about(&owner);
    QCOMPARE(about.parentWidget(), &owner);
    // Compared as a whole, so an extra flag, such as a close button hint, fails just as a missing
    // one does.
    QCOMPARE(about.windowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint);
    QCOMPARE(about.windowTitle(), QStringLiteral("About"));

    auto *layout = qobject_cast<QGridLayout *>(about.layout());
    QVERIFY(layout);
    QCOMPARE(layout->count(), 2);
    auto *group = qobject_cast<QGroupBox *>(widgetAt(layout, 0, 0));
    QVERIFY(group);
    QCOMPARE(group->parentWidget(), &about);
    QCOMPARE(group->title(), QStringLiteral(" tst_about "));

    auto *groupLayout = qobject_cast<QGridLayout *>(group->layout());
    QVERIFY(groupLayout);
    QCOMPARE(groupLayout->count(), 6);
    QCOMPARE(groupLayout->columnCount(), 1);
    // Row 3 is left out because it holds the separator, for which labelAt() gives null.
    for (int row : {0, 1, 2, 4, 5}) {
        QLabel *label = labelAt(about, row);
        QVERIFY2(label, qPrintable(QString::number(row)));
        QCOMPARE(label->parentWidget(), group);
        QCOMPARE(label->alignment(), Qt::AlignCenter);
    }

    QVERIFY(labelAt(about, 0)->font().bold());
    QVERIFY(!labelAt(about, 1)->font().bold());

    auto *separator = qobject_cast<QFrame *>(widgetAt(groupLayout, 3, 0));
    QVERIFY(separator);
    // QLabel derives from QFrame, so the cast above would accept a label too; this rules it out.
    QVERIFY(!qobject_cast<QLabel *>(separator));
    QCOMPARE(separator->parentWidget(), group);
    QCOMPARE(separator->frameShape(), QFrame::HLine);
    QCOMPARE(separator->frameShadow(), QFrame::Sunken);

    QLabel *quoted = labelAt(about, 4);
    QCOMPARE(quoted->text(), quotation);
    // Holds the constant itself to its length: 53 characters of sentence and the 2 quotation
    // marks.
    QCOMPARE(quoted->text().size(), 55);
    QVERIFY(quoted->font().italic());
    QCOMPARE(quoted->textFormat(), Qt::AutoText);
    QCOMPARE(quoted->textInteractionFlags(), Qt::LinksAccessibleByMouse);

    QLabel *attribution = labelAt(about, 5);
    QCOMPARE(attribution->text(), QStringLiteral("(anonymous)"));
    QVERIFY(!attribution->font().italic());
    QCOMPARE(attribution->textFormat(), Qt::AutoText);

    auto *buttons = qobject_cast<QDialogButtonBox *>(widgetAt(layout, 1, 0));
    QVERIFY(buttons);
    QCOMPARE(buttons->parentWidget(), &about);
    QCOMPARE(buttons->orientation(), Qt::Horizontal);
    QCOMPARE(buttons->buttons().size(), 1);
    QPushButton *ok = buttons->button(QDialogButtonBox::Ok);
    QVERIFY(ok);
    QVERIFY(!ok->icon().isNull());
    // QIcon has no equality operator, so both icons are drawn at 16 by 16 and compared pixel by
    // pixel.
    QCOMPARE(
        ok->icon().pixmap(16, 16).toImage(),
        QApplication::style()->standardIcon(QStyle::SP_DialogOkButton).pixmap(16, 16).toImage());
}

// The title and the quotation go through tr() with the box's own context; links, group title and
// attribution are used as written.
void TestAbout::textsGoThroughTranslation()
{
    MarkingTranslator translator;
    QVERIFY(QCoreApplication::installTranslator(&translator));
    // A failed check returns from the test at once; the guard still takes the translator out, or
    // later tests would see marked texts. Being declared after the translator, it runs before the
    // translator is destroyed.
    const auto removeTranslator
        = qScopeGuard([&translator] { QCoreApplication::removeTranslator(&translator); });

    // Built only now because tr() looks a text up when it is called, so a box made earlier could
    // hold unmarked texts.
    QtAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("[QtAbout]About"));
    QCOMPARE(about.findChild<QGroupBox *>()->title(), QStringLiteral(" tst_about "));
    QCOMPARE(labelAt(about, 4)->text(), QStringLiteral("[QtAbout]") + quotation);
    // A translated text would begin with the "[QtAbout]" mark, so beginning with the bare tag
    // shows that the links bypass tr(). The bracket check on the attribution works the same way.
    for (int row : {0, 1, 2})
        QVERIFY(labelAt(about, row)->text().startsWith(QStringLiteral("<a href=\"https://")));
    QVERIFY(labelAt(about, 5)->text().startsWith(QLatin1Char('(')));
}

void TestAbout::links_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("text");

    // Written out here, not taken from the dialog's own table: a wrong address there must show.
    QTest::newRow("author") << 0 << QStringLiteral("https://lumbo3.example/")
                            << QStringLiteral("Written by the Lumbo3 developers");
    QTest::newRow("publication") << 1 << QStringLiteral("https://lumbo3.example/notes")
                                 << QStringLiteral("Lumbo3: notes on the shader");
    QTest::newRow("shader") << 2 << QStringLiteral("https://lumbo3.example/shader")
                            << QStringLiteral("Based on DVD shader");
}

// The desktop's handler opens the links; each label only has to hand over its address.
void TestAbout::links()
{
    QFETCH(int, row);
    QFETCH(QString, address);
    QFETCH(QString, text);

    QtAbout about;
    QLabel *link = labelAt(about, row);
    QVERIFY(link);
    QCOMPARE(link->textFormat(), Qt::RichText);
    // Unlike the quotation's mouse-only flag, this also lets links be reached by keyboard and text
    // be selected.
    QCOMPARE(link->textInteractionFlags(), Qt::TextBrowserInteraction);
    QVERIFY(link->openExternalLinks());
    const Anchor anchor = parseAnchor(link->text());
    QCOMPARE(anchor.address, address);
    QVERIFY(anchor.address.startsWith(QStringLiteral("https://")));
    QCOMPARE(anchor.text, text);
}

void TestAbout::fixedSize()
{
    QtAbout about;
    const QSize size = about.size();
    QCOMPARE(size, about.layout()->totalSizeHint());
    // Equal minimum and maximum sizes leave the window no other size to take.
    QCOMPARE(about.minimumSize(), size);
    QCOMPARE(about.maximumSize(), size);

    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    QCOMPARE(about.size(), size);
    about.resize(size + QSize(200, 100));
    // Gives the window system time to answer, so that a resize arriving late is caught as well.
    QTest::qWait(100);
    QCOMPARE(about.size(), size);
}

void TestAbout::opensModalOverSettings()
{
    QtSettings settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    auto *preview = settings.findChild<AnimationWidget *>();
    QVERIFY(preview);
    // isValid() turns true only once the widget's OpenGL resources are set up, which happens after
    // it is shown. The check polls, so the long limit costs time only on failure.
    QTRY_VERIFY_WITH_TIMEOUT(preview->isValid(), 30000);

    const QPointer<QtAbout> opened = runAbout(settings, [&](QtAbout *about) {
        QCOMPARE(about->parentWidget(), &settings);
        QVERIFY(about->isModal());
        QCOMPARE(about->windowModality(), Qt::ApplicationModal);
        QVERIFY(QTest::qWaitForWindowExposed(about));

        // The live preview behind the box goes on animating.
        QSignalSpy frames(preview, &QOpenGLWidget::frameSwapped);
        QTRY_VERIFY_WITH_TIMEOUT(frames.count() >= 10, 30000);
        const QImage first = preview->grabFramebuffer();
        // Swapped frames could all show the same picture, so the content has to change too.
        QTRY_VERIFY_WITH_TIMEOUT(preview->grabFramebuffer() != first, 30000);
        QCOMPARE(QApplication::activeModalWidget(), about);
    });
    // A failure inside the callback did not end this function, so it stops here instead of
    // checking on.
    if (QTest::currentTestFailed())
        return;
    QVERIFY2(opened.isNull(), "the About box outlived its run");
    QVERIFY(settings.isVisible());
}

void TestAbout::eachClickMakesANewBox()
{
    QtSettings settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));

    bool firstOpened = false;
    const QPointer<QtAbout> firstAfter = runAbout(settings, [&](QtAbout *about) {
        firstOpened = true;
        // Marks the object itself. Comparing addresses would not do, since a new box may be
        // allocated where the deleted one was.
        about->setProperty("seen", true);
    });
    QVERIFY(firstOpened);
    QVERIFY2(firstAfter.isNull(), "the first About box was not deleted when its run ended");

    bool secondIsNew = false;
    bool secondOpened = false;
    const QPointer<QtAbout> secondAfter = runAbout(settings, [&](QtAbout *about) {
        secondOpened = true;
        // A dynamic property that was never set reads as an invalid QVariant, so a reused first
        // box would give itself away here.
        secondIsNew = !about->property("seen").isValid();
    });
    QVERIFY(secondOpened);
    QVERIFY(secondIsNew);
    QVERIFY(secondAfter.isNull());
    QVERIFY(settings.findChildren<QtAbout *>().isEmpty());
}

void TestAbout::closingLeavesSettingsOpen_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("OK") << QStringLiteral("ok");
    QTest::newRow("Escape") << QStringLiteral("escape");
}

void TestAbout::closingLeavesSettingsOpen()
{
    QFETCH(QString, how);

    QtSettings settings;
    settings.show();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    // Qt can quit the application on this signal, so closing the box must not set it off while the
    // settings window is open.
    QSignalSpy lastWindowClosed(qApp, &QGuiApplication::lastWindowClosed);

    bool closed = false;
    runAbout(settings, [&](QtAbout *about) {
        QVERIFY(QTest::qWaitForWindowExposed(about));
        if (how == QLatin1String("ok"))
            about->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        else
            QTest::keyClick(about, Qt::Key_Escape);
        // Read inside the callback because runAbout() closes any box still open afterwards; only
        // here does it show that the button or the key did it.
        closed = !about->isVisible();
    });
    QVERIFY(closed);
    // Lets a delayed close or signal arrive before the last two checks.
    QTest::qWait(100);
    QVERIFY(settings.isVisible());
    QCOMPARE(lastWindowClosed.count(), 0);
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
