/*
 * Implements the panel kit's helpers: a PanelModule built from a found-module record, one VELK
 * exchange with its reply checks, the port-failure box and the once-per-outage failure box. It
 * also covers twips geometry, the shift for extra tab rows, a registry of per-class state resets,
 * run-label blinking and ControlIndex's cached name lookup. PanelExchange::send sets reply_,
 * result_, form_ and garbled_, and every later reader of that exchange depends on those fields.
 */
#include "panels/kit/panel_support.h"

#include "core/exchange.h"
#include "panels/kit/poll_driver.h"
#include "platform/controls/tab_rows.h"
#include "platform/desktop.h"
#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/riz00_commands.h"
#include "platform/seams.h"

#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <memory>

namespace {
constexpr int kTwipsPerInch = 1440;
constexpr int kReplyBufferSize = 80;
} // namespace

PanelModule PanelModule::fromRecord(const ModuleRecord &record, int index)
{
    PanelModule m;
    m.index = index;
    m.protocol = record.FoundBy;
    m.model = record.Model.trimmed();
    m.suffix = record.Suffix.trimmed();
    m.address = record.Address;
    m.addressHex = QString::fromLatin1(TwoHexDigits(record.Address));
    // Any nonzero checksum setting becomes 1.
    m.checksum = record.Checksum != 0 ? 1 : 0;
    m.baud = record.Baud;
    m.slot = record.Slot;
    m.asciiOnly = record.AsciiOnly;
    return m;
}

PanelModule PanelModule::selected()
{
    // An out-of-range SelectedModule falls back to record 0 rather than indexing past
    // FoundModules.
    const int index = SelectedModule >= 0 && SelectedModule < kMaxModules ? SelectedModule : 0;
    return fromRecord(FoundModules[static_cast<size_t>(index)], index);
}

bool PanelModule::suffixHas(QChar letter) const { return suffix.contains(letter, Qt::CaseInsensitive); }

void PanelModule::publish() const
{
    ModelName = model;
    AddressHex = addressHex;
}

int16_t PanelExchange::send(const QByteArray &command, int timeoutMs, uint8_t checksum, std::string_view replyForm)
{
    // Reset to 80 spaces before each exchange, so no earlier reply can be read as this one.
    reply_ = QByteArray(kReplyBufferSize, ' ');
    checksum_ = checksum;
    wait_ = 0;
    result_ = Send_Receive_Cmd(ComPort, command, reply_, static_cast<int16_t>(timeoutMs), checksum, wait_);
    form_ = replyForm.empty() ? nullptr : FindVelkReplyForm(replyForm);
    // A reply that comes from another address for this form is dropped: the buffer is blanked and
    // the result becomes a time-out.
    if (result_ == 0 && form_ != nullptr && VelkReplyFromAnotherAddress(command, VelkReplyAnswer(reply_, checksum_), *form_)) {
        reply_ = QByteArray(kReplyBufferSize, ' ');
        result_ = ResultCode::TimeOut;
    }
    // Garbled is set only when the result is 0; answer() then reads empty, so ok(), lead() and
    // field() all see nothing.
    garbled_ = result_ == 0 && !VelkAnswerFitsNamedForm(VelkReplyAnswer(reply_, checksum_), replyForm);
    return result_;
}

bool PanelExchange::okInForm() const
{
    // Without a named reply form this is false even when the result is 0.
    return result_ == 0 && form_ != nullptr && VelkReplyLeadFits(lead(), *form_);
}

QByteArray PanelExchange::answer() const
{
    if (result_ != 0 || garbled_)
        return {};
    return VelkReplyAnswer(reply_, checksum_);
}

char PanelExchange::lead() const
{
    const QByteArray a = answer();
    return a.isEmpty() ? '\0' : a.at(0);
}

QByteArray PanelExchange::field(int position, int length) const
{
    if (position < 1 || length <= 0)
        return {};
    // Position counts from 1: field(3, 2) on "!01A5" gives "1A", and mid shortens the field at the
    // answer's end.
    return answer().mid(position - 1, length);
}

bool PortOpenFailed(PollDriver &driver, const QString &title, const QString &text)
{
    messageBoxes().beep();
    const BoxAnswer answer = driver.box(title, text, BoxIcon::None, BoxButtons::YesNo);
    // The port is closed whichever button was chosen.
    Close_Com(ComPort);
    if (answer == BoxAnswer::Yes) {
        driver.stop();
        EndProgram();
        return true;
    }
    // On No the loop is not stopped; its passes go on, paced at one per TimeoutMs.
    driver.setPassIntervalMs(TimeoutMs);
    return false;
}

bool ReadOutage::inOutage() const { return boxShown_ && TickCountMs() - lastFailureMs_ < kQuietMs; }

void ReadOutage::failed(const std::function<void()> &showBox, const QString &statusText)
{
    if (inOutage()) {
        // Inside an outage each failure restarts the quiet time and only updates the status line.
        lastFailureMs_ = TickCountMs();
        statusPanel().setText(statusText);
        return;
    }
    boxShown_ = true;
    // A port gone in this pass: the loop's own box tells it.
    const ExchangeTally *tally = ExchangeTally::current();
    // When a current tally reports a device failure, no box is shown, but the outage still begins.
    if (showBox && !(tally && tally->deviceFailure() != 0))
        showBox();
    lastFailureMs_ = TickCountMs();   // the quiet time counts from the box's closing
}

int TwipsToPixels(int twips)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 96.0;
    // Rounded to the nearest pixel: 1440 twips at 96 DPI gives 96 pixels, and 15 twips gives 1.
    // Without a screen, 96 DPI is assumed.
    return static_cast<int>(twips * dpi / kTwipsPerInch + 0.5);
}

QRect TwipsRect(int left, int top, int width, int height)
{
    return QRect(TwipsToPixels(left), TwipsToPixels(top), TwipsToPixels(width), TwipsToPixels(height));
}

void MakeRoomForTabRows(QWidget &window, TabRows &tabs)
{
    const int extra = tabs.extraRowsHeight();
    if (extra <= 0)
        return;
    // Only direct children whose top lies below the tab control's bottom edge move; the tabs
    // themselves and top-level windows stay put.
    const int below = tabs.geometry().bottom();
    for (QObject *child : window.children()) {
        auto *control = qobject_cast<QWidget *>(child);
        if (control && control != &tabs && !control->isWindow() && control->y() > below)
            control->move(control->x(), control->y() + extra);
    }
    tabs.resize(tabs.width(), tabs.height() + extra);
    // A fixed-size window (minimum equal to maximum) is fixed again at the new height; any other
    // window is simply resized.
    if (window.minimumSize() == window.maximumSize())
        window.setFixedSize(window.width(), window.height() + extra);
    else
        window.resize(window.width(), window.height() + extra);
}

QString ControlName(const QString &name, int index) { return name + QLatin1Char('_') + QString::number(index); }

namespace {
std::vector<std::function<void()>> &stateResets()
{
    static std::vector<std::function<void()>> resets;
    return resets;
}
} // namespace

void RegisterPanelStateReset(std::function<void()> reset) { stateResets().push_back(std::move(reset)); }

void ResetPanelStates()
{
    for (const auto &reset : stateResets())
        reset();
}

void KeepRunLabelBlinking(PollDriver &driver, std::function<int()> phase, std::function<void()> invert)
{
    // Starts at -1, which no phase of 0 or 1 equals, so the first paint never inverts.
    auto painted = std::make_shared<int>(-1);
    driver.setBeforePaint([painted, phase = std::move(phase), invert = std::move(invert)] {
        int now = phase();
        // Example: the passes leave phase 1 at two paints in a row; the second paint sees 1 == 1,
        // inverts once more and records 0.
        if (now >= 0 && now == *painted) {
            invert();
            now = phase();
        }
        *painted = now;
    });
}

QColor RunLabelOffColour() { return QColor(0, 0, 0, 0); }

QString RunLabelOffStyle() { return QStringLiteral("color: rgba(0, 0, 0, 0);"); }

QColor ButtonFaceBackColour() { return QColor(0, 0, 0, 0); }

void SetBackColour(QWidget &control, const QColor &colour)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::Window, colour);
    control.setPalette(palette);
    // autoFillBackground makes the Window role paint; with a transparent colour nothing covers
    // what lies beneath.
    control.setAutoFillBackground(true);
}

namespace {
// The first object named `name` of class `type` under `parent`, searched as findChild does: the
// direct children first, then each child's tree in turn.
QObject *firstNamed(const QObject &parent, const QMetaObject &type, const QString &name)
{
    const QObjectList &children = parent.children();
    // Each level is searched before the next: a direct child wins over a deeper match, as with
    // findChild.
    for (QObject *child : children)
        if (child->metaObject()->inherits(&type) && child->objectName() == name)
            return child;
    for (QObject *child : children)
        if (QObject *found = firstNamed(*child, type, name))
            return found;
    return nullptr;
}

bool inside(const QObject *object, const QObject &ancestor)
{
    for (const QObject *p = object ? object->parent() : nullptr; p; p = p->parent())
        if (p == &ancestor)
            return true;
    return false;
}
} // namespace

QObject *ControlIndex::lookup(const QMetaObject &type, const QString &name) const
{
    const QPair<const QMetaObject *, QString> key(&type, name);
    const auto it = found_.constFind(key);
    if (it != found_.constEnd()) {
        QObject *known = it.value();
        // A cached entry is reused only while its QPointer is alive, its name is unchanged and it
        // still sits under the window.
        if (known && known->objectName() == name && inside(known, window_))
            return known;
    }
    QObject *found = firstNamed(window_, type, name);
    if (found)
        found_.insert(key, found);
    else
        found_.remove(key);
    return found;
}

