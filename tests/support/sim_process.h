// One velk-sim process serving a bench file on a pseudo-terminal, for end-to-end tests; stopped
// (by its own handle) when it goes out of scope.
//
//   SimProcess sim;
//   const QString device = sim.start(benchFile);   // empty when velk-sim did not start
//   qputenv("VELK_COM5", device.toLocal8Bit());     // COM 5 is now that terminal
//
// The device is a name of this process's own for the terminal, and goes away with the simulator,
// as the device of an unplugged adapter does. The system gives a freed terminal's number to the
// next one opened, often another test's simulator: a port that named the terminal itself would,
// opened again after the stop, reach a stranger's modules and take its replies.
//
// The simulator runs with --verdicts: for each frame it takes in it says whether anything goes
// out for it, so a line that follows it (support/sim_line.h) knows a silence at once.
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
    // "--wire-time"); returns the device path it serves (empty when it did not start).
    QString start(const QString &benchFile, const QStringList &options = {});
    // Writes `benchText` (bench file lines) to a file of its own and starts velk-sim on it.
    QString startBench(const QByteArray &benchText, const QStringList &options = {});
    void stop();
    // The pseudo-terminal the device names.
    QString terminal() const { return terminal_; }

    // What the simulator does with the last frame sent to it through lines that follow it.
    enum class Verdict {
        Unknown,    // not told within the wait, the simulator is gone, or the bytes went astray
        Answered,   // something goes out for it
        Silent,     // nothing goes out for it: no reply is coming
    };
    // The verdict on the frame that ends the bytes sent so far (noteSent), waiting at most
    // `waitMs` for it.
    Verdict verdict(int waitMs);
    // Bytes a following line wrote to the simulator's terminal; lostTrack() when a write failed
    // part way (verdicts are then unknown for good).
    void noteSent(qint64 bytes) { sent_ += bytes; }
    void lostTrack() { following_ = false; }

private:
    void takeVerdicts();

    QProcess process_;
    QTemporaryDir dir_;
    QString device_;
    QString terminal_;
    qint64 sent_ = 0;
    qint64 verdictEnd_ = 0;   // the bytes read by the simulator up to the last frame it judged
    bool verdictAnswered_ = false;
    bool following_ = true;
};
