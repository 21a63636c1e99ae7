#include "support/atspi/atspi_reader.h"

#include "platform/accessibility/qt_bridge.h"

#include <QAccessible>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QtTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <xcb/xcb.h>

namespace {

const QString kRegistry = QStringLiteral("org.a11y.atspi.Registry");
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kObjectEvents = QStringLiteral("org.a11y.atspi.Event.Object");
const QString kWindowEvents = QStringLiteral("org.a11y.atspi.Event.Window");
const QString kFocusEvents = QStringLiteral("org.a11y.atspi.Event.Focus");

// The events the reader hears: (interface, kind).
const std::pair<const QString &, const char *> kHeardEvents[] = {
    {kObjectEvents, "StateChanged"}, {kObjectEvents, "PropertyChange"}, {kObjectEvents, "ChildrenChanged"},
    {kWindowEvents, "Activate"},     {kWindowEvents, "Deactivate"},     {kFocusEvents, "Focus"},
    {kObjectEvents, "TextChanged"},  {kObjectEvents, "TextCaretMoved"},
    {kObjectEvents, "ActiveDescendantChanged"}, {kObjectEvents, "SelectionChanged"},
};
const QString kPathPrefix = qt_bridge::kAccessiblePath + QLatin1Char('/');   // the paths Qt's bridge serves

// An object reference, (so): the bus name and the path.
QPair<QString, QString> Reference(const QDBusArgument &argument)
{
    QString service;
    QDBusObjectPath path;
    argument.beginStructure();
    argument >> service >> path;
    argument.endStructure();
    return {service, path.path()};
}

// A widget of the reader's own that counts the keys it gets.
class KeyProbe : public QWidget {
public:
    int keys = 0;

protected:
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress)
            ++keys;
        return QWidget::event(event);
    }
};

// Where the reader's connection delivers the events it hears. QtDBus holds on to a hook's receiver
// until the receiver is destroyed: its destruction waits for the connection's thread to forget it
// (and to drop the events still on their way to it), which must happen while the connection is
// open and alive, never while it is being torn down in that thread.
class EventTap : public QObject {
    Q_OBJECT
public:
    explicit EventTap(std::function<void(const QDBusMessage &)> deliver) : deliver_(std::move(deliver)) {}

public slots:
    void heard(const QDBusMessage &message) { deliver_(message); }

private:
    std::function<void(const QDBusMessage &)> deliver_;
};

} // namespace

AtspiReader::AtspiReader()
    : tap_(std::make_unique<EventTap>([this](const QDBusMessage &message) { heard(message); }))
{
    static int readers = 0;
    connectionName_ = QStringLiteral("atspi-reader-%1").arg(++readers);

    const QDBusConnection session = QDBusConnection::sessionBus();
    if (!session.isConnected()) {
        error_ = QStringLiteral("no session bus: ") + session.lastError().message();
        return;
    }
    const auto address = call(session, QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                                                      QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress")));
    if (!address) {
        error_ = QStringLiteral("the session bus gives no accessibility bus: ") + error_;
        return;
    }
    bus_ = QDBusConnection::connectToBus(address->arguments().value(0).toString(), connectionName_);
    if (!bus_.isConnected()) {
        error_ = QStringLiteral("no connection to the accessibility bus: ") + bus_.lastError().message();
        return;
    }
    for (const auto &[interface, kind] : kHeardEvents)
        bus_.connect(QString(), QString(), interface, QString::fromLatin1(kind), tap_.get(), SLOT(heard(QDBusMessage)));
    // The bridge registers the program with the registry once its connection is up.
    if (!QTest::qWaitFor([this] { return findApp(); }, 10000))
        error_ = QStringLiteral("this program is not on the accessibility bus (last: %1)").arg(error_);
}

AtspiReader::~AtspiReader()
{
    for (const QString &event : std::as_const(registered_)) {
        QDBusMessage deregister = QDBusMessage::createMethodCall(kRegistry, QStringLiteral("/org/a11y/atspi/registry"), kRegistry,
                                                                 QStringLiteral("DeregisterEvent"));
        deregister << event;
        call(bus_, deregister);
    }
    for (const auto &[interface, kind] : kHeardEvents)
        bus_.disconnect(QString(), QString(), interface, QString::fromLatin1(kind), tap_.get(), SLOT(heard(QDBusMessage)));
    // The hooks are gone (each disconnect waits for the connection's thread), but that thread still
    // refers to the tap until it is destroyed, and events may be queued for it. Destroyed here, with
    // the connection open: its destruction waits until the connection's thread has let it go, and
    // the queued events go with it. Only then may the connection be closed and released.
    tap_.reset();
    QDBusConnection::disconnectFromBus(connectionName_);
    if (registered_.isEmpty())
        return;
    // While anyone listens, the bridge holds each key until the registry has seen it. Once it
    // knows that nobody listens any more, keys reach the program at once again, as later tests
    // expect.
    KeyProbe probe;
    const bool direct = QTest::qWaitFor([&probe] {
        const int before = probe.keys;
        QTest::keyClick(&probe, Qt::Key_F35);
        return probe.keys > before;
    }, 5000);
    if (!direct)
        qWarning("AtspiReader: keys still go by the registry after the listener left");
}

bool AtspiReader::findApp()
{
    const auto children = call(bus_, QDBusMessage::createMethodCall(kRegistry, kPathPrefix + QStringLiteral("root"), kAccessible,
                                                                    QStringLiteral("GetChildren")),
                               2000);
    if (!children)
        return false;
    const QDBusArgument list = children->arguments().value(0).value<QDBusArgument>();
    QStringList names;
    list.beginArray();
    while (!list.atEnd())
        names << Reference(list).first;
    list.endArray();
    for (const QString &name : std::as_const(names)) {
        QDBusMessage pid = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                          QStringLiteral("org.freedesktop.DBus"),
                                                          QStringLiteral("GetConnectionUnixProcessID"));
        pid << name;
        const auto answer = call(bus_, pid, 2000);
        if (answer && answer->arguments().value(0).toLongLong() == QCoreApplication::applicationPid()) {
            app_ = name;
            error_.clear();
            return true;
        }
    }
    error_ = QStringLiteral("the registry holds %1 application(s), none of them this program").arg(names.size());
    return false;
}

bool AtspiReader::listen()
{
    if (!ready())
        return false;
    // The bridge reads the whole list of registered events each time one registers: the last
    // one registered is heard only once it has read them all. A value change goes out only to a
    // listener for it by name, as a screen reader registers.
    for (const QString &event : {QStringLiteral("window:activate"), QStringLiteral("window:deactivate"), QStringLiteral("focus:"),
                                 QStringLiteral("object:property-change"), QStringLiteral("object:property-change:accessible-value"),
                                 QStringLiteral("object:children-changed"), QStringLiteral("object:state-changed"),
                                 QStringLiteral("object:text-changed"), QStringLiteral("object:text-caret-moved")}) {
        QDBusMessage registerEvent = QDBusMessage::createMethodCall(kRegistry, QStringLiteral("/org/a11y/atspi/registry"), kRegistry,
                                                                    QStringLiteral("RegisterEvent"));
        registerEvent << event;
        if (!call(bus_, registerEvent)) {
            error_ = QStringLiteral("the registry did not register %1: %2").arg(event, error_);
            return false;
        }
        registered_ << event;
    }
    // A check box of the test's own, on the screen (the program tells nothing of a window that is
    // not), toggled until the bridge tells of it.
    bool heardIt = false;
    {
        QCheckBox probe;
        probe.setAttribute(Qt::WA_ShowWithoutActivating);
        probe.show();
        const QString path = pathOf(&probe);
        heardIt = QTest::qWaitFor([&] {
            probe.setChecked(!probe.isChecked());
            return waitForEvent(path, QStringLiteral("StateChanged"), QStringLiteral("checked"), 200);
        }, 10000);
    }
    QCoreApplication::processEvents();
    clearEvents();
    if (!heardIt)
        error_ = QStringLiteral("the bridge sends no state changes with a listener registered");
    return heardIt;
}

QString AtspiReader::pathOf(QAccessibleInterface *iface)
{
    return iface ? kPathPrefix + QString::number(QAccessible::uniqueId(iface)) : QString();
}

QString AtspiReader::pathOf(QObject *object) { return pathOf(QAccessible::queryAccessibleInterface(object)); }

std::optional<QDBusMessage> AtspiReader::call(QDBusConnection connection, const QDBusMessage &method, int timeoutMs)
{
    QDBusPendingCall pending = connection.asyncCall(method, timeoutMs);
    // The answer comes by the events (the bridge answers between them); the call's own time-out
    // ends the wait at the latest.
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, timeoutMs + 1000)) {
        error_ = QStringLiteral("%1.%2 on %3: no answer").arg(method.interface(), method.member(), method.path());
        return std::nullopt;
    }
    const QDBusMessage reply = pending.reply();
    if (reply.type() != QDBusMessage::ReplyMessage) {
        error_ = QStringLiteral("%1.%2 on %3: %4").arg(method.interface(), method.member(), method.path(), reply.errorMessage());
        return std::nullopt;
    }
    return reply;
}

std::optional<QDBusMessage> AtspiReader::callApp(const QString &path, const QString &interface, const QString &method,
                                                 const QVariantList &arguments)
{
    if (!ready())
        return std::nullopt;
    QDBusMessage message = QDBusMessage::createMethodCall(app_, path, interface, method);
    message.setArguments(arguments);
    return call(bus_, message);
}

std::optional<QVariant> AtspiReader::property(const QString &path, const QString &name, const QString &interface)
{
    const auto reply = callApp(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                               {interface.isEmpty() ? kAccessible : interface, name});
    if (!reply)
        return std::nullopt;
    return reply->arguments().value(0).value<QDBusVariant>().variant();
}

std::optional<QString> AtspiReader::name(const QString &path)
{
    const auto value = property(path, QStringLiteral("Name"));
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QString> AtspiReader::roleName(const QString &path)
{
    const auto reply = callApp(path, kAccessible, QStringLiteral("GetRoleName"));
    return reply ? std::optional<QString>(reply->arguments().value(0).toString()) : std::nullopt;
}

std::optional<double> AtspiReader::value(const QString &path)
{
    const auto value = property(path, QStringLiteral("CurrentValue"), QStringLiteral("org.a11y.atspi.Value"));
    return value ? std::optional<double>(value->toDouble()) : std::nullopt;
}

std::optional<int> AtspiReader::childCount(const QString &path)
{
    const auto value = property(path, QStringLiteral("ChildCount"));
    return value ? std::optional<int>(value->toInt()) : std::nullopt;
}

std::optional<quint64> AtspiReader::states(const QString &path)
{
    const auto reply = callApp(path, kAccessible, QStringLiteral("GetState"));
    if (!reply)
        return std::nullopt;
    const QList<uint> words = qdbus_cast<QList<uint>>(reply->arguments().value(0));
    if (words.size() != 2) {
        error_ = QStringLiteral("GetState on %1: %2 words, not 2").arg(path).arg(words.size());
        return std::nullopt;
    }
    return quint64(words[0]) | quint64(words[1]) << 32;
}

std::optional<QString> AtspiReader::childAt(const QString &path, int index)
{
    const auto reply = callApp(path, kAccessible, QStringLiteral("GetChildAtIndex"), {index});
    if (!reply)
        return std::nullopt;
    const auto [service, child] = Reference(reply->arguments().value(0).value<QDBusArgument>());
    if (child.isEmpty() || child == QStringLiteral("/org/a11y/atspi/null")) {
        error_ = QStringLiteral("%1 has no child %2").arg(path).arg(index);
        return std::nullopt;
    }
    return child;
}

std::optional<QStringList> AtspiReader::actionNames(const QString &path)
{
    const auto count = property(path, QStringLiteral("NActions"), QStringLiteral("org.a11y.atspi.Action"));
    if (!count)
        return std::nullopt;
    QStringList names;
    for (int index = 0; index < count->toInt(); ++index) {
        const auto reply = callApp(path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetName"), {index});
        if (!reply)
            return std::nullopt;
        names << reply->arguments().value(0).toString();
    }
    return names;
}

bool AtspiReader::doAction(const QString &path, int index)
{
    const auto reply = callApp(path, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index});
    return reply && reply->arguments().value(0).toBool();
}

QList<AtspiReader::Event> AtspiReader::eventsAbout(const QString &path, const QString &kind, const QString &detail) const
{
    QList<Event> out;
    for (const Event &e : events_)
        if (e.path == path && e.kind == kind && e.detail == detail)
            out << e;
    return out;
}

bool AtspiReader::waitForEvent(const QString &path, const QString &kind, const QString &detail, int timeoutMs)
{
    return QTest::qWaitFor([&] { return !eventsAbout(path, kind, detail).isEmpty(); }, timeoutMs);
}

void AtspiReader::heard(const QDBusMessage &message)
{
    if (message.service() != app_)
        return;
    Event e;
    e.kind = message.member();
    e.path = message.path();
    e.detail = message.arguments().value(0).toString();
    e.value = message.arguments().value(1).toInt();
    const QVariant data = message.arguments().value(3).value<QDBusVariant>().variant();
    if (data.metaType() == QMetaType::fromType<QString>())
        e.text = data.toString();
    else if (data.metaType() == QMetaType::fromType<QDBusArgument>() &&
             data.value<QDBusArgument>().currentSignature() == QLatin1String("(so)"))
        e.object = Reference(data.value<QDBusArgument>()).second;
    events_ << e;
}

bool LeaveKeyboardWithNoWindow()
{
    auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return false;
    xcb_connection_t *display = x11->connection();
    xcb_set_input_focus(display, XCB_INPUT_FOCUS_NONE, XCB_NONE, XCB_CURRENT_TIME);
    // A property changed on a window of the program's brings the program a time stamp from after
    // the change: what it asks of the display later is not taken as older than the change.
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const auto shown = std::find_if(windows.begin(), windows.end(), [](const QWindow *w) { return w->isVisible(); });
    if (shown != windows.end()) {
        static const char kName[] = "VELK_TEST_TIME";
        const auto reply = xcb_intern_atom_reply(display, xcb_intern_atom(display, 0, sizeof kName - 1, kName), nullptr);
        if (reply) {
            xcb_change_property(display, XCB_PROP_MODE_REPLACE, xcb_window_t((*shown)->winId()), reply->atom, XCB_ATOM_STRING, 8, 1, "x");
            free(reply);
        }
    }
    xcb_flush(display);
    return QTest::qWaitFor([] { return QGuiApplication::focusWindow() == nullptr; }, 5000);
}

std::optional<QStringList> AtspiReader::children(const QString &path)
{
    const auto reply = callApp(path, kAccessible, QStringLiteral("GetChildren"));
    if (!reply)
        return std::nullopt;
    const QDBusArgument list = reply->arguments().value(0).value<QDBusArgument>();
    QStringList paths;
    list.beginArray();
    while (!list.atEnd())
        paths << Reference(list).second;
    list.endArray();
    return paths;
}

std::optional<QString> AtspiReader::description(const QString &path)
{
    const auto value = property(path, QStringLiteral("Description"));
    return value ? std::optional<QString>(value->toString()) : std::nullopt;
}

std::optional<QString> AtspiReader::parentOf(const QString &path)
{
    const auto reply = callApp(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                               {kAccessible, QStringLiteral("Parent")});
    if (!reply)
        return std::nullopt;
    const QDBusArgument argument = reply->arguments().value(0).value<QDBusVariant>().variant().value<QDBusArgument>();
    const QString parent = Reference(argument).second;
    if (parent.isEmpty() || parent == QStringLiteral("/org/a11y/atspi/null")) {
        error_ = QStringLiteral("%1 has no parent").arg(path);
        return std::nullopt;
    }
    return parent;
}

namespace {
// A rectangle as AT-SPI sends it: (x, y, width, height).
QRect RectOf(const QDBusArgument &argument)
{
    int x = 0, y = 0, width = 0, height = 0;
    argument.beginStructure();
    argument >> x >> y >> width >> height;
    argument.endStructure();
    return QRect(x, y, width, height);
}
} // namespace

std::optional<QRect> AtspiReader::extents(const QString &path)
{
    const auto reply = callApp(path, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {0u});
    return reply ? std::optional<QRect>(RectOf(reply->arguments().value(0).value<QDBusArgument>())) : std::nullopt;
}

std::optional<QString> AtspiReader::text(const QString &path)
{
    const auto reply = callApp(path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1});
    return reply ? std::optional<QString>(reply->arguments().value(0).toString()) : std::nullopt;
}

std::optional<QRect> AtspiReader::rangeExtents(const QString &path, int start, int end)
{
    const auto reply =
        callApp(path, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetRangeExtents"), {start, end, 0u});
    if (!reply)
        return std::nullopt;
    const QVariantList values = reply->arguments();
    if (values.size() == 4)   // four numbers, as the bridge answers
        return QRect(values[0].toInt(), values[1].toInt(), values[2].toInt(), values[3].toInt());
    return RectOf(values.value(0).value<QDBusArgument>());
}

std::optional<QDBusMessage> RawCall(QDBusConnection connection, const QString &program, const QString &path,
                                    const QString &interface, const QString &member, const QVariantList &arguments,
                                    int timeoutMs)
{
    QDBusMessage message = QDBusMessage::createMethodCall(program, path, interface, member);
    message.setArguments(arguments);
    QDBusPendingCall pending = connection.asyncCall(message, timeoutMs);
    if (!QTest::qWaitFor([&pending] { return pending.isFinished(); }, timeoutMs + 1000))
        return std::nullopt;
    const QDBusMessage reply = pending.reply();
    // QtDBus makes a time-out of its own an error reply: that is no answer.
    if (reply.type() == QDBusMessage::ErrorMessage && reply.errorName() == QLatin1String("org.freedesktop.DBus.Error.NoReply"))
        return std::nullopt;
    return reply;
}

#include "atspi_reader.moc"
