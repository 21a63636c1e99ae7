// The arrangement of frmAI per model: which frames and buttons the model gets, where they stand,
// the window's size, and ChannelCount/OutputCount. Sends nothing to the module.
#include "panels/analog_input/analog_input_panel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>
#include <climits>

namespace {

using Arrangement = frmAI::Arrangement;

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
constexpr int kButtonGap = 30;
constexpr int kLeft = 105;
constexpr int kTop = 50;
constexpr int kOutOfView = 10000;
constexpr int kCJCPage = 15000;
// The run label: 200 below the display's top and 200 in from its right edge.
constexpr int kRunLabelInset = 200;
// Design heights that QL61's Exit and window are computed from.
constexpr int kSimpleAIHeight = 5985;
constexpr int kAlarmHeight = 1365;
// What the linear-mapping frame keeps right of its Setting button.
constexpr int kLinearInset = 130;
// What the channel frame keeps right of its separator.
constexpr int kBaseLineRightInset = 120;

int tw(int pixels) { return pixels * 1440 / std::max(1, TwipsToPixels(1440)); }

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
void setTwipsWidth(QWidget *w, int width) { w->resize(TwipsToPixels(width), w->height()); }

// Where the controls a frame shows end, in pixels from its left (`except` left out).
int contentsRight(QWidget *frame, QWidget *except = nullptr)
{
    int end = 0;
    for (QWidget *c : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (c != except && !c->isHidden())
            end = std::max(end, c->x() + c->width());
    return end;
}

// Where the topmost control a frame shows starts, in pixels from its top (`except` left out);
// INT_MAX when it shows none.
int contentsTop(QWidget *frame, QWidget *except = nullptr)
{
    int top = INT_MAX;
    for (QWidget *c : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (c != except && !c->isHidden())
            top = std::min(top, c->y());
    return top;
}

// Every control of a frame (`except` left out) `by` pixels lower, and the frame as much taller.
void lowerContents(QWidget *frame, int by, QWidget *except = nullptr)
{
    for (QWidget *c : frame->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (c != except)
            c->move(c->x(), c->y() + by);
    frame->setFixedHeight(frame->height() + by);
}

// An untitled frame draws its top line half a text line below its top: what the design put above
// that line (a frame whose title it would cross) moves down with everything in the frame, and
// the frame grows by as much, so a larger font keeps the design's look.
void KeepBelowTopLine(QWidget *frame)
{
    const int first = contentsTop(frame);
    if (const int by = frame->fontMetrics().height() / 2 - first; first != INT_MAX && by > 0)
        lowerContents(frame, by);
}

// Frames one below another from `top`, `gap` apart, at `left`; returns the last one's bottom.
int stack(std::initializer_list<QWidget *> frames, int left, int top, int gap = kGap)
{
    int t = top;
    for (QWidget *f : frames) {
        if (!f)
            continue;
        f->move(TwipsToPixels(left), TwipsToPixels(t));
        t = bottom(f) + gap;
    }
    return t - gap;
}

// A row of buttons from `left` at `top`, `gap` apart (a null one left out); returns where the row
// ends.
int buttonRow(std::initializer_list<QWidget *> buttons, int left, int top, int gap = kButtonGap)
{
    int x = left;
    for (QWidget *b : buttons) {
        if (!b)
            continue;
        b->move(TwipsToPixels(x), TwipsToPixels(top));
        x = right(b) + gap;
    }
    return x - gap;
}
int rowWidth(std::initializer_list<QWidget *> buttons, int gap = kButtonGap)
{
    int width = -gap;
    for (QWidget *b : buttons)
        if (b)
            width += twWidth(b) + gap;
    return width;
}

// The widest of `frames` (at least `atLeast`), and every one of them made that wide.
int sameWidth(std::initializer_list<QWidget *> frames, int atLeast = 0)
{
    int width = atLeast;
    for (QWidget *f : frames)
        if (f)
            width = std::max(width, twWidth(f));
    for (QWidget *f : frames)
        if (f && twWidth(f) != width)
            setTwipsWidth(f, width);
    return width;
}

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
    arrangement_ = layout ? layout->arrangement : Arrangement::None;
    runLabelOwnPlace_ = false;
    if (!layout)
        return;

    const bool oneChannel = module_.suffixHas(QLatin1Char('P'));
    st_.ChannelCount = static_cast<uint8_t>(layout->channels);
    if (layout->arrangement == Arrangement::Linear && layout->channels == 2 && oneChannel)
        st_.ChannelCount = 1;
    if (m == QLatin1String("PV072"))
        st_.ChannelCount = 7;
    st_.OutputCount = st_.features.HasAlarmDO ? static_cast<uint8_t>(layout->outputs) : 0;

    // What the model shows, and where it stands inside its frames; where the frames stand on
    // the window is ArrangeColumns' business.
    auto *cfg = c<QGroupBox>(QStringLiteral("fmeConfig"));
    auto w = [this](const char *name) { return c<QWidget>(QLatin1String(name)); };
    auto wi = [this](const char *name, int i) { return c<QWidget>(QLatin1String(name), i); };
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

    switch (layout->arrangement) {
    case Arrangement::None:
        break;
    case Arrangement::Simple:
    case Arrangement::Linear: {
        const bool linear = layout->arrangement == Arrangement::Linear;
        if (linear)
            place(w("fmeLinear"), this, kLeft, kTop);
        QWidget *simple = w("fmeSimpleAI");
        place(simple, this, kLeft, kTop);
        place(w("fmehost"), simple, 135, 1100);
        LayoutLEDHostFrame();
        MakeRoomForRunLabel(simple);
        place(cfg, this, kLeft, kTop);
        if (layout->channels == 2 && !oneChannel) {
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
            place(line, cfg, tw(line->x()), bottom(w("lbHz")) + 50);
            place(set, cfg, tw(set->x()), bottom(line) + 100);
            cfg->setFixedHeight(TwipsToPixels(bottom(set) + 100));
            place(w("fmeSample"), this, kLeft, kTop);
        }
        place(w("fmeAlarm"), this, kLeft, kTop);
        const QString base = m.startsWith(QLatin1String("DX")) ? QStringLiteral("QL") + m.mid(2) : m;
        if (base == QLatin1String("QL59")) {
            for (const char *name : {"cmdExit", "cmdAlarm", "cmdCJC"})
                place(w(name), this, kLeft, kTop, -1, twHeight(w("cmdExit")));
            place(w("fmeCJC"), this, kCJCPage, kTop);
            PutOutOfView(w("fmeCJC"), kCJCPage);
        } else if (layout->channels == 2) {
            for (const char *name : {"cmdExit", "cmdAlarm", "cmdExcitation"})
                place(w(name), this, kLeft, kTop, -1, twHeight(w("cmdExit")));
            place(w("fmeExcitation"), this, kOutOfView, kTop);
            PutOutOfView(w("fmeExcitation"), kOutOfView);
        } else {
            place(w("cmdExit"), this, kLeft, kTop);
        }
        break;
    }
    case Arrangement::Temp: {
        QWidget *temp = w("fmeTemp");
        place(temp, this, kLeft, kTop);
        place(wi("txtAI", 0), temp, 200, 300);
        place(w("fmehost"), temp, 1600, 300);
        LayoutLEDHostFrame();
        MakeRoomForRunLabel(temp);
        place(cfg, this, kLeft, kTop);
        place(w("cmdExit"), this, kLeft, kTop);
        break;
    }
    case Arrangement::MultiFour:
    case Arrangement::MultiEight: {
        QWidget *multi = w("fmeMultiInput");
        const bool four = layout->arrangement == Arrangement::MultiFour;
        const bool offsets = (m == QLatin1String("QL93") || m == QLatin1String("PV093")) && st_.FirmwareNumber >= 0xB202;
        place(multi, this, kLeft, kTop);
        int rowsEnd = channelRows(four ? 4 : 8, four || offsets ? 1 : 2, four ? 1700 : 1300);
        if (offsets) {
            for (int i = 0; i < 8; ++i) {
                place(wi("txtSCJC", i), multi, 2400, 600 + i * 450, 800, 300);
                place(wi("udSCJC", i), multi, 3200, 600 + i * 450, 255, 300);
            }
            // The run label beside the offsets' heading.
            place(w("lbCJC"), multi, 2400, 300);
            place(runStatus_, multi, 3600, 300);
            runLabelOwnPlace_ = true;
        }
        place(w("baseLine"), multi, 100, rowsEnd + 50);
        LayoutChannelButtons();
        int frameBottom = bottom(wi("cmdClr_All", 0)) + 150;
        if (offsets) {
            const int t = bottom(wi("cmdClr_All", 0)) + 100;
            place(w("cmdExit"), multi, 150, t);
            place(w("cmdRangeSetting"), multi, 150 + twWidth(w("cmdExit")) + 30, t, -1, twHeight(w("cmdExit")));
            frameBottom = bottom(w("cmdExit")) + 150;
            place(w("fmeCJC"), this, kLeft, kTop);
        } else if (st_.features.HasCJC) {
            place(w("fmeCJC"), multi, 150, frameBottom);
            frameBottom = bottom(w("fmeCJC")) + 150;
        }
        multi->setFixedHeight(TwipsToPixels(frameBottom));
        break;
    }
    case Arrangement::PerChannel: {
        QWidget *multi = w("fmeMultiInput");
        parkConfigRows();
        place(multi, this, kLeft, kTop);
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
        if (cjc && velk) {
            // The run label at the left of the row of check boxes.
            place(runStatus_, multi, 150, 300);
            runLabelOwnPlace_ = true;
        }
        place(w("baseLine"), multi, 100, rowsEnd + 50);
        LayoutChannelButtons();
        multi->setFixedHeight(TwipsToPixels(bottom(wi("cmdClr_All", 0)) + 150));
        if (cjc)
            place(w("fmeCJC"), this, kLeft, kTop);
        break;
    }
    case Arrangement::Thermistor: {
        parkConfigRows();
        QWidget *ranges = w("fmeMultiRange");
        place(ranges, this, kLeft, kTop);
        place(w("cmdRangeSetting"), ranges, 3400, 300 + 6 * 420);
        place(w("cmdRangAll"), ranges, 3400, 300 + 7 * 420, twWidth(w("cmdRangeSetting")));   // inside the border
        for (const char *name : {"cmdRange", "cmdHi", "cmdLow"})
            place(w(name), this, kLeft, kTop);
        QWidget *set = w("CmdConfigSetting");
        QWidget *line = w("lineConfig");
        place(line, cfg, 120, bottom(w("cboDataformat")) + 50, twWidth(ranges) - 240);
        place(set, cfg, tw(set->x()), bottom(line) + 100);
        place(cfg, this, kLeft, kTop, -1, bottom(set) + 100);
        QWidget *multi = w("fmeMultiInput");
        place(multi, this, kLeft, kTop);
        for (int i = 0; i < 8; ++i) {
            place(wi("Check1", i), multi, 150, 400 + i * 600, 800, 300);
            place(wi("outputText", i), multi, 950, 400 + i * 600, 1100, 300);
        }
        // The tree's button beside row 0, clear of the run label above it.
        place(runStatus_, multi, 0, kRunLabelInset);
        const int below = std::max(0, bottom(runStatus_) + 30 - 400);
        place(w("ViewTreeCmd"), multi, 2100, 400 + below);
        place(w("TreeView1"), multi, 2100, 750 + below, -1, 4200 - below);
        w("baseLine")->hide();
        place(w("fmeFunction"), this, kLeft, kTop);
        for (const char *name : {"cmdUser", "cmdExit"})
            place(w(name), this, kLeft, kTop);
        for (const char *page : {"fmeHi", "fmeLo"}) {
            place(w(page), this, kOutOfView, kTop);
            PutOutOfView(w(page), kOutOfView);
        }
        break;
    }
    case Arrangement::ThreeValues: {
        QWidget *values = w("fmeQL62");
        place(values, this, kLeft, kTop);
        MakeRoomForRunLabel(values);
        QWidget *led = w("fmeLED");
        if (st_.PanelFoundBy == 1) {
            place(w("fmeFormat"), this, kLeft, kTop);
            for (int i = 0; i < 3; ++i)
                place(wi("optLED", i), led, 90 + i * 1050, 300, 1000);
            wi("optLED", 3)->hide();
            place(led, this, kLeft, kTop, -1, 700);
        } else {
            place(w("fmehost"), this, kLeft, kTop);
            place(led, this, kLeft, kTop);
        }
        place(w("cmdExit"), this, kLeft, kTop);
        break;
    }
    }
    ArrangeColumns();
}

void frmAI::ArrangeColumns()
{
    if (arrangement_ == Arrangement::None)
        return;
    auto w = [this](const char *name) { return c<QWidget>(QLatin1String(name)); };
    auto shown = [&](const char *name) { return w(name)->parentWidget() == this && !w(name)->isHidden() ? w(name) : nullptr; };
    QWidget *cfg = w("fmeConfig");
    QWidget *exit = w("cmdExit");
    QWidget *display = nullptr;
    const auto rightColumn = [&](int leftWidth) { return kLeft + leftWidth + kGap; };

    switch (arrangement_) {
    case Arrangement::None:
        return;
    case Arrangement::Simple:
    case Arrangement::Linear: {
        display = w("fmeSimpleAI");
        QWidget *linear = shown("fmeLinear");
        QWidget *sample = shown("fmeSample");
        QWidget *alarm = w("fmeAlarm");
        // The page frames come to the left column in place of the alarm frame.
        QWidget *cjcPage = w("fmeCJC")->parentWidget() == this ? w("fmeCJC") : nullptr;
        QWidget *excitationPage = w("fmeExcitation")->parentWidget() == this ? w("fmeExcitation") : nullptr;
        QWidget *alarmButton = shown("cmdAlarm");
        QWidget *third = shown("cmdCJC") ? w("cmdCJC") : shown("cmdExcitation");
        // "Exit" alone stands one button-width in from the column's left edge.
        const int exitLeft = alarmButton ? kLeft : kLeft + twWidth(exit);
        const int row = alarmButton ? rowWidth({exit, alarmButton, third}) : twWidth(exit) * 2;
        const int width = sameWidth({cfg, sample, alarm, cjcPage, excitationPage}, row);
        const int top = linear ? kTop + twHeight(linear) + kGap : kTop;
        const int columnBottom = stack({cfg, sample, alarm}, kLeft, top);
        for (QWidget *page : {cjcPage, excitationPage})
            if (page)
                page->move(page->x(), alarm->y());
        buttonRow({exit, alarmButton, third}, exitLeft, columnBottom + kGap);
        display->move(TwipsToPixels(rightColumn(width)), TwipsToPixels(top));
        if (linear) {
            // Across both columns; where its row of controls needs more, the display widens with
            // it.
            const int need = TwipsToPixels(kLeft) + contentsRight(linear) + TwipsToPixels(kLinearInset);
            if (need > display->x() + display->width())
                display->resize(need - display->x(), display->height());
            place(linear, this, kLeft, kTop, right(display) - kLeft);
        }
        break;
    }
    case Arrangement::Temp: {
        display = w("fmeTemp");
        sameWidth({display, cfg});
        stack({display, cfg}, kLeft, kTop);
        // Exit's top from the design heights of the channel and alarm frames, below fmeConfig.
        const int top = std::max(kTop + kSimpleAIHeight - kAlarmHeight + kGap, bottom(cfg) + kGap);
        buttonRow({exit}, kLeft + (twWidth(cfg) - twWidth(exit)) / 2, top);
        break;
    }
    case Arrangement::MultiFour:
    case Arrangement::MultiEight:
    case Arrangement::PerChannel: {
        display = w("fmeMultiInput");
        QWidget *cjc = shown("fmeCJC");
        stack({cfg, cjc}, kLeft, kTop);
        display->move(TwipsToPixels(rightColumn(sameWidth({cfg, cjc}))), TwipsToPixels(kTop));
        // The separator above the button row spans the frame, however wide it has grown, and
        // reaches as far as the controls above and below it.
        QWidget *line = w("baseLine");
        const int reach = std::max(display->width() - TwipsToPixels(kBaseLineRightInset), contentsRight(display, line));
        line->resize(reach - line->x(), line->height());
        // Two columns of channels with the cold junction in the channel frame: fmeConfig as tall.
        if (w("fmeCJC")->parentWidget() == display && !w("fmeCJC")->isHidden())
            cfg->setFixedHeight(display->height());
        break;
    }
    case Arrangement::Thermistor: {
        display = w("fmeMultiInput");
        QWidget *ranges = w("fmeMultiRange");
        QWidget *range = w("cmdRange"), *hi = w("cmdHi"), *low = w("cmdLow");
        // "Set Low Alarm" touches "Set High Alarm".
        const int row = twWidth(range) + kButtonGap + twWidth(hi) + twWidth(low);
        const int width = sameWidth({ranges, cfg}, row);
        ranges->move(TwipsToPixels(kLeft), TwipsToPixels(kTop));
        const int rowTop = bottom(ranges) + kGap;
        buttonRow({range, hi}, kLeft, rowTop);
        buttonRow({low}, right(hi), rowTop);
        stack({cfg}, kLeft, std::max({bottom(range), bottom(hi), bottom(low)}) + kGap);
        const int left = rightColumn(width);
        display->move(TwipsToPixels(left), TwipsToPixels(kTop));
        QWidget *fn = w("fmeFunction");
        KeepBelowTopLine(fn);
        fn->move(TwipsToPixels(left), TwipsToPixels(bottom(display)));
        // "User Defined Input Range" and "Exit" the same size.
        QWidget *user = w("cmdUser");
        const QSize size = user->size().expandedTo(exit->size());
        user->resize(size);
        exit->resize(size);
        buttonRow({user, exit}, left, bottom(fn) + kGap);
        break;
    }
    case Arrangement::ThreeValues: {
        display = w("fmeQL62");
        const int left = rightColumn(twWidth(cfg));
        QWidget *led = w("fmeLED");
        const int ledBottom = stack({display, shown("fmeFormat"), shown("fmehost"), led}, left, kTop);
        // Exit below fmeLED, as wide as it; fmeConfig as tall as the column.
        exit->resize(led->width(), exit->height());
        exit->move(TwipsToPixels(left), TwipsToPixels(ledBottom + kGap));
        cfg->move(TwipsToPixels(kLeft), TwipsToPixels(kTop));
        cfg->setFixedHeight(TwipsToPixels(bottom(exit) - kTop));
        break;
    }
    }

    // The run label at the display's top right, unless the model gives it a place of its own.
    if (!runLabelOwnPlace_)
        place(runStatus_, display, twWidth(display) - kRunLabelInset - twWidth(runStatus_), kRunLabelInset);

    // The window holds both columns with their margins; what is out of view stays beyond it.
    int windowRight = 0, windowBottom = 0;
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        if (!child->isHidden()) {
            windowRight = std::max(windowRight, right(child));
            windowBottom = std::max(windowBottom, bottom(child));
        }
    setFixedSize(TwipsToPixels(windowRight + 320), TwipsToPixels(windowBottom + 650));
    KeepOutOfViewBeyondEdge();
}

void frmAI::PutOutOfView(QWidget *frame, int leftTwips)
{
    if (frame->parentWidget() != this) {
        frame->move(TwipsToPixels(leftTwips), frame->y());
        return;
    }
    outOfView_[frame] = leftTwips;
    frame->hide();
    frame->move(std::max(TwipsToPixels(leftTwips), width()), frame->y());
}

void frmAI::BringIntoView(QWidget *frame, QPoint at)
{
    frame->move(at);
    if (outOfView_.erase(frame) > 0)
        frame->show();
}

void frmAI::KeepOutOfViewBeyondEdge()
{
    for (const auto &[frame, leftTwips] : outOfView_)
        frame->move(std::max(TwipsToPixels(leftTwips), width()), frame->y());
    // The holder of what the model does not show, too.
    holder_->move(std::max(holder_->x(), width()), holder_->y());
}

void frmAI::MakeRoomForRunLabel(QWidget *display)
{
    place(runStatus_, display, 0, kRunLabelInset);
    const int clear = bottom(runStatus_) + kButtonGap;
    const int first = contentsTop(display, runStatus_);
    if (first == INT_MAX || tw(first) >= clear)
        return;
    lowerContents(display, TwipsToPixels(clear - tw(first)), runStatus_);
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
