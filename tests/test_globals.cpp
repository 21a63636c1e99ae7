/*
 * Checks that resetGlobals restores start values after a test has changed them: port 0, an empty
 * module slot, an 80-blank reply buffer and SearchIdle 1.
 */
#include "core/globals.h"
#include "support/fakes.h"

#include <QtTest>

class TestGlobals : public QObject {
    Q_OBJECT
private slots:
    void resetRestoresProgramStartState()
    {
        ComPort = 7;
        FoundModules[3].Model = QStringLiteral("QL17");
        ReplyText[0] = '!';
        SearchIdle = 0;
        resetGlobals();
        QCOMPARE(ComPort, int16_t(0));
        QVERIFY(FoundModules[3].Model.isEmpty());
        QCOMPARE(ReplyText, QByteArray(80, ' '));
        QCOMPARE(SearchIdle, int16_t(1));
    }
};

QTEST_GUILESS_MAIN(TestGlobals)
#include "test_globals.moc"
