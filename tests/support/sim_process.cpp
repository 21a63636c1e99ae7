#include "support/sim_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
constexpr int kStartWaitMs = 30000;   // a loaded machine starts a sanitized simulator slowly
constexpr int kStopWaitMs = 3000;
} // namespace

QString SimProcess::start(const QString &benchFile, const QStringList &options)
{
    process_.setProgram(qEnvironmentVariable("VELK_SIM_BIN"));
    process_.setArguments(options + QStringList{benchFile});
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start();
    if (!process_.waitForStarted(kStartWaitMs))
        return QString();
    while (!process_.canReadLine()) {
        if (!process_.waitForReadyRead(kStartWaitMs))
            return QString();
    }
    return QString::fromLocal8Bit(process_.readLine()).trimmed();
}

QString SimProcess::startBench(const QByteArray &benchText, const QStringList &options)
{
    QFile bench(dir_.filePath(QStringLiteral("bench.txt")));
    if (!dir_.isValid() || !bench.open(QIODevice::WriteOnly) || bench.write(benchText) != benchText.size())
        return QString();
    bench.close();
    return start(bench.fileName(), options);
}

void SimProcess::stop()
{
    if (process_.state() == QProcess::NotRunning)
        return;
    process_.terminate();
    if (!process_.waitForFinished(kStopWaitMs)) {
        process_.kill();
        process_.waitForFinished(kStopWaitMs);
    }
}

int DescriptorsOn(const QString &path)
{
    int count = 0;
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QFileInfo &fd : fds.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        if (fd.symLinkTarget().startsWith(path))
            ++count;
    return count;
}
