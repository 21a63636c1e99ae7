// The panel of the 2-counter counter/frequency modules (QL96, DX96, PV027): the two counter
// readings and the two outputs read continuously, and five tabs of settings (configuration,
// counters, input filter, alarms and outputs, LED display). Every exchange with the module goes
// through the counter/frequency library (platform/vennor.h); the configuration setting uses the
// configuration and identification services.
//
// Files: counter_panel.cpp (load, read loop, output display, unload), counter_panel_layout.cpp
// (controls), counter_panel_config.cpp (configuration setting), counter_panel_alarms.cpp
// (alarms, outputs, counting and count values), counter_panel_inputs.cpp (filter, trigger
// levels, widths, gate, signal and LED modes).
#pragma once

#include "panels/kit/panel_kit.h"
#include "panels/kit/up_down_arrows.h"

#include <QDialog>
#include <QLabel>
#include <array>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

// Registers "frmQL96" with the panel dispatch.
void InstallCounterPanel();

namespace counter_panel {

// A picture that reports clicks (and Space or Enter on it).
using ClickPicture = ClickablePicture;

// The pictures of the outputs, found in the program folder whatever their letter case; a
// missing or unreadable file shows a picture drawn here. The widget's "picture" property holds
// the file name shown; the picture reads checked while it shows the output on (`on`).
void ShowOutputPicture(ClickPicture &label, const QString &fileName, bool on);

} // namespace counter_panel

class frmQL96 : public PanelWindow {
    Q_OBJECT
public:
    frmQL96();
    ~frmQL96() override;

    PollDriver &driver() { return driver_; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Load and loop (counter_panel.cpp).
    void load();
    void activate();
    void CounterReadLoop();
    void showOutputs(int alarmState);
    // Every text the label of output 0 or 1 can show.
    static QStringList outputLabelTexts(int output);
    // Layout (counter_panel_layout.cpp).
    void buildControls();
    QWidget *buildConfigTab();
    QWidget *buildCounterTab();
    QWidget *buildFilterTab();
    QWidget *buildAlarmTab();
    QWidget *buildLedTab();
    void connectHandlers();
    // Configuration setting (counter_panel_config.cpp).
    void settingCmd_Click();
    void settingVelk(const QString &newAddress, uint8_t typeCode, uint8_t baudCode, uint8_t configByte,
                     bool baudChanged, bool checksumChanged, bool protocolChanged);
    int chosenProtocol() const;
    void settingModbus(const QString &newAddress, uint8_t typeCode, uint8_t baudCode, bool baudChanged,
                       bool protocolChanged);
    bool readConfig(const QString &address);
    void afterSetting(const QString &newAddress);
    void showConfigLists();
    ModuleRecord &record();
    // Alarms, outputs and counting (counter_panel_alarms.cpp).
    void ReadModuleAlarmMode();
    void FillAlarmStatusLists(int mode);
    void ReadAlarmSettings();
    void ReadCountSettings();
    void ReadCountingStatus();
    void selMode_MouseClick();
    void cmdAlarmSetting_Click();
    void imgOutAlarm_Click(int k);
    void cmdCountSetting_Click();
    void tglStatus_Click(int n);
    void tglClear_Click(int n);
    // Input conditioning (counter_panel_inputs.cpp).
    void ReadGateMode();
    void ReadFilterStatus();
    void ReadFilterLevels();
    bool WriteFilterLevels(int32_t lowWidth, int32_t highWidth, float lowVolts, float highVolts);
    void optFilter_Click(int index);
    void cmdFilterSetting_Click();
    void cmdResetFilter_Click();
    void levelEntry(QLineEdit &box, Knob &knob);
    void levelStep(QLineEdit &box, Knob &knob, bool up);
    void selGateMode_Change(int position);
    void tglSignal_Click(int n);
    void ReadSignalModes();
    void ReadLEDMode();
    void selLED_MouseClick();

    // Boxes: the configuration result box of the panel, and the refusal of a typed entry.
    void showResult(int kind, const QString &prompt, int code);
    void refuseEntry(const QString &prompt);
    // True when every box holds a number (panels/kit/typed_number.h); else the refusal box.
    bool numbersTyped(std::initializer_list<const QLineEdit *> boxes);
    // A counter/frequency library operation with the panel's eight leading arguments.
    template <class Operation, class... Args>
    int16_t call(Operation operation, Args &&...args)
    {
        return operation(static_cast<uint8_t>(ComPort), ModuleProtocol, ModelName_, AddressByte, ModuleSlot,
                         static_cast<int16_t>(ModuleChecksum), TimeoutMs, CounterCount,
                         std::forward<Args>(args)...);
    }
    void publish() const;

    PanelModule module_ = PanelModule::selected();
    PollDriver driver_{*this, "LoopActive", [this] { CounterReadLoop(); }};

public:
    // Window variables of the panel.
    uint8_t &LoopActive = driver_.flag();
    uint8_t EventsLive = 0;
    uint8_t ModuleProtocol = 0;
    uint8_t ModuleChecksum = 0;
    int32_t ModuleBaud = 0;
    uint8_t AddressByte = 0;
    QString AddressHex_;
    QString ModelName_;
    QString FirmwareText;
    int16_t CounterCount = 2;
    int16_t ModuleSlot = -1;
    int16_t ReadKind = 2;
    uint8_t GateMode = 0;
    uint8_t ModuleAlarmMode = 0;
    std::array<int16_t, 2> SignalModes{};
    std::array<uint8_t, 2> DOStates{};

private:
    // The module's configuration as last read by this panel.
    bool configKnown_ = false;
    uint8_t typeCode_ = 0;
    uint8_t baudCode_ = 0;
    int loadBaudIndex_ = -1;   // the baud list's entry Load chose from the module's record
    uint8_t configFormat_ = 0;
    bool portOpen_ = true;

    // Controls.
    std::array<NumericLedDisplay *, 2> NumLED1{};
    ToggleSwitch *Toggle2 = nullptr;
    QTabWidget *SSTab1 = nullptr;
    QLabel *lbProtocol = nullptr;
    QComboBox *cboProtocol = nullptr;
    QLineEdit *txtAddress = nullptr;
    UpDownArrows *updownAddress = nullptr;
    QComboBox *cboCFMode = nullptr;
    QComboBox *cboFreqGateTime = nullptr;
    QComboBox *cboBaudrate = nullptr;
    QComboBox *cboChecksum = nullptr;
    QPushButton *settingCmd = nullptr;
    SelectorSwitch *selGateMode = nullptr;
    // Counters tab.
    std::array<ToggleSwitch *, 2> tglStatus{};
    std::array<ToggleSwitch *, 2> tglClear{};
    std::array<QLineEdit *, 2> txtPreset{};
    std::array<QLineEdit *, 2> txtMax{};
    QPushButton *cmdCountSetting = nullptr;
    std::array<ToggleSwitch *, 2> tglSignal{};
    // Filter tab.
    std::array<QRadioButton *, 2> optFilter{};
    QPushButton *cmdFilterSetting = nullptr;
    QPushButton *cmdResetFilter = nullptr;
    QGroupBox *fmeHighLevelFilter = nullptr;
    QGroupBox *fmeLowLevelFilter = nullptr;
    QLineEdit *txtHLevel = nullptr;
    QLineEdit *txtLLevel = nullptr;
    UpDownArrows *UpDown2 = nullptr;
    UpDownArrows *UpDown3 = nullptr;
    Knob *HMeter = nullptr;
    Knob *LMeter = nullptr;
    QLineEdit *txtHighLevelMin = nullptr;
    QLineEdit *txtLowLevelMin = nullptr;
    // Alarm tab.
    SelectorSwitch *selMode = nullptr;
    std::array<QComboBox *, 2> cboAlarmStatus{};
    std::array<QLineEdit *, 2> txtLimit{};
    QLabel *lbHiHi = nullptr;
    ToggleSwitch *cmdAlarmSetting = nullptr;
    std::array<QLabel *, 2> lbDOStatus{};
    std::array<counter_panel::ClickPicture *, 2> imgOutAlarm{};
    // LED tab.
    SelectorSwitch *selLED = nullptr;
    QLabel *selLEDCaption = nullptr;   // the selector's caption: the mode it names
    QLineEdit *txtLEDValue = nullptr;
};
