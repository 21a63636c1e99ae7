// Serial lines that reach in-process answer functions directly, framed as on the real wire:
// a VELK frame is text, two checksum characters when the checksum is on, then CR; a Modbus RTU
// frame is address, function, data and the CRC (low byte first). The answer functions get the
// command without checksum and CR (or the request without CRC) and give the unframed answer, or
// nothing for silence (the read then costs its time-out through the clock seam).
//
//   sim::CounterModule module(0x01);
//   DirectModules line;
//   line.velk = [&](const QByteArray &c) { return module.answerVelk(c); };
//   line.attach();                 // every COM port reaches `line` until detach() / destruction
#pragma once

#include <QByteArray>
#include <functional>
#include <optional>
#include <vector>

struct DirectModules {
    using Answer = std::function<std::optional<QByteArray>(const QByteArray &)>;

    DirectModules() = default;
    ~DirectModules();
    DirectModules(const DirectModules &) = delete;
    DirectModules &operator=(const DirectModules &) = delete;

    void attach();
    void detach();

    Answer velk;                       // VELK commands
    Answer modbus;                     // Modbus requests
    bool checksum = false;             // the VELK checksum setting of the modules
    std::vector<QByteArray> frames;    // every frame written, as on the wire
    int opens = 0;                     // lines opened

    // The last VELK command without checksum and CR; empty when the last frame was none.
    QByteArray lastCommand() const;
    // The last Modbus request without CRC.
    QByteArray lastRequest() const;

    // Called by the line: the framed answer to one framed write (empty for silence).
    QByteArray answer(const QByteArray &frame);

private:
    bool attached_ = false;
};
