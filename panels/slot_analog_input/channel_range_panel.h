// frmPW73H: the panel of the eight-channel slot analog-input modules with a range per channel
// (PW73H, FX73H, PW73MP, PW73LP). The general tab holds the channel boxes, readings, the range
// list of every channel, the run label and both alarm lamps per channel; each channel tab its
// range list with its own Setting and the channel's alarm frame. From activation to unload the
// scan reads every enabled channel's value and alarm status and shows both on the general tab and
// on the channel's tab. The channel-enable mask is written only by the general Setting.
#pragma once

#include "panels/kit/panel_kit.h"
#include "panels/slot_analog_input/alarm_frame.h"

#include <QDialog>
#include <array>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class TabRows;
class ToggleSwitch;

// Registers "frmPW73H" with the module list's dispatch.
void InstallChannelRangePanel();

class frmPW73H : public PanelWindow {
    Q_OBJECT
public:
    static constexpr int kChannels = 8;
    static constexpr int kFirstTypeCode = 0x05;   // list index 0; the list holds 0x05..0x09
    static constexpr int kRanges = 5;

    frmPW73H();
    ~frmPW73H() override;

    // Handlers (public for tests).
    void Check1_Click(int channel);
    void cmdSel_All_Click();
    void cmdClr_All_Click();
    void rangeCombo_Click(int channel);
    void cmdRangeSetting_Click();
    void Command8_Click(int channel);
    void Toggle2_Click();

    PollDriver &driver() { return driver_; }
    AlarmFrame &alarmFrame(int channel) { return *frames_[static_cast<size_t>(channel)]; }
    bool enableChanged() const { return EnableChanged != 0; }
    bool rangeChanged(int channel) const { return RangeChanged[static_cast<size_t>(channel)] != 0; }
    bool channelEnabled(int channel) const { return ChannelEnabled[static_cast<size_t>(channel)] != 0; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout (channel_range_layout.cpp).
    void buildLayout();
    void buildGeneralTab();
    void buildChannelTab(int channel);

    // Load and reads (channel_range_load.cpp).
    void Form_Load();
    void Form_Activate();
    void readConfiguration();
    void ReadChannelRanges();
    void ReadEnableMask();
    void ShowEnableMask(int mask);
    void readEnableAgain();
    QByteArray slotCommand(const QByteArray &tail) const;   // "$" AA "S" i + tail
    QString recordModel() const;

    // Scan and settings (channel_range_panel.cpp).
    void ScanChannels();
    void WriteEnableMask();
    void setRunLabel(bool running);
    void unload();

    PanelModule module_ = PanelModule::selected();
    PollDriver driver_{*this, "ScanRunning", [this] { ScanChannels(); }};
    uint8_t &ScanRunning = driver_.flag();
    PanelExchange ex_;
    bool portOpen_ = false;
    bool unloaded_ = false;
    int64_t nextPassAtMs_ = 0;

    int16_t BlinkPhase = 0;
    int16_t NoChannelEnabled = 1;
    int16_t EnableChanged = 0;
    std::array<int16_t, kChannels> ChannelEnabled{};
    std::array<int16_t, kChannels> RangeChanged{};

    TabRows *SSTab1 = nullptr;
    ToggleSwitch *Toggle2 = nullptr;
    QLabel *lbRUN = nullptr;
    QPushButton *cmdSel_All = nullptr;
    QPushButton *cmdClr_All = nullptr;
    QPushButton *cmdRangeSetting = nullptr;
    std::array<QCheckBox *, kChannels> Check1{};
    std::array<QLineEdit *, kChannels> outputText{};
    std::array<QComboBox *, kChannels> rangeCombo{};
    std::array<QLabel *, kChannels> imageHigh{};
    std::array<QLabel *, kChannels> imageLow{};
    std::array<QComboBox *, kChannels> inputrangeCombo{};
    std::array<QPushButton *, kChannels> Command8{};
    std::array<AlarmFrame *, kChannels> frames_{};
};
