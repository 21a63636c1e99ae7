// The module-API library layer: module IDs, FloatToHex, command forms built from the parameter
// blocks, and one operation's exchange against simulated modules (port, address, slot, checksum
// and time-out taken from the block; a refusal never taken for success).
#include "core/globals.h"
#include "platform/pord.h"
#include "platform/riz00.h"
#include "platform/riz00_commands.h"
#include "sim/sim.h"
#include "support/service_fixture.h"

#include <QTest>

#include <set>

// Each slot is a self-contained QtTest case; the "_data" slots supply rows that QFETCH reads back
// by column name, so column names and types must match exactly between each pair.
class TestRiz00 : public QObject {
    Q_OBJECT

private slots:
    void moduleId_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<int>("id");
        // Model names map to IDs by reading the first run of decimal digits as hexadecimal, so
        // "QL73" gives 0x73 and letters before or between are skipped.
        QTest::newRow("QL73") << "QL73" << 0x73;
        QTest::newRow("DX73 as QL73") << "DX73" << 0x73;
        QTest::newRow("PV073") << "PV073" << 0x73;
        // A trailing letter after the digits does not change the ID: "QL17W" still gives 0x17.
        QTest::newRow("QL17W version letter") << "QL17W" << 0x17;
        // Leading and trailing spaces and lower case are accepted, so " ql59 " gives 0x59.
        QTest::newRow("padded") << " ql59 " << 0x59;
        QTest::newRow("PW73H first four characters") << "PW73H" << 0x73;
        QTest::newRow("FX02") << "FX02" << 0x02;
        QTest::newRow("letters inside") << "HVM58" << 0x58;
        // Only the first run of digits counts: the "EF" and "-016" in "QR39EF-016" are ignored,
        // although E and F are hexadecimal digits.
        QTest::newRow("QR39EF-016 first digits only") << "QR39EF-016" << 0x39;
        // Four digits fill 16 bits and the result is sign-extended: 0x9017 has the top bit set, so
        // the expected int is negative.
        QTest::newRow("four digits widened with sign") << "QL9017" << int(int16_t(0x9017));
        // Digits past the fourth are dropped: "123456" gives 0x1234.
        QTest::newRow("more digits than four") << "QL123456" << 0x1234;
        // A name without any digit, and the empty string, give 0.
        QTest::newRow("no digits") << "MainUnit" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void moduleId()
    {
        QFETCH(QString, model);
        QFETCH(int, id);
        QCOMPARE(ModuleId(model), id);
    }

    void floatToHex_data()
    {
        QTest::addColumn<float>("value");
        QTest::addColumn<uint>("bits");
        // Expected values are the IEEE 754 single-precision bit patterns, so FloatToHex returns
        // the float's bits, not a rounded integer.
        QTest::newRow("1") << 1.0f << 0x3F800000u;
        QTest::newRow("-2.5") << -2.5f << 0xC0200000u;
        QTest::newRow("0") << 0.0f << 0u;
        QTest::newRow("0.1") << 0.1f << 0x3DCCCCCDu;
    }
    void floatToHex()
    {
        QFETCH(float, value);
        QFETCH(uint, bits);
        QCOMPARE(static_cast<uint32_t>(FloatToHex(value)), bits);
    }

    void buildCommand_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("address");
        QTest::addColumn<bool>("slotForm");
        QTest::addColumn<int>("slot");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("command");
        // {AA} becomes the address as two upper-case hexadecimal digits: 0x1F gives "1F", 1 gives
        // "01".
        QTest::newRow("plain") << "#{AA}" << 0x1F << false << 0 << 0 << QByteArray() << 0 << QByteArray("#1F");
        QTest::newRow("channel") << "#{AA}{CH}" << 1 << false << 0 << 5 << QByteArray() << 0 << QByteArray("#015");
        // In slot form "S" and the slot number follow the address, before the rest of the form:
        // address 1, slot 3, channel 2 gives "#01S32".
        QTest::newRow("slot form") << "#{AA}{CH}" << 1 << true << 3 << 2 << QByteArray() << 0 << QByteArray("#01S32");
        // The slot is written in decimal, not hexadecimal, so slot 10 gives "S10", not "SA".
        QTest::newRow("slot 10 in decimal") << "${AA}6" << 1 << true << 10 << 0 << QByteArray() << 0
                                            << QByteArray("$01S106");
        QTest::newRow("data") << "#{AA}00{DATA}" << 2 << false << 0 << 0 << QByteArray("0F") << 0
                              << QByteArray("#02000F");
        // {CH} takes one digit, so channel 10 and channel -1 fail with 18 and leave the output
        // empty.
        QTest::newRow("channel 10") << "#{AA}{CH}" << 1 << false << 0 << 10 << QByteArray() << 18 << QByteArray();
        QTest::newRow("negative channel") << "#{AA}{CH}" << 1 << false << 0 << -1 << QByteArray() << 18
                                          << QByteArray();
        // The channel is only checked when the form has {CH}; with "@{AA}" even 300 builds.
        QTest::newRow("channel unused") << "@{AA}" << 1 << false << 0 << 300 << QByteArray() << 0 << QByteArray("@01");
        // An address that does not fit two hexadecimal digits fails with 13, as does a negative
        // slot in slot form.
        QTest::newRow("address 256") << "@{AA}" << 256 << false << 0 << 0 << QByteArray() << 13 << QByteArray();
        QTest::newRow("negative slot") << "@{AA}" << 1 << true << -1 << 0 << QByteArray() << 13 << QByteArray();
    }
    void buildCommand()
    {
        QFETCH(QString, form);
        QFETCH(int, address);
        QFETCH(bool, slotForm);
        QFETCH(int, slot);
        QFETCH(int, channel);
        QFETCH(QByteArray, data);
        QFETCH(int, result);
        QFETCH(QByteArray, command);
        // Only the four fields a form can use are set; the rest of LibraryCall keeps its defaults.
        LibraryCall call;
        call.address = address;
        call.slotForm = slotForm;
        call.slot = slot;
        call.channel = channel;
        QByteArray out;
        const std::string text = form.toStdString();
        QCOMPARE(BuildVelkCommand(text, call, data, out), int16_t(result));
        QCOMPARE(out, command);
    }

    void callFromBlocks()
    {
        WordBlock w{};
        // Word block layout: port, address, module ID, checksum flag, time-out, channel, then
        // element 6 and element 7; element 3's 5 is expected back as checksum 1, so any nonzero
        // value turns it on.
        w = {2, 0x1F, 0x73, 5, 250, 3, 1, 77};
        // A WordBlock call never uses slot form, so element 7 (77 here) is not read as a slot.
        const LibraryCall plain = CallFromBlock(w);
        QCOMPARE(plain.port, int16_t(2));
        QCOMPARE(plain.address, 0x1F);
        QCOMPARE(plain.moduleId, 0x73);
        QCOMPARE(plain.checksum, uint8_t(1));
        QCOMPARE(plain.timeoutMs, int16_t(250));
        QCOMPARE(plain.channel, 3);
        QVERIFY(!plain.slotForm);

        DwordBlock d{};
        d = {1, 2, 0x73, 0, 400, 4, 1, 6};
        // For a DwordBlock the second argument picks slot form, and then element 7 is the slot (6
        // here).
        const LibraryCall pk = CallFromBlock(d, true);
        QVERIFY(pk.slotForm);
        QCOMPARE(pk.slot, 6);
        QCOMPARE(pk.checksum, uint8_t(0));
        // With false the same block builds a plain call, so one block serves both the slot and the
        // non-slot operations.
        QVERIFY(!CallFromBlock(d, false).slotForm);
    }

    void runCommand_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("checksum");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("slotForm");
        QTest::addColumn<int>("result");
        QTest::addColumn<QByteArray>("wire");
        QTest::addColumn<QByteArray>("answer");
        const int none = int(sim::Fault::None);
        // With no fault the module's answer "!01QL17" comes back whole in the output, and the
        // frame on the wire ends in a carriage return.
        QTest::newRow("answer") << "QL17" << false << none << "${AA}M" << false << 0 << QByteArray("$01M\r")
                                << QByteArray("!01QL17");
        // With the checksum on, the two checksum characters from sim::velkChecksum go between the
        // command and the carriage return.
        QTest::newRow("answer with checksum") << "QL17" << true << none << "${AA}M" << false << 0
                                              << "$01M" + sim::velkChecksum("$01M") + "\r" << QByteArray("!01QL17");
        // In the failure rows the output keeps its "kept" text, so a refusal or a silent module
        // writes nothing.
        QTest::newRow("refusal") << "QL17" << false << int(sim::Fault::Refuse) << "${AA}M" << false
                                 << int(kLibraryReplyRefused) << QByteArray("$01M\r") << QByteArray("kept");
        // Here the block's element 7 (3) goes out as "S3", and the simulated PW73 answers "Q" with
        // a refusal.
        QTest::newRow("unknown command refused") << "PW73" << false << none << "${AA}Q" << true
                                                 << int(kLibraryReplyRefused) << QByteArray("$01S3Q\r")
                                                 << QByteArray("kept");
        QTest::newRow("time-out") << "QL17" << false << int(sim::Fault::Silence) << "${AA}M" << false
                                  << int(ResultCode::TimeOut) << QByteArray("$01M\r") << QByteArray("kept");
    }
    void runCommand()
    {
        QFETCH(QString, model);
        QFETCH(bool, checksum);
        QFETCH(int, fault);
        QFETCH(QString, form);
        QFETCH(bool, slotForm);
        QFETCH(int, result);
        QFETCH(QByteArray, wire);
        QFETCH(QByteArray, answer);
        // The last fixture argument matches the block's checksum flag, so the module and the
        // library agree on framing.
        ServiceFixture f(model, true, false, checksum);
        f.module.fault = static_cast<sim::Fault>(fault);
        // TimeoutMs is set to 400, unlike the block's 250, so the time-out row can show which one
        // the exchange waits for.
        TimeoutMs = 400;
        DwordBlock block{};
        // Element 7 (3) is only the slot when slotForm is set; element 5 is channel 0, and the
        // form has no {CH}.
        block = {ComPort, 0x01, ModuleId(model), checksum ? 1 : 0, 250, 0, 1, 3};
        QByteArray send = blankBuffer();
        QByteArray receive = blankBuffer();
        // This starts as "kept" so the rows can tell an untouched output from one that was
        // written.
        QByteArray out = "kept";

        const int64_t before = f.env.clock.now;
        // The data argument is empty, since none of the forms in these rows has {DATA}.
        const int16_t r = RunVelkCommand(form.toStdString(), CallFromBlock(block, slotForm), {}, send, receive, out);

        QCOMPARE(r, int16_t(result));
        QCOMPARE(f.lastFrame(), wire);
        QCOMPARE(out, answer);
        // The send text holds the bare command.
        QCOMPARE(send, wire.left(checksum ? wire.size() - 3 : wire.size() - 1).leftJustified(80, ' '));
        // The receive text stays 80 characters long whatever the answer's length.
        QCOMPARE(receive.size(), 80);
        if (result == ResultCode::TimeOut)   // the block's time-out, not TimeoutMs
            QCOMPARE(f.env.clock.now - before, int64_t(250));
    }

    void nothingSentOnEarlyErrors()
    {
        ServiceFixture f(QStringLiteral("QL17"));
        WordBlock block{};
        block = {ComPort, 0x01, 0, 0, 250, 0, 1};
        QByteArray send = blankBuffer(), receive = blankBuffer(), answer;
        // Module ID 0 stops the call with ModuleIdError before any port is used.
        QCOMPARE(RunVelkCommand("${AA}M", CallFromBlock(block), {}, send, receive, answer),
                 int16_t(ResultCode::ModuleIdError));
        // With a valid ID, an operation name that no form has gives FunctionError.
        block[2] = 0x17;
        QCOMPARE(RunVelkOperation("NoSuchOperation", CallFromBlock(block), {}, send, receive, answer),
                 int16_t(ResultCode::FunctionError));
        // Neither early error sends a frame.
        QCOMPARE(f.framesSent(), 0);
        block[0] = static_cast<int16_t>(ComPort + 1);   // a port that is not open
        // A port that was never opened gives PortNotOpen, so a block with the wrong port is not
        // silently sent elsewhere.
        QCOMPARE(RunVelkCommand("${AA}M", CallFromBlock(block), {}, send, receive, answer),
                 int16_t(ResultCode::PortNotOpen));
    }

    // Every operation's form builds a VELK command with the address in it; names are unique.
    void commandTableIsWellFormed()
    {
        std::set<std::string_view> names;
        LibraryCall call;
        // Only the address is set; data "00" fills any {DATA}, and channel and slot stay at their
        // defaults.
        call.address = 0x01;
        for (const VelkCommandForm &entry : VelkCommandForms()) {
            // Inserting into a set fails on a repeat, so a duplicate operation name fails here and
            // names itself.
            QVERIFY2(names.insert(entry.operation).second, entry.operation.data());
            QVERIFY2(entry.form.find("{AA}") != std::string_view::npos, entry.operation.data());
            QByteArray command;
            QCOMPARE(BuildVelkCommand(entry.form, call, "00", command), int16_t(0));
            // Every built command starts with one of the five VELK lead characters.
            QVERIFY(QByteArray("$#%~@").contains(command.at(0)));
            // A leftover brace would mean a placeholder the builder does not know.
            QVERIFY(!command.contains('{'));
            // Lookup by name must return the table's own entry, not a copy, so the pointers
            // compare equal.
            QCOMPARE(FindVelkCommandForm(entry.operation), &entry);
        }
    }
};

QTEST_GUILESS_MAIN(TestRiz00)
#include "test_riz00.moc"
