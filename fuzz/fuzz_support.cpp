#include "fuzz_support.h"

#include "platform/pord.h"

#include <QApplication>
#include <algorithm>
#include <memory>

namespace fuzz {

void ensureApplication()
{
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "velk-fuzz";
    static char *argv[] = {name, nullptr};
    // Kept for the process's life: torn down among the exit handlers, the application would
    // delete the input devices its windows made after the parts of it they still need.
    static QApplication *app = new QApplication(argc, argv);
    (void)app;
}

QByteArray InputReader::chunk()
{
    if (atEnd())
        return {};
    const size_t declared = data_[pos_++];
    const size_t length = std::min(declared, size_ - pos_);
    QByteArray bytes(reinterpret_cast<const char *>(data_ + pos_), static_cast<qsizetype>(length));
    pos_ += length;
    return bytes;
}

QByteArray InputReader::rest()
{
    QByteArray bytes(reinterpret_cast<const char *>(data_ + pos_), static_cast<qsizetype>(size_ - pos_));
    pos_ = size_;
    return bytes;
}

QList<QByteArray> InputReader::chunks()
{
    QList<QByteArray> list;
    while (!atEnd())
        list << chunk();
    return list;
}

bool ScriptedLine::write(const QByteArray &)
{
    ++frames;
    if (!replies_.isEmpty())
        pending_ += replies_.takeFirst();
    return true;
}

bool ScriptedLine::read(QByteArray &into, int timeoutMs)
{
    if (pending_.isEmpty()) {
        clock_.sleepMs(std::max(timeoutMs, 0));
        return true;
    }
    into += pending_.left(piece_);
    pending_.remove(0, piece_);
    clock_.sleepMs(std::min(step_, std::max(timeoutMs, 0)));
    return true;
}

int16_t openScriptedPort(int16_t port, FakeClock &clock, QList<QByteArray> replies, int pieceBytes, int stepMs,
                         ScriptedLine **line)
{
    setSerialLineFactory([&clock, replies, pieceBytes, stepMs, line](int) -> std::unique_ptr<SerialLine> {
        auto scripted = std::make_unique<ScriptedLine>(clock, replies, pieceBytes, stepMs);
        if (line)
            *line = scripted.get();
        return scripted;
    });
    return Open_Com(port, 9600, 8, 0, 0);
}

void scriptAllPorts(FakeClock &clock, QList<QByteArray> replies, int pieceBytes, int stepMs)
{
    setSerialLineFactory([&clock, replies, pieceBytes, stepMs](int) -> std::unique_ptr<SerialLine> {
        return std::make_unique<ScriptedLine>(clock, replies, pieceBytes, stepMs);
    });
}

void closeScriptedPort(int16_t port)
{
    Close_Com(port);
    setSerialLineFactory(nullptr);
}

} // namespace fuzz
