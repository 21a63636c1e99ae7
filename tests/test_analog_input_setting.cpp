// frmAI's configuration Setting on simulated modules: what "%" and the Modbus requests carry,
// when the panel stays open, and how the record, list row and address box follow.
#include "core/globals.h"
#include "panels/analog_input/analog_input_panel.h"
#include "panels/kit/typed_number.h"
#include "sim/sim_config.h"
#include "support/panel_harness.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

struct Bench {
    Bench(const QString &model, int16_t foundBy, uint8_t typeCode, const QString &suffix = {})
    {
        InstallAnalogInputPanel();
        // The module sits at address 1 at 9600 baud; a foundBy of 0 marks it as found over VELK
        // and 1 as found over Modbus, as the row names of perChannelModels_data show.
        module = &h.addModule(0x01, model, 9600, false, foundBy);
        if (foundBy == 0)
            module->modbus = true;   // offers the protocol choice
        // The type code set here is what the simulated module reports when the panel reads its
        // configuration at load, so each row picks the range list the panel opens with.
        sim::configState(*module).typeCode = typeCode;
        h.record(0).Suffix = suffix;
    }
    QComboBox *list(const char *name) { return h.control<QComboBox>(QLatin1String(name)); }
    QLineEdit *address() { return h.control<QLineEdit>(QStringLiteral("txtAddress")); }
    void click() { h.control<QPushButton>(QStringLiteral("CmdConfigSetting"))->click(); }
    // Returns, in the order sent, each recorded frame that starts with the given character as
    // text, e.g. '%' for the configuration command and '$' for the requests that follow it.
    QStringList velk(char lead)
    {
        QStringList out;
        for (const QByteArray &f : h.frames())
            if (f.startsWith(lead))
                out << QString::fromLatin1(f);
        return out;
    }
    // Modbus writes of the Setting: 0x46 sub-functions 04 (address), 06 (protocol), 08 (type code)
    // and 2A (miscellaneous setting), with their data bytes.
    QList<QByteArray> writes()
    {
        // Each kept entry drops the two leading bytes (address and function) and the two trailing
        // bytes, so a six-byte frame 01 46 2A A0 xx xx yields 2A A0; the size check keeps the
        // slice non-empty.
        QList<QByteArray> out;
        for (const QByteArray &f : h.frames())
            if (f.size() > 4 && f.at(1) == 0x46 &&
                (f.at(2) == 0x04 || f.at(2) == 0x06 || f.at(2) == 0x08 || f.at(2) == 0x2A))
                out << f.mid(2, f.size() - 4);
        return out;
    }
    // Column 1 of the search window's first row shows the address as decimal then hexadecimal in
    // brackets, e.g. " 12[C]" for 12.
    QString rowAddress() { return h.search->ListView1->topLevelItem(0)->text(1); }
    PanelHarness h;
    sim::Module *module = nullptr;
};

} // namespace

class TestAnalogInputSetting : public QObject {
    Q_OBJECT

private slots:
    // VELK "%": what it carries, the box, whether the panel stays open and polls at the new
    // address.
    void velk_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("staysOpen");
        // The expected command reads as "%", the current address, the new address, the type code,
        // the baud code and a last byte; unchanged, a 9600 QL73 with type 0A gives "%01010A0600".
        QTest::newRow("nothing changed") << "QL73" << "" << 0x0A << "" << "%01010A0600\r" << true;
        // Baud rows change only the fifth pair (index 0 gives 0A, index 7 gives 03) and close the
        // panel, since the restart box is shown instead of polling on.
        QTest::newRow("115200: 0A, restart") << "QL73" << "" << 0x0A << "baud 0" << "%01010A0A00\r" << false;
        QTest::newRow("1200: 03, restart") << "QL73" << "" << 0x0A << "baud 7" << "%01010A0300\r" << false;
        // The four list changes made for "E2" together give the last byte E2 and, like a baud
        // change, end with the restart box.
        QTest::newRow("QL73 FF E2") << "QL73" << "R" << 0x0A << "E2" << "%01010A06E2\r" << false;
        QTest::newRow("RTD index 10: 2A") << "QL61" << "" << 0x20 << "range 10" << "%01012A0600\r" << true;
        QTest::newRow("RTD index 12: 2F") << "QL61" << "" << 0x20 << "range 12" << "%01012F0600\r" << true;
        QTest::newRow("RTD index 14: 81") << "QL61" << "" << 0x20 << "range 14" << "%0101810600\r" << true;
        QTest::newRow("voltage C index 0: 0D") << "QL73" << "C" << 0x0F << "range 0" << "%01010D0600\r" << true;
        QTest::newRow("thermocouple index 7: 0E") << "QL59" << "" << 0x05 << "range 7" << "%01010E0600\r" << true;
        QTest::newRow("per-channel model: 00") << "QL72" << "" << 0x00 << "" << "%0101000600\r" << true;
        // Only the second pair changes: 12 is sent as 0C while the type, baud and last byte stay
        // 0A, 06, 00.
        QTest::newRow("address 1 to 12") << "QL73" << "" << 0x0A << "address 12" << "%010C0A0600\r" << true;
    }
    void velk()
    {
        QFETCH(QString, model);
        QFETCH(QString, suffix);
        QFETCH(int, typeCode);
        QFETCH(QString, change);
        QFETCH(QString, command);
        QFETCH(bool, staysOpen);
        Bench b(model, 0, static_cast<uint8_t>(typeCode), suffix);
        b.module->initSwitch = true;
        // "range 10" splits into "range" and 10; an empty change gives an empty word and 0, so no
        // control is touched and the untouched settings are sent.
        const QString what = change.section(QLatin1Char(' '), 0, 0);
        const int value = change.section(QLatin1Char(' '), 1).toInt();
        // Runs in the panel's first event pass; clearing frames and boxes first leaves only the
        // Setting's own traffic and boxes to check.
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            if (what == QLatin1String("baud"))
                b.list("cboBaudrate")->setCurrentIndex(value);
            if (what == QLatin1String("range"))
                b.list("cboInputRange")->setCurrentIndex(value);
            if (what == QLatin1String("address"))
                b.address()->setText(QString::number(value));
            if (what == QLatin1String("E2")) {
                b.list("cboChecksum")->setCurrentIndex(1);
                b.list("cboDataformat")->setCurrentIndex(2);
                b.list("cboHzRejection")->setCurrentIndex(1);
                b.list("cboFastMode")->setCurrentIndex(1);
            }
            b.click();
            QCOMPARE(b.velk('%'), QStringList{command});
            QVERIFY(!b.h.boxes().isEmpty());
            const QString ok = b.h.boxes()[0].prompt;
            QVERIFY2(ok.startsWith(QStringLiteral("Setting Module Configuration OK!!")), qPrintable(ok));
            // Only the box that closes the panel mentions "steps", so its presence must be the
            // opposite of staysOpen.
            QCOMPARE(ok.contains(QStringLiteral("steps")), !staysOpen);
            if (staysOpen) {
                // When the panel stays open the OK box is the only box, and the list row already
                // shows the new address (" 12[C]") or the old one (" 1[1]").
                QCOMPARE(b.h.boxes().size(), 1);
                QCOMPARE(b.rowAddress(), what == QLatin1String("address") ? QStringLiteral(" 12[C]")
                                                                          : QStringLiteral(" 1[1]"));
            }
            // Cleared again so the second pass sees only the polling done after the Setting.
            b.h.frames().clear();
        });
        // Reached only when the panel stays open; every poll must carry the address in characters
        // 1 and 2, "0C" after a move to 12 and "01" otherwise.
        b.h.atPass(2, [&] {
            const QString address = what == QLatin1String("address") ? QStringLiteral("0C") : QStringLiteral("01");
            QVERIFY(!b.h.frames().empty());
            for (const QByteArray &f : b.h.frames())
                QVERIFY2(f.mid(1, 2) == address.toLatin1(), f.constData());
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        // closeAfterPasses(3) caps the open panel at three passes, so exactly one pass means the
        // Setting itself closed it.
        QCOMPARE(b.h.eventPasses(), staysOpen ? 3 : 1);
        // The record moves to 12 only in the address row, which also stays open; every other row
        // keeps address 1.
        QCOMPARE(int(FoundModules[0].Address), what == QLatin1String("address") && staysOpen ? 12 : 1);
    }

    // The models with a range per channel send type code 00 whatever code the module reports
    // (their range list has no selection), and no type-code request over Modbus RTU. Their list
    // row and map line keep the description the search gave them.
    void perChannelModels_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("typeCode");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("foundBy");
        const struct {
            const char *model;
            int typeCode;
            const char *description;
        } models[] = {{"QL72", 0x20, "6* Universal RTD Module"},
                      {"QL70", 0x08, "8* Universal AI Module"},
                      {"QL79", 0x60, "Universal 8* thermistor with 6* DO output"},
                      {"PV072", 0x20, "7* Universal RTD Module"},
                      {"PV070", 0x08, "8* Universal AI Module"}};
        // Each of the five models is run once found over VELK and once over Modbus, giving ten
        // rows named like "QL72 VELK".
        for (const auto &m : models)
            for (const int foundBy : {0, 1})
                QTest::addRow("%s %s", m.model, foundBy == 0 ? "VELK" : "Modbus")
                    << QString::fromLatin1(m.model) << m.typeCode << QString::fromLatin1(m.description) << foundBy;
    }
    void perChannelModels()
    {
        QFETCH(QString, model);
        QFETCH(int, typeCode);
        QFETCH(QString, description);
        QFETCH(int, foundBy);
        Bench b(model, static_cast<int16_t>(foundBy), static_cast<uint8_t>(typeCode), QStringLiteral("R"));
        // Rebuilds the map line the search would write: the model padded to six characters, the
        // address column, baud, "Disable" and the description, padded or cut to kMapLineLength.
        const QString head = model.leftJustified(6, QLatin1Char(' '));
        const QString tail = QStringLiteral(" 9600") + QString(14, QLatin1Char(' ')) + QStringLiteral("Disable")
            + QString(7, QLatin1Char(' ')) + description;
        MapLines[0] = (head + QStringLiteral(" 1[1]    ") + tail).leftJustified(kMapLineLength, QLatin1Char(' '), true);
        // The row's description column is seeded so the test can check that the Setting leaves it
        // alone.
        b.h.search->ListView1->topLevelItem(0)->setText(5, description);
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            b.address()->setText(QStringLiteral("5"));
            b.click();
            if (foundBy == 0) {
                // Address 01 becomes 05 and the type code is 00 even though the module reports a
                // nonzero code.
                QCOMPARE(b.velk('%'), QStringList{QStringLiteral("%0105000600\r")});
            } else {
                // Over Modbus only the address write (04 with 05) and the miscellaneous write (2A
                // with 00) go out; no 08 type-code write is expected.
                const QList<QByteArray> expected{bytesOf({0x04, 0x05, 0, 0, 0}), bytesOf({0x2A, 0x00})};
                QCOMPARE(b.writes(), expected);
            }
            QCOMPARE(b.rowAddress(), QStringLiteral(" 5[5]"));
            QCOMPARE(b.h.search->ListView1->topLevelItem(0)->text(5), description);
            // Only the address column of the map line changes, from " 1[1]" to " 5[5]", and the
            // rest keeps its padding and length.
            QCOMPARE(MapLines[0],
                     (head + QStringLiteral(" 5[5]    ") + tail).leftJustified(kMapLineLength, QLatin1Char(' '), true));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), 2);
        QCOMPARE(int(FoundModules[0].Address), 5);
    }

    // Addresses that cannot be sent get the box and nothing goes out; the panel goes on.
    void badAddress_data()
    {
        QTest::addColumn<int>("foundBy");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("prompt");
        const QString range = QStringLiteral("The Module Address > 255, Enter again !");
        QTest::newRow("300") << 0 << "300" << range;
        QTest::newRow("-1") << 0 << "-1" << QStringLiteral("The Module Address must be from 0 to 255, Enter again !");
        // The text is rounded before the range check, so 255.5 becomes 256 and gets the above-255
        // box.
        QTest::newRow("255.5 rounds to 256") << 0 << "255.5" << range;
        QTest::newRow("abc") << 0 << "abc" << NumberNeededText();
        QTest::newRow("12.5x") << 0 << "12.5x" << NumberNeededText();
        const QString modbusRange = QStringLiteral("The Module Address must be from 1 to 247, Enter again !");
        // Over Modbus the range is 1 to 247, so 0 and 250 are refused with that box.
        QTest::newRow("Modbus 0 (broadcast)") << 1 << "0" << modbusRange;
        QTest::newRow("Modbus 250 (reserved)") << 1 << "250" << modbusRange;
        // 256 over Modbus still gets the above-255 box, not the 1-to-247 one.
        QTest::newRow("Modbus 256") << 1 << "256" << range;
    }
    void badAddress()
    {
        QFETCH(int, foundBy);
        QFETCH(QString, text);
        QFETCH(QString, prompt);
        Bench b(QStringLiteral("QL73"), static_cast<int16_t>(foundBy), 0x0A);
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            b.address()->setText(text);
            b.click();
            // A rejected address sends no frame at all; one critical box titled with the model
            // name is shown and the panel reaches its second pass.
            QVERIFY(b.h.frames().empty());
            QCOMPARE(b.h.boxes().size(), 1);
            QCOMPARE(b.h.boxes()[0].prompt, prompt);
            QCOMPARE(b.h.boxes()[0].title, QStringLiteral("QL73"));
            QCOMPARE(b.h.boxes()[0].icon, BoxIcon::Critical);
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), 2);
    }

    // "%" taken but the module does not answer at its new address: the address box, record and
    // list row keep the old address, and the read-back goes to it.
    void newAddressNotAnswering()
    {
        Bench b(QStringLiteral("QL73"), 0, 0x0A);
        b.h.atPass(1, [&] {
            b.address()->setText(QStringLiteral("12"));
            // The hook runs when the first box is shown; moving the simulated module back to
            // address 1 leaves nothing answering at 12, and clearing the hook keeps later boxes
            // from doing it again.
            b.h.env.boxes.onShow = [&](const RecordedBox &) {
                b.module->address = 0x01;   // the module stayed where it was
                b.h.env.boxes.onShow = nullptr;
            };
            b.h.frames().clear();
            b.click();
            QCOMPARE(b.velk('%'), QStringList{QStringLiteral("%010C0A0600\r")});
            // After the "%" the first "$" request goes to the new address 0C and the next one to
            // the old address 01.
            QCOMPARE(b.velk('$'), (QStringList{QStringLiteral("$0CM\r"), QStringLiteral("$012\r")}));
            // With no answer at 12, the address box, list row and record all fall back to 1.
            QCOMPARE(b.address()->text(), QStringLiteral("1"));
            QCOMPARE(b.rowAddress(), QStringLiteral(" 1[1]"));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), 2);
        QCOMPARE(int(FoundModules[0].Address), 1);
    }

    // A refused "%" is a failure: the panel closes, the record and list row stay as they were.
    void refusedConfiguration()
    {
        Bench b(QStringLiteral("QL73"), 0, 0x0A);
        b.h.atPass(1, [&] {
            b.address()->setText(QStringLiteral("12"));
            // The simulated module refuses the "%" command, which the panel treats as a failure.
            b.module->fault = sim::Fault::Refuse;
            b.h.frames().clear();
            const QString row = b.rowAddress();
            b.click();
            // Exactly one "%" goes out and no "$" request follows it, and the row text is
            // unchanged.
            QCOMPARE(b.velk('%').size(), 1);
            QCOMPARE(b.velk('$'), QStringList{});
            QCOMPARE(b.rowAddress(), row);
        });
        b.h.closeAfterPasses(3);
        b.h.open(0);
        // Although up to three passes are allowed, the failure closes the panel after the first.
        QCOMPARE(b.h.eventPasses(), 1);
        QCOMPARE(int(FoundModules[0].Address), 1);
    }

    // Failed configuration read at load: the Setting sends nothing and says why.
    void unknownConfiguration()
    {
        Bench b(QStringLiteral("QL73"), 0, 0x0A);
        // Set before the panel opens so its configuration read at load fails.
        b.module->fault = sim::Fault::Refuse;
        b.h.atPass(1, [&] {
            // Cleared before the click so the module would answer, yet the Setting must still send
            // nothing.
            b.module->fault = sim::Fault::None;
            b.h.frames().clear();
            b.h.boxes().clear();
            b.click();
            QVERIFY(b.h.frames().empty());
            QCOMPARE(b.h.boxes().size(), 1);
            QVERIFY(b.h.boxes()[0].prompt.contains(QStringLiteral("nothing was sent")));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
    }

    // Modbus RTU: address, type code (not for the per-channel models) and the miscellaneous
    // setting with bits 5 to 7 only; a failed address change stops there.
    void modbus_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("addressFails");
        QTest::addColumn<QList<QByteArray>>("writes");
        // With address 1 unchanged the address write still goes out, then the type code 0A in 08,
        // then 2A with A0 from the filter and fast-mode choices.
        QTest::newRow("QL73 filter 50 Hz, fast")
            << "QL73" << "1" << false
            << QList<QByteArray>{bytesOf({0x04, 0x01, 0, 0, 0}), bytesOf({0x08, 0x00, 0x00, 0x0A}),
                                 bytesOf({0x2A, 0xA0})};
        QTest::newRow("QL72: no type code") << "QL72" << "5" << false
                                            << QList<QByteArray>{bytesOf({0x04, 0x05, 0, 0, 0}),
                                                                 bytesOf({0x2A, 0x00})};
        // A fault count of 1 refuses only the first request, the address write, and nothing is
        // sent after it.
        QTest::newRow("address refused") << "QL73" << "5" << true
                                         << QList<QByteArray>{bytesOf({0x04, 0x05, 0, 0, 0})};
    }
    void modbus()
    {
        QFETCH(QString, model);
        QFETCH(QString, address);
        QFETCH(bool, addressFails);
        QFETCH(QList<QByteArray>, writes);
        // QL73 reports type code 0A and QL72, a per-channel model, reports 00.
        Bench b(model, 1, model == QLatin1String("QL73") ? 0x0A : 0x00, QStringLiteral("R"));
        b.h.atPass(1, [&] {
            b.h.frames().clear();
            b.h.boxes().clear();
            b.address()->setText(address);
            if (model == QLatin1String("QL73")) {
                b.list("cboHzRejection")->setCurrentIndex(1);
                b.list("cboFastMode")->setCurrentIndex(1);
            }
            if (addressFails) {
                b.module->fault = sim::Fault::Refuse;
                b.module->faultCount = 1;
            }
            const QString row = b.rowAddress();
            b.click();
            const QList<QByteArray> got = b.writes();
            QCOMPARE(got.size(), writes.size());
            for (int i = 0; i < got.size(); ++i)
                QCOMPARE(got[i].toHex(' '), writes[i].toHex(' '));
            if (addressFails)
                QCOMPARE(b.rowAddress(), row);
            else
                QCOMPARE(b.rowAddress(), QStringLiteral(" %1[%2]").arg(address).arg(address.toInt(), 0, 16));
        });
        b.h.closeAfterPasses(2);
        b.h.open(0);
        QCOMPARE(b.h.eventPasses(), 2);
        // The record keeps address 1 when the address write is refused, otherwise it takes the
        // typed address.
        QCOMPARE(int(FoundModules[0].Address), addressFails ? 1 : address.toInt());
    }
};

QTEST_MAIN(TestAnalogInputSetting)
#include "test_analog_input_setting.moc"
