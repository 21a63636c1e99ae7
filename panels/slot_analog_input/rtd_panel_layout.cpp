// frmPW61's controls: the general tab (configuration and channel-enable frames), one tab per
// channel and the exit switch.
#include "panels/slot_analog_input/rtd_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using panel_controls::button;
using panel_controls::label;
using panel_controls::list;

void frmPW61::buildLayout()
{
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(TwipsToPixels(8400), TwipsToPixels(6600));
    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(TwipsRect(120, 120, 8160, 5640));
    buildGeneralTab();
    for (int n = 0; n < kChannels; ++n)
        buildChannelTab(n);
    // A tab chosen by the user; the program's own setCurrentIndex runs under a blocker.
    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });

    tglExit = new ToggleSwitch(this);
    tglExit->setObjectName(QStringLiteral("tglExit"));
    tglExit->setGeometry(TwipsRect(3780, 5880, 600, 600));
    NameAfterLabel(label(this, QStringLiteral("Exit"), TwipsRect(4500, 6060, 600, 240)), tglExit);
    connect(tglExit, &ToggleSwitch::clicked, this, [this] { tglExit_Click(); });
}

void frmPW61::buildGeneralTab()
{
    auto *page = new QWidget;
    SSTab1->addTab(page, QStringLiteral(" General Setting:"));

    Frame1 = new QGroupBox(QStringLiteral("Configuration Setting: "), page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(120, 120, 3300, 4800));
    inputrangeCombo = list(Frame1, TwipsRect(120, 600, 3000, 330), QStringLiteral("inputrangeCombo"));
    NameAfterLabel(label(Frame1, QStringLiteral(" Input range:"), TwipsRect(120, 300, 2400, 270)), inputrangeCombo);
    dataformatCombo = list(Frame1, TwipsRect(120, 1440, 3000, 330), QStringLiteral("dataformatCombo"));
    NameAfterLabel(label(Frame1, QStringLiteral("Data format:"), TwipsRect(120, 1140, 2400, 270)), dataformatCombo);
    dataformatCombo->setEnabled(false);
    integrationCombo = list(Frame1, TwipsRect(120, 2280, 3000, 330), QStringLiteral("integrationCombo"));
    NameAfterLabel(label(Frame1, QStringLiteral("Filter Setting:"), TwipsRect(120, 1980, 2400, 270)), integrationCombo);
    Command7 = button(Frame1, QStringLiteral("S&etting"), TwipsRect(960, 3960, 1320, 480), QStringLiteral("Command7"));
    connect(Command7, &QPushButton::clicked, this, [this] { Command7_Click(); });

    Frame2 = new QGroupBox(QStringLiteral("Channel Enable/Disable Setting: "), page);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(TwipsRect(3600, 120, 4320, 4800));
    for (int n = 0; n < kChannels; ++n) {
        const int top = 360 + n * 600;
        auto *box = new QCheckBox(QStringLiteral("CH:%1").arg(n), Frame2);
        box->setObjectName(ControlName(QStringLiteral("Check1"), n));
        box->setGeometry(TwipsRect(240, top, 1080, 330));
        Check1[static_cast<size_t>(n)] = box;
        auto *text = new QLineEdit(Frame2);
        text->setObjectName(ControlName(QStringLiteral("outputText"), n));
        text->setGeometry(TwipsRect(1440, top, 1560, 330));
        text->setReadOnly(true);
        text->setAccessibleName(QStringLiteral("CH:%1 reading").arg(n));   // beside the channel's check box
        outputText[static_cast<size_t>(n)] = text;
        // The user's click only: the program ticks boxes under a blocker.
        connect(box, &QCheckBox::clicked, this, [this, n] { Check1_Click(n); });
    }
    CmdSel_All = button(Frame2, QStringLiteral("&Sel All"), TwipsRect(3120, 360, 1080, 420), QStringLiteral("CmdSel_All"));
    CmdClr_All = button(Frame2, QStringLiteral("&Clr All"), TwipsRect(3120, 900, 1080, 420), QStringLiteral("CmdClr_All"));
    cmdRangeSetting =
        button(Frame2, QStringLiteral("Setting"), TwipsRect(3120, 1440, 1080, 420), QStringLiteral("cmdRangeSetting"));
    Label6 = label(Frame2, QStringLiteral("Stoping !"), TwipsRect(1440, 3000, 2400, 360), QStringLiteral("Label6"));
    Label6->setStyleSheet(QStringLiteral("color: #FF0000;"));
    connect(CmdSel_All, &QPushButton::clicked, this, [this] { CmdSel_All_Click(); });
    connect(CmdClr_All, &QPushButton::clicked, this, [this] { CmdClr_All_Click(); });
    connect(cmdRangeSetting, &QPushButton::clicked, this, [this] { cmdRangeSetting_Click(); });
}

void frmPW61::buildChannelTab(int n)
{
    auto *page = new QWidget;
    SSTab1->addTab(page, QStringLiteral("Channel %1:").arg(n));
    buildAlarmFrame(n);
}
