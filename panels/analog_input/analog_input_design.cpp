// Every control of frmAI in its design state: the configuration frame on the window, every other
// frame and main button in the off-view holder SSTab1 until the layout places it.
#include "panels/analog_input/analog_input_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"
#include "panels/kit/up_down_arrows.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using panel_controls::make;

namespace {

// Makes the group box at its parent's origin with only a size; where it stands is set later, by a
// move here or by the per-model layout.
QGroupBox *frame(QWidget *parent, const char *name, const QString &caption, int w, int h)
{
    auto *f = make<QGroupBox>(parent, QLatin1String(name), 0, 0, w, h);
    f->setTitle(caption);
    return f;
}
// Labels default to 1300 by 255 unless a row needs them taller to match its control.
QLabel *label(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w = 1300, int h = 255)
{
    auto *x = make<QLabel>(parent, name, l, t, w, h);
    x->setText(caption);
    return x;
}
// Like frame, the button gets a size and no place: a caption without a move here waits for the
// layout to place it.
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int w, int h)
{
    auto *x = make<QPushButton>(parent, name, 0, 0, w, h);
    x->setText(caption);
    return x;
}
// Every option is 255 tall; only its width varies.
QRadioButton *option(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w = 1400)
{
    auto *x = make<QRadioButton>(parent, name, l, t, w, 255);
    x->setText(caption);
    return x;
}
// Read-only, because these boxes show values the panel reads rather than settings the user types.
QLineEdit *box(QWidget *parent, const QString &name, int l, int t, int w = 1300, int h = 315)
{
    auto *x = make<QLineEdit>(parent, name, l, t, w, h);
    x->setReadOnly(true);
    return x;
}
// The name of element `i` of a control array, such as n("optAI", 1) for the second channel's
// option, built through ControlName so that every lookup by name and index agrees.
QString n(const char *name, int i) { return ControlName(QLatin1String(name), i); }

// Rows of the configuration frame.
constexpr int kRowTop = 270;
// Row i's top is 270 + 375 * i, so row(7) is 2895. With a height of 315 this leaves 60 between
// rows.
constexpr int kRowStep = 375;
constexpr int kRowHeight = 315;
int row(int i) { return kRowTop + i * kRowStep; }

} // namespace

void frmAI::BuildDesign()
{
    setObjectName(QStringLiteral("frmAI"));
    // The design size only; the layout later sets a size for each model from what it shows.
    setFixedSize(TwipsToPixels(9700), TwipsToPixels(6800));

    // The configuration frame.
    QGroupBox *cfg = frame(this, "fmeConfig", QStringLiteral("Configuration Setting: "), 4440, 3855);
    cfg->move(TwipsToPixels(105), TwipsToPixels(50));
    // A row's caption is as tall as its list, so that what lies below the caption lies below the list too.
    const int lw = 1500, cl = 1650, cw = 2600;
    auto *proto = make<QComboBox>(cfg, QStringLiteral("cboProtocol"), cl, row(0), cw, kRowHeight);
    NameAfterLabel(label(cfg, QStringLiteral("lbProtocol"), QStringLiteral("Protocol:"), 120, row(0), 1300, kRowHeight), proto);
    proto->addItems({QStringLiteral("VELK"), QStringLiteral("Modbus")});
    // The box is 300 narrower than the lists so that the arrows at cl + cw - 300 end where the
    // lists end.
    auto *addr = make<QLineEdit>(cfg, QStringLiteral("txtAddress"), cl, row(1), cw - 300, kRowHeight);
    addr->setText(QStringLiteral("0"));
    auto *ud = make<NumberArrows>(cfg, QStringLiteral("updownAddress"), cl + cw - 300, row(1), 300, kRowHeight);
    // Addresses from 0 to 255, the range of a single byte.
    ud->setRange(0, 255);
    // One caption names both the box and its arrows.
    NameAfterLabel(label(cfg, QStringLiteral("lbAddress"), QStringLiteral("Address:"), 120, row(1), lw, kRowHeight), addr, ud);
    // Each list row is an empty combo box at column cl with its caption, at the row's height.
    const auto list = [&](const char *caption, const char *captionName, const char *name, int i) {
        NameAfterLabel(label(cfg, QLatin1String(captionName), QLatin1String(caption), 120, row(i), lw, kRowHeight),
                       make<QComboBox>(cfg, QLatin1String(name), cl, row(i), cw, kRowHeight));
    };
    list("Baud Rate:", "lbBaudrate", "cboBaudrate", 2);
    list("Checksum:", "lbChecksum", "cboChecksum", 3);
    list("Data Format:", "lbDataformat", "cboDataformat", 4);
    list("Input Range:", "lbInput", "cboInputRange", 5);
    list("Filter:", "lbHz", "cboHzRejection", 6);
    list("Mode:", "lbFastMode", "cboFastMode", 7);
    // The last row ends at row(7) + 315 = 3210, so the separator sits 80 below it, and the button
    // below that ends at 3750, inside the frame's 3855.
    auto *line = make<QFrame>(cfg, QStringLiteral("lineConfig"), 120, 3290, 4200, 20);
    line->setFrameShape(QFrame::HLine);
    auto *set = make<QPushButton>(cfg, QStringLiteral("CmdConfigSetting"), 1500, 3360, 1400, 390);
    set->setText(QStringLiteral("&Setting"));

    // The off-view holder of everything else.
    holder_ = make<QWidget>(this, QStringLiteral("SSTab1"), 13000, 0, 12000, 9000);
    holder_->hide();
    QWidget *h = holder_;

    QGroupBox *simple = frame(h, "fmeSimpleAI", QStringLiteral("Analog Input "), 4725, 5985);
    // The two channel frames sit side by side: the second starts at 2415, which is 75 past the
    // first's right edge (135 + 2205).
    QGroupBox *ch0 = make<QGroupBox>(simple, QStringLiteral("fmeAIDOAlarm"), 135, 390, 2205, 660);
    // The option and the label share one place and one caption. The layout hides the labels and
    // shows the options only for two-channel models.
    option(ch0, n("optAI", 0), QStringLiteral("CH:0"), 90, 270, 700);
    NameAfterLabel(label(ch0, n("lbAI", 0), QStringLiteral("CH:0"), 90, 270, 600), box(ch0, n("txtAI", 0), 800, 240, 1300));
    QGroupBox *ch1 = make<QGroupBox>(simple, QStringLiteral("fmeQL23"), 2415, 390, 2205, 660);
    option(ch1, n("optAI", 1), QStringLiteral("CH:1"), 90, 270, 700);
    NameAfterLabel(label(ch1, n("lbAI", 1), QStringLiteral("CH:1"), 90, 270, 600), box(ch1, n("txtAI", 1), 800, 240, 1300));
    auto *ev = make<QGroupBox>(simple, QStringLiteral("fmeAlamrEvent"), 135, 1950, 4455, 1770);
    ev->setTitle(QStringLiteral("Alarm  status and DI Event Count"));
    auto *dout = make<QGroupBox>(simple, QStringLiteral("fmeDO"), 135, 3750, 4455, 2130);
    dout->setTitle(QStringLiteral("Digital Output "));

    // Left empty here; the layout puts the reading box and the LED host frame into it for the
    // models that use it.
    frame(h, "fmeTemp", QStringLiteral("Analog Input "), 4500, 1440);

    QGroupBox *multi = frame(h, "fmeMultiInput", QStringLiteral("Channel Enable/Disable Setting: "), 4920, 5460);
    // Each row is a channel: its check box's caption ("CH:3") names the row's reading, range and
    // CJC offset, the column's heading ("CH : CJC") the offset too.
    for (int i = 0; i < 8; ++i) {
        auto *chk = make<QCheckBox>(multi, n("Check1", i), 150, 600 + i * 450, 800, 300);
        chk->setText(QStringLiteral("CH:%1").arg(i));
        auto *reading = box(multi, n("outputText", i), 1000, 600 + i * 450, 1300, 300);
        reading->setAccessibleName(QStringLiteral("CH:%1 reading").arg(i));
        // The offset box and its arrows start hidden; the layout shows them only for models with
        // per-channel offsets.
        auto *off = make<QLineEdit>(multi, n("txtSCJC", i), 2400, 600 + i * 450, 800, 300);
        off->setText(QStringLiteral("+00.0"));
        off->setToolTip(QStringLiteral("For single channel CJC setting"));
        off->setAccessibleName(QStringLiteral("CH:%1, CH : CJC").arg(i));
        off->hide();
        auto *steps = make<UpDownArrows>(multi, n("udSCJC", i), 3200, 600 + i * 450, 255, 300);
        steps->setAccessibleName(QStringLiteral("Step CH:%1, CH : CJC").arg(i));
        // Ties the arrows to the box they step.
        steps->setSteppedBox(off);
        steps->hide();
    }
    label(multi, QStringLiteral("lbCJC"), QStringLiteral("CH : CJC"), 2400, 300, 1000)->hide();
    auto *base = make<QFrame>(multi, QStringLiteral("baseLine"), 100, 4300, 4700, 20);
    base->setFrameShape(QFrame::HLine);
    // Kept as a member because the layout moves it to a different corner depending on the model.
    runStatus_ = label(multi, QStringLiteral("lbRunStatus"), QStringLiteral("Running !"), 3500, 200, 1200);

    QGroupBox *ranges = frame(h, "fmeMultiRange", QStringLiteral("Input Range Configuration"), 4395, 3825);
    // Range rows are 420 apart from 300, so the eighth list starts at 3240.
    for (int i = 0; i < 8; ++i) {
        // The layouts that move the list into the channel's row leave its label here: it reads
        // its channel by name there, where a list reads a name.
        auto *range = make<QComboBox>(ranges, n("cboMultiInput", i), 900, 300 + i * 420, 2400, 315);
        range->setAccessibleName(QStringLiteral("CH:%1 input range").arg(i));
        NameAfterLabel(label(ranges, n("lbHi", i), QStringLiteral("CH: %1").arg(i), 120, 300 + i * 420, 700), range);
    }

    QGroupBox *cjc = frame(h, "fmeCJC", QStringLiteral("CJC Temperature :      "), 4425, 1200);
    cjc->setToolTip(QStringLiteral("CJC setting only under thermocouple type condiction"));
    // Enable and Disable share the frame as their parent, so Qt keeps them mutually exclusive.
    option(cjc, n("optCJC", 0), QStringLiteral("Enable"), 120, 300, 1000);
    option(cjc, n("optCJC", 1), QStringLiteral("Disable"), 120, 600, 1000);
    box(cjc, QStringLiteral("txtCJCTemperature"), 1200, 270, 1200);
    NameAfterLabel(label(cjc, QStringLiteral("lbOffset"), QStringLiteral("CJC Offset :"), 1200, 700, 1000),
                   make<QLineEdit>(cjc, QStringLiteral("txtOffset"), 2250, 650, 800, 315),
                   make<UpDownArrows>(cjc, QStringLiteral("UpDown2"), 3050, 650, 255, 315));
    // Moved here because button() leaves it at the origin.
    button(cjc, QStringLiteral("cmdOffset"), QStringLiteral("Setting"), 900, 345)->move(TwipsToPixels(3400), TwipsToPixels(650));
    // A plain widget gives the degree options a parent of their own, so their exclusive group
    // stays apart from Enable and Disable.
    auto *deg = make<QWidget>(cjc, QStringLiteral("fraDeg"), 2600, 200, 1700, 400);
    option(deg, n("optDeg", 0), QStringLiteral("1.0 "), 0, 60, 800);
    option(deg, n("optDeg", 2), QStringLiteral("0.1"), 850, 60, 800);

    frame(h, "fmeAlarm", QStringLiteral("Alarm Setting:"), 4455, 1365);
    frame(h, "fmeExcitation", QStringLiteral(" Excitation Volt Output:"), 4455, 1335);
    frame(h, "fmeLinear", QStringLiteral("Linear Mapping: mapping [a , b] to [c , d]"), 9510, 1440);
    QGroupBox *sample = frame(h, "fmeSample", QStringLiteral("Channel Selected Mode"), 4440, 630);
    option(sample, n("optSample", 0), QStringLiteral("Single Channel"), 120, 270, 1500);
    option(sample, n("optSample", 1), QStringLiteral("2-Channel (By  Switch)"), 1650, 270, 2000);
    button(sample, QStringLiteral("cmdQL23Help"), QStringLiteral("Help"), 600, 300)->move(TwipsToPixels(3750), TwipsToPixels(240));

    QGroupBox *led = frame(h, "fmeLED", QStringLiteral("LED Controller"), 3240, 900);
    option(led, n("optLED", 0), QStringLiteral("CH: 0"), 90, 240);
    option(led, n("optLED", 1), QStringLiteral("CH: 1"), 90, 540);
    option(led, n("optLED", 2), QStringLiteral("CH: 2"), 1770, 225);
    option(led, n("optLED", 3), QStringLiteral("Host control"), 1755, 540);
    QGroupBox *host = frame(h, "fmehost", QStringLiteral("Host Control LED Display"), 3255, 825);
    auto *ledData = make<QLineEdit>(host, QStringLiteral("txtleddata"), 1500, 300, 1000, 315);
    ledData->setText(QStringLiteral("+1.2345"));
    button(host, QStringLiteral("cmdSendToLed"), QStringLiteral("Setting"), 650, 315)->move(TwipsToPixels(2550), TwipsToPixels(300));
    // One tooltip for both LED frames.
    for (QGroupBox *f : {led, host})
        f->setToolTip(QStringLiteral("LED Display function will be enabled only when module has LED Display function"));

    QGroupBox *ql62 = frame(h, "fmeQL62", QStringLiteral("Channel Value: "), 3300, 1545);
    // Each box starts 30 above its label and is taller, so the label sits inside the box's height;
    // rows are 400 apart.
    for (int i = 0; i < 3; ++i) {
        NameAfterLabel(label(ql62, n("lbQL62", i), QStringLiteral("CH:%1").arg(i), 150, 300 + i * 400, 600),
                       box(ql62, n("valueText", i), 900, 270 + i * 400, 2200));
    }
    QGroupBox *fmt = frame(h, "fmeFormat", QStringLiteral("LED Dispaly Format"), 3195, 990);
    const char *formats[] = {"Engineering", "% of FSR", "2' Complement", "Ohms"};
    // Two options per line: i % 2 picks the left of 90 or 1640, and i / 2 picks the top of 270 or
    // 600, so "Ohms" (i = 3) sits at 1640, 600.
    for (int i = 0; i < 4; ++i)
        option(fmt, n("optMLED", i), QLatin1String(formats[i]), 90 + (i % 2) * 1550, 270 + (i / 2) * 330);

    // Untitled; the layout moves its contents below the line the frame draws at its top.
    QGroupBox *fn = frame(h, "fmeFunction", QString(), 4890, 1560);
    // Copies with index 1 belong to this frame, while the index 0 copies further down stay on the
    // holder for the channel frame's button row.
    button(fn, n("cmdSel_All", 1), QStringLiteral("&Sel All"), 975, 405)->move(TwipsToPixels(120), TwipsToPixels(150));
    button(fn, n("cmdClr_All", 1), QStringLiteral("&Clr All"), 1020, 390)->move(TwipsToPixels(1150), TwipsToPixels(150));
    auto *fmt79 = make<QGroupBox>(fn, QStringLiteral("Frame2"), 2400, 100, 2300, 700);
    fmt79->setTitle(QStringLiteral("Display Format"));
    // Both format options have empty captions.
    option(fmt79, n("optFormat", 0), QString(), 120, 300, 600);
    option(fmt79, n("optFormat", 1), QString(), 900, 300, 600);
    frame(h, "fmeHi", QStringLiteral("Configuration of High Alarm"), 4410, 3840);
    frame(h, "fmeLo", QStringLiteral("Configuration of Low Alarm"), 4425, 3780);
    // The outputs and the alarms that drive them, under the button that shows it.
    make<QTreeWidget>(h, QStringLiteral("TreeView1"), 0, 0, 2715, 3855)->setAccessibleName(QStringLiteral("Alarm outputs"));
    button(h, QStringLiteral("ViewTreeCmd"), QStringLiteral("View Tree "), 2730, 300);

    // The main buttons all sit at the holder's origin, on top of one another; only their sizes
    // matter until the layout places the ones a model uses.
    button(h, QStringLiteral("cmdExit"), QStringLiteral("Exit"), 1485, 495);
    button(h, QStringLiteral("cmdAlarm"), QStringLiteral("Alarm Setting"), 1470, 525);
    button(h, QStringLiteral("cmdCJC"), QStringLiteral("CJC Setting"), 1455, 525);
    button(h, QStringLiteral("cmdExcitation"), QStringLiteral("Excitation"), 1455, 525);
    button(h, QStringLiteral("cmdRange"), QStringLiteral("Set Input Range"), 1500, 465);
    button(h, QStringLiteral("cmdHi"), QStringLiteral("Set High Alarm"), 1410, 480);
    button(h, QStringLiteral("cmdLow"), QStringLiteral("Set Low Alarm"), 1365, 495);
    button(h, QStringLiteral("cmdUser"), QStringLiteral("User Defined Input Range"), 2385, 510);
    button(h, QStringLiteral("cmdRangeSetting"), QStringLiteral("Setting"), 900, 405);
    button(h, QStringLiteral("cmdRangAll"), QStringLiteral("Set All"), 990, 375);
    button(h, n("cmdSel_All", 0), QStringLiteral("&Sel All"), 975, 405);
    button(h, n("cmdClr_All", 0), QStringLiteral("&Clr All"), 1020, 390);
    // Runs after every frame and button above exists.
    BuildAlarmControls();
}
