// One velk-sim process serving a bench file on a pseudo-terminal, for end-to-end tests; stopped
// (by its own handle) when it goes out of scope.
//
//   SimProcess sim;
//   const QString device = sim.start(benchFile);   // empty when velk-sim did not start
//   qputenv("VELK_COM5", device.toLocal8Bit());     // COM 5 is now that terminal
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// How many descriptors of this process are open on the device `path` (a pseudo-terminal that went
// away included).
int DescriptorsOn(const QString &path);

class SimProcess {
public:
    ~SimProcess() { stop(); }

    // Starts the velk-sim named by VELK_SIM_BIN on `benchFile` with `options` (e.g.
    // "--wire-time"); returns the device path it serves.
    QString start(const QString &benchFile, const QStringList &options = {});
    // Writes `benchText` (bench file lines) to a file of its own and starts velk-sim on it.
    QString startBench(const QByteArray &benchText, const QStringList &options = {});
    void stop();

private:
    QProcess process_;
    QTemporaryDir dir_;
};
