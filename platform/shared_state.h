// The few pieces of the program's shared state that the platform layer itself works with: the
// sizes of the module-API parameter blocks and text buffers, the COM port of the program's
// exchanges and the search's idle flag (closed and raised when the program ends). The rest of
// the shared state is the program's own (core/globals.h, which includes this header).
#pragma once

#include <QByteArray>
#include <cstdint>

constexpr int kParamBlockSize = 21;
constexpr int kTextBufferLength = 80;

extern int16_t ComPort;
extern int16_t SearchIdle;   // 0 while a search runs, 1 when idle or asked to stop

// 80 blanks, the state of the text buffers before each exchange.
inline QByteArray blankBuffer(int length = kTextBufferLength)
{
    return QByteArray(length, ' ');
}
