// frmPW73's controls: the nine tabs, the general tab's two frames, the cold-junction frame and
// the exit switch.
#include "panels/slot_analog_input/slot_ai_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"
#include "platform/controls/tab_rows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using panel_controls::button;
using panel_controls::label;
using panel_controls::list;

void frmPW73::buildLayout()
{
    setFixedSize(TwipsToPixels(9120), TwipsToPixels(7260));
    // Nine tabs in three rows of three.
    SSTab1 = new TabRows(3, this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(TwipsRect(120, 120, 8880, 6060));
    auto *general = new QWidget;
    SSTab1->addTab(general, QStringLiteral(" General Setting:"));
    buildGeneralTab(general);
    for (int n = 0; n < kChannels; ++n) {
        auto *page = new QWidget;
        page->setObjectName(ControlName(QStringLiteral("fmeChannel"), n));
        channelPages_[static_cast<size_t>(n)] = page;
        auto *frame = new AlarmFrame(n, AlarmProfile::pw73(), driver_, module_, page);
        frame->move(TwipsToPixels(120), TwipsToPixels(120));
        alarmFrames_.push_back(frame);
        // The design's captions: the last four put the blank before the number.
        SSTab1->addTab(page, n < 4 ? QStringLiteral("Channel %1:").arg(n) : QStringLiteral("Channel: %1").arg(n));
    }
    Toggle2 = new ToggleSwitch(this);
    Toggle2->setObjectName(QStringLiteral("Toggle2"));
    Toggle2->setGeometry(TwipsRect(4080, 6300, 600, 600));
    NameAfterLabel(label(this, QStringLiteral("Exit"), TwipsRect(4800, 6480, 600, 240)), Toggle2);
    MakeRoomForTabRows(*this, *SSTab1);
    connectHandlers();
}

void frmPW73::buildGeneralTab(QWidget *page)
{
    Frame1 = new QGroupBox(QStringLiteral("Configuration Setting: "), page);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(120, 120, 8520, 1440));
    inputrangeCombo = list(Frame1, TwipsRect(1560, 240, 2400, 330), QStringLiteral("inputrangeCombo"));
    NameAfterLabel(label(Frame1, QStringLiteral(" Input range:"), TwipsRect(120, 300, 1400, 300)), inputrangeCombo);
    dataformatCombo = list(Frame1, TwipsRect(5640, 240, 2400, 330), QStringLiteral("dataformatCombo"));
    NameAfterLabel(label(Frame1, QStringLiteral("Data format:"), TwipsRect(4200, 300, 1400, 300)), dataformatCombo);
    dataformatCombo->setEnabled(false);
    integrationCombo = list(Frame1, TwipsRect(1560, 720, 2400, 330), QStringLiteral("integrationCombo"));
    NameAfterLabel(label(Frame1, QStringLiteral("Filter Setting:"), TwipsRect(120, 780, 1400, 300)), integrationCombo);
    lbFastMode = label(Frame1, QStringLiteral("Mode:"), TwipsRect(4200, 780, 1400, 300), QStringLiteral("lbFastMode"));
    cboFastMode = list(Frame1, TwipsRect(5640, 720, 1500, 330), QStringLiteral("cboFastMode"));
    NameAfterLabel(lbFastMode, cboFastMode);
    lbFastMode->setVisible(false);
    cboFastMode->setVisible(false);
    cmdSetting = button(Frame1, QStringLiteral("S&etting"), TwipsRect(7260, 660, 1140, 450), QStringLiteral("cmdSetting"));

    Frame2 = new QGroupBox(QStringLiteral("Channel Enable/Disable Setting: "), page);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(TwipsRect(120, 1680, 8520, 3900));
    for (int i = 0; i < kChannels; ++i) {
        const int left = i < 4 ? 240 : 2640;
        const int top = 480 + (i % 4) * 480;
        auto *box = new QCheckBox(QStringLiteral("CH:%1").arg(i), Frame2);
        box->setObjectName(ControlName(QStringLiteral("Check1"), i));
        box->setGeometry(TwipsRect(left, top, 900, 330));
        Check1[static_cast<size_t>(i)] = box;
        auto *text = new QLineEdit(Frame2);
        text->setObjectName(ControlName(QStringLiteral("outputText"), i));
        text->setGeometry(TwipsRect(left + 960, top, 1200, 330));
        text->setReadOnly(true);
        text->setAccessibleName(QStringLiteral("CH:%1 reading").arg(i));   // beside the channel's check box
        outputText[static_cast<size_t>(i)] = text;
    }
    for (int n = 0; n < 2; ++n) {
        auto *line = new QFrame(Frame2);
        line->setObjectName(ControlName(QStringLiteral("Line"), n + 1));
        line->setFrameShape(QFrame::HLine);
        line->setGeometry(TwipsRect(240, 2460 + n * 60, 4560, 30));
        Line[static_cast<size_t>(n)] = line;
    }
    cmdSel_All = button(Frame2, QStringLiteral("&Sel All"), TwipsRect(240, 2700, 1080, 420), QStringLiteral("cmdSel_All"));
    cmdClr_All = button(Frame2, QStringLiteral("&Clr All"), TwipsRect(1440, 2700, 1080, 420), QStringLiteral("cmdClr_All"));
    Runcmd = button(Frame2, QStringLiteral("&Run"), TwipsRect(2640, 2700, 1080, 420), QStringLiteral("Runcmd"));
    StopCmd = button(Frame2, QStringLiteral("S&top"), TwipsRect(3840, 2700, 1080, 420), QStringLiteral("StopCmd"));
    Label6 = label(Frame2, QStringLiteral("Stoping !"), TwipsRect(240, 3300, 4560, 300), QStringLiteral("Label6"));
    buildCjcFrame();
}

void frmPW73::buildCjcFrame()
{
    fmeCJC = new QGroupBox(QStringLiteral("CJC Temperature :"), Frame2);
    fmeCJC->setObjectName(QStringLiteral("fmeCJC"));
    fmeCJC->setGeometry(TwipsRect(5160, 360, 3240, 3300));
    fmeCJC->setVisible(false);
    txtCJCTemperature = new QLineEdit(fmeCJC);
    txtCJCTemperature->setObjectName(QStringLiteral("txtCJCTemperature"));
    txtCJCTemperature->setGeometry(TwipsRect(240, 360, 1500, 330));
    txtCJCTemperature->setReadOnly(true);
    lbCJCOffset = label(fmeCJC, QStringLiteral("CJC Offset :"), TwipsRect(240, 960, 1200, 300), QStringLiteral("lbCJCOffset"));
    txtOffset = new QLineEdit(fmeCJC);
    txtOffset->setObjectName(QStringLiteral("txtOffset"));
    txtOffset->setGeometry(TwipsRect(240, 1320, 1200, 330));
    UpDown2 = new UpDownArrows(fmeCJC);
    UpDown2->setObjectName(QStringLiteral("UpDown2"));
    UpDown2->setGeometry(TwipsRect(1440, 1320, 300, 330));
    NameAfterLabel(lbCJCOffset, txtOffset, UpDown2);
    const std::array<int, 2> indexes{0, 2};
    const std::array<const char *, 2> captions{"1.0", "0.1"};
    for (size_t k = 0; k < 2; ++k) {
        auto *option = new QRadioButton(QString::fromLatin1(captions[k]), fmeCJC);
        option->setObjectName(ControlName(QStringLiteral("optDeg"), indexes[k]));
        option->setGeometry(TwipsRect(1920, 1260 + static_cast<int>(k) * 360, 900, 300));
        optDeg[k] = option;
    }
    cmdOffset = button(fmeCJC, QStringLiteral("Setting"), TwipsRect(240, 2580, 1500, 420), QStringLiteral("cmdOffset"));
}

void frmPW73::moveUp(QWidget *control, int twips)
{
    control->move(control->x(), control->y() - TwipsToPixels(twips));
}

void frmPW73::connectHandlers()
{
    connect(SSTab1, &TabRows::currentChanged, this, [this](int tab) { SSTab1_Click(tab); });
    connect(Toggle2, &ToggleSwitch::clicked, this, [this] { Toggle2_Click(); });
    connect(cmdSetting, &QPushButton::clicked, this, [this] { cmdSetting_Click(); });
    connect(cmdSel_All, &QPushButton::clicked, this, [this] { cmdSel_All_Click(); });
    connect(cmdClr_All, &QPushButton::clicked, this, [this] { cmdClr_All_Click(); });
    connect(Runcmd, &QPushButton::clicked, this, [this] { Runcmd_Click(); });
    connect(StopCmd, &QPushButton::clicked, this, [this] { StopCmd_Click(); });
    connect(cmdOffset, &QPushButton::clicked, this, [this] { cmdOffset_Click(); });
    connect(UpDown2, &UpDownArrows::up, this, [this] { UpDown2_UpClick(); });
    connect(UpDown2, &UpDownArrows::down, this, [this] { UpDown2_DownClick(); });
    // The arrows step the offset by the step the options choose.
    for (QRadioButton *option : optDeg)
        connect(option, &QRadioButton::toggled, this, [this] { UpDown2->setStepSize(stepSize()); });
    // The channel boxes have no handler of their own: the next scan pass sends a changed tick.
}
