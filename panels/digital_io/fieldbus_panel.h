// The fieldbus controller panel (QR39EF-016): eight output and eight input groups of sixteen
// channels as lamp rows and hexadecimal words, the on-line lamp of each input group, and output
// channels switched by clicking their lamps (the row's whole value is written to its group).
#pragma once

#include "panels/kit/panel_kit.h"

#include <QDialog>
#include <array>
#include <vector>

class LedRow;
class QLabel;
class QLineEdit;
class QTabWidget;
class ToggleSwitch;

// "0x" and the low sixteen bits of a group word as four uppercase hexadecimal digits.
QString FieldbusGroupText(int32_t value);

class frmQR39EF : public PanelWindow {
public:
    frmQR39EF();

    // The polling loop, one pass of it, and the on-line lamps.
    void PollFieldbus() { driver_.run(); }
    void ShowFieldbusGroups();
    void ShowFieldbusOnline();

    PollDriver &driver() { return driver_; }

    static constexpr int kGroupArraySize = 513;   // the library may fill more groups than shown
    static constexpr int kShownGroups = 8;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void buildLayout();
    void load();
    void pass();
    void ledDOClicked(int group);
    QWidget *groupTab(bool outputs);

    PanelModule module_;
    PollDriver driver_{*this, "PollActive", [this] { pass(); }};

public:
    uint8_t &PollActive = driver_.flag();

private:
    int32_t PanelBaud = 0;
    uint8_t PanelChecksum = 0;
    int16_t PanelSlot = 0;
    int16_t GroupCount = 16;
    std::vector<int32_t> DOGroups = std::vector<int32_t>(kGroupArraySize, 0);
    std::vector<int32_t> DIGroups = std::vector<int32_t>(kGroupArraySize, 0);
    std::array<int16_t, 4> channelCounts_{};
    ReadOutage groupReads_;
    bool unloaded_ = false;
    bool groupsRead_ = false;    // the last group read was answered

    QLabel *lbID = nullptr;
    QTabWidget *SSTab1 = nullptr;
    std::array<LedRow *, kShownGroups> ledDO{};
    std::array<LedRow *, kShownGroups> ledDI{};
    std::array<QLineEdit *, kShownGroups> txtDO{};
    std::array<QLineEdit *, kShownGroups> txtDI{};
    std::array<QLabel *, kShownGroups> shpDI{};
    std::array<QLabel *, kShownGroups> lbDI{};
    ToggleSwitch *tglExit = nullptr;
};
