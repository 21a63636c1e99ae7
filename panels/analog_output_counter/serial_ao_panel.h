// The serial analog-output panels: frmQL84 (one channel: QL84, DX84), frmQL02 (four channels:
// QL02, DX02, PV002) and frmQL90 (two channels with a range and slew rate each: QL90, DX90,
// PV090, PV071). One implementation, SerialAoPanel, driven by a table of model traits; the three
// window classes only pick their row.
//
// The window reads every channel's last and present output in its loop, writes the value at a
// slider's position when the mouse moves over it, stores a start-up value, and changes the
// module's configuration (address, range, slew rate, data format, baud rate, checksum, protocol)
// and, in frmQL90, each channel's range and slew rate.
//
// Safety: a mouse movement writes only once this opening has applied a range from its own
// successful configuration read (frmQL90: the channel's range read) and the slider's position came
// from a successful read-back or the user's own drag. The window keeps its own copies of the type
// code and configuration byte it read.
//
// Files: serial_ao_panel.cpp (load, loop, read-back, output), serial_ao_layout.cpp (controls),
// serial_ao_setting.cpp (configuration setting and channel ranges).
#pragma once

#include "panels/kit/mouse_slider.h"
#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <QSlider>
#include <array>
#include <cstdint>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class NumberArrows;

// What sets the three windows apart.
struct SerialAoTraits {
    const char *windowName;
    int channels;             // 1, 4 or 2
    int moduleRangeRows;      // range rows 0x30.. from the module's type code (0: per channel)
    bool fourteenBitCounts;   // frmQL02: 14-bit counts with Modbus RTU only
    bool formatEnabled;       // the data-format list follows the module (else entry 0, disabled)
    bool sliderHeld;          // mouse-down/up handlers hold the sliders against the read-back
    bool powerPerChannel;     // one start-up button per channel
    bool modbusSetting;       // the configuration setting has a Modbus RTU path
};

// One row of the output ranges.
struct AoRangeRow {
    const char *low;
    const char *middle;
    const char *high;
    const char *unit;
    float offset;
    float step;
    bool current;     // slew texts in mA/sec
    float lowValue;
    float highValue;
    bool bipolar;
};
// Row of a range index (type code - 0x30, or a channel's range code); nullptr beyond `rows`.
const AoRangeRow *AoRangeRowOf(int index, int rows);

// State a window class keeps from one opening to the next.
struct SerialAoKeptState {
    std::array<float, 4> SliderOffset{};
    std::array<float, 4> SliderStep{};
    std::array<uint8_t, 2> ChannelRangeCodes{};
    std::array<uint8_t, 2> ChannelSlewCodes{};
};

// The windows' sliders report the mouse over them (panels/kit/mouse_slider.h).
using AoSlider = MouseSlider;

class SerialAoPanel : public PanelWindow {
    Q_OBJECT
public:
    // Public methods of the window, in this order.
    QString LastReadBackAO(uint8_t channel);
    QString CurrentReadBackAO(uint8_t channel);
    void AOOutPut(uint8_t channel, const QString &valueText);

    // frmQL90's channel setting (also the button's click).
    void cmdChSetting(int channel);
    // The configuration frame's "&Setting".
    void CmdConfigSetting();

    uint8_t ModuleProtocol = 0;
    uint8_t ModuleChecksum = 0;
    int32_t ModuleBaud = 0;
    QString FirmwareText;
    uint8_t ChannelCount = 0;
    uint8_t SliderHeld = 0;

protected:
    SerialAoPanel(const SerialAoTraits &traits, SerialAoKeptState &kept);
    void closeEvent(QCloseEvent *event) override;

private:
    // Layout.
    void buildLayout();
    void buildChannel(int channel);
    void buildConfigFrame();
    // Load, activation, loop, exit.
    void Form_Load();
    void activate();
    void ReadBackLoop();
    void Toggle2_Click();
    void cmdAOPower_Click(int channel);
    // Scale and lists.
    void SetRangeScale();
    void SetChannelScale(int channel);
    void ReadChannelRanges();
    void FillSlewList(QComboBox *list, bool current);
    // The row's labels, offset and step; `own` when the range comes from this opening's own read
    // (only then does the channel place its slider and write).
    void applyRow(int channel, const AoRangeRow &row, bool own = true);
    void placeSlider(int channel, const QString &valueText);
    const AoRangeRow *rowOf(int channel) const;
    int dataFormat() const;
    // Slider handlers.
    void sliderMouseMove(int channel);
    void sliderMouseDown(int channel);
    void sliderMouseUp();
    // Counts.
    QString countText(int channel, const QString &valueText) const;
    std::optional<QString> valueOfCount(int channel, const QString &countText) const;
    // Setting helpers (serial_ao_setting.cpp).
    bool settingInputs(int &address, int &baudIndex, int &rangeIndex);
    void settingVelk(int address, uint8_t typeCode, uint8_t baudCode, uint8_t configByte);
    void settingModbus(int address, uint8_t typeCode, uint8_t baudCode, uint8_t configByte);
    bool rereadConfig(const QString &address);
    void adoptAddress(int address);
    void refuse(const QString &prompt);
    // The polling reads' failure reporting.
    void readFailed(int16_t result, const QString &text);

    const SerialAoTraits &traits_;
    SerialAoKeptState &kept_;
    PanelModule module_;
    PollDriver driver_{*this, "LoopActive", [this] { ReadBackLoop(); }};

public:
    uint8_t &LoopActive = driver_.flag();
    PollDriver &driver() { return driver_; }

private:
    std::array<float, 4> &SliderOffset = kept_.SliderOffset;
    std::array<float, 4> &SliderStep = kept_.SliderStep;
    std::array<uint8_t, 2> &ChannelRangeCodes = kept_.ChannelRangeCodes;
    std::array<uint8_t, 2> &ChannelSlewCodes = kept_.ChannelSlewCodes;

    // This opening's own configuration.
    bool configRead_ = false;
    uint8_t typeCode_ = 0;
    uint8_t configByte_ = 0;
    uint8_t baudCode_ = 0;
    int loadBaudIndex_ = -1;   // the baud list's entry Load chose from the module's record
    bool portOpen_ = true;
    bool unloaded_ = false;
    std::array<bool, 4> rangeApplied_{};    // a range from this opening's own successful read
    std::array<bool, 4> positionKnown_{};   // the slider shows a read-back or the user's drag
    ReadOutage readStreak_;

    // Controls.
    std::array<QGroupBox *, 4> Frame3{};
    std::array<AoSlider *, 4> Slider1{};
    std::array<QLabel *, 4> Label9{}, Label11{}, Label10{}, Label12{};
    std::array<QLineEdit *, 4> txtAO{}, outputText{}, readbackText{};
    std::array<QPushButton *, 4> cmdAOPower{};
    std::array<QComboBox *, 2> cboRangeCh{}, cboSlewCh{};
    std::array<QPushButton *, 2> cmdChSettingButton{};
    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtAddress = nullptr;
    NumberArrows *updownAddress = nullptr;
    QComboBox *cboRange = nullptr;
    QComboBox *cboDataformat = nullptr;
    QComboBox *cboSlew = nullptr;
    QComboBox *cboBaudrate = nullptr;
    QComboBox *cboChecksum = nullptr;
    QComboBox *cboProtocol = nullptr;
    QLabel *lbProtocol = nullptr;
    QPushButton *CmdConfigSettingButton = nullptr;
    ToggleSwitch *Toggle2 = nullptr;
};

class frmQL84 : public SerialAoPanel {
    Q_OBJECT
public:
    frmQL84();
};

class frmQL02 : public SerialAoPanel {
    Q_OBJECT
public:
    frmQL02();
};

class frmQL90 : public SerialAoPanel {
    Q_OBJECT
public:
    frmQL90();
};

// Registers the three windows with the panel dispatch.
void InstallSerialAoPanels();
