// Mouse events on a slider sent straight to the widget, with the groove found through the
// slider's style (ticks beside the groove are not the groove).
#pragma once

#include <QCoreApplication>
#include <QMouseEvent>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

// The left button's `type` event at `at` in `slider`.
inline void SliderMouse(QSlider *slider, QEvent::Type type, QPoint at)
{
    QMouseEvent e(type, QPointF(at), slider->mapToGlobal(QPointF(at)), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(slider, &e);
}

// A point on the groove near its maximum end, away from a handle that is not there.
inline QPoint SliderGrooveNearMaximum(QSlider *slider)
{
    QStyleOptionSlider opt;
    opt.initFrom(slider);
    opt.subControls = QStyle::SC_All;
    opt.orientation = slider->orientation();
    opt.minimum = slider->minimum();
    opt.maximum = slider->maximum();
    opt.sliderPosition = slider->sliderPosition();
    opt.sliderValue = slider->value();
    opt.singleStep = slider->singleStep();
    opt.pageStep = slider->pageStep();
    opt.tickPosition = slider->tickPosition();
    opt.tickInterval = slider->tickInterval();
    opt.upsideDown = slider->orientation() == Qt::Horizontal ? slider->invertedAppearance()
                                                             : !slider->invertedAppearance();
    const QRect groove = slider->style()->subControlRect(QStyle::CC_Slider, &opt, QStyle::SC_SliderGroove, slider);
    return slider->orientation() == Qt::Horizontal ? QPoint(groove.right() - 2, groove.center().y())
                                                   : QPoint(groove.center().x(), groove.top() + 2);
}

// A click (press and release) on the groove near the maximum end.
inline void ClickSliderGroove(QSlider *slider)
{
    const QPoint at = SliderGrooveNearMaximum(slider);
    SliderMouse(slider, QEvent::MouseButtonPress, at);
    SliderMouse(slider, QEvent::MouseButtonRelease, at);
}
