// Up and down arrows without a value of their own: each step emits up() or down().
#pragma once

#include <QAbstractSpinBox>
#include <QSpinBox>

class UpDownArrows : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit UpDownArrows(QWidget *parent = nullptr);
    void stepBy(int steps) override;
signals:
    void up();
    void down();

protected:
    StepEnabled stepEnabled() const override { return StepUpEnabled | StepDownEnabled; }
};

// Up and down arrows that step a number (the address spinner beside an address box): the number
// shows in the box the arrows step, so the arrows show none of their own.
class NumberArrows : public QSpinBox {
public:
    explicit NumberArrows(QWidget *parent = nullptr);
};
