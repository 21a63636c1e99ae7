// Simulated modules whose model text is their answer, for replies no real module gives:
// a module named "RAWV:<text>" answers every VELK command with <text>; one named "RAWM:<hex>"
// answers every Modbus request with the request's first three bytes and the bytes <hex> spells.
#pragma once

// Registers the two answers with the simulator once; call before using such a module.
void installRawModules();
