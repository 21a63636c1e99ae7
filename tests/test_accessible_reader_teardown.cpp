// The tests' reader of the accessibility bus can be made, set listening and dropped again and again
// while the program keeps telling of changes: its connection's own thread is still delivering
// events to it when it goes, and neither that thread nor the test may trip over the reader's end.
// Run through scripts/with-accessibility-bus.sh. VELK_READER_CYCLES sets how many readers come and
// go (a long run hunts a rare race; the default keeps the suite quick).
#include "support/atspi/atspi_reader.h"

#include <QApplication>
#include <QCheckBox>
#include <QTimer>
#include <QtTest>

class TestAccessibleReaderTeardown : public QObject {
    Q_OBJECT
private slots:
    void readersComeAndGoWhileEventsFlow();
};

void TestAccessibleReaderTeardown::readersComeAndGoWhileEventsFlow()
{
    bool ok = false;
    int cycles = qEnvironmentVariableIntValue("VELK_READER_CYCLES", &ok);
    if (!ok || cycles <= 0)
        cycles = 8;

    // A box on the screen that changes all the time: the bridge tells each change to whoever listens.
    QCheckBox box(QStringLiteral("Busy"));
    box.setAttribute(Qt::WA_ShowWithoutActivating);
    box.show();
    QTimer toggler;
    QObject::connect(&toggler, &QTimer::timeout, &box, [&box] { box.setChecked(!box.isChecked()); });
    toggler.start(1);

    for (int i = 0; i < cycles; ++i) {
        auto reader = std::make_unique<AtspiReader>();
        QVERIFY2(reader->listen(), qPrintable(reader->error()));
        const QString path = AtspiReader::pathOf(&box);
        QVERIFY2(reader->waitForEvent(path, QStringLiteral("StateChanged"), QStringLiteral("checked")),
                 qPrintable(QStringLiteral("cycle %1: the box's changes are not heard").arg(i)));
        // Dropped while the box's changes are still on their way to it.
        reader.reset();
    }

    // Readers still work after all that: a new one hears the program.
    AtspiReader last;
    QVERIFY2(last.listen(), qPrintable(last.error()));
    QVERIFY(last.waitForEvent(AtspiReader::pathOf(&box), QStringLiteral("StateChanged"), QStringLiteral("checked")));
}

QTEST_MAIN(TestAccessibleReaderTeardown)
#include "test_accessible_reader_teardown.moc"
