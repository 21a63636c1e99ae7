// frmPW61: the panel of the four-channel RTD input modules in controller-unit slots (PW61, PW62).
// The general tab holds the module's one input range (ten RTD ranges, type codes 0x20..0x29),
// the data format it reports, the filter and their Setting, which reopens the port, writes all
// three in one command and closes the window; the four channel boxes prepare the enable mask that
// the frame's own Setting writes, while the scan keeps reading the channels the module last
// reported enabled. Each channel tab holds that channel's alarm frame (low alarm above high) and,
// while it is on view, its monitor: reading, alarm lamps and their labels.
//
// One loop serves the window: its pass is the scan on the general tab and the monitor of the
// channel on view on a channel tab, so a tab switch ends the running monitor before the next
// starts.
#pragma once

#include "panels/kit/panel_kit.h"
#include "platform/riz00.h"

#include <QDialog>
#include <array>

class AlarmFrame;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class ToggleSwitch;

// Registers "frmPW61" with the module list's dispatch.
void InstallRtdPanel();

class frmPW61 : public PanelWindow {
    Q_OBJECT
public:
    static constexpr int kChannels = 4;
    static constexpr int kFirstTypeCode = 0x20;
    static constexpr int kRangeCount = 10;

    frmPW61();
    ~frmPW61() override;

    // Handlers (public for tests).
    void SSTab1_Click(int tab);
    void Check1_Click(int n);
    void CmdSel_All_Click();
    void CmdClr_All_Click();
    void cmdRangeSetting_Click();
    void Command7_Click();
    void tglExit_Click();

    PollDriver &driver() { return driver_; }
    // The channel whose monitor runs, -1 on the general tab.
    int monitoredChannel() const { return MonitorRunning ? monitored_ : -1; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout (rtd_panel_layout.cpp).
    void buildLayout();
    void buildGeneralTab();
    void buildChannelTab(int n);

    // Load and the enable mask (rtd_panel_load.cpp).
    void Form_Load();
    void Form_Activate();
    void readConfiguration();
    void fillLists();
    void loadAlarms();
    void ReadEnableMask();
    void ShowEnableMask(int mask);
    void WriteEnableMask();
    void fillBlock(int channel, int callSiteFlag);
    QByteArray slotCommand(const QByteArray &body) const;

    // Scan, monitor and closing (rtd_panel.cpp).
    void pass();
    void ScanChannels();
    void MonitorChannel(int c);
    void monitorPass();
    void readAlarmStatus(bool onlyChanges);

    // The channel tabs' alarm controls (rtd_panel_alarms.cpp).
    void buildAlarmFrame(int n);
    void refillSlotLists();
    void showReading(int c, const QString &text);
    void showAlarmStates(int c, int32_t high, int32_t low, bool onlyChanges);
    void setLabel6(const QString &text, bool red);
    void unload();

    PanelModule module_ = PanelModule::selected();
    QString modelStored_;    // the record's model field as stored (ten characters)
    PollDriver driver_{*this, "ScanRunning", [this] { pass(); }};
    uint8_t &ScanRunning = driver_.flag();

    int16_t MonitorRunning = 0;
    int monitored_ = -1;
    int16_t BlinkPhase = 0;
    int16_t NoChannelEnabled = 0;
    int16_t EnableChanged = 0;
    std::array<int16_t, kChannels> ChannelEnabled{};
    std::array<int16_t, kChannels> ChannelScanned{};
    bool unloaded_ = false;

    QTabWidget *SSTab1 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QComboBox *inputrangeCombo = nullptr;
    QComboBox *dataformatCombo = nullptr;
    QComboBox *integrationCombo = nullptr;
    QPushButton *Command7 = nullptr;
    QGroupBox *Frame2 = nullptr;
    std::array<QCheckBox *, kChannels> Check1{};
    std::array<QLineEdit *, kChannels> outputText{};
    QPushButton *CmdSel_All = nullptr;
    QPushButton *CmdClr_All = nullptr;
    QPushButton *cmdRangeSetting = nullptr;
    QLabel *Label6 = nullptr;
    std::array<AlarmFrame *, kChannels> frames_{};
    ToggleSwitch *tglExit = nullptr;
};
