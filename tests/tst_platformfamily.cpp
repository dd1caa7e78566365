#include "focusholder.h"
#include "platform.h"
#include "stackingorder.h"

#include <QtTest>

// Which window-system family answers: the rule from Qt's platform name, and the family this
// process runs on, chosen once the application object exists even when a seam was asked before
// (the do-nothing answers then, kept for nobody). The run on X11 expects the X11 family; the
// offscreen run (LUMBO_EXPECTED_FAMILY=none) the do-nothing one.
class TestPlatformFamily : public QObject
{
    Q_OBJECT

public:
    explicit TestPlatformFamily(bool tookFocusBeforeStart)
        : tookFocusBeforeStart(tookFocusBeforeStart)
    { }

private slots:
    void familyFor_data();
    void familyFor();
    void chosenAtStart();

private:
    bool tookFocusBeforeStart;
};

Q_DECLARE_METATYPE(Platform::Family)

void TestPlatformFamily::familyFor_data()
{
    QTest::addColumn<QString>("qtPlatform");
    QTest::addColumn<Platform::Family>("family");
    QTest::newRow("xcb") << "xcb" << Platform::Family::X11;
    QTest::newRow("wayland") << "wayland" << Platform::Family::Wayland;
    // A Linux build has no Windows family.
    QTest::newRow("windows") << "windows" << Platform::Family::None;
    QTest::newRow("offscreen") << "offscreen" << Platform::Family::None;
    QTest::newRow("minimal") << "minimal" << Platform::Family::None;
    QTest::newRow("wayland-egl, not Qt's name") << "wayland-egl" << Platform::Family::None;
    QTest::newRow("empty") << "" << Platform::Family::None;
}

void TestPlatformFamily::familyFor()
{
    QFETCH(QString, qtPlatform);
    QFETCH(Platform::Family, family);
    QCOMPARE(Platform::familyFor(qtPlatform), family);
}

void TestPlatformFamily::chosenAtStart()
{
    QVERIFY(!tookFocusBeforeStart);
    const bool onX11 = qEnvironmentVariable("LUMBO_EXPECTED_FAMILY", QStringLiteral("x11"))
        == QLatin1String("x11");
    QCOMPARE(Platform::family(), onX11 ? Platform::Family::X11 : Platform::Family::None);
    // The family's objects answer: on X11 a window of ours takes the focus itself and the covers
    // bypass the window manager.
    QCOMPARE(FocusHolder::canTake(), onX11);
    QCOMPARE(bool(StackingOrder::coverFlags() & Qt::BypassWindowManagerHint), onX11);
}

int main(int argc, char **argv)
{
    // Asked before any application object: the do-nothing answer, which must not stay.
    const bool tookFocusBeforeStart = FocusHolder::canTake();
    QGuiApplication application(argc, argv);
    TestPlatformFamily test(tookFocusBeforeStart);
    return QTest::qExec(&test, argc, argv);
}

#include "tst_platformfamily.moc"
