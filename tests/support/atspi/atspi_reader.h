// What a screen reader reads: this program's accessible objects as Qt's AT-SPI bridge serves them
// on the accessibility bus, and the object events the bridge sends there. A second connection of
// the test's own, to the bus address the session bus gives (org.a11y.Bus), finds the program
// among the applications the registry holds (by its process id) and reads through the bridge as
// any assistive tool does.
//
// The bridge answers in the GUI thread, between events: every call here is sent without blocking
// and waited for with the events running (QTest::qWaitFor), a few seconds at most. A call that
// fails or gets no answer returns nothing and says why in error(), so a missing bus or registry
// fails a test with the reason instead of hanging it.
//
//   AtspiReader reader;
//   QVERIFY2(reader.listen(), qPrintable(reader.error()));   // the bridge now sends its events
//   const auto lamp = reader.childAt(AtspiReader::pathOf(row), 1);
//   const auto states = reader.states(*lamp);                // bit n: AT-SPI state n
//   QVERIFY(reader.waitForEvent(*lamp, "StateChanged", "checked"));
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QRect>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class QAccessibleInterface;

namespace atspi {
// AT-SPI state numbers (AtspiStateType): bit n of what AtspiReader::states() returns.
enum State : int {
    Active = 1,
    Checked = 4,
    Enabled = 8,
    Focusable = 11,
    Focused = 12,
    Selectable = 22,
    Selected = 23,
    Sensitive = 24,
    Showing = 25,
    Transient = 28,
    Visible = 30,
};
inline bool Has(quint64 states, State state) { return (states >> state) & 1U; }
} // namespace atspi

class AtspiReader : public QObject {
    Q_OBJECT
public:
    // One event as the bus carries it: its kind ("StateChanged", "PropertyChange",
    // "ChildrenChanged", "TextChanged", "TextCaretMoved"; a window's "Activate" or "Deactivate";
    // "Focus"), the object it is about, its detail ("checked", "accessible-name", "add", "insert";
    // empty for a window's and the focus event) and first number (a state's new value).
    struct Event {
        QString kind;
        QString path;
        QString detail;
        int value = 0;
        QString text;   // what the event carries as text (a new name), where it carries one
        QString object; // the path of the object it carries (an active descendant), where it carries one
    };

    // Connects to the accessibility bus and finds this program on it; error() says why not.
    AtspiReader();
    ~AtspiReader() override;
    AtspiReader(const AtspiReader &) = delete;
    AtspiReader &operator=(const AtspiReader &) = delete;

    bool ready() const { return !app_.isEmpty(); }
    QString error() const { return error_; }

    // Registers with the registry as a listener for object, window and focus events (the bridge
    // sends them only while one listens) and waits until the bridge sends them.
    bool listen();

    // Where the bridge serves an interface or an object's interface.
    static QString pathOf(QAccessibleInterface *iface);
    static QString pathOf(QObject *object);

    // What the bridge answers for the object at `path`.
    std::optional<QString> name(const QString &path);
    std::optional<QString> roleName(const QString &path);   // "check box", as a reader says it
    std::optional<double> value(const QString &path);       // through its value interface
    std::optional<quint64> states(const QString &path);
    std::optional<int> childCount(const QString &path);
    std::optional<QString> childAt(const QString &path, int index);   // the child's path
    std::optional<QStringList> children(const QString &path);          // their paths, in one call (GetChildren)
    std::optional<QString> description(const QString &path);
    std::optional<QString> parentOf(const QString &path);             // the parent's path
    // Where it is on the screen (Component.GetExtents, screen coordinates).
    std::optional<QRect> extents(const QString &path);
    // Its whole text (Text.GetText), and where characters start .. end are drawn on the screen
    // (Text.GetRangeExtents), as a reader's review of the window places them.
    std::optional<QString> text(const QString &path);
    std::optional<QRect> rangeExtents(const QString &path, int start, int end);
    // The names of the object's actions, in order, and one of them done (by its place there).
    std::optional<QStringList> actionNames(const QString &path);
    bool doAction(const QString &path, int index);

    // The events heard from this program since the last clear, oldest first.
    const QList<Event> &events() const { return events_; }
    void clearEvents() { events_.clear(); }
    QList<Event> eventsAbout(const QString &path, const QString &kind, const QString &detail) const;
    // Waits (events running) until such an event is heard; false after `timeoutMs`.
    bool waitForEvent(const QString &path, const QString &kind, const QString &detail, int timeoutMs = 5000);

    // The reader's connection to the accessibility bus and this program's name there, for calls of
    // a test's own (RawCall below).
    QDBusConnection connection() const { return bus_; }
    QString program() const { return app_; }

private slots:
    void heard(const QDBusMessage &message);

private:
    // Calls `method` and waits for the answer; nothing (and error() says why) on a failure.
    std::optional<QDBusMessage> call(QDBusConnection connection, const QDBusMessage &method, int timeoutMs = 5000);
    std::optional<QDBusMessage> callApp(const QString &path, const QString &interface, const QString &method,
                                        const QVariantList &arguments = {});
    // A property of the Accessible interface, or of `interface`.
    std::optional<QVariant> property(const QString &path, const QString &name, const QString &interface = QString());
    bool findApp();

    QString connectionName_;
    QDBusConnection bus_{QString()};
    // What the connection's thread delivers the heard events to (on to heard()). Not the reader
    // itself: the destructor drops it while the connection is still whole, so that nothing of
    // the connection refers to anything of the reader once the connection goes.
    std::unique_ptr<QObject> tap_;
    QString app_;   // this program's name on the accessibility bus
    QString error_;
    QStringList registered_;
    QList<Event> events_;
};

// What a window manager may do when a window of the program closes: it leaves the keyboard with
// no window at all (the display's input focus to none). Returns once the program has taken note
// (no window of its own active any more); false when that did not happen within a few seconds.
bool LeaveKeyboardWithNoWindow();

// A call sent as it is given (any interface, member and arguments, right or wrong) to the object
// at `path` of `program` on `connection`: the reply or the error reply as it came; nothing when no
// answer came within `timeoutMs` (the events run meanwhile, as the bridge answers in them).
std::optional<QDBusMessage> RawCall(QDBusConnection connection, const QString &program, const QString &path,
                                    const QString &interface, const QString &member, const QVariantList &arguments = {},
                                    int timeoutMs = 5000);
