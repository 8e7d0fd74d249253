// The filter in front of Qt's X11 plugin: it keeps back every device change of the
// reason "device change" and lets every other event through.

#include "osutils/x11/x11_device_change_filter.h"
#include "xi2_test_events.h"

#include <QByteArray>
#include <QInputDevice>
#include <QTest>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int kXInput = 131;
const QByteArray kXcb = QByteArrayLiteral("xcb_generic_event_t");

std::vector<unsigned char> deviceChanged(unsigned char reason, std::uint16_t device)
{
    return kilopix::test::xiDeviceChanged(kXInput, reason, device, device);
}

} // namespace

class TestX11DeviceChangeFilter : public QObject {
    Q_OBJECT

private slots:
    void keepsBackOnlyDeviceChanges_data()
    {
        QTest::addColumn<QByteArray>("eventType");
        QTest::addColumn<int>("reason");
        QTest::addColumn<int>("device");
        QTest::addColumn<bool>("keptBack");
        QTest::newRow("change_of_a_new_device") << kXcb << 2 << 14 << true;
        QTest::newRow("change_of_the_master_pointer") << kXcb << 2 << 2 << true;
        QTest::newRow("slave_switch_to_an_unknown_device") << kXcb << 1 << 14 << false;
        QTest::newRow("event_of_another_platform")
            << QByteArrayLiteral("windows_generic_MSG") << 2 << 14 << false;
    }

    void keepsBackOnlyDeviceChanges()
    {
        QFETCH(QByteArray, eventType);
        QFETCH(int, reason);
        QFETCH(int, device);
        QFETCH(bool, keptBack);
        kilopix::ui::X11DeviceChangeFilter filter(kXInput, [] { return QList<const QInputDevice*>{}; });
        auto event = deviceChanged(static_cast<unsigned char>(reason), static_cast<std::uint16_t>(device));
        qintptr result = 0;
        QCOMPARE(filter.nativeEventFilter(eventType, event.data(), &result), keptBack);
        QCOMPARE(filter.droppedEvents(), keptBack ? 1 : 0);
    }

    void noMessageIsLetThrough()
    {
        kilopix::ui::X11DeviceChangeFilter filter(kXInput, [] { return QList<const QInputDevice*>{}; });
        qintptr result = 0;
        QVERIFY(!filter.nativeEventFilter(kXcb, nullptr, &result));
    }

    void removedMastersGiveUpTheirChildren()
    {
        // Qt's tree: masters under the connection, slaves under their master.
        QObject connection;
        auto* pointer = new QInputDevice(QStringLiteral("hp pointer"), 8, QInputDevice::DeviceType::Mouse,
                                         QString(), &connection);
        auto* xtest = new QInputDevice(QStringLiteral("hp XTEST pointer"), 10,
                                       QInputDevice::DeviceType::Mouse, QString(), pointer);
        auto* core = new QInputDevice(QStringLiteral("Virtual core pointer"), 2,
                                      QInputDevice::DeviceType::Mouse, QString(), &connection);
        auto* mouse =
            new QInputDevice(QStringLiteral("mouse"), 6, QInputDevice::DeviceType::Mouse, QString(), core);
        const QList<const QInputDevice*> all{pointer, xtest, core, mouse};
        kilopix::ui::X11DeviceChangeFilter filter(kXInput, [&] { return all; });
        auto event = kilopix::test::xiHierarchyChanged(kXInput, {{8, 2}, {10, 8}});
        qintptr result = 0;
        // Qt still handles the event itself.
        QVERIFY(!filter.nativeEventFilter(kXcb, event.data(), &result));
        QCOMPARE(xtest->parent(), nullptr);
        QCOMPARE(pointer->parent(), &connection);
        QCOMPARE(mouse->parent(), core);
        // As Qt then does: the master first, then its former child, each once.
        delete pointer;
        delete xtest;
    }

    void offscreenInstallsNothing()
    {
        // Only Qt's X11 platform has the plugin that needs it.
        QVERIFY(kilopix::ui::installX11DeviceChangeFilter() == nullptr);
    }
};

QTEST_MAIN(TestX11DeviceChangeFilter)
#include "test_x11_device_change_filter.moc"
