// frmPW73H's controls: the general tab, the eight channel tabs and the exit switch.
#include "panels/slot_analog_input/channel_range_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"
#include "platform/controls/tab_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using panel_controls::button;
using panel_controls::label;

namespace {

constexpr int kRowHeight = 420;   // twips between two channel rows of the general tab

} // namespace

void frmPW73H::buildLayout()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(7700), TwipsToPixels(6900));
    // Nine tabs in three rows of three.
    SSTab1 = new TabRows(3, this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(TwipsRect(120, 120, 7460, 5900));
    buildGeneralTab();
    for (int n = 0; n < kChannels; ++n)
        buildChannelTab(n);
    Toggle2 = new ToggleSwitch(this);
    Toggle2->setObjectName(QStringLiteral("Toggle2"));
    Toggle2->setGeometry(TwipsRect(3500, 6120, 600, 600));
    NameAfterLabel(label(this, QStringLiteral("Exit"), TwipsRect(4200, 6300, 600, 240)), Toggle2);
    MakeRoomForTabRows(*this, *SSTab1);
    connect(Toggle2, &ToggleSwitch::clicked, this, [this] { Toggle2_Click(); });
}

void frmPW73H::buildGeneralTab()
{
    auto *page = new QWidget;
    SSTab1->addTab(page, QStringLiteral(" General Setting:"));
    auto *frame = new QGroupBox(QStringLiteral("General Setting:"), page);
    frame->setObjectName(QStringLiteral("Frame2"));
    frame->setGeometry(TwipsRect(120, 120, 7100, 5200));
    label(frame, QStringLiteral(" Input range:"), TwipsRect(2500, 240, 1600, 255));
    label(frame, QStringLiteral("High Alarm"), TwipsRect(4600, 240, 1100, 255));
    label(frame, QStringLiteral(" Low Alarm"), TwipsRect(5750, 240, 1100, 255));
    for (int n = 0; n < kChannels; ++n) {
        const auto i = static_cast<size_t>(n);
        const int top = 560 + n * kRowHeight;
        Check1[i] = new QCheckBox(QStringLiteral("CH:") + QString::number(n), frame);
        Check1[i]->setObjectName(ControlName(QStringLiteral("Check1"), n));
        Check1[i]->setGeometry(TwipsRect(120, top, 900, 300));
        outputText[i] = new QLineEdit(frame);
        outputText[i]->setObjectName(ControlName(QStringLiteral("outputText"), n));
        outputText[i]->setGeometry(TwipsRect(1050, top, 1300, 315));
        rangeCombo[i] = new QComboBox(frame);
        rangeCombo[i]->setObjectName(ControlName(QStringLiteral("rangeCombo"), n));
        rangeCombo[i]->setGeometry(TwipsRect(2500, top, 1900, 315));
        // A row is a channel, named by its check box's caption and its column's heading, every
        // row alike (the heading labels no one row).
        outputText[i]->setAccessibleName(QStringLiteral("CH:%1 reading").arg(n));
        rangeCombo[i]->setAccessibleName(QStringLiteral("CH:%1 input range").arg(n));
        imageHigh[i] = label(frame, QString(), TwipsRect(4900, top - 60, 420, 420), ControlName(QStringLiteral("imageHigh"), n));
        imageHigh[i]->setScaledContents(true);
        imageLow[i] = label(frame, QString(), TwipsRect(5950, top - 60, 420, 420), ControlName(QStringLiteral("imageLow"), n));
        imageLow[i]->setScaledContents(true);
        // User-only signals: the Load's ticks and selections fire no handler.
        connect(Check1[i], &QCheckBox::clicked, this, [this, n] { Check1_Click(n); });
        connect(rangeCombo[i], &QComboBox::activated, this, [this, n] { rangeCombo_Click(n); });
    }
    const int bottom = 560 + kChannels * kRowHeight + 120;
    cmdSel_All = button(frame, QStringLiteral("&Sel All"), TwipsRect(120, bottom, 1100, 375), QStringLiteral("cmdSel_All"));
    cmdClr_All = button(frame, QStringLiteral("&Clr All"), TwipsRect(1300, bottom, 1100, 375), QStringLiteral("cmdClr_All"));
    cmdRangeSetting =
        button(frame, QStringLiteral("S&etting"), TwipsRect(2500, bottom, 1200, 375), QStringLiteral("cmdRangeSetting"));
    lbRUN = label(frame, QStringLiteral("Stop"), TwipsRect(4700, bottom + 60, 1500, 255), QStringLiteral("lbRUN"));
    lbRUN->setStyleSheet(QStringLiteral("color: red;"));
    connect(cmdSel_All, &QPushButton::clicked, this, [this] { cmdSel_All_Click(); });
    connect(cmdClr_All, &QPushButton::clicked, this, [this] { cmdClr_All_Click(); });
    connect(cmdRangeSetting, &QPushButton::clicked, this, [this] { cmdRangeSetting_Click(); });
}

void frmPW73H::buildChannelTab(int n)
{
    const auto i = static_cast<size_t>(n);
    auto *page = new QWidget;
    SSTab1->addTab(page, n < 4 ? QStringLiteral("Channel %1:").arg(n) : QStringLiteral("Channel: %1").arg(n));
    auto *config = new QGroupBox(QStringLiteral("Configuration Setting: "), page);
    config->setObjectName(ControlName(QStringLiteral("Frame43"), n));
    config->setGeometry(TwipsRect(120, 60, 7100, 700));
    inputrangeCombo[i] = new QComboBox(config);
    inputrangeCombo[i]->setObjectName(ControlName(QStringLiteral("inputrangeCombo"), n));
    inputrangeCombo[i]->setGeometry(TwipsRect(1450, 260, 2000, 315));
    NameAfterLabel(label(config, QStringLiteral(" Input range:"), TwipsRect(120, 300, 1300, 255)), inputrangeCombo[i]);
    Command8[i] = button(config, QStringLiteral("S&etting"), TwipsRect(5650, 240, 1200, 375), ControlName(QStringLiteral("Command8"), n));
    connect(Command8[i], &QPushButton::clicked, this, [this, n] { Command8_Click(n); });

    frames_[i] = new AlarmFrame(n, AlarmProfile::pw73h(), driver_, module_, page);
    frames_[i]->move(TwipsRect(120, 820, 0, 0).topLeft());
}
