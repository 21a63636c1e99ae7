// Module-API library: digital I/O, DI counter and latch, counter and fieldbus operations.
//
// Block operations follow platform/riz00.h: plain form with WordParams (QL and DX models), _PVK
// form with DwordParams (PV models), _PK form with DwordParams and the slot in element 7 (PW and
// FX slot modules). They return 0 or a result code and write their outputs only on 0.
//
// Commands (AA the address, in the slot form followed by "S" and the slot):
//   "@AA"                     digital status: reply "!AA", the output word and the input word,
//                             eight hexadecimal digits each
//   "@AA" + 8 hex digits      writes every output at once: reply ">"
//   "#AA" + nn                reads DI counter nn (two decimal digits): reply "!AA" + 8 hex digits
//   "$AAC" + nn               clears DI counter nn
//   "$AAL" + f                reads the high (f = 1) or low (f = 0) latch: reply "!AA" + 8 hex digits
//   "$AAC"                    clears the latches
//   "$AASiC" + c + "R" + k    reads counter c of a slot counter module (k the read selector):
//                             reply "!AA", the value (8 hex digits) and the overflow flag (2)
//   "$AASiC" + c + "P" + k    the same for the counting modes with a direction (signed value)
//   "$AAKC"                   fieldbus channel counts: reply "!AA" + four counts of 2 hex digits
//   "@AAK"                    fieldbus I/O: reply "!AA", eight DO group words, then eight DI
//                             group words, four hexadecimal digits each
//   "$AAKO" + k               fieldbus online flags: reply "!AA" + one byte (2 hex digits), bit g
//                             set while group g is online
//   "@AAK" + g + 4 hex digits writes the DO word of group g: reply ">"
#pragma once

#include "platform/riz00.h"

#include <QByteArray>
#include <cstdint>
#include <span>

// Input word into element 5 (QL: the low 16 bits).
int16_t DigitalIn(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalIn_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalIn_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

// Output word into element 5.
int16_t DigitalOutReadBack(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalOutReadBack_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                               QByteArray &receiveText);
int16_t DigitalOutReadBack_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                              QByteArray &receiveText);

// Writes element 5 to the outputs (QL: as a 16-bit word).
int16_t DigitalOut(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalOut_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalOut_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

// DI counter of the channel in element 5 (0..99, else the channel error) into element 7 (plain
// and _PVK) or element 8 (_PK, whose element 7 is the slot).
int16_t DigitalInCounterRead(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalInCounterRead_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                 QByteArray &receiveText);
int16_t DigitalInCounterRead_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                QByteArray &receiveText);

// Clears the DI counter of the channel in element 5.
int16_t ClearDigitalInCounter(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ClearDigitalInCounter_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                  QByteArray &receiveText);
int16_t ClearDigitalInCounter_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                 QByteArray &receiveText);

// The high latch (element 5 not 0) or the low latch into element 7 (plain, _PVK) or 8 (_PK).
int16_t DigitalInLatch(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalInLatch_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t DigitalInLatch_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);

// Clears both latches.
int16_t ClearDigitalInLatch(WordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ClearDigitalInLatch_PVK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                                QByteArray &receiveText);
int16_t ClearDigitalInLatch_PK(DwordBlock &block, FloatBlock &floats, QByteArray &sendText,
                               QByteArray &receiveText);

// Counter of a slot counter module: element 5 the channel, 7 the slot, 8 the read selector.
// ReadCounter: value into element 9, overflow flag into element 10. ReadUpDownDirPulse: value
// into element 9 of `block`, overflow flag into element 0 of `words`.
int16_t ReadCounter(DwordBlock &block, FloatBlock &floats, QByteArray &sendText, QByteArray &receiveText);
int16_t ReadUpDownDirPulse(DwordBlock &block, WordBlock &words, QByteArray &sendText, QByteArray &receiveText);

// Fieldbus controller, eight groups. The arrays are filled from their first element on, at most
// eight elements and never past their end.
int16_t GetChCount_KL(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs, int16_t &count1,
                      int16_t &count2, int16_t &count3, int16_t &count4);
int16_t DigitalIOReadBackAll_KL(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs,
                                std::span<int32_t> doGroups, std::span<int32_t> diGroups);
int16_t DigitalOnLineStatus_KL(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs,
                               int16_t selector, std::span<int16_t> online);
// Group 0..7 (else the channel error); the low 16 bits of the value.
int16_t DigitalOutGroup_KL(uint8_t port, uint8_t address, uint8_t checksum, int16_t timeoutMs, int16_t group,
                           int32_t value);
