// Found-module list refresh: after a panel has changed a module's address, baud rate, checksum
// setting or range, the module's record, its row in the module list (the row of the last list
// click) and its map line are brought in line with the module.
//
// A map line is the entry's head (model text and blanks: 6, 7, 8 or 11 characters by model),
// the address text in a 9-character field, the baud text, then the description. The head is
// kept as it is, whatever its length; a line without an address field (a slot entry's line, an
// entry without a line of its own) is left unchanged.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

// `value` in decimal with a leading blank when it is not negative (" 9600", "-1").
QString StrNumber(int value);
// The address column text: decimal with a leading blank, then the hexadecimal in brackets
// (" 31[1F]").
QString AddressColumnText(int address);

// Writes one column of the module list's row of the last click. The search window's side sets
// it; without it (or without a clicked row) the refresh changes records and map lines only.
using SelectedRowWriter = std::function<void(int column, const QString &text)>;
void setSelectedRowWriter(SelectedRowWriter writer);

// After a change of the communication settings (digital I/O, controller-unit and watchdog-board
// panels; they store the new baud rate and checksum in the record themselves). Record: Address.
// Map line `row`: address, baud text and checksum word (the description's other columns stay
// where they are). List row: columns 1 (address), 2 (baud) and 4 ("Enable"/"Disable").
// `checksum` non-zero means on.
void UpdateListRowComm(int16_t row, int16_t address, int16_t checksum, int32_t baud);

// After a configuration change (analog-input, serial analog-output and counter panels). Record:
// Address, Baud, Checksum. List row: column 1 (only outside controller mode), 2, and by model
// the Alarm, Checksum and Description columns. Map line `row`: rebuilt behind its head in the
// alarm layout (DX59, QL59, DX48, QL48, DX78, QL78, DX23, QL23) or the plain layout with the
// range text. The models with a range per channel (QL70, QL72, QL79, PV070, PV072) keep their
// description in the list row and on the map line, which gets its address, baud and checksum
// fields rewritten.
void UpdateListRowConfig(int16_t row, int16_t address, int16_t checksum, const QString &rangeText, int32_t baud);
