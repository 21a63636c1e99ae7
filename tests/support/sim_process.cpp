/*
 * Runs the simulator named by VELK_SIM_BIN as a child process with --verdicts and hands tests a
 * device path for it. start() takes the simulator's first output line as its terminal and links a
 * unique name in dir_ to it, and stop() removes that link and ends the process. Each later "V
 * <end> <answered>" line is a verdict. verdict() compares its end with the byte count that
 * noteSent() accumulates, which tells answered, silent and unknown exchanges apart. DescriptorsOn
 * counts this process's open descriptors pointing under a path.
 */
#include "support/sim_process.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kStartWaitMs = 30000;   // a loaded machine starts a sanitized simulator slowly
constexpr int kStopWaitMs = 3000;
} // namespace

QString SimProcess::start(const QString &benchFile, const QStringList &options)
{
    process_.setProgram(qEnvironmentVariable("VELK_SIM_BIN"));
    // The bench file always comes last, after --verdicts and the caller's options.
    process_.setArguments(QStringList{QStringLiteral("--verdicts")} + options + QStringList{benchFile});
    // The counters restart at zero so that a verdict can only match bytes sent to this run.
    sent_ = verdictEnd_ = 0;
    verdictAnswered_ = false;
    following_ = true;
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(kStartWaitMs))
        return QString();
    // The first complete line is the terminal path; a time-out on either wait returns an empty
    // string.
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(kStartWaitMs))
            return QString();
    }
    terminal_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    // Unique on the machine: the serial port's lock file is named after the device.
    static int started = 0;
    // For pid 1234, the third start in the process links "velk1234-3".
    device_ = dir_.filePath(QStringLiteral("velk%1-%2").arg(QCoreApplication::applicationPid()).arg(++started));
    // A failed link stops the simulator, so no process outlives a start that returns empty.
    if (!dir_.isValid() || !QFile::link(terminal_, device_)) {
        stop();
        return QString();
    }
    return device_;
}

QString SimProcess::startBench(const QByteArray &benchText, const QStringList &options)
{
    QFile bench(dir_.filePath(QStringLiteral("bench.txt")));
    // A short or failed write returns empty without starting anything.
    if (!dir_.isValid() || !bench.open(QIODevice::WriteOnly) || bench.write(benchText) != benchText.size())
        return QString();
    bench.close();
    return start(bench.fileName(), options);
}

void SimProcess::stop()
{
    if (!device_.isEmpty())
        QFile::remove(device_);   // first: the device goes with the simulator
    device_.clear();
    if (process_.state() == QProcess::NotRunning)
        return;
    // The process gets kStopWaitMs to end after terminate(), and is killed only if it has not.
    process_.terminate();
    if (!process_.waitForFinished(kStopWaitMs)) {
        process_.kill();
        process_.waitForFinished(kStopWaitMs);
    }
}

void SimProcess::takeVerdicts()
{
    while (process_.canReadLine()) {
        // Only lines of exactly three fields starting with "V" and with a numeric end count; the
        // last one read wins, and a third field of "0" marks silence.
        const QList<QByteArray> fields = process_.readLine().trimmed().split(' ');
        bool ok = fields.size() == 3 && fields[0] == "V";
        const qint64 end = ok ? fields[1].toLongLong(&ok) : 0;
        if (ok) {
            verdictEnd_ = end;
            verdictAnswered_ = fields[2] != "0";
        }
    }
}

SimProcess::Verdict SimProcess::verdict(int waitMs)
{
    if (!following_)
        return Verdict::Unknown;
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        takeVerdicts();
        // An end equal to the bytes sent means the verdict covers the latest frame.
        if (verdictEnd_ == sent_)
            return verdictAnswered_ ? Verdict::Answered : Verdict::Silent;
        if (verdictEnd_ > sent_)
            return Verdict::Unknown;   // bytes that did not come through a following line
        const qint64 left = waitMs - waited.elapsed();
        // The loop waits for more output within the time left; running out of time, a stopped
        // process or no output leads to one last drain that decides.
        if (left <= 0 || process_.state() != QProcess::Running || !process_.waitForReadyRead(static_cast<int>(left))) {
            takeVerdicts();
            return verdictEnd_ == sent_ ? (verdictAnswered_ ? Verdict::Answered : Verdict::Silent) : Verdict::Unknown;
        }
    }
}

int DescriptorsOn(const QString &path)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    // Each entry is a symbolic link to what the descriptor holds open, and startsWith also counts
    // paths below `path`.
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(path))
            ++count;
    return count;
}
