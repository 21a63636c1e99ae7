// A serial line whose device is a script, for the cases a simulated module does not play: a
// device that answers every request one request late, a device that trickles its answer one
// byte at a time, a device that vanishes. Time passes on the clock seam only (pair it with a
// TestEnvironment):
//
//   TestEnvironment env;
//   ScriptedPort port(5);                       // COM 5 is the scripted line
//   port.device->answer = [](const QByteArray &frame) { return QByteArray("!01QL17\r"); };
//   Open_Com(5, 9600, 8, 0, 0);
#pragma once

#include "platform/serial_line.h"

#include <QByteArray>
#include <QList>
#include <functional>
#include <memory>

struct ScriptedDevice {
    // The bytes the device sends back for a frame it received.
    std::function<QByteArray(const QByteArray &frame)> answer;
    // The answer to each frame arrives only after the next frame has been written (a module
    // that answers after the program's time-out).
    bool lateByOne = false;
    // When above 0, each read delivers one byte of the waiting input and costs this many
    // milliseconds on the clock seam.
    int trickleMs = 0;
    bool vanished = false;        // reads and writes fail from now on

    QList<QByteArray> frames;     // every frame written, in order
    QByteArray input;             // bytes waiting to be read
    QByteArray held;              // the late answer not yet sent
    int discards = 0;             // how often the line dropped its input
};

// Routes COM `port` to a ScriptedDevice for the object's life (the line factory is restored to
// the real serial lines afterwards, and the port closed).
class ScriptedPort {
public:
    explicit ScriptedPort(int port);
    ~ScriptedPort();
    ScriptedPort(const ScriptedPort &) = delete;
    ScriptedPort &operator=(const ScriptedPort &) = delete;

    std::shared_ptr<ScriptedDevice> device = std::make_shared<ScriptedDevice>();
    const int port;
};
