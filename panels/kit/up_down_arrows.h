// Up and down arrows without a value of their own: each step emits up() or down().
#pragma once

#include <QAbstractSpinBox>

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
