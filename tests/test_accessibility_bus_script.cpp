// The script that runs a program with the accessibility bus (scripts/with-accessibility-bus.sh)
// leaves nothing running when it ends: when its program ends, the program's exit status is the
// script's; when the script is stopped by a signal (a cancelled CI job: SIGTERM to it; Ctrl+C or a
// hang-up: SIGINT or SIGHUP to its process group) it ends at once, with 128 + the signal's number,
// and so does every process it started (the display, both bus daemons, the bus launcher, the
// program and their wrappers), while a run beside it goes on.
//
// The processes of a run are known here by a mark of the test's own in the environment the script
// starts with, which every process started under it inherits, whatever its process group or
// session. The stand-in program says "started" once everything is up; a process still starting
// then (a fork on its way to its program) or one whose entry in /proc is not yet readable is
// waited for, never taken as the run's state.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

const QByteArray kMarkName = "VELK_TEST_SCRIPT_RUN";

QString Script()
{
    const QString source = qEnvironmentVariable("VELK_SOURCE_DIR", QStringLiteral(QT_TESTCASE_SOURCEDIR "/.."));
    return QDir(source).filePath(QStringLiteral("scripts/with-accessibility-bus.sh"));
}

// The living processes (not zombies) whose environment carries `mark`, with their command lines.
QMap<qint64, QString> Marked(const QByteArray &mark)
{
    const QByteArray wanted = kMarkName + '=' + mark;
    QMap<qint64, QString> found;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (!number)
            continue;
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (!environ.open(QIODevice::ReadOnly) || !environ.readAll().split('\0').contains(wanted))
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (stat.open(QIODevice::ReadOnly)) {
            const QByteArray line = stat.readAll();
            const qsizetype close = line.lastIndexOf(')');
            if (close >= 0 && line.mid(close + 2, 1) == "Z")
                continue;
        }
        QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
        cmdline.open(QIODevice::ReadOnly);
        found.insert(pid, QString::fromLocal8Bit(cmdline.readAll().replace('\0', ' ').trimmed()));
    }
    return found;
}

QString Describe(const QMap<qint64, QString> &processes)
{
    QStringList lines;
    for (auto it = processes.cbegin(); it != processes.cend(); ++it)
        lines << QStringLiteral("%1 %2").arg(it.key()).arg(it.value());
    return lines.join(QLatin1Char('\n'));
}

// How many processes run each program (the first word of the command line, without its folder).
QMap<QString, int> Programs(const QMap<qint64, QString> &processes)
{
    QMap<QString, int> count;
    for (const QString &line : processes)
        ++count[line.section(QLatin1Char(' '), 0, 0).section(QLatin1Char('/'), -1)];
    return count;
}
// The programs of a whole run: both halves of the script, the display, the session bus and its
// daemon, the accessibility bus launcher and its daemon, the two time limits, and what the
// stand-in runs.
QMap<QString, int> WholeRun(const QStringList &programs)
{
    QMap<QString, int> whole{{QStringLiteral("bash"), 2},         {QStringLiteral("Xvfb"), 1},
                             {QStringLiteral("dbus-run-session"), 1}, {QStringLiteral("dbus-daemon"), 2},
                             {QStringLiteral("at-spi-bus-launcher"), 1}, {QStringLiteral("timeout"), 2}};
    for (const QString &program : programs)
        ++whole[program];
    return whole;
}

// Generous: a machine loaded by other builds may take long to start a run's processes.
constexpr int kSettleMs = 60000;

// One run of the script with a stand-in program, in a process group of its own (as a shell
// starts a job), with the signals it is stopped by at their defaults.
class Run {
public:
    Run(const QByteArray &mark, const QString &standIn, int limitSeconds = 120) : mark_(mark)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kMarkName), QString::fromLatin1(mark));
        env.insert(QStringLiteral("VELK_A11Y_SECONDS"), QString::number(limitSeconds));
        process_.setProcessEnvironment(env);
        process_.setChildProcessModifier([] {
            ::setpgid(0, 0);
            for (int sig : {SIGHUP, SIGINT, SIGTERM})
                std::signal(sig, SIG_DFL);
        });
        process_.start(QStringLiteral("bash"), {Script(), QStringLiteral("sh"), QStringLiteral("-c"), standIn});
    }
    ~Run()
    {
        // Whatever a failed check left, ended here (each one a process this test started).
        const QMap<qint64, QString> left = Marked(mark_);
        for (auto it = left.cbegin(); it != left.cend(); ++it)
            ::kill(static_cast<pid_t>(it.key()), SIGKILL);
    }

    // Waits until the stand-in said it started (everything of the run is up).
    bool started()
    {
        return QTest::qWaitFor([this] {
            output_ += process_.readAllStandardOutput();
            return output_.contains("started") || process_.state() == QProcess::NotRunning;
        }, kSettleMs) && output_.contains("started");
    }
    // Waits until the run's processes are `whole`'s programs, each as many times as it says, and
    // nothing else (no process still on its way); `seen` holds them, or what was there last.
    bool settled(const QMap<QString, int> &whole, QMap<qint64, QString> &seen)
    {
        return QTest::qWaitFor([&] { return Programs(seen = processes()) == whole; }, kSettleMs);
    }
    bool ended(int timeoutMs = kSettleMs)
    {
        return QTest::qWaitFor([this] { return process_.state() == QProcess::NotRunning; }, timeoutMs);
    }
    QMap<qint64, QString> processes() const { return Marked(mark_); }
    QProcess &process() { return process_; }
    QString errors() { return QString::fromLocal8Bit(process_.readAllStandardError()); }

private:
    QByteArray mark_;
    QProcess process_;
    QByteArray output_;
};

QByteArray NewMark(const char *what)
{
    static int runs = 0;
    return QByteArray(what) + '.' + QByteArray::number(QCoreApplication::applicationPid()) + '.' +
           QByteArray::number(++runs);
}

} // namespace

class TestAccessibilityBusScript : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QVERIFY2(QFile::exists(Script()), qPrintable(Script()));
        // A run beside the ones stopped: none of its processes may end with them.
        // It outlives the whole test, whatever the machine's load.
        neighbour_ = std::make_unique<Run>(NewMark("neighbour"), QStringLiteral("echo started; exec sleep 3000"), 3000);
        QVERIFY2(neighbour_->started(), qPrintable(neighbour_->errors()));
        QMap<qint64, QString> whole;
        QVERIFY2(neighbour_->settled(WholeRun({QStringLiteral("sleep")}), whole), qPrintable(Describe(whole)));
        neighbourProcesses_ = whole.keys();
    }
    void cleanupTestCase()
    {
        if (!neighbour_)
            return;
        ::kill(static_cast<pid_t>(neighbour_->process().processId()), SIGTERM);
        QVERIFY(neighbour_->ended());
        QVERIFY2(QTest::qWaitFor([this] { return neighbour_->processes().isEmpty(); }, 10000),
                 qPrintable(Describe(neighbour_->processes())));
        neighbour_.reset();
    }

    void stopsWhatItStarted_data()
    {
        QTest::addColumn<int>("signal");     // 0: the program ends by itself
        QTest::addColumn<bool>("toGroup");   // to the script's process group, as a terminal sends it
        QTest::addColumn<QString>("standIn");
        QTest::addColumn<QStringList>("programs");   // what the stand-in runs once it is up
        // A program that ends when told to (a line on its input), or one that does not, as a test
        // stopped half-way; and one that leaves behind a process that ignores SIGTERM in a session
        // of its own, which only SIGKILL ends.
        const QString ends = QStringLiteral("echo started; read line; exit 3");
        const QString sleeps = QStringLiteral("echo started; exec sleep 300");
        const QString stubborn = QStringLiteral("(trap '' TERM; exec setsid sleep 300) & ") + sleeps;
        const QStringList sh{QStringLiteral("sh")};
        const QStringList sleep{QStringLiteral("sleep")};
        QTest::newRow("program ends") << 0 << false << ends << sh;
        QTest::newRow("SIGTERM to the script") << int(SIGTERM) << false << sleeps << sleep;
        QTest::newRow("Ctrl+C: SIGINT to its group") << int(SIGINT) << true << sleeps << sleep;
        QTest::newRow("hang-up: SIGHUP to its group") << int(SIGHUP) << true << sleeps << sleep;
        QTest::newRow("SIGTERM, a process left that ignores it in a session of its own")
            << int(SIGTERM) << false << stubborn << sleep + sleep;
    }
    void stopsWhatItStarted()
    {
        QFETCH(int, signal);
        QFETCH(bool, toGroup);
        QFETCH(QString, standIn);
        QFETCH(QStringList, programs);
        Run run(NewMark("run"), standIn);
        QVERIFY2(run.started(), qPrintable(run.errors()));
        // The mark reaches every process of the run, whatever its group or session: the program
        // (the shell, or the sleep it became), the display, the buses and their launcher.
        QMap<qint64, QString> before;
        QVERIFY2(run.settled(WholeRun(programs), before), qPrintable(Describe(before)));

        const pid_t script = static_cast<pid_t>(run.process().processId());
        if (signal == 0)
            run.process().write("\n");
        else
            QCOMPARE(::kill(toGroup ? -script : script, signal), 0);
        QVERIFY2(run.ended(), "the script did not end");
        QVERIFY2(QTest::qWaitFor([&run] { return run.processes().isEmpty(); }, kSettleMs / 2),
                 qPrintable(QStringLiteral("left running:\n") + Describe(run.processes())));
        QCOMPARE(run.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.process().exitCode(), signal == 0 ? 3 : 128 + signal);
        QCOMPARE(neighbour_->processes().keys(), neighbourProcesses_);
    }

private:
    std::unique_ptr<Run> neighbour_;
    QList<qint64> neighbourProcesses_;
};

QTEST_GUILESS_MAIN(TestAccessibilityBusScript)
#include "test_accessibility_bus_script.moc"
