// The digital I/O panel: inputs and read-back outputs of a DI, DO or DI/DO module as numbers and
// lamp rows, outputs switched from the lamps, the module's communication settings, its stored
// power-on and safe output values, and the DI latch and counter window.
//
// Files: digital_io_panel.cpp (load, polling loop, output write, exit), digital_io_layout.cpp
// (rows by channel count, values on the lamp rows, colours), digital_io_settings.cpp (Setting
// button, power-on and safe value controls).
#pragma once

#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <vector>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class NumberArrows;

// The lamp family decisions of a model: DX follows QL, FX follows PW.
enum class DioFamily { QL, PV, PW, Other };
DioFamily DioFamilyOf(const QString &modelName);

// How a channel count is shown on lamp rows: one row of up to 8, two split rows (13, 14), or rows
// of eight.
struct DioRowPlan {
    int rows = 0;
    int firstRowLamps = 0;   // lamps of row 0
    int secondRowLamps = 0;  // lamps of row 1 (split and two-row plans)
    bool split = false;
};
DioRowPlan DioRowsFor(int channels);
// Channel count / 8 rounded to the nearest whole number, halves to the even neighbour.
int16_t DioRowCount(int channels);
// The output word the lamp rows stand for (row values as the rows hold them), before the family's
// range rule.
int64_t DioWordFromRows(const DioRowPlan &plan, const std::vector<uint32_t> &rowValues);
// The family's range rule: QL words above 32767 become negative 16-bit words; a word outside the
// family's range gives false (the write is dropped).
bool DioWordForFamily(DioFamily family, int64_t &word);
// The value split onto the row values of a plan (the value taken as a 32-bit pattern).
std::vector<uint32_t> DioRowValues(const DioRowPlan &plan, int64_t value);
// "0x" and the hexadecimal digits of a value without leading zeros (negative: its 32-bit pattern).
QString DioHexText(int64_t value);

class frmDIO : public PanelWindow {
public:
    frmDIO();
    ~frmDIO() override;

    // The polling loop.
    void PollDIO() { driver_.run(); }
    void ReadDIAndShow();
    void ReadDOBackAndShow();
    void ShowValueOnDIRows(int64_t value);
    void ShowValueOnDORows(int64_t value);
    void WriteDOFromRows();

    PollDriver &driver() { return driver_; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    friend struct DioLayout;
    void buildControls();
    void Load();
    void Activate();
    void LayoutByChannelCount();
    void buildRows(std::vector<LedRow *> &rows, const QString &name, QGroupBox *frame, int channels);
    void colourDIRows();
    void SetDORowColour(const QColor &lit);
    void pass();
    void eventCmd_Click();
    void tglExit_Click();
    void Unload();

    // Setting and stored values (digital_io_settings.cpp).
    void cmdSetting_Click();
    void settingVelk(const QString &oldAddress, QString newAddress, bool addressChanged, bool commChanged,
                     bool protocolChanged, const QString &baudText, const QString &formatText,
                     const QString &protocolText);
    void settingModbus(const QString &oldAddress, QString newAddress, bool addressChanged, bool baudChanged,
                       bool protocolChanged, const QString &baudText, const QString &protocolText);
    void readNameAtNewAddress(const QString &oldAddress, QString &newAddress);
    void storeNewComm(const QString &newAddress, bool storeChecksum);
    void readValuePressed(bool powerOn);
    void readValueReleased();
    void ShowDOPowerOnValue();
    void ShowDOSafeValue();
    void StoreDOPowerOnValue();
    void StoreDOSafeValue();
    void TurnOffPowerOnValue();
    void cmdWritePowerOnValue_Click();
    void selPowerOnValue_MouseUp(int position);

    DioFamily family() const { return family_; }
    bool pvkSlotEntry() const;

    PollDriver driver_{*this, "PollActive", [this] { pass(); }};

public:
    uint8_t &PollActive = driver_.flag();

    // Panel state.
    uint8_t PanelFoundBy = 0;
    int32_t PanelBaud = 0;
    uint8_t PanelChecksum = 0;
    int16_t PanelBaudCode = 0;
    int16_t PanelSlot = 0;
    int16_t PanelDICount = 0;
    int16_t PanelDOCount = 0;
    int16_t DIRows = 0;
    int16_t DORows = 0;
    int64_t LastDOValue = 0;
    bool LastDOReadOk = false;       // the last DO read-back succeeded
    int16_t PowerOnWriteAllowed = 1;
    int16_t PowerOnStatus = 0;
    uint8_t ReadBackAddress = 0;
    uint8_t ReadBackProtocol = 0;
    int16_t ConfigMismatch = 0;
    int16_t DIReverse = 0;           // the unit's DI-reverse flag (slot families)

private:
    PanelModule module_;
    QString modelName_;
    QString addressHex_;
    DioFamily family_ = DioFamily::Other;
    bool portOpen_ = false;
    bool loaded_ = false;
    DioRowPlan diPlan_;
    DioRowPlan doPlan_;

    QGroupBox *fmeDI = nullptr;
    QGroupBox *fmeDO = nullptr;
    QGroupBox *fmeDOPowerOnValue = nullptr;
    QGroupBox *fmeDOSafeValue = nullptr;
    QGroupBox *Frame1 = nullptr;
    QLineEdit *txtDI[2] = {};
    QLineEdit *txtDO[2] = {};
    std::vector<LedRow *> ledDI;
    std::vector<LedRow *> ledDO;
    QLabel *diLSB = nullptr;
    QLabel *diMSB = nullptr;
    QLabel *doLSB = nullptr;
    QLabel *doMSB = nullptr;
    QLabel *lbStatus = nullptr;
    QLabel *lbDIStatus[2] = {};
    QLabel *lbModuleID = nullptr;
    QLabel *lblProtocol = nullptr;
    QPushButton *cmdReadPowerOnValue = nullptr;
    QPushButton *cmdWritePowerOnValue = nullptr;
    QPushButton *cmdReadSafeValue = nullptr;
    QPushButton *cmdWriteSafeValue = nullptr;
    QPushButton *eventCmd = nullptr;
    QPushButton *cmdSetting = nullptr;
    SelectorSwitch *selPowerOnValue = nullptr;
    ToggleSwitch *tglExit = nullptr;
    QLabel *lbExit = nullptr;   // the switch's caption, under it
    QComboBox *cboProtocol = nullptr;
    QComboBox *cboChecksum = nullptr;
    QComboBox *cboBaudrate = nullptr;
    QLineEdit *txtAddress = nullptr;
    NumberArrows *updownAddress = nullptr;
};
