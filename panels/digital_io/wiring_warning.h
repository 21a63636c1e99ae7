// The wiring warning shown before a universal channel becomes an output.
#pragma once

#include "panels/kit/panel_window.h"
#include "core/globals.h"   // WarnAnswer: 1 continue, 2 stop (also when closed otherwise)

#include <QDialog>
#include <cstdint>

class frmWarn : public PanelWindow {
public:
    explicit frmWarn(QWidget *owner = nullptr);

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void continueClicked();
    uint8_t continueFlag_ = 0;
    bool unloaded_ = false;
};
