// What a screen reader pays for a Down in "Found modules", and what the program keeps for a tool
// that reads the list over and over, through the accessibility bus. A thread of the benchmark's
// own, on a connection of its own to the bus, asks for a row what a reader asks when the focus
// comes to the row's first cell of a table (as Orca reads a row of a table whole):
//   the cell: its name, role, state, attributes, index in its parent and parent;
//   the table: the row and column of that index, its row and column counts, the column's heading
//   and its name;
//   each cell of the row (GetAccessibleAt): its name, role, state and extents.
// Timed per row, rows taken one after the other as Down takes them; printed: the median, 90th
// percentile and longest time of a row, beside the floor: as many calls of the cheapest kind
// (the root's state) in the same program. Then 3,000 GetChildren on the list and the program's
// resident memory before and after (goal: within +5 MB).
//
// Lists measured in the same run, 6 columns by 30 rows each:
//   - "Found modules" of the search window, filled as the search fills it;
//   - the same rows in a view Qt reads with its own item-view side (a QTreeView over a
//     QStandardItemModel), for comparison;
//   - with --gtk, a GTK list of the same size (zenity --list), read through the same calls.
//
//   scripts/with-accessibility-bus.sh build/bench/bench_list_reads [--gtk] [rounds]
#include "panels/install.h"
#include "search/search_window.h"

#include "bench_stats.h"
#include "poll_bench_support.h"
#include "platform/accessibility/qt_bridge.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QProcess>
#include <QStandardItemModel>
#include <QThread>
#include <QTreeView>
#include <QTreeWidget>

#include <atomic>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kRows = 30;
constexpr int kColumns = 6;
constexpr int kChildrenCalls = 3000;
const QString kAccessible = QStringLiteral("org.a11y.atspi.Accessible");
const QString kTable = QStringLiteral("org.a11y.atspi.Table");

QStringList RowTexts(int row)
{
    return {QStringLiteral("QL73          "), QStringLiteral(" %1[%2]").arg(row + 1).arg(row + 1, 0, 16),
            QStringLiteral(" 9600"), QStringLiteral("Disable"), QStringLiteral("Disable"),
            QStringLiteral("8* Analog Input Module")};
}

// A (service, path) reference as AT-SPI sends it.
struct Reference {
    QString service;
    QString path;
};

Reference ReferenceIn(const QDBusArgument &arg)
{
    Reference out;
    QDBusObjectPath path;
    arg.beginStructure();
    arg >> out.service >> path;
    arg.endStructure();
    out.path = path.path();
    return out;
}

// The path of the one reference a reply holds.
QString PathOf(const QDBusMessage &reply)
{
    return ReferenceIn(reply.arguments().value(0).value<QDBusArgument>()).path;
}

// The references of a reply that holds a list of them (GetChildren).
QList<Reference> ReferencesIn(const QDBusMessage &reply)
{
    const QDBusArgument list = reply.arguments().value(0).value<QDBusArgument>();
    QList<Reference> out;
    list.beginArray();
    while (!list.atEnd())
        out << ReferenceIn(list);
    list.endArray();
    return out;
}

// The reader's side: calls on a connection of its own, from a thread of its own.
class Reader : public QThread {
public:
    Reader(QString address, QString service) : address_(std::move(address)), service_(std::move(service)) {}

    // What to do in the thread; read the results once it has ended.
    std::function<void(Reader &)> work;
    std::vector<double> rowMs;
    int failures = 0;
    QString table;   // the list's path

    QDBusMessage call(const QString &path, const QString &interface, const QString &member, const QVariantList &args = {})
    {
        QDBusMessage m = QDBusMessage::createMethodCall(service_, path, interface, member);
        m.setArguments(args);
        const QDBusMessage reply = bus_.call(m, QDBus::Block, 20000);
        if (reply.type() != QDBusMessage::ReplyMessage)
            ++failures;
        return reply;
    }
    QDBusMessage property(const QString &path, const QString &interface, const QString &name)
    {
        return call(path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
    }

    // What a reader asks when the focus comes to the first cell of `row`.
    void readRow(int row)
    {
        const QString cell = PathOf(call(table, kTable, QStringLiteral("GetAccessibleAt"), {row, 0}));
        property(cell, kAccessible, QStringLiteral("Name"));
        call(cell, kAccessible, QStringLiteral("GetRole"));
        call(cell, kAccessible, QStringLiteral("GetState"));
        call(cell, kAccessible, QStringLiteral("GetAttributes"));
        const int index = call(cell, kAccessible, QStringLiteral("GetIndexInParent")).arguments().value(0).toInt();
        property(cell, kAccessible, QStringLiteral("Parent"));
        const int at = call(table, kTable, QStringLiteral("GetRowAtIndex"), {index}).arguments().value(0).toInt();
        const int column = call(table, kTable, QStringLiteral("GetColumnAtIndex"), {index}).arguments().value(0).toInt();
        property(table, kTable, QStringLiteral("NRows"));
        const int columns = property(table, kTable, QStringLiteral("NColumns")).arguments().value(0).value<QDBusVariant>().variant().toInt();
        const QString heading = PathOf(call(table, kTable, QStringLiteral("GetColumnHeader"), {column}));
        if (!heading.isEmpty() && heading != QStringLiteral("/org/a11y/atspi/null"))
            property(heading, kAccessible, QStringLiteral("Name"));
        for (int c = 0; c < std::max(1, columns); ++c) {
            const QString each = PathOf(call(table, kTable, QStringLiteral("GetAccessibleAt"), {at, c}));
            property(each, kAccessible, QStringLiteral("Name"));
            call(each, kAccessible, QStringLiteral("GetRole"));
            call(each, kAccessible, QStringLiteral("GetState"));
            call(each, QStringLiteral("org.a11y.atspi.Component"), QStringLiteral("GetExtents"), {uint(0)});
        }
    }

    void timeRows(int rounds)
    {
        for (int round = 0; round < rounds; ++round)
            for (int row = 0; row < kRows; ++row) {
                QElapsedTimer took;
                took.start();
                readRow(row);
                rowMs.push_back(took.nsecsElapsed() / 1e6);
            }
    }

    // The floor: as many calls as a row takes, each the cheapest there is (the root's state).
    void timeFloor(int rounds, int callsPerRow)
    {
        for (int round = 0; round < rounds; ++round)
            for (int row = 0; row < kRows; ++row) {
                QElapsedTimer took;
                took.start();
                for (int i = 0; i < callsPerRow; ++i)
                    call(qt_bridge::kRootPath, kAccessible, QStringLiteral("GetState"));
                rowMs.push_back(took.nsecsElapsed() / 1e6);
            }
    }

    // The path of the first object under `path` that has the table interface.
    QString findTable(const QString &path, int depth = 0)
    {
        const QDBusMessage interfaces = call(path, kAccessible, QStringLiteral("GetInterfaces"));
        if (interfaces.arguments().value(0).toStringList().contains(kTable))
            return path;
        if (depth > 12)
            return QString();
        for (const Reference &child : ReferencesIn(call(path, kAccessible, QStringLiteral("GetChildren"))))
            if (const QString found = findTable(child.path, depth + 1); !found.isEmpty())
                return found;
        return QString();
    }

protected:
    void run() override
    {
        const QString name = QStringLiteral("bench-reader-%1").arg(quintptr(this));
        {
            bus_ = QDBusConnection::connectToBus(address_, name);
            work(*this);
            bus_ = QDBusConnection(QString());
        }
        QDBusConnection::disconnectFromBus(name);
    }

private:
    QString address_, service_;
    QDBusConnection bus_{QString()};
};

void Print(const char *what, std::vector<double> ms)
{
    if (ms.empty()) {
        std::printf("%-34s no rows read\n", what);
        return;
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-34s rows %4zu  median %7.2f ms  90%% %7.2f ms  longest %7.2f ms\n", what, ms.size(), medianOf(ms),
                ms[ms.size() * 9 / 10], ms.back());
}

// Reads the list at `table` of `service` in a thread while the program runs its events.
Reader *Read(const QString &address, const QString &service, const std::function<void(Reader &)> &work)
{
    auto *reader = new Reader(address, service);
    reader->work = work;
    reader->start();
    while (!reader->isFinished())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    reader->wait();
    return reader;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bool gtk = false;
    int rounds = 5;
    for (int i = 1; i < argc; ++i) {
        if (QByteArray(argv[i]) == "--gtk")
            gtk = true;
        else
            rounds = std::max(1, QByteArray(argv[i]).toInt());
    }
    InstallPanelsAndTools();
    frmStartSearch window;
    window.show();
    for (int row = 0; row < kRows; ++row) {
        const QStringList texts = RowTexts(row);
        AddSearchListRow(texts.at(0));
        for (int c = 1; c < kColumns; ++c)
            SetSearchListText(c, texts.at(c));
    }
    // The same rows in a view Qt reads with its own side.
    QStandardItemModel model(kRows, kColumns);
    model.setHorizontalHeaderLabels(
        {QStringLiteral("Module"), QStringLiteral("Address"), QStringLiteral("Baudrate"), QStringLiteral("Alarm"),
         QStringLiteral("Checksum"), QStringLiteral("Description")});
    for (int row = 0; row < kRows; ++row)
        for (int c = 0; c < kColumns; ++c)
            model.setItem(row, c, new QStandardItem(RowTexts(row).at(c)));
    QTreeView qtOwn;
    qtOwn.setRootIsDecorated(false);
    qtOwn.setModel(&model);
    qtOwn.setAccessibleName(QStringLiteral("Qt's own list"));
    qtOwn.resize(600, 700);
    qtOwn.show();

    QElapsedTimer up;
    up.start();
    while (!QAccessible::isActive() && up.elapsed() < 20000)
        RunEventsFor(100);
    RunEventsFor(500);
    const QDBusConnection bridge(qt_bridge::kBridgeConnection);
    const QString bus = AccessibilityBusAddress();
    if (bus.isEmpty()) {
        std::printf("no accessibility bus: run it through scripts/with-accessibility-bus.sh\n");
        return 1;
    }
    const auto pathOf = [](QObject *o) {
        return (qt_bridge::kAccessiblePath + QStringLiteral("/%1")).arg(QAccessible::uniqueId(QAccessible::queryAccessibleInterface(o)));
    };
    std::printf("6 columns by %d rows, %d rounds of Down over every row\n", kRows, rounds);
    int failed = 0;
    const QString lists[] = {pathOf(window.ListView1), pathOf(&qtOwn)};
    const char *names[] = {"Found modules (the program's)", "Qt's own item-view side"};
    for (int which = 0; which < 2; ++which) {
        Reader *reader = Read(bus, bridge.baseService(), [&, which](Reader &r) {
            r.table = lists[which];
            r.timeRows(rounds);
        });
        Print(names[which], reader->rowMs);
        failed += reader->failures;
        delete reader;
    }
    {
        Reader *reader = Read(bus, bridge.baseService(), [&](Reader &r) { r.timeFloor(rounds, 6 + 5 + 1 + 4 * kColumns); });
        Print("floor: as many calls of GetState", reader->rowMs);
        failed += reader->failures;
        delete reader;
    }
    for (int which = 0; which < 2; ++which) {
        const double before = ResidentMb();
        QElapsedTimer took;
        took.start();
        Reader *reader = Read(bus, bridge.baseService(), [&, which](Reader &r) {
            for (int i = 0; i < kChildrenCalls; ++i)
                r.call(lists[which], kAccessible, QStringLiteral("GetChildren"));
        });
        std::printf("%-34s %d GetChildren in %.1f s: resident %+.1f MB (%.1f to %.1f MB)%s\n", names[which], kChildrenCalls,
                    took.elapsed() / 1000.0, ResidentMb() - before, before, ResidentMb(),
                    which == 0 ? (ResidentMb() - before <= 5 ? "  goal met (+5 MB)" : "  GOAL MISSED (+5 MB)") : "");
        failed += reader->failures;
        delete reader;
    }

    if (gtk) {
        QStringList args{QStringLiteral("--list"), QStringLiteral("--width=700"), QStringLiteral("--height=700")};
        for (const char *heading : {"Module", "Address", "Baudrate", "Alarm", "Checksum", "Description"})
            args << QStringLiteral("--column=%1").arg(QLatin1String(heading));
        for (int row = 0; row < kRows; ++row)
            for (const QString &text : RowTexts(row))
                args << text;
        QProcess zenity;
        zenity.start(QStringLiteral("zenity"), args);
        if (!zenity.waitForStarted(10000)) {
            std::printf("zenity did not start\n");
            return 1;
        }
        RunEventsFor(3000);
        // zenity's name on the bus: among the registry's applications, the one with its process id.
        QString service;
        Reader *finder = Read(bus, QStringLiteral("org.a11y.atspi.Registry"), [&](Reader &r) {
            const QList<Reference> apps = ReferencesIn(
                r.call(qt_bridge::kRootPath, kAccessible, QStringLiteral("GetChildren")));
            QDBusConnection own = QDBusConnection::connectToBus(bus, QStringLiteral("bench-pid"));
            for (const Reference &app : apps) {
                QDBusMessage pid = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                                  QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
                pid << app.service;
                if (own.call(pid).arguments().value(0).toLongLong() == zenity.processId())
                    service = app.service;
            }
        });
        delete finder;
        QDBusConnection::disconnectFromBus(QStringLiteral("bench-pid"));
        if (service.isEmpty()) {
            std::printf("zenity is not on the accessibility bus\n");
            ++failed;
        } else {
            Reader *reader = Read(bus, service, [&](Reader &r) {
                r.table = r.findTable(qt_bridge::kRootPath);
                if (!r.table.isEmpty())
                    r.timeRows(rounds);
            });
            Print("GTK list (zenity --list)", reader->rowMs);
            if (reader->rowMs.empty())
                ++failed;
            delete reader;
        }
        zenity.kill();
        zenity.waitForFinished(5000);
    }
    if (failed)
        std::printf("%d calls failed\n", failed);
    return failed ? 1 : 0;
}
