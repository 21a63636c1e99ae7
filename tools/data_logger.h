// Run > Data Logger: sends the raw commands of a script to modules on their own COM ports at
// per-entry intervals, cuts and compares each answer with its reference, counts commands and
// mismatches, lists the latest answers and writes a report.
#pragma once

#include "panels/kit/panel_kit.h"
#include "platform/safe_save.h"
#include "tools/log_script.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;

class frmRunDataLogger : public PanelWindow {
    Q_OBJECT
public:
    explicit frmRunDataLogger(QWidget *parent = nullptr);
    ~frmRunDataLogger() override;

    PollDriver &driver() { return driver_; }
    // The port the logger holds open (0: none).
    int16_t openPort() const { return openPort_; }
    uint32_t commandCount() const { return CommandCount; }
    uint32_t errorCount() const { return ErrorCount; }

    QString LogConfigFile;
    QString LogReportFile;

protected:
    void closeEvent(QCloseEvent *event) override;
    // During a run Escape does nothing: Stop, Exit and the close box end it.
    bool escapeIgnored() const override { return Running == 1 || driver_.running(); }

private:
    void buildLayout();
    void onCheck1Clicked();
    void onBrowse(bool script);
    void onStartStop();
    void startRun();
    void finishRun();
    bool openReport();
    void writeReportLine(const QString &line);
    void closeReport();
    void runPass();
    void sendEntry(size_t index, const QDateTime &passTime);
    void usePort(int16_t port, int32_t baud);
    void closeOpenPort();
    void refillList();
    void setRunControls(bool running);

    PollDriver driver_{*this, "Running", [this] { runPass(); }};
    uint8_t &Running = driver_.flag();

    std::vector<LogEntry> entries_;
    uint32_t CommandCount = 0;
    uint32_t ErrorCount = 0;
    QString startText_;
    QString endText_;
    AppendFile report_;
    QString reportFailure_;   // why the report could not be written
    bool reportOpen_ = false;
    int16_t openPort_ = 0;
    int32_t openBaud_ = 0;

    QLabel *Label1 = nullptr;
    QLineEdit *txtLog_Config = nullptr;
    QPushButton *Command1 = nullptr;
    QPushButton *Command4 = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *txtLog_Report = nullptr;
    QPushButton *Command5 = nullptr;
    QPushButton *Command6 = nullptr;
    QLabel *lbTotalIOCommand = nullptr;
    QTreeWidget *ListView1 = nullptr;
    QCheckBox *CountCheck = nullptr;
    QCheckBox *Check1 = nullptr;
    QCheckBox *Check2 = nullptr;
    QCheckBox *SumCheck = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *Text3 = nullptr;
    QPushButton *Command2 = nullptr;
    QPushButton *Command3 = nullptr;
};

// Plugs the data logger and the terminal into the main window's menus.
void InstallLoggerAndTerminal();
