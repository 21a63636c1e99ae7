// frmPW73: the panel of the 8-channel analog-input modules in controller-unit slots (PW73 and
// FX73: voltage and current ranges and a fast 12-bit mode; PW93 and FX93: voltage, current and
// thermocouple ranges with cold-junction compensation). Tab 0 sets range, filter and mode in one
// command (the panel then closes), ticks the channels to read and, on a thermocouple range, shows
// the cold-junction temperature and sets its offset. Tabs 1..8 hold one channel each (alarms and
// the channel's monitor).
//
// One loop: the window's PollDriver runs in one of three modes, stopped, scan (ScanChannels)
// and monitor of one channel (MonitorChannel). Run, Stop and the tab switches change the mode;
// they never start a loop inside the running one.
#pragma once

#include "panels/kit/panel_kit.h"
#include "panels/kit/up_down_arrows.h"
#include "panels/slot_analog_input/alarm_frame.h"
#include "platform/riz00.h"

#include <QDialog>
#include <array>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QCheckBox;
class TabRows;
class ToggleSwitch;


class frmPW73 : public PanelWindow {
    Q_OBJECT
public:
    static constexpr int kChannels = 8;
    enum class LoopMode { Stopped, Scan, Monitor };

    frmPW73();
    ~frmPW73() override;

    // Handlers (public for tests).
    void Runcmd_Click();
    void StopCmd_Click();
    void SSTab1_Click(int tab);
    void Toggle2_Click();
    void cmdSetting_Click();
    void cmdSel_All_Click();
    void cmdClr_All_Click();
    void cmdOffset_Click();
    void UpDown2_DownClick();
    void UpDown2_UpClick();

    // The channel tabs: the page of channel n ("fmeChannel_n") and the alarm frame on it, whether
    // the controller unit is of the PZ family (its output-slot lists then hold "0" to "7"), and
    // the loop's mode.
    const PanelModule &module() const { return module_; }
    QWidget *channelPage(int n) const { return channelPages_[static_cast<size_t>(n)]; }
    AlarmFrame *alarmFrame(int n) const { return alarmFrames_[static_cast<size_t>(n)]; }
    bool pzUnit() const { return pzUnit_; }
    LoopMode loopMode() const { return mode_; }
    int monitoredChannel() const { return monitored_; }
    PollDriver &driver() { return driver_; }
    uint16_t lastMask() const { return LastMask; }

    // Fills DwordParams 0-7 for a slot call of channel `channel` with call-site flag `flag`.
    void fillBlock(int channel, int flag);
    DwordBlock DwordParams{};
    FloatBlock FloatParams{};

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout (slot_ai_layout.cpp).
    void buildLayout();
    void buildGeneralTab(QWidget *page);
    void buildCjcFrame();
    void connectHandlers();
    void moveUp(QWidget *control, int twips);

    // Load (slot_ai_load.cpp).
    void Form_Load();
    void Form_Activate();
    void readConfiguration();
    void fillLists();
    void readFastMode();
    void readMaskAtLoad();
    void ReadEnableMask();
    void ShowEnableMask(int mask);
    void showColdJunctionFrame();
    void InferCJCOffset();
    std::optional<float> readTemperature(QString *shown = nullptr);

    // Loop (slot_ai_scan.cpp).
    void setMode(LoopMode mode, int channel = -1);
    void pass();
    void ScanChannels();
    void blinkLabel6();
    void ShowCJCTemperature();
    void readChannel(int channel, uint8_t format);
    void writeMaskIfChanged();
    void unload();

    // The channel tabs (slot_ai_channels.cpp): the alarm frames' reads at Load (output maps,
    // alarm modes and limits, lamps off) and one pass of channel n's monitor (the first pass
    // of a monitor shows both alarm states, later ones only the changes).
    void ReadChannelAlarms();
    void MonitorChannel(int n);
    void readMonitoredChannel(int n, uint8_t format);

    // Own commands and boxes (slot_ai_settings.cpp).
    QByteArray command(const QByteArray &tail) const;
    ModuleRecord &record() const;
    QString settingTitle() const;
    void showSendReceiveError(int16_t code);
    void stepOffset(float delta);
    float stepSize() const;

    PanelModule module_ = PanelModule::selected();
    PollDriver driver_{*this, "LoopRunning", [this] { pass(); }};
    LoopMode mode_ = LoopMode::Stopped;
    int monitored_ = -1;
    bool monitorFresh_ = false;   // the monitor's first pass is still to come

    int16_t BlinkPhase = 0;
    uint8_t AddressByte = 0;
    uint8_t ChecksumFlag = 0;
    QString SlotText;
    QString ModelText;
    uint16_t LastMask = 0;
    uint16_t EnableMask = 0;
    uint8_t ThermocoupleModel = 0;
    float CJCOffset = 0.0f;
    bool pzUnit_ = false;
    bool unloaded_ = false;
    QByteArray sendText_;
    QByteArray receiveText_;

    TabRows *SSTab1 = nullptr;
    ToggleSwitch *Toggle2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QComboBox *inputrangeCombo = nullptr;
    QComboBox *dataformatCombo = nullptr;
    QComboBox *integrationCombo = nullptr;
    QComboBox *cboFastMode = nullptr;
    QLabel *lbFastMode = nullptr;
    QPushButton *cmdSetting = nullptr;
    std::array<QCheckBox *, kChannels> Check1{};
    std::array<QLineEdit *, kChannels> outputText{};
    std::array<QFrame *, 2> Line{};          // the two lines above the buttons
    QPushButton *cmdSel_All = nullptr;
    QPushButton *cmdClr_All = nullptr;
    QPushButton *Runcmd = nullptr;
    QPushButton *StopCmd = nullptr;
    QLabel *Label6 = nullptr;
    QGroupBox *fmeCJC = nullptr;
    QLineEdit *txtCJCTemperature = nullptr;
    QLabel *lbCJCOffset = nullptr;
    QLineEdit *txtOffset = nullptr;
    UpDownArrows *UpDown2 = nullptr;
    std::array<QRadioButton *, 2> optDeg{};   // optDeg(0) "1.0", optDeg(2) "0.1"
    QPushButton *cmdOffset = nullptr;
    std::array<QWidget *, kChannels> channelPages_{};
    std::vector<AlarmFrame *> alarmFrames_;
};
