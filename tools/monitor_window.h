// The multi-module monitor (Run > Monitor): every found module listed by family, its
// configuration read once at load, then polled pass after pass into one running list; ticked
// modules are polled alone and each of their readings is appended to a log file.
#pragma once

#include "panels/kit/panel_kit.h"
#include "tools/monitor_rows.h"
#include "tools/monitor_table.h"

#include <QDialog>
#include <map>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

class frmLogicMonitor : public PanelWindow {
    Q_OBJECT
public:
    explicit frmLogicMonitor(QWidget *parent = nullptr);
    ~frmLogicMonitor() override;

    // Handlers (public so tests drive them as the controls do).
    void Form_Activate();
    void Command4_Click();   // Continue
    void Command2_Click();   // Stop
    void Command3_Click();   // Reset
    void cmdExit_Click();
    void Command1_Click();   // log-file name
    void cmdBrowse_Click();

    // The polling loop: run start, then passes while LoopActive is 1.
    void MonitorLoop();

    const std::vector<MonitorEntry> &modules() const { return modules_; }
    PollDriver &driver() { return driver_; }
    uint32_t cycleCount() const { return CycleCount; }
    int lastRowCount() const { return LastRowCount; }
    QString logFileName() const { return LogFileName; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void load();
    void runStart();
    void pass();
    void moduleStep(size_t i, bool logging);
    bool stepsModule(size_t i, bool logging) const;
    void showPortLostInRows(bool logging);
    MonitorRows readFamily(MonitorEntry &e, bool logging);
    void selectSlotFor(MonitorEntry &e);
    void setRow(int row, const QString &text);
    void writeRows(const QStringList &rows);
    bool anyTicked() const;

    std::vector<MonitorEntry> modules_;
    PollDriver driver_{*this, "LoopActive", [this] { pass(); }};
    uint8_t &LoopActive = driver_.flag();
    uint32_t CycleCount = 0;
    int LastRowCount = 0;
    QString LogFileName;
    int RowIndex = 0;
    int32_t PreviousMsOfDay = 0;
    // The slot last selected at each unit address in controller mode; an address missing here
    // has no known selection (so after load, whose selects go to every entry).
    std::map<QString, int> selectedSlots_;
    bool exiting_ = false;

    QListWidget *runningList = nullptr;
    // The texts runningList shows, row by row: a pass that finds a row unchanged leaves its item
    // alone (one compare instead of the item's variant compare).
    std::vector<QString> rowTexts_;
    QListWidget *lstModule = nullptr;
    QLabel *lbName = nullptr;
    QPushButton *cmdBrowse = nullptr;
    Odometer *Odometer1 = nullptr;
};

// Plugs the monitor into Run > Monitor.
void InstallMonitorTool();
