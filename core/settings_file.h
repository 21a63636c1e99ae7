// The settings file "peltis.cfg" in the program folder: one line "port,mask,checksum,timeout".
#pragma once

#include <cstdint>

// Reads the settings file into ComPort, BaudMask, SearchChecksum and TimeoutMs, in that order.
// A missing file gives the defaults 2, 128, 0, 400 after its box. Only a regular file is read:
// a folder, FIFO or device in its place gets the wrong-file box and the defaults. In a file that
// is read, the first value that is missing or bad ends the reading with the wrong-file box: the
// values read before it are kept, the settings not yet read keep what they held before the call.
// A value is blanks, an optional minus sign and digits within the 16-bit range (the port 1 to
// 256, the time-out above 0); it ends at a comma or a line end, the fourth also at a blank.
void ReadSettingsFile();
// Replaces the settings file (the existing file in the program folder named "peltis.cfg" in any
// letter case, or a new "PELTIS.CFG") with the one line "port,mask,checksum,timeout" CR LF, as a
// whole: when anything fails (a full disk included) the old file stays as it was and no temporary
// file is left. False when the file could not be written.
bool WriteSettingsFile(int16_t port, int16_t mask, int16_t checksum, int16_t timeout);
