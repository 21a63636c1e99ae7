// The layer check of the test command: an include that points up from platform/, core/ or
// search/ fails it, with the file, the line and the header named; includes that point down,
// system headers and the program's entry point pass.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Writes the files of a small source tree and runs the check on it.
struct CheckRun {
    // Stays -1 when checkTree returns early, so a tree that could not be written or a check that
    // never finished matches neither expected code (0 or 1) and the test fails.
    int exitCode = -1;
    QString message;
};

CheckRun checkTree(const QList<QPair<QString, QByteArray>> &files)
{
    QTemporaryDir root;
    for (const auto &[path, text] : files) {
        const QString full = root.filePath(path);
        // Creates the parent folders first, e.g. "platform" for "platform/line.h"; without them
        // the open below fails.
        QDir().mkpath(QFileInfo(full).path());
        QFile file(full);
        if (!file.open(QIODevice::WriteOnly))
            return {};
        file.write(text);
    }
    QProcess check;
    check.start(QStringLiteral("bash"),
                {QDir(qEnvironmentVariable("VELK_SOURCE_DIR")).filePath(QStringLiteral("scripts/check-layers.sh")),
                 root.path()});
    // Waits up to 20 seconds; a failed start or a timeout gives the default run with exit code -1.
    if (!check.waitForFinished(20000))
        return {};
    // Only standard error is kept, so the file name the test looks for must be written there.
    return {check.exitCode(), QString::fromLocal8Bit(check.readAllStandardError())};
}

} // namespace

class TestLayers : public QObject {
    Q_OBJECT

private slots:
    void upwardIncludes_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("passes");
        // Each row gives the file's path in the tree, its whole text and whether the check must
        // accept it.
        QTest::newRow("platform includes core") << "platform/line.h" << QByteArray("#include \"core/globals.h\"\n") << false;
        // The first include stays inside core and is allowed; the second points up, so the row
        // fails on that line.
        QTest::newRow("core includes search") << "core/refresh.cpp"
                                              << QByteArray("#include \"core/globals.h\"\n#include \"search/window.h\"\n")
                                              << false;
        // Blanks before and after the '#' must not hide the include from the check.
        QTest::newRow("core includes panels") << "core/a.cpp" << QByteArray("  #  include \"panels/kit.h\"\n") << false;
        QTest::newRow("search includes panels") << "search/w.cpp" << QByteArray("#include \"panels/kit.h\"\n") << false;
        QTest::newRow("search includes tools") << "search/w.cpp" << QByteArray("#include \"tools/monitor.h\"\n") << false;
        QTest::newRow("sim includes search") << "sim/s.cpp" << QByteArray("#include \"search/window.h\"\n") << false;
        // The own layer, lower layers, an angle-bracket header and support/ headers all pass from
        // search/.
        QTest::newRow("down only") << "search/w.cpp"
                                   << QByteArray("#include \"search/x.h\"\n#include \"core/g.h\"\n#include \"platform/p.h\"\n"
                                                 "#include <QWidget>\n#include \"support/fakes.h\"\n")
                                   << true;
        QTest::newRow("panels include anything below") << "panels/p.cpp"
                                                       << QByteArray("#include \"search/w.h\"\n#include \"tools/t.h\"\n")
                                                       << true;
        // core/main.cpp points up to search/ and still passes, as the program's entry point.
        QTest::newRow("entry point") << "core/main.cpp" << QByteArray("#include \"search/main_window.h\"\n") << true;
    }
    void upwardIncludes()
    {
        // The script's path is built from VELK_SOURCE_DIR, so without it there is nothing to run.
        if (qEnvironmentVariableIsEmpty("VELK_SOURCE_DIR"))
            QSKIP("VELK_SOURCE_DIR names the source folder");
        QFETCH(QString, path);
        QFETCH(QByteArray, text);
        QFETCH(bool, passes);
        // Every tree also holds platform/base.h with only a system include, so the row's file is
        // never the only file checked.
        const CheckRun run = checkTree({{QStringLiteral("platform/base.h"), "#include <cstdint>\n"}, {path, text}});
        // A refusal must exit with exactly 1; -1 from checkTree or any other code fails both
        // cases.
        QCOMPARE(run.exitCode, passes ? 0 : 1);
        // A refusal must name the file followed by a colon; an accepted tree must leave standard
        // error empty.
        if (!passes)
            QVERIFY2(run.message.contains(path + QLatin1Char(':')), qPrintable(run.message));
        else
            QVERIFY2(run.message.isEmpty(), qPrintable(run.message));
    }
};

QTEST_MAIN(TestLayers)
#include "test_layers.moc"
