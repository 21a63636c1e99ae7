// ModuleFixture (one simulated module at address 01 on an open COM port, fake seams) with the
// module's VELK checksum setting chosen at construction:
//
//   ServiceFixture f("QL73");                          // VELK at 9600 baud
//   ServiceFixture g("QL73", false, true);             // Modbus RTU only
//   ServiceFixture h("QL73", true, false, true);       // VELK with checksum
#pragma once

#include "support/module_fixture.h"

struct ServiceFixture : ModuleFixture {
    explicit ServiceFixture(const QString &model, bool velk = true, bool modbus = false, bool checksum = false)
        : ModuleFixture(model, velk, modbus)
    {
        module.checksum = checksum;
    }
    int framesSent() { return static_cast<int>(frames().size()); }
};
