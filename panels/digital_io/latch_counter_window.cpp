/*
 * Shows the event counter and latch lamp of each digital input on the selected module. The
 * constructor builds four frames of eight switch, count and lamp controls, 32 in all, then Load
 * reads the module and channel count and hides or rearranges controls to fit. The poll driver runs
 * ShowCounters then ShowLatches on each pass. When 9 to 15 channels are split over two frames,
 * control indices and channel numbers differ, and every read or write goes through
 * channelOfControl or controlOfChannel. Clearing a counter works only while polling is active;
 * clearing latches rereads the lamps at once.
 */
#include "panels/digital_io/latch_counter_window.h"

#include "core/channel_counts.h"
#include "core/digital_services.h"
#include "core/globals.h"
#include "core/reporting.h"
#include "panels/digital_io/twips_geometry.h"
#include "platform/controls/instrument_controls.h"
#include "platform/set_if_changed.h"

#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Frames are stacked 100 twips apart, so frame f starts at 100 + f * 1600; frame 2, for example,
// starts at 3300.
constexpr int kFrameWidth = 8000;
constexpr int kFrameHeight = 1500;
const char *const kDark = "background-color: #404040;";
const char *const kRed = "background-color: #FF0000;";

} // namespace

frmEvent::frmEvent(QWidget *parent) : PanelWindow(parent)
{
    setObjectName(QStringLiteral("frmEvent"));
    setModal(true);
    static const char *const captions[] = {"Bit 0-7", "Bit 8-15", "Bit 16-23", "Bit 24-31"};
    for (int f = 0; f < 4; ++f) {
        auto *fr = new QGroupBox(QString::fromLatin1(captions[f]), this);
        fr->setObjectName(ControlName(QStringLiteral("frameLED"), f));
        SetTwips(fr, 200, 100 + f * (kFrameHeight + 100), kFrameWidth, kFrameHeight);
        frameLED[static_cast<size_t>(f)] = fr;
        for (int j = 0; j < 8; ++j) {
            // Control index i runs across frames: frame 1, slot 3 gives control 11.
            const int i = 8 * f + j;
            auto *t = new ToggleSwitch(fr);
            t->setObjectName(ControlName(QStringLiteral("Toggle2"), i));
            auto *counter = new QLabel(QStringLiteral("0"), fr);
            counter->setObjectName(ControlName(QStringLiteral("inLabel"), i));
            counter->setFrameShape(QFrame::Box);
            counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // A lamp takes the focus; a click, Space (when let go) or Enter on it puts its number
            // in the caption. For assistive tools it is a check box, checked while lit.
            auto *lamp = new ClickablePicture(fr);
            lamp->setObjectName(ControlName(QStringLiteral("Label1"), i));
            lamp->setFrameShape(QFrame::Box);
            lamp->setStyleSheet(QString::fromLatin1(kDark));
            lamp->setCheckable(true);
            Toggle2[static_cast<size_t>(i)] = t;
            inLabel[static_cast<size_t>(i)] = counter;
            Label1[static_cast<size_t>(i)] = lamp;
            connect(t, &ToggleSwitch::clicked, this, [this, i] { Toggle2_Click(i); });
            // The caption gets the control index i as it stands, with no mapping to a channel.
            connect(lamp, &ClickablePicture::clicked, this, [this, i] { setWindowTitle(QStringLiteral(" ") + QString::number(i)); });
        }
        // Spreads all eight controls evenly first; LayoutChannels may re-spread them once the
        // channel count is known.
        spread(f, 8, 8 * f);
    }
    // With all four frames, below = 100 + 4 * 1600 = 6500 twips.
    const int below = 100 + 4 * (kFrameHeight + 100);
    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    SetTwips(Line2, 200, below, kFrameWidth, 30);
    Frame3 = new QGroupBox(QStringLiteral("Digital Input Latch:  "), this);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    SetTwips(Frame3, 200, below + 100, 5400, 900);
    optLo = new QRadioButton(QStringLiteral("Latch &Low"), Frame3);
    optLo->setObjectName(QStringLiteral("optLo"));
    SetTwips(optLo, 200, 350, 1500, 330);
    optHi = new QRadioButton(QStringLiteral("Latch &High"), Frame3);
    optHi->setObjectName(QStringLiteral("optHi"));
    SetTwips(optHi, 1800, 350, 1500, 330);
    optLo->setChecked(true);
    clearlatchCmd = new QPushButton(QStringLiteral("&Clear Latch"), Frame3);
    clearlatchCmd->setObjectName(QStringLiteral("clearlatchCmd"));
    SetTwips(clearlatchCmd, 3500, 300, 1700, 420);
    cmdExit = new QPushButton(QStringLiteral("E&xit"), this);
    cmdExit->setObjectName(QStringLiteral("cmdExit"));
    SetTwips(cmdExit, 6000, below + 300, 2000, 500);
    // The height comes from Frame3's top in twips (6600) plus 1800, which gives 8400. moveUp
    // recomputes it the same way.
    resize(TwipsToPixels(8400), TwipsToPixels(TopOf(Frame3) + 1800));
    connect(clearlatchCmd, &QPushButton::clicked, this, [this] { clearlatchCmd_Click(); });
    connect(cmdExit, &QPushButton::clicked, this, [this] { close(); });
    // Activation raises PollActive before running the driver, so the first pass sees polling as
    // active.
    driver_.setActivation([this] {
        PollActive = 1;
        driver_.run();
    });
    // Load must run after every control exists, because LayoutChannels hides, moves and renames
    // them.
    Load();
}

void frmEvent::Load()
{
    // module_.index must be a valid index into FoundModules; it is not checked here.
    module_ = PanelModule::selected();
    const ModuleRecord &record = FoundModules[static_cast<size_t>(module_.index)];
    modelName_ = record.Model.trimmed();
    QString caption = QStringLiteral("Latch / Event Count for ") + modelName_;
    // SelectedModule is bounds-checked before PVKSlotFlags is read, so an unset (negative) or
    // out-of-range selection just omits the suffix.
    if (SelectedModule >= 0 && static_cast<size_t>(SelectedModule) < PVKSlotFlags.size() &&
        PVKSlotFlags[static_cast<size_t>(SelectedModule)] == 1)
        caption += QStringLiteral(" (PVK)");
    setWindowTitle(caption);
    // A model starting with 'N' keeps only the next four characters: "NABCDE" becomes "ABCD". This
    // trimmed name is the one used for every module call below.
    if (modelName_.startsWith(QLatin1Char('N')))
        modelName_ = modelName_.mid(1, 4);
    module_.model = modelName_;
    module_.publish();
    // channels_ is read from DICount only after SetChannelCounts has set it for this model name.
    SetChannelCounts(modelName_);
    channels_ = DICount;
    LayoutChannels();
    // A frame's eight switches and lamps would all read its title ("Bit 0-7"): each reads the
    // input it stands for, as counted in the frame titles.
    for (int i = 0; i < 32; ++i) {
        const QString bit = QStringLiteral("Bit ") + QString::number(channelOfControl(i));
        Toggle2[static_cast<size_t>(i)]->setAccessibleName(bit + QStringLiteral(" switch"));
        Label1[static_cast<size_t>(i)]->setAccessibleName(bit + QStringLiteral(" lamp"));
        Label1[static_cast<size_t>(i)]->setAccessibleDescription(QStringLiteral("Checked while lit: the input has latched"));
        nameCounter(i);
    }
}

void frmEvent::spread(int frameIndex, int channels, int firstControl)
{
    // Guards against dividing by zero when a frame gets no channels.
    if (channels <= 0)
        return;
    // Example: a frame 8000 twips wide with 5 channels gives w = 1600, so control j sits at left j
    // * 1600 + 100.
    const int w = WidthOf(frameLED[static_cast<size_t>(frameIndex)]) / channels;
    for (int j = 0; j < channels; ++j) {
        const size_t i = static_cast<size_t>(firstControl + j);
        const int left = j * w + 100;
        SetTwips(Toggle2[i], left, 250, w - 250, 500);
        SetTwips(inLabel[i], left, 800, w - 250, 300);
        SetTwips(Label1[i], left, 1150, w - 200, 250);
    }
}

void frmEvent::moveUp(int frames)
{
    // Moves by whole frame heights (1500 each), not by the 1600 pitch between frame tops. For
    // example, 3 frames move everything up 4500 twips.
    const int by = frames * HeightOf(frameLED[0]);
    for (QWidget *w : std::initializer_list<QWidget *>{Line2, Frame3, cmdExit})
        MoveTo(w, LeftOf(w), TopOf(w) - by);
    resize(width(), TwipsToPixels(TopOf(Frame3) + 1800));
}

void frmEvent::LayoutChannels()
{
    // Up to 8 channels use one frame, 9 to 15 split across two frames, and 16 fill two frames as
    // built. Above 16, all four frames stay as built.
    const int n = channels_;
    auto hideControls = [this](int from, int to) {
        for (int i = from; i <= to; ++i) {
            Toggle2[static_cast<size_t>(i)]->hide();
            inLabel[static_cast<size_t>(i)]->hide();
            Label1[static_cast<size_t>(i)]->hide();
        }
    };
    if (n <= 8) {
        for (int f = 1; f < 4; ++f)
            frameLED[static_cast<size_t>(f)]->hide();
        moveUp(3);
        frameLED[0]->setTitle(QStringLiteral("Bit 0-") + QString::number(n - 1));
        spread(0, n, 0);
        hideControls(n, 7);
    } else if (n <= 15) {
        frameLED[2]->hide();
        frameLED[3]->hide();
        moveUp(2);
        // For n = 11: h = 6, frame 0 shows bits 0-5, and frame 1 shows bits 6-10 on controls 8-12.
        // SecondFrameOffset becomes 2, and controls 6-7 and 13-15 are hidden.
        const int h = (n + 1) / 2;
        spread(0, h, 0);
        frameLED[0]->setTitle(QStringLiteral("Bit 0-") + QString::number(h - 1));
        spread(1, n - h, 8);
        frameLED[1]->setTitle(QStringLiteral("Bit ") + QString::number(h) + QLatin1Char('-') + QString::number(n - 1));
        SecondFrameOffset = static_cast<int16_t>(8 - h);
        hideControls(h, 7);
        hideControls(8 + n - h, 15);
    } else if (n == 16) {
        frameLED[2]->hide();
        frameLED[3]->hide();
        moveUp(2);
    }
}

bool frmEvent::splitLayout() const { return channels_ >= 9 && channels_ <= 15; }

int frmEvent::channelOfControl(int control) const
{
    // With n = 11 the offset is 2, so controls 8..12 map to channels 6..10.
    if (splitLayout() && control >= (channels_ + 1) / 2)
        return control - SecondFrameOffset;
    return control;
}

int frmEvent::controlOfChannel(int channel) const
{
    // The inverse mapping: with n = 11, channel 6 maps to control 8.
    if (splitLayout() && channel >= (channels_ + 1) / 2)
        return channel + SecondFrameOffset;
    return channel;
}

void frmEvent::ShowCounters()
{
    int16_t result = 0;
    // One call reads every channel's counter into ChannelCounters. A nonzero result marks every
    // visible box "Error" rather than showing stale counts.
    ReadDICounters(static_cast<uint8_t>(module_.protocol), modelName_, module_.addressHex, module_.checksum, channels_,
                   module_.slot, ChannelCounters, result);
    for (int c = 0; c < channels_ && c < 32; ++c) {
        const int control = controlOfChannel(c);
        const QString shown = result != 0 ? QStringLiteral("Error") : QString::number(ChannelCounters[static_cast<size_t>(c)]);
        // Unchanged text is skipped, so neither the box nor its accessible name is rewritten on
        // every pass.
        if (inLabel[static_cast<size_t>(control)]->text() == shown)
            continue;
        inLabel[static_cast<size_t>(control)]->setText(shown);
        nameCounter(control);
    }
}

// A count box reads what it counts with the count it shows ("Bit 3 event count: 15"), not the bare
// number a label reads.
void frmEvent::nameCounter(int control)
{
    QLabel *counter = inLabel[static_cast<size_t>(control)];
    SetAccessibleNameIfChanged(counter, QStringLiteral("Bit ") + QString::number(channelOfControl(control)) +
                                            QStringLiteral(" event count: ") + counter->text());
}

void frmEvent::ShowLatches()
{
    int64_t word = 0;
    int16_t result = 0;
    ReadDILatch(static_cast<uint8_t>(module_.protocol), modelName_, module_.addressHex, module_.checksum, channels_,
                module_.slot, optHi->isChecked() ? 1 : 0, word, result);
    if (result != 0) {
        // On error the lamps keep their last state.
        ShowModuleErrorEx(modelName_, result, QStringLiteral("  Get DI Latch"));
        return;
    }
    // A 32-channel module keeps all 32 bits; any other count keeps the low 16. For example, word
    // 0x10005 with 16 channels gives bits 0 and 2.
    const uint64_t mask = channels_ == 32 ? 0xFFFFFFFFULL : 0xFFFFULL;
    const uint64_t bits = static_cast<uint64_t>(word) & mask;
    for (int c = 0; c < channels_ && c < 32; ++c) {
        LatchFlags[static_cast<size_t>(c)] = static_cast<uint8_t>((bits >> c) & 1U);
        ClickablePicture *lamp = Label1[static_cast<size_t>(controlOfChannel(c))];
        const bool lit = LatchFlags[static_cast<size_t>(c)] != 0;
        // The lamp's checked state is its last shown state, so a lamp is restyled only when it
        // actually changes.
        if (lamp->isChecked() == lit)
            continue;
        lamp->setStyleSheet(QString::fromLatin1(lit ? kRed : kDark));
        lamp->setChecked(lit);   // told to assistive tools as the lamp's state change
    }
}

void frmEvent::Toggle2_Click(int control)
{
    // A switch clears nothing while polling is off.
    if (PollActive == 0)
        return;
    int16_t result = 0;
    // The module is given the channel number, not the control index.
    ClearDICounter(static_cast<uint8_t>(module_.protocol), modelName_, module_.addressHex, module_.checksum,
                   module_.slot, static_cast<int16_t>(channelOfControl(control)), result);
}

void frmEvent::clearlatchCmd_Click()
{
    int16_t result = 0;
    // The result is not checked; ShowLatches rereads straight away, so the lamps show the cleared
    // state without waiting for a poll pass.
    ClearDILatch(static_cast<uint8_t>(module_.protocol), modelName_, module_.checksum, channels_, module_.addressHex,
                 module_.slot, result);
    ShowLatches();
}

void frmEvent::closeEvent(QCloseEvent *event)
{
    // PollActive drops before the dialog closes, so the poll loop stops for this window.
    PollActive = 0;
    QDialog::closeEvent(event);
}
