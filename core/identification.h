// Identification services: the module's name, its protocol setting and its firmware version,
// by the VELK protocol (protocol 0) or Modbus RTU (any other protocol). Each makes one exchange
// (core/exchange.h) and reports through the result reporting kit as stated per routine.
#pragma once

#include <QString>
#include <cstdint>

// The module's name. VELK "$AAM": on a "!" reply the name is ReplyText from its fourth character
// to the end of the buffer (terminator and trailing blanks included; callers cut what they need);
// a reply that is not "!" gives -1. Modbus 0x46/00: the model number decoded from reply bytes 3
// to 5 and mapped to its model name through the family-code table, then the version letter of
// byte 6; an exception reply gives its code. The name is written only on success; no box.
void ReadModuleName(uint8_t protocol, QString &name, uint8_t checksum, const QString &address, int16_t &result);

// The module's protocol setting. VELK "$AAP" (10 ms pause): on a "!" reply the ascii-only flag is
// -1 when reply character 4 is 0 (no protocol choice) and 0 otherwise, the protocol code is
// character 5; any other outcome sets the flag to -1, keeps the code and, for a reply other than
// "!", gives -1. The baud code is not touched. Modbus 0x46/05 (500 ms time-out, 10 ms pause):
// baud code = byte 4, protocol code = byte 8, flag 0; a failure shows "Get module Protocol
// failed!" and leaves the outputs.
void GetModuleProtocol(uint8_t protocol, const QString &model, uint8_t checksum, const QString &address,
                       int16_t &asciiOnly, uint8_t &protocolCode, uint8_t &baudCode, int16_t &result);

// Sets the module's protocol (newProtocol "0" VELK, "1" Modbus; baudCode hexadecimal text, used
// by the Modbus request only). The module accepts it only with INIT* connected. VELK "$AAP" and
// the digit (10 ms pause): any failure shows the INIT* box and gives -1. Modbus 0x46/06: a failed
// exchange or an exception reply shows the INIT* box and gives the library result or the
// exception code. Success shows the kind-1 OK box "Module Set Protocol".
void SetModuleProtocol(uint8_t protocol, const QString &model, uint8_t checksum, const QString &address,
                       const QString &newProtocol, const QString &baudCode, int16_t &result);

// The module's firmware version text ("A3.05" by VELK "$AAF", "A3.5" by Modbus 0x46/20) and
// FirmwareNumber (0xA305). A failed or refused read leaves the text alone and sets FirmwareNumber
// to 0 (unknown); so does a version whose number fields are not hexadecimal. The VELK side shows
// "Get module firmware version failed!" for a failure or refusal; the Modbus side shows nothing.
// Returns the result (0, a library code, -1 or an exception code).
int16_t ReadFirmwareVersion(uint8_t protocol, const QString &model, const QString &address, uint8_t checksum,
                            QString &version);
