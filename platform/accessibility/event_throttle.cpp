#include "platform/accessibility/event_throttle.h"
#include "platform/accessibility/caption_notice.h"
#include "platform/accessibility/faces/drop_down_face.h"
#include "platform/accessibility/qt_bridge.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <bit>
#include <cstring>
#include <deque>
#include <limits>
#include <mutex>
#include <optional>
#include <vector>

#if QT_CONFIG(accessibility)

namespace {

constexpr qint64 kFocusedEvery = 1000;   // ms between two changes sent of the control with the focus
constexpr qint64 kOtherEvery = 3000;     // ms between two changes sent of any other control
constexpr int kWindowBudget = 5;         // events a window sends in a second, the user's aside
constexpr qint64 kBudgetSpan = 1000;
constexpr qint64 kUserMoment = 300;      // ms after a key or a click in which a change may be the user's
constexpr qint64 kOpeningMoment = 1000;  // ms after a window shows in which it is read afresh

// What a change event is about: the newest event of a kind stands for those before it.
enum class Kind { Value, Name, Description, Text, Caret, State, Showing, Created, Other };

Kind KindOf(QAccessible::Event type)
{
    switch (type) {
    case QAccessible::ValueChanged:
        return Kind::Value;
    case QAccessible::NameChanged:
        return Kind::Name;
    case QAccessible::DescriptionChanged:
        return Kind::Description;
    case QAccessible::TextInserted:
    case QAccessible::TextRemoved:
    case QAccessible::TextUpdated:
        return Kind::Text;
    case QAccessible::TextCaretMoved:
    case QAccessible::TextSelectionChanged:
        return Kind::Caret;
    case QAccessible::StateChanged:
        return Kind::State;
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
        return Kind::Showing;
    case QAccessible::ObjectCreated:
    case QAccessible::ObjectReorder:
        return Kind::Created;
    default:
        return Kind::Other;   // a focus, a selection, a list's rows, a menu, a control destroyed
    }
}

quint64 Bits(const QAccessible::State &state)
{
    quint64 bits = 0;
    static_assert(sizeof(state) <= sizeof(bits));
    std::memcpy(&bits, &state, sizeof(state));
    return bits;
}

QAccessible::State FromBits(quint64 bits)
{
    QAccessible::State state;
    std::memcpy(static_cast<void *>(&state), &bits, sizeof(state));
    return state;
}

QString TextOf(QAccessibleInterface *face)
{
    QAccessibleTextInterface *text = face ? face->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QString();
}

// Whether tools keep what they read of a kind: a control's states (its showing among them), name
// and description, which a reader updates only from the events it hears. A deferred change of such a
// kind is always sent: the reader may have read the control at any moment since it was last sent,
// so the control back at what was last sent may still differ from what the reader holds. Values,
// texts and the caret a reader reads afresh: a deferred change of those that says again what was last
// sent tells nothing.
bool ToolsKeep(Kind kind)
{
    return kind == Kind::State || kind == Kind::Name || kind == Kind::Description || kind == Kind::Showing;
}

// A state change sent as the bridge takes it: one state an event (it tells one of an event's
// changed states only), each read as the control has it now.
template <typename Send>
void ForEachState(quint64 changed, Send send)
{
    for (int bit = 0; bit < 64; ++bit)
        if (changed & (quint64(1) << bit))
            send(FromBits(quint64(1) << bit));
}

// What the tools hear of a control for a kind of change, to tell nothing when it says again what
// was last sent.
QString HeardOf(QAccessibleInterface *face, Kind kind)
{
    switch (kind) {
    case Kind::Value: {
        QString heard = face->text(QAccessible::Value);
        if (QAccessibleValueInterface *value = face->valueInterface())
            heard += QLatin1Char('\x1f') + value->currentValue().toString();
        return heard;
    }
    case Kind::Name:
        return face->text(QAccessible::Name);
    case Kind::Description:
        return face->text(QAccessible::Description);
    case Kind::Text:
        return TextOf(face);
    case Kind::Showing:
        return face->state().invisible ? QStringLiteral("hidden") : QStringLiteral("shown");
    default:
        return {};
    }
}

// The signals the bridge sends for an event: a text's update is a removal and an insertion.
int WeightOf(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TextUpdated) {
        const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
        return std::max(1, int(!update->textRemoved().isEmpty()) + int(!update->textInserted().isEmpty()));
    }
    return 1;
}

// The throttle's clock (ms): the real one unless a test has set its own.
EventThrottleClock &TestClock()
{
    static EventThrottleClock clock;
    return clock;
}

// Hands `event` on to the bridge through Qt's public route: QAccessible::updateAccessibility with no
// update handler installed hands an event to the bridge, so the handler in place (the throttle, or a
// listener before it) is set aside for that call and put back after. That call does more than hand
// the event on: for a TableModelChanged event it first tells the table's interface of the change
// (QAccessibleTableInterface::modelChange, checked on Qt 6.4.2), which Qt has already done as it sent
// the event to the throttle and must not do twice; Qt 6.4's bridge tells tools nothing of that event
// (qt_bridge.h), so it is not handed on. An event Qt sends while one is handed on (a control read
// by the bridge as it tells the event may send one) finds no handler and reaches the bridge as it
// would without the throttle: once, unpaced; the handler set aside is put back as it was found, however
// deep the hand-ons nest.
void ToBridge(QAccessibleEvent *event)
{
    if (event->type() == QAccessible::TableModelChanged && qt_bridge::kBridgeIgnoresTableModelChanges)
        return;
#if VELK_TELL_NEW_NAME_OURSELVES
    if (event->type() == QAccessible::NameChanged && QAccessible::isActive() && qt_bridge::SendNameChange(event))
        return;
#endif
    // A drop-down's new choice, as a GTK drop-down tells it (faces/drop_down_face.h).
    if (event->type() == QAccessible::ValueChanged && QAccessible::isActive() && SendChoiceChange(event))
        return;
    const QAccessible::UpdateHandler aside = QAccessible::installUpdateHandler(nullptr);
    if (event->type() == QAccessible::TableModelChanged) {
        // A Qt whose bridge tells the table's rows: the table has been sent of the change, so the
        // bridge is handed the same rows as data changed, which a table takes as nothing to redo.
        const auto *change = static_cast<QAccessibleTableModelChangeEvent *>(event);
        QAccessibleTableModelChangeEvent again(event->accessibleInterface(), QAccessibleTableModelChangeEvent::DataChanged);
        again.setFirstRow(change->firstRow());
        again.setLastRow(change->lastRow());
        again.setFirstColumn(change->firstColumn());
        again.setLastColumn(change->lastColumn());
        QAccessible::updateAccessibility(&again);
    } else {
        QAccessible::updateAccessibility(event);
    }
    // Put back as found, unless a handler was installed meanwhile (it stays).
    if (const QAccessible::UpdateHandler meanwhile = QAccessible::installUpdateHandler(aside))
        QAccessible::installUpdateHandler(meanwhile);
}

struct Key {
    const QObject *object;
    int child;
    Kind kind;
    bool operator==(const Key &other) const
    {
        return object == other.object && child == other.child && kind == other.kind;
    }
};
size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.object, key.child, int(key.kind));
}

// What was last sent of a control, for a kind of change, and when.
struct Sent {
    qint64 at = 0;
    QString heard;
    quint64 state = 0;
};

// The newest change deferred back, with what the tools last heard of it.
struct Deferred {
    QPointer<QObject> object;
    QPointer<QWidget> window;
    QAccessible::Event type = QAccessible::InvalidEvent;
    qint64 due = 0;
    QVariant value;                 // a value change's value
    quint64 changed = 0;            // the states changed since last sent
    QString textTold;               // the text the tools last heard
    std::optional<Sent> sent;       // what was last sent of it, where known
};

// A window's events sent in the last second.
struct Budget {
    std::deque<qint64> sent;
    void prune(qint64 now)
    {
        while (!sent.empty() && sent.front() <= now - kBudgetSpan)
            sent.pop_front();
    }
    bool allows(qint64 now, int weight)
    {
        prune(now);
        return int(sent.size()) + weight <= kWindowBudget;
    }
    // When `weight` more events fit.
    qint64 freeAt(int weight) const
    {
        const size_t over = sent.size() + size_t(weight) - size_t(kWindowBudget);
        return over == 0 || over > sent.size() ? 0 : sent[over - 1] + kBudgetSpan;
    }
    void spend(qint64 now, int weight)
    {
        for (int i = 0; i < weight; ++i)
            sent.push_back(now);
    }
};

class EventThrottle : public QObject {
public:
    explicit EventThrottle(QObject *parent) : QObject(parent)
    {
        clock_.start();
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, &EventThrottle::sendDue);
        qApp->installEventFilter(this);
    }
    ~EventThrottle() override;

    void handle(QAccessibleEvent *event);
    void sendDue();
    // The clock changed: what was sent, shown or typed when is forgotten, and what is deferred is due.
    void clockChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qint64 now() const { return TestClock() ? TestClock()() : clock_.elapsed(); }
    void send(QAccessibleEvent *event, QWidget *window, const Key &key, QAccessibleInterface *face, int weight);
    void noteFocus(QAccessibleEvent *event);
    void defer(QAccessibleEvent *event, QWidget *window, const Key &key, QAccessibleInterface *face, qint64 due);
    void schedule();
    // Sends what `deferred` stands for now, as one event; false when there is nothing to tell (the
    // control gone, its window hidden, or what it says the same as what was last sent).
    bool sendDeferred(const Key &key, Deferred &deferred, qint64 at);

    QElapsedTimer clock_;
    QTimer timer_;
    qint64 lastInput_ = -kUserMoment;
    QPointer<QWidget> pressedIn_;   // the window of the last key or button pressed
    QPointer<QWidget> inputOn_;     // the control the last key or click was on
    QSet<Key> sentForInput_;        // what the last key or click has had sent at once
    QHash<const QObject *, qint64> shownAt_;
    QHash<Key, Sent> lastSent_;
    QHash<Key, Deferred> deferred_;
    QHash<const QObject *, Budget> budgets_;
};

EventThrottle *&TheThrottle()
{
    static EventThrottle *throttle = nullptr;
    return throttle;
}

EventThrottle::~EventThrottle()
{
    TheThrottle() = nullptr;
}

void ThrottleHandler(QAccessibleEvent *event)
{
    if (EventThrottle *throttle = TheThrottle())
        throttle->handle(event);
    else
        ToBridge(event);
}

bool EventThrottle::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        if (watched->isWidgetType()) {
            lastInput_ = now();
            pressedIn_ = static_cast<QWidget *>(watched)->window();
            // What the input is on: the keys go to the control with the focus (a Tab leaves it), a
            // click to the control under the pointer.
            QWidget *focus = QApplication::focusWidget();
            inputOn_ = event->type() == QEvent::KeyPress && focus ? focus : static_cast<QWidget *>(watched);
            sentForInput_.clear();
        }
        break;
    case QEvent::KeyRelease:
    case QEvent::MouseButtonRelease:
        // A key let go in the window it went down in (a switch flips as Space is let go); not the
        // Enter that opened a window, let go in it.
        if (watched->isWidgetType() && pressedIn_ && static_cast<QWidget *>(watched)->window() == pressedIn_)
            lastInput_ = now();
        break;
    case QEvent::Show:
        if (watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow())
            shownAt_.insert(watched, now());
        else if (watched->inherits("QMdiSubWindow"))
            NoteFrameCaption(static_cast<QWidget *>(watched));   // read afresh as it shows
        break;
    case QEvent::WindowTitleChange:
        // Qt tells no new caption: a window on the screen tells its new name; a window within the
        // main window tells it too (when its words changed), after a notice of it that a reader
        // speaks whatever window it takes as active (platform/accessibility/caption_notice.h).
        if (watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            const bool frame = !window->isWindow() && window->inherits("QMdiSubWindow");
            if ((window->isWindow() || frame) && window->isVisible() && (!frame || ShowCaptionNotice(window)) &&
                QAccessible::isActive()) {
                QAccessibleEvent renamed(window, QAccessible::NameChanged);
                QAccessible::updateAccessibility(&renamed);
            }
        }
        break;
    default:
        break;
    }
    return false;
}

void EventThrottle::handle(QAccessibleEvent *event)
{
    const Kind kind = KindOf(event->type());
    QObject *object = event->object();
    QWidget *widget = object && object->isWidgetType() ? static_cast<QWidget *>(object) : nullptr;
    if (event->type() == QAccessible::Focus)
        noteFocus(event);
    if (kind == Kind::Other || !widget)
        return ToBridge(event);
    QWidget *window = widget->window();
    // A control of a window not on the screen (or not yet put in its window): a tool reads it
    // afresh when the window shows.
    const QWindow *handle = window->windowHandle();
    const bool onScreen = handle && handle->isVisible();
    if (widget == window && (kind == Kind::Showing || kind == Kind::Created))
        return ToBridge(event);   // the window's own opening and closing
    if (!onScreen)
        return;
    if (kind == Kind::State) {
        const QAccessible::State changed = static_cast<QAccessibleStateChangeEvent *>(event)->changedStates();
        if (changed.active || changed.focused)
            return ToBridge(event);
    }
    QAccessibleInterface *face = event->accessibleInterface();
    // An event about an interface of its own (not the control's, nor one of its parts by index)
    // is not made again later: it goes as it comes.
    if (!face || (event->child() < 0 && face != QAccessible::queryAccessibleInterface(object)) ||
        (event->child() >= 0 && (kind == Kind::Text || kind == Kind::Caret)))
        return ToBridge(event);

    const qint64 at = now();
    const qint64 shown = shownAt_.value(window, -kOpeningMoment);
    const bool opening = at - shown < kOpeningMoment;
    const Key key{object, event->child(), kind};
    // The control the keys are on (a click gives it the focus) or the window's caption, changed
    // just after a key or a click: the user's change, sent as it is. Once of each kind a key: a
    // reading under the focus that goes on changing by itself is paced as any reading.
    const bool frame = widget == window || widget->inherits("QMdiSubWindow");
    const bool focused = frame || widget == QApplication::focusWidget();
    const bool inputOnIt = frame || (inputOn_ && (inputOn_ == widget || widget->isAncestorOf(inputOn_)));
    if (focused && inputOnIt && at - lastInput_ < kUserMoment && lastInput_ >= shown && !sentForInput_.contains(key)) {
        sentForInput_.insert(key);
        const Deferred deferred = deferred_.take(key);
        if (kind == Kind::State) {
            // What was deferred of the control's states goes with the user's change: each state
            // changed since last sent, as it stands now.
            const quint64 changed = deferred.changed | Bits(static_cast<QAccessibleStateChangeEvent *>(event)->changedStates());
            ForEachState(changed, [&](const QAccessible::State &state) {
                QAccessibleStateChangeEvent one(object, state);
                one.setChild(event->child());
                send(&one, window, key, face, 1);
            });
            return;
        }
        return send(event, window, key, face, WeightOf(event));
    }
    if (opening && (kind == Kind::Showing || kind == Kind::Created))
        return;   // the window is read afresh as it opens
    if (kind == Kind::Caret && widget != QApplication::focusWidget())
        return;   // a caret moved where the keys are not: nothing a reader follows
    // The control with the focus is sent sooner, its first change at once; a window's own name
    // (its caption) as soon, and outside the window's five a second.
    const auto last = lastSent_.constFind(key);
    qint64 due = last == lastSent_.cend() ? 0 : last->at + (focused ? kFocusedEvery : kOtherEvery);
    if (opening)
        due = std::max(due, shown + kOpeningMoment);
    if (due <= at && !deferred_.contains(key)) {
        const int weight = WeightOf(event);
        if (frame || (focused && last == lastSent_.cend()) || budgets_[window].allows(at, weight))
            return send(event, window, key, face, weight);
        due = budgets_[window].freeAt(weight);
    }
    defer(event, window, key, face, due);
}

void EventThrottle::send(QAccessibleEvent *event, QWidget *window, const Key &key, QAccessibleInterface *face, int weight)
{
    ToBridge(event);
    const qint64 at = now();
    budgets_[window].spend(at, weight);
    if (key.kind != Kind::Other)
        lastSent_.insert(key, {at, HeardOf(face, key.kind), Bits(face->state())});
}

// A control that gets the focus is read whole by the tools then: its value, text and name count as
// sent, and a change of its own comes a pause after (a reading does not follow its focus at once).
void EventThrottle::noteFocus(QAccessibleEvent *event)
{
    QAccessibleInterface *face = event->accessibleInterface();
    if (!face || !face->isValid())
        return;
    const qint64 at = now();
    for (const Kind kind : {Kind::Value, Kind::Text, Kind::Name}) {
        const Key key{event->object(), event->child(), kind};
        const Sent read{at, HeardOf(face, kind), Bits(face->state())};
        lastSent_.insert(key, read);
        if (const auto deferred = deferred_.find(key); deferred != deferred_.end()) {
            deferred->sent = read;
            if (kind == Kind::Text)
                deferred->textTold = read.heard;
        }
    }
}

void EventThrottle::defer(QAccessibleEvent *event, QWidget *window, const Key &key, QAccessibleInterface *face, qint64 due)
{
    auto it = deferred_.find(key);
    if (it == deferred_.end()) {
        it = deferred_.insert(key, Deferred{});
        Deferred &deferred = *it;
        deferred.object = event->object();
        deferred.window = window;
        deferred.due = due;
        if (const auto last = lastSent_.constFind(key); last != lastSent_.cend())
            deferred.sent = *last;
        if (key.kind == Kind::Text) {
            // The text before this change: what the tools last heard.
            const QString now = TextOf(face);
            int position = 0;
            QString removed, inserted;
            if (event->type() == QAccessible::TextInserted) {
                const auto *insert = static_cast<QAccessibleTextInsertEvent *>(event);
                position = insert->changePosition();
                inserted = insert->textInserted();
            } else if (event->type() == QAccessible::TextRemoved) {
                const auto *remove = static_cast<QAccessibleTextRemoveEvent *>(event);
                position = remove->changePosition();
                removed = remove->textRemoved();
            } else {
                const auto *update = static_cast<QAccessibleTextUpdateEvent *>(event);
                position = update->changePosition();
                removed = update->textRemoved();
                inserted = update->textInserted();
            }
            deferred.textTold = now.left(position) + removed + now.mid(position + inserted.size());
        }
    }
    Deferred &deferred = *it;
    deferred.type = event->type();
    if (event->type() == QAccessible::ValueChanged)
        deferred.value = static_cast<QAccessibleValueChangeEvent *>(event)->value();
    if (event->type() == QAccessible::StateChanged)
        deferred.changed |= Bits(static_cast<QAccessibleStateChangeEvent *>(event)->changedStates());
    deferred.due = std::max(deferred.due, due);
    schedule();
}

bool EventThrottle::sendDeferred(const Key &key, Deferred &deferred, qint64 at)
{
    QObject *object = deferred.object;
    QWidget *window = deferred.window;
    // A window gone from the screen is read afresh when it shows again, but for what a reader may
    // keep of it from before.
    if (!object || !window || !window->windowHandle() || (!window->windowHandle()->isVisible() && !ToolsKeep(key.kind)))
        return false;
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(object);
    if (face && key.child >= 0)
        face = key.child < face->childCount() ? face->child(key.child) : nullptr;
    if (!face)
        return false;
    const QString heard = HeardOf(face, key.kind);
    const quint64 state = Bits(face->state());
    if (deferred.sent && !ToolsKeep(key.kind) && key.kind != Kind::Created && key.kind != Kind::Caret && heard == deferred.sent->heard)
        return false;   // it says again what was last sent, and a reader reads it afresh
    const bool focused = object == QApplication::focusWidget();
    auto send = [&](QAccessibleEvent &event, int weight) {
        event.setChild(key.child);
        ToBridge(&event);
        budgets_[window].spend(at, weight);
        lastSent_.insert(key, {at, heard, state});
    };
    switch (key.kind) {
    case Kind::Value: {
        QAccessibleValueInterface *value = face->valueInterface();
        QAccessibleValueChangeEvent event(object, value ? value->currentValue() : deferred.value);
        send(event, 1);
        return true;
    }
    case Kind::State:
        ForEachState(deferred.changed, [&](const QAccessible::State &changed) {
            QAccessibleStateChangeEvent event(object, changed);
            send(event, 1);
        });
        return true;
    case Kind::Showing: {
        const bool visible = !face->state().invisible;
        QAccessibleEvent event(object, visible ? QAccessible::ObjectShow : QAccessible::ObjectHide);
        send(event, 1);
        return true;
    }
    case Kind::Text: {
        if (heard == deferred.textTold)
            return false;
        QAccessibleTextUpdateEvent event(object, 0, deferred.textTold, heard);
        if (QAccessibleTextInterface *text = face->textInterface())
            event.setCursorPosition(text->cursorPosition());
        send(event, std::max(1, int(!deferred.textTold.isEmpty()) + int(!heard.isEmpty())));
        return true;
    }
    case Kind::Caret: {
        QAccessibleTextInterface *text = face->textInterface();
        if (!focused || !text)
            return false;   // a caret moved where the keys are not: nothing a reader follows
        QAccessibleTextCursorEvent event(object, text->cursorPosition());
        send(event, 1);
        return true;
    }
    default: {
        QAccessibleEvent event(object, deferred.type);
        send(event, 1);
        return true;
    }
    }
}

void EventThrottle::sendDue()
{
    const qint64 at = now();
    std::vector<std::pair<qint64, Key>> due;
    for (auto it = deferred_.cbegin(); it != deferred_.cend(); ++it)
        if (it->due <= at)
            due.emplace_back(it->due, it.key());
    // The control with the focus first, then the longest deferred.
    const QObject *focus = QApplication::focusWidget();
    std::sort(due.begin(), due.end(), [focus](const auto &a, const auto &b) {
        return std::pair(a.second.object != focus, a.first) < std::pair(b.second.object != focus, b.first);
    });
    for (const auto &[when, key] : due) {
        Deferred &deferred = deferred_[key];
        QWidget *window = deferred.window;
        if (window && deferred.object && deferred.object != window && !deferred.object->inherits("QMdiSubWindow")) {
            Budget &budget = budgets_[window];
            const int weight = key.kind == Kind::Text ? 2 : key.kind == Kind::State ? std::max(1, std::popcount(deferred.changed)) : 1;
            if (!budget.allows(at, weight)) {
                deferred.due = std::max(at + 1, budget.freeAt(weight));
                continue;
            }
        }
        Deferred taken = deferred_.take(key);
        sendDeferred(key, taken, at);
    }
    // What was sent longer ago than any pause is as good as never sent.
    for (auto it = lastSent_.begin(); it != lastSent_.end();)
        it = at - it->at >= kOtherEvery ? lastSent_.erase(it) : std::next(it);
    for (auto it = shownAt_.begin(); it != shownAt_.end();)
        it = at - *it >= kOpeningMoment ? shownAt_.erase(it) : std::next(it);
    for (auto it = budgets_.begin(); it != budgets_.end();) {
        it->prune(at);
        it = it->sent.empty() ? budgets_.erase(it) : std::next(it);
    }
    schedule();
}

void EventThrottle::clockChanged()
{
    const qint64 at = now();
    lastInput_ = at - kUserMoment;
    lastSent_.clear();
    shownAt_.clear();
    budgets_.clear();
    for (Deferred &deferred : deferred_)
        deferred.due = at;
    sendDue();
}

void EventThrottle::schedule()
{
    if (deferred_.isEmpty() || TestClock())
        return timer_.stop();   // (on a test's clock, the test releases what is due)
    qint64 next = std::numeric_limits<qint64>::max();
    for (const Deferred &deferred : std::as_const(deferred_))
        next = std::min(next, deferred.due);
    const int wait = int(std::clamp<qint64>(next - now(), 1, kOtherEvery));
    if (!timer_.isActive() || timer_.remainingTime() > wait)
        timer_.start(wait);
}

} // namespace
#endif

void SendPastThrottle(QAccessibleEvent *event)
{
#if QT_CONFIG(accessibility)
    if (event && QAccessible::isActive())
        ToBridge(event);
#else
    Q_UNUSED(event);
#endif
}

void SetEventThrottleClock(EventThrottleClock clock)
{
#if QT_CONFIG(accessibility)
    TestClock() = std::move(clock);
    if (EventThrottle *throttle = TheThrottle())
        throttle->clockChanged();
#else
    Q_UNUSED(clock);
#endif
}

void SendDueThrottledEvents()
{
#if QT_CONFIG(accessibility)
    if (EventThrottle *throttle = TheThrottle())
        throttle->sendDue();
#endif
}

QAccessible::UpdateHandler InstallEventThrottle()
{
#if QT_CONFIG(accessibility)
    static std::once_flag installed;
    std::call_once(installed, [] {
        TheThrottle() = new EventThrottle(qApp);
        QAccessible::installUpdateHandler(ThrottleHandler);
    });
    return ThrottleHandler;
#else
    return nullptr;
#endif
}
