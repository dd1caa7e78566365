// The information dialog started with the handle of the host's window (/c:HANDLE): it belongs to
// that window (the window manager keeps it above it) and opens centred on it; a handle of no
// window, or none, shows it on its own.

#include "hosthandle.h"
#include "showownedby.h"
#include "xcbreply.h"

#include <QDialog>
#include <QX11Info>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

// The window an X window is transient for, or 0.
xcb_window_t transientFor(xcb_window_t window)
{
    xcb_connection_t *conn = QX11Info::connection();
    const auto reply = xcbReply(
        xcb_get_property_reply, conn,
        xcb_get_property(conn, 0, window, XCB_ATOM_WM_TRANSIENT_FOR, XCB_ATOM_WINDOW, 0, 1));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return 0;
    return *static_cast<xcb_window_t *>(xcb_get_property_value(reply.get()));
}

} // namespace

class TestOwnedSettings : public QObject
{
    Q_OBJECT

private slots:
    void showOwnedBy_data();
    void showOwnedBy();
};

void TestOwnedSettings::showOwnedBy_data()
{
    QTest::addColumn<QString>("handle"); // "owner" stands for the owner window's own handle
    QTest::addColumn<bool>("owned");
    QTest::newRow("the handle of a window") << QStringLiteral("owner") << true;
    QTest::newRow("a handle of no window") << QStringLiteral("123456789") << false;
    QTest::newRow("text that is no number") << QStringLiteral("abc") << false;
    QTest::newRow("no handle") << QString() << false;
}

void TestOwnedSettings::showOwnedBy()
{
    QFETCH(QString, handle);
    QFETCH(bool, owned);

    // Away from the screen's centre, so that a dialog placed there by default is told apart.
    QWidget owner;
    owner.setGeometry(40, 30, 600, 420);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    if (handle == QLatin1String("owner"))
        handle = QString::number(owner.winId());

    QDialog dialog;
    dialog.setFixedSize(220, 140);
    ::showOwnedBy(&dialog, HostHandle(handle));
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.isVisible());

    const auto ownerId = xcb_window_t(owner.winId());
    QTRY_VERIFY_WITH_TIMEOUT(transientFor(xcb_window_t(dialog.winId())) == ownerId || !owned, 5000);
    QCOMPARE(transientFor(xcb_window_t(dialog.winId())) == ownerId, owned);
    if (owned) {
        const QPoint offset = dialog.frameGeometry().center() - owner.frameGeometry().center();
        QVERIFY2(
            offset.manhattanLength() <= 2,
            qPrintable(
                QStringLiteral("%1,%2 off the owner's centre").arg(offset.x()).arg(offset.y())));
    }
}

QTEST_MAIN(TestOwnedSettings)
#include "tst_ownedsettings.moc"
