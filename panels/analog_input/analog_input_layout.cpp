// The arrangement of frmAI per model: which frames and buttons the model gets, where they stand,
// the window's size, and ChannelCount/OutputCount. Sends nothing to the module.
#include "panels/analog_input/analog_input_panel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {

enum class Arrangement { Simple, Temp, Linear, MultiFour, MultiEight, PerChannel, Thermistor, ThreeValues };

struct ModelLayout {
    std::initializer_list<const char *> names;
    Arrangement arrangement;
    int channels;
    int outputs;   // 0 whatever the table says for a model without alarms and outputs
};

// In the order the models are matched. DX models take the arrangement of the QL model of the
// same number.
const ModelLayout kLayouts[] = {
    {{"QL59", "QL48", "DX59", "DX48"}, Arrangement::Simple, 1, 2},
    {{"QL61", "DX61"}, Arrangement::Temp, 1, 0},
    {{"QL78", "DX78"}, Arrangement::Linear, 1, 2},
    {{"QL23", "PV023", "DX23"}, Arrangement::Linear, 2, 4},
    {{"PV061"}, Arrangement::MultiFour, 4, 0},
    {{"QL73", "QL93", "DX93", "PV073", "PV093", "DX73"}, Arrangement::MultiEight, 8, 0},
    {{"QL72", "PV072"}, Arrangement::PerChannel, 6, 0},
    {{"QL70", "PV070"}, Arrangement::PerChannel, 8, 0},
    {{"QL79"}, Arrangement::Thermistor, 8, 6},
    {{"QL62", "DX62"}, Arrangement::ThreeValues, 3, 0},
};

constexpr int kGap = 50;
constexpr int kLeft = 105;
constexpr int kTop = 50;
constexpr int kOutOfView = 10000;
constexpr int kCJCPage = 15000;

int tw(int pixels) { return pixels * 1440 / std::max(1, TwipsToPixels(1440)); }

} // namespace

namespace {
// Places `w` in `parent` at (l, t) in twips, with a new size when w/h are given, and shows it.
void place(QWidget *w, QWidget *parent, int l, int t, int width = -1, int height = -1)
{
    if (!w)
        return;
    if (w->parentWidget() != parent)
        w->setParent(parent);
    const QRect r = TwipsRect(l, t, width < 0 ? tw(w->width()) : width, height < 0 ? tw(w->height()) : height);
    w->setGeometry(r);
    w->show();
}
int bottom(QWidget *w) { return tw(w->y() + w->height()); }
int right(QWidget *w) { return tw(w->x() + w->width()); }
int twWidth(QWidget *w) { return tw(w->width()); }
int twHeight(QWidget *w) { return tw(w->height()); }
} // namespace

void frmAI::LayoutByModel()
{
    const QString &m = module_.model;
    const ModelLayout *layout = nullptr;
    for (const ModelLayout &l : kLayouts)
        for (const char *name : l.names)
            if (m == QLatin1String(name) && !layout)
                layout = &l;

    // Common start.
    c<QWidget>(QStringLiteral("fmeQL23"))->setEnabled(false);
    c<QWidget>(QStringLiteral("lbAI"), 1)->setEnabled(false);
    c<QWidget>(QStringLiteral("optAI"), 0)->setVisible(false);
    c<QWidget>(QStringLiteral("optAI"), 1)->setVisible(false);
    if (!layout)
        return;

    const bool oneChannel = module_.suffixHas(QLatin1Char('P'));
    st_.ChannelCount = static_cast<uint8_t>(layout->channels);
    if (layout->arrangement == Arrangement::Linear && layout->channels == 2 && oneChannel)
        st_.ChannelCount = 1;
    if (m == QLatin1String("PV072"))
        st_.ChannelCount = 7;
    st_.OutputCount = st_.features.HasAlarmDO ? static_cast<uint8_t>(layout->outputs) : 0;

    auto *cfg = c<QGroupBox>(QStringLiteral("fmeConfig"));
    auto w = [this](const char *name) { return c<QWidget>(QLatin1String(name)); };
    auto wi = [this](const char *name, int i) { return c<QWidget>(QLatin1String(name), i); };
    const int rightCol = kLeft + twWidth(cfg) + kGap;
    int leftBottom = 0, rightBottom = 0, windowRight = 0;

    // The buttons "Exit", "Alarm Setting", "CJC Setting", "Excitation" in one row.
    auto buttonRow = [&](int top, int left, std::initializer_list<const char *> names) {
        const int h = twHeight(w("cmdExit"));
        int x = left;
        for (const char *name : names) {
            place(w(name), this, x, top, -1, h);
            x += twWidth(w(name)) + 30;
        }
        leftBottom = std::max(leftBottom, top + h);
    };
    auto parkConfigRows = [&] {
        for (const char *name : {"lbInput", "lbHz", "lbFastMode", "cboInputRange", "cboHzRejection", "cboFastMode"})
            place(w(name), w("fmeTemp"), 0, 0);
    };
    auto channelRows = [&](int count, int columns, int valueWidth) {
        QWidget *multi = w("fmeMultiInput");
        const int perColumn = (count + columns - 1) / columns;
        for (int i = 0; i < 8; ++i) {
            const bool shown = i < count;
            wi("Check1", i)->setVisible(shown);
            wi("outputText", i)->setVisible(shown);
            if (!shown)
                continue;
            const int col = i / perColumn, r = i % perColumn;
            place(wi("Check1", i), multi, 150 + col * 2400, 600 + r * 450, 800, 300);
            place(wi("outputText", i), multi, 950 + col * 2400, 600 + r * 450, valueWidth, 300);
        }
        return 600 + perColumn * 450;
    };
    auto runLabelTopRight = [&](QWidget *display) {
        place(runStatus_, display, twWidth(display) - 200 - twWidth(runStatus_), 200);
    };

    QGroupBox *cfgFrame = cfg;
    switch (layout->arrangement) {
    case Arrangement::Simple:
    case Arrangement::Linear: {
        int top = kTop;
        const bool linear = layout->arrangement == Arrangement::Linear;
        if (linear) {
            place(w("fmeLinear"), this, kLeft, kTop);
            top = bottom(w("fmeLinear")) + kGap;
            place(cfgFrame, this, kLeft, top);
        }
        QWidget *simple = w("fmeSimpleAI");
        place(simple, this, rightCol, top);
        place(w("fmehost"), simple, 135, 1100);
        LayoutLEDHostFrame();
        rightBottom = bottom(simple);
        const bool twoChannel = layout->channels == 2 && !oneChannel;
        int leftTop = bottom(cfgFrame) + kGap;
        if (twoChannel) {
            w("fmeQL23")->setEnabled(true);
            wi("lbAI", 1)->setEnabled(true);
            wi("lbAI", 0)->hide();
            wi("lbAI", 1)->hide();
            wi("optAI", 0)->show();
            wi("optAI", 1)->show();
            if (st_.FirmwareNumber >= 0xB103 || m == QLatin1String("PV023"))
                c<QRadioButton>(QStringLiteral("optSample"), 1)->setText(QStringLiteral("2-Channel Mode"));
            QWidget *line = w("lineConfig");
            QWidget *set = w("CmdConfigSetting");
            place(line, cfgFrame, tw(line->x()), bottom(w("lbHz")) + 50);
            place(set, cfgFrame, tw(set->x()), bottom(line) + 100);
            cfgFrame->setFixedHeight(TwipsToPixels(bottom(set) + 100));
            place(w("fmeSample"), this, kLeft, bottom(cfgFrame) + kGap);
            leftTop = bottom(w("fmeSample")) + kGap;
        }
        place(w("fmeAlarm"), this, kLeft, leftTop);
        const int rowTop = bottom(w("fmeAlarm")) + kGap;
        const QString base = m.startsWith(QLatin1String("DX")) ? QStringLiteral("QL") + m.mid(2) : m;
        if (base == QLatin1String("QL59")) {
            buttonRow(rowTop, kLeft, {"cmdExit", "cmdAlarm", "cmdCJC"});
            place(w("fmeCJC"), this, kCJCPage, leftTop);
        } else if (layout->channels == 2) {
            buttonRow(rowTop, kLeft, {"cmdExit", "cmdAlarm", "cmdExcitation"});
            place(w("fmeExcitation"), this, kOutOfView, leftTop);
        } else {
            buttonRow(rowTop, kLeft + twWidth(w("cmdExit")), {"cmdExit"});
        }
        windowRight = right(simple);
        break;
    }
    case Arrangement::Temp: {
        QWidget *temp = w("fmeTemp");
        place(temp, this, kLeft, kTop);
        place(wi("txtAI", 0), temp, 200, 300);
        place(w("fmehost"), temp, 1600, 300);
        LayoutLEDHostFrame();
        place(cfgFrame, this, kLeft, bottom(temp) + kGap);
        // Height and Exit's top from the design heights of the channel and alarm frames.
        const int top = kTop + twHeight(w("fmeSimpleAI")) - twHeight(w("fmeAlarm")) + kGap;
        buttonRow(std::max(top, bottom(cfgFrame) + kGap), kLeft + (twWidth(cfgFrame) - twWidth(w("cmdExit"))) / 2,
                  {"cmdExit"});
        windowRight = std::max(right(temp), right(cfgFrame));
        break;
    }
    case Arrangement::MultiFour:
    case Arrangement::MultiEight: {
        QWidget *multi = w("fmeMultiInput");
        const bool four = layout->arrangement == Arrangement::MultiFour;
        const bool offsets = (m == QLatin1String("QL93") || m == QLatin1String("PV093")) && st_.FirmwareNumber >= 0xB202;
        place(multi, this, rightCol, kTop);
        int rowsEnd = channelRows(four ? 4 : 8, four || offsets ? 1 : 2, four ? 1700 : 1300);
        if (offsets) {
            for (int i = 0; i < 8; ++i) {
                place(wi("txtSCJC", i), multi, 2400, 600 + i * 450, 800, 300);
                place(wi("udSCJC", i), multi, 3200, 600 + i * 450, 255, 300);
            }
            place(w("lbCJC"), multi, 2400, 300);
            place(runStatus_, multi, 3600, 300);
        } else {
            runLabelTopRight(multi);
        }
        place(w("baseLine"), multi, 100, rowsEnd + 50);
        LayoutChannelButtons();
        int frameBottom = bottom(wi("cmdClr_All", 0)) + 150;
        if (offsets) {
            const int t = bottom(wi("cmdClr_All", 0)) + 100;
            place(w("cmdExit"), multi, 150, t);
            place(w("cmdRangeSetting"), multi, 150 + twWidth(w("cmdExit")) + 30, t, -1, twHeight(w("cmdExit")));
            frameBottom = bottom(w("cmdExit")) + 150;
            place(w("fmeCJC"), this, kLeft, bottom(cfgFrame) + kGap);
            leftBottom = bottom(w("fmeCJC"));
        } else if (st_.features.HasCJC) {
            place(w("fmeCJC"), multi, 150, frameBottom);
            frameBottom = bottom(w("fmeCJC")) + 150;
        }
        multi->setFixedHeight(TwipsToPixels(frameBottom));
        if (st_.features.HasCJC && !offsets)
            cfgFrame->setFixedHeight(multi->height());
        rightBottom = bottom(multi);
        windowRight = right(multi);
        break;
    }
    case Arrangement::PerChannel: {
        QWidget *multi = w("fmeMultiInput");
        parkConfigRows();
        place(multi, this, rightCol, kTop);
        const int count = st_.ChannelCount;
        const bool cjc = count == 8;
        const bool velk = st_.PanelFoundBy == 0;
        const bool offsets = cjc && (velk || st_.FirmwareNumber >= 0xA111);
        const int rangeWidth = cjc ? (offsets ? 2400 * 4 / 7 : 2400 * 4 / 5) : 2400;
        const int rowsEnd = channelRows(count, 1, 1100);
        for (int i = 0; i < 8; ++i) {
            QWidget *range = wi("cboMultiInput", i);
            if (i >= count) {
                for (const char *name : {"Check1", "outputText"})
                    place(wi(name, i), w("fmeMultiRange"), 0, 0);
                continue;
            }
            place(range, multi, 2100, 600 + i * 450, rangeWidth, 300);
            if (offsets) {
                place(wi("txtSCJC", i), multi, 2150 + rangeWidth, 600 + i * 450, 800, 300);
                place(wi("udSCJC", i), multi, 2950 + rangeWidth, 600 + i * 450, 255, 300);
            }
        }
        if (offsets && velk)
            place(w("lbCJC"), multi, 2150 + rangeWidth, 300);
        if (cjc && velk)
            place(runStatus_, multi, 150, 300);
        else
            runLabelTopRight(multi);
        place(w("baseLine"), multi, 100, rowsEnd + 50);
        LayoutChannelButtons();
        multi->setFixedHeight(TwipsToPixels(bottom(wi("cmdClr_All", 0)) + 150));
        if (cjc) {
            place(w("fmeCJC"), this, kLeft, bottom(cfgFrame) + kGap);
            leftBottom = bottom(w("fmeCJC"));
        }
        rightBottom = bottom(multi);
        windowRight = right(multi);
        break;
    }
    case Arrangement::Thermistor: {
        parkConfigRows();
        QWidget *ranges = w("fmeMultiRange");
        place(ranges, this, kLeft, kTop);
        place(w("cmdRangeSetting"), ranges, 3400, 300 + 6 * 420);
        place(w("cmdRangAll"), ranges, 3400, 300 + 7 * 420, twWidth(w("cmdRangeSetting")));   // inside the border
        const int rowTop = bottom(ranges) + kGap;
        place(w("cmdRange"), this, kLeft, rowTop);
        place(w("cmdHi"), this, right(w("cmdRange")) + 30, rowTop);
        place(w("cmdLow"), this, right(w("cmdHi")), rowTop);
        const int cfgTop = bottom(w("cmdLow")) + kGap;
        QWidget *set = w("CmdConfigSetting");
        QWidget *line = w("lineConfig");
        place(line, cfgFrame, 120, bottom(w("cboDataformat")) + 50, twWidth(ranges) - 240);
        place(set, cfgFrame, tw(set->x()), bottom(line) + 100);
        place(cfgFrame, this, kLeft, cfgTop, twWidth(ranges), bottom(set) + 100);
        leftBottom = bottom(cfgFrame);
        QWidget *multi = w("fmeMultiInput");
        place(multi, this, right(ranges) + kGap, kTop);
        for (int i = 0; i < 8; ++i) {
            place(wi("Check1", i), multi, 150, 400 + i * 600, 800, 300);
            place(wi("outputText", i), multi, 950, 400 + i * 600, 1100, 300);
        }
        // The tree's button beside row 0, clear of the run label above it.
        runLabelTopRight(multi);
        const int below = std::max(0, bottom(runStatus_) + 30 - 400);
        place(w("ViewTreeCmd"), multi, 2100, 400 + below);
        place(w("TreeView1"), multi, 2100, 750 + below, -1, 4200 - below);
        w("baseLine")->hide();
        QWidget *fn = w("fmeFunction");
        place(fn, this, tw(multi->x()), bottom(multi));
        const int t = bottom(fn) + kGap;
        place(w("cmdUser"), this, tw(multi->x()), t);
        place(w("cmdExit"), this, right(w("cmdUser")) + 30, t, twWidth(w("cmdUser")), twHeight(w("cmdUser")));
        place(w("fmeHi"), this, kOutOfView, kTop);
        place(w("fmeLo"), this, kOutOfView, kTop);
        rightBottom = bottom(w("cmdExit"));
        windowRight = std::max(right(multi), right(w("cmdExit")));
        break;
    }
    case Arrangement::ThreeValues: {
        QWidget *values = w("fmeQL62");
        place(values, this, rightCol, kTop);
        int t = bottom(values) + kGap;
        QWidget *led = w("fmeLED");
        if (st_.PanelFoundBy == 1) {
            place(w("fmeFormat"), this, rightCol, t);
            t = bottom(w("fmeFormat")) + kGap;
            for (int i = 0; i < 3; ++i)
                place(wi("optLED", i), led, 90 + i * 1050, 300, 1000);
            wi("optLED", 3)->hide();
            place(led, this, rightCol, t, -1, 700);
        } else {
            place(w("fmehost"), this, rightCol, t);
            t = bottom(w("fmehost")) + kGap;
            place(led, this, rightCol, t);
        }
        place(w("cmdExit"), this, rightCol, bottom(led) + kGap, twWidth(led));
        rightBottom = bottom(w("cmdExit"));
        cfgFrame->setFixedHeight(TwipsToPixels(rightBottom - kTop));
        windowRight = right(led);
        break;
    }
    }
    leftBottom = std::max(leftBottom, bottom(cfgFrame));
    setFixedSize(TwipsToPixels(windowRight + 320), TwipsToPixels(std::max(leftBottom, rightBottom) + 650));
}

void frmAI::LayoutLEDHostFrame()
{
    QWidget *host = c<QWidget>(QStringLiteral("fmehost"));
    auto *module = c<QRadioButton>(QStringLiteral("optLED"), 1);
    auto *hostCtl = c<QRadioButton>(QStringLiteral("optLED"), 2);
    module->setText(QStringLiteral("Module Control"));
    hostCtl->setText(QStringLiteral("Host Control"));
    place(module, host, 90, 270, 1400);
    place(hostCtl, host, 90, 540, 1400);
    place(c<QWidget>(QStringLiteral("txtleddata")), host, 1500, 300);
    place(c<QWidget>(QStringLiteral("cmdSendToLed")), host, 2550, 300);
}

void frmAI::LayoutChannelButtons()
{
    QWidget *multi = c<QWidget>(QStringLiteral("fmeMultiInput"));
    QWidget *clr = c<QWidget>(QStringLiteral("cmdClr_All"), 0);
    place(multi, this, tw(multi->x()), tw(multi->y()));
    const int top = bottom(c<QWidget>(QStringLiteral("baseLine"))) + 100;
    const int bw = twWidth(clr), bh = twHeight(clr);
    std::vector<QWidget *> row{clr, c<QWidget>(QStringLiteral("cmdSel_All"), 0)};
    if (st_.features.HasPerChannelRanges) {
        row.push_back(c<QWidget>(QStringLiteral("cmdRangeSetting")));
        row.push_back(c<QWidget>(QStringLiteral("cmdRangAll")));
    }
    const bool exitBelow = (module_.model == QLatin1String("QL93") || module_.model == QLatin1String("PV093")) &&
                           st_.FirmwareNumber >= 0xB202;
    if (!exitBelow)
        row.push_back(c<QWidget>(QStringLiteral("cmdExit")));
    int x = 150;
    for (QWidget *b : row) {
        place(b, multi, x, top, bw, bh);
        x += bw + 30;
    }
    // The frame holds its button row inside its border, with the margin the row starts with.
    if (const int need = x - 30 + 150; twWidth(multi) < need)
        place(multi, this, tw(multi->x()), tw(multi->y()), need);
}
