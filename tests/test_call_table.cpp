// The relay's table of the calls it lets through to Qt's bridge (platform/accessibility/
// call_checks.cpp), held against AT-SPI's own definitions of the interfaces the relay serves
// (tests/data/atspi-interfaces.xml, from at-spi2-core): every method it accepts takes the
// arguments AT-SPI gives it, every property it accepts has AT-SPI's access and type, and every
// member AT-SPI defines for those interfaces is accepted, or left out for a reason stated here.
#include "platform/accessibility/call_checks.h"

#include <QAccessible>
#include <QApplication>
#include <QDBusVariant>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QWidget>
#include <QXmlStreamReader>
#include <QtTest>

#include <cstring>
#include <limits>

// The relay's own tables, compiled here in a namespace of their own.
namespace relay_table {
#include "platform/accessibility/call_checks.cpp"
} // namespace relay_table

namespace {

// AT-SPI's members of one interface (short name): methods with the signature of their input
// arguments, properties with their type and whether they can be written.
struct Defined {
    QMap<QString, QString> methods;
    QMap<QString, QPair<QString, bool>> properties;
};

QMap<QString, Defined> ReadDefinitions(const QString &path, QString &error)
{
    QMap<QString, Defined> out;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("cannot read %1").arg(path);
        return out;
    }
    QXmlStreamReader xml(&file);
    QString interface;
    QString method;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto a = xml.attributes();
            if (xml.name() == QLatin1String("interface"))
                interface = a.value(QLatin1String("name")).toString().remove(QStringLiteral("org.a11y.atspi."));
            else if (xml.name() == QLatin1String("method"))
                out[interface].methods[method = a.value(QLatin1String("name")).toString()] = QString();
            else if (xml.name() == QLatin1String("arg") && !method.isEmpty() && a.value(QLatin1String("direction")) == QLatin1String("in"))
                out[interface].methods[method] += a.value(QLatin1String("type")).toString();
            else if (xml.name() == QLatin1String("property"))
                out[interface].properties[a.value(QLatin1String("name")).toString()] = {
                    a.value(QLatin1String("type")).toString(), a.value(QLatin1String("access")) == QLatin1String("readwrite")};
        } else if (xml.isEndElement() && xml.name() == QLatin1String("method")) {
            method.clear();
        }
    }
    if (xml.hasError())
        error = xml.errorString();
    return out;
}

// Members AT-SPI defines that the relay does not accept, or accepts without a definition here,
// each with its reason ("Interface.Member").
const QMap<QString, QString> kStated = {
    {QStringLiteral("Accessible.HelpText"),
     QStringLiteral("defined by later AT-SPI releases; a newer reader's read gets the bridge's own answer")},
    {QStringLiteral("Application.InterfaceVersion"),
     QStringLiteral("Qt's bridge serves it with the Application interface; a read of it gets the bridge's own answer")},
};

} // namespace

class TestCallTable : public QObject {
    Q_OBJECT
private slots:
    void everyAcceptedMemberAsAtspiDefinesIt();
};

void TestCallTable::everyAcceptedMemberAsAtspiDefinesIt()
{
    QString error;
    const QString source = qEnvironmentVariable("VELK_SOURCE_DIR", QStringLiteral(QT_TESTCASE_SOURCEDIR "/.."));
    const QMap<QString, Defined> atspi = ReadDefinitions(source + QStringLiteral("/tests/data/atspi-interfaces.xml"), error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(!atspi.isEmpty());

    QStringList faults;
    QSet<QString> accepted;
    for (const auto &m : relay_table::kMethods) {
        const QString interface = QLatin1String(m.interface);
        const QString member = QLatin1String(m.member);
        accepted << interface + QLatin1Char('.') + member;
        if (!atspi.value(interface).methods.contains(member)) {
            if (!kStated.contains(interface + QLatin1Char('.') + member))
                faults << QStringLiteral("%1.%2 accepted, not defined").arg(interface, member);
        } else if (atspi[interface].methods[member] != QLatin1String(m.signature)) {
            faults << QStringLiteral("%1.%2 accepted with (%3), defined with (%4)")
                          .arg(interface, member, QLatin1String(m.signature), atspi[interface].methods[member]);
        }
    }
    for (const auto &p : relay_table::kProperties_) {
        const QString interface = QLatin1String(p.interface);
        const QString name = QLatin1String(p.name);
        accepted << interface + QLatin1Char('.') + name;
        if (!atspi.value(interface).properties.contains(name)) {
            if (!kStated.contains(interface + QLatin1Char('.') + name))
                faults << QStringLiteral("property %1.%2 accepted, not defined").arg(interface, name);
            continue;
        }
        const auto [type, writable] = atspi[interface].properties[name];
        using W = relay_table::Written;
        const bool written = p.written != W::No;
        if (written != writable)
            faults << QStringLiteral("property %1.%2 %3 written, defined %4").arg(interface, name, QLatin1String(written ? "may be" : "is not"),
                                                                                  QLatin1String(writable ? "readwrite" : "read only"));
        else if (written && (type == QLatin1String("d")) != (p.written == W::Number))
            faults << QStringLiteral("property %1.%2 written with the wrong kind of number for (%3)").arg(interface, name, type);
    }
    // Every member AT-SPI defines for an interface the relay serves.
    for (auto i = atspi.cbegin(); i != atspi.cend(); ++i) {
        if (!relay_table::knownInterface(i.key())) {
            faults << QStringLiteral("interface %1 not served").arg(i.key());
            continue;
        }
        const QStringList members = i->methods.keys() + i->properties.keys();
        for (const QString &member : members) {
            const QString name = i.key() + QLatin1Char('.') + member;
            if (!accepted.contains(name) && !kStated.contains(name))
                faults << QStringLiteral("%1 defined, not accepted").arg(name);
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("; "))));
}

QTEST_MAIN(TestCallTable)
#include "test_call_table.moc"
