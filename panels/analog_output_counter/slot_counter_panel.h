// frmPW96: the panel of the eight-channel counter/frequency module in a controller-unit slot.
// Per channel (A0, B0, A1 ... B3; A and B of one number form a pair) the counting mode, frequency
// mode, low-pass filter and its time, XOR input and display format; start, stop and reset; the
// counter (or frequency) value and overflow flag of all eight channels, read without pause by the
// window's loop; and the module's factory settings.
//
// Only the user's actions send: the program's own updates of the controls never reach the
// handlers. A channel whose mode read failed has mode byte and format 0 (its counters read as
// such) and its mode controls disabled until a mode read succeeds, so a toggle never writes what
// the controls show over the module's mode; the loop asks for the mode again once the module
// answers for that channel, and Start and Stop ask before they act.
#pragma once

#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <array>

class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class NumericLedDisplay;
class SelectorSwitch;
class ToggleSwitch;

class frmPW96 : public PanelWindow {
    Q_OBJECT
public:
    static constexpr int kChannels = 8;

    frmPW96();
    ~frmPW96() override;

    // Handlers (public for tests).
    void cmdChSelect_Click(int channel);
    void SetChannelMode(int channel);
    void optFrequency_Click(int channel, int option);
    void EnterFilterValue(int channel);
    void Slider1_MouseUp(int channel);
    void StartCounting(int channel);
    void StopCounting(int channel);
    void ResetCounter(int channel);
    void cmdRecover_Click();

    PollDriver &driver() { return driver_; }
    int16_t modeByte(int channel) const { return ModeByte[static_cast<size_t>(channel)]; }
    int32_t filterValue(int channel) const { return FilterValue[static_cast<size_t>(channel)]; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct ChannelControls {
        QPushButton *select = nullptr;
        QGroupBox *settings = nullptr;      // fmeCF
        ToggleSwitch *dataFormat = nullptr;
        ToggleSwitch *lpf = nullptr;
        ToggleSwitch *xorInput = nullptr;
        SelectorSwitch *mode = nullptr;
        std::array<QRadioButton *, 3> frequency{};   // Auto, High, Low
        QLineEdit *filterText = nullptr;
        QSlider *filterSlider = nullptr;
        QLineEdit *optimal = nullptr;
        QPushButton *reset = nullptr;
        QPushButton *start = nullptr;
        QPushButton *stop = nullptr;
        QGroupBox *modeFrame = nullptr;     // fmeMode
        QGroupBox *valueFrame = nullptr;
        NumericLedDisplay *value = nullptr;
        NumericLedDisplay *overflow = nullptr;
    };

    // Layout (slot_counter_layout.cpp).
    void buildLayout();
    void buildSettingsFrame(int channel);
    void buildValueColumn(int channel);

    // Reading (slot_counter_read.cpp).
    void Form_Load();
    void Form_Activate();
    void ShowCounters();
    // Reads the channel's mode and shows it; a failure stores mode and format 0, shuts the
    // channel's mode controls and shows its box unless `boxOnFailure` is false.
    void ReadChannelMode(int channel, bool boxOnFailure = true);
    void retryUnknownMode(const std::array<int16_t, kChannels> &counterResults);
    void ReadCountingStatus(int channel);
    void ReadFilterValue(int channel);
    void ShowOptimalFrequency(int channel);
    void SplitModeBits(int channel);
    void showFilterValue(int channel, int32_t value, const QString &text);

    // Settings (slot_counter_settings.cpp).
    void WriteFilterValue(int channel, int32_t value);
    QString modeText(int channel, int countingMode) const;
    QString formatText(int channel) const;
    void setCounting(int channel, bool start);
    void showErrorCode(int16_t code);
    QByteArray channelCommand(int channel, const QByteArray &tail) const;
    void unload();

    PanelModule module_ = PanelModule::selected();
    QString modelStored_;
    PollDriver driver_{*this, "LoopActive", [this] { ShowCounters(); }};
    uint8_t &LoopActive = driver_.flag();
    uint8_t EventsLive = 0;

    std::array<int16_t, kChannels> ModeByte{};
    std::array<int16_t, kChannels> DataFormatCode{};
    std::array<int16_t, kChannels> ReadKind{};
    std::array<int32_t, kChannels> FilterValue{};
    std::array<int16_t, kChannels> CountingStatus{};
    std::array<double, kChannels> OptimalFrequency{};
    std::array<std::array<int16_t, 8>, kChannels> modeBits_{};
    std::array<bool, kChannels> modeKnown_{};   // the last mode read succeeded
    int modeRetry_ = kChannels - 1;             // the channel whose mode the loop asked last
    bool unloaded_ = false;

    QGroupBox *Frame1 = nullptr;
    std::array<ChannelControls, kChannels> ch_{};
};
