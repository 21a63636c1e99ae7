// Window geometry kept in twips: each control remembers its rectangle in twips (a property), so
// moves computed from other controls' edges carry no rounding from pixels.
#pragma once

#include "panels/kit/panel_kit.h"

#include <QRect>
#include <QString>
#include <QVariant>
#include <QWidget>

inline QRect TwipsOf(const QWidget *w)
{
    const QVariant v = w->property("twips");
    return v.isValid() ? v.toRect() : QRect(w->x() * 15, w->y() * 15, w->width() * 15, w->height() * 15);
}
inline void SetTwips(QWidget *w, int left, int top, int width, int height)
{
    w->setProperty("twips", QRect(left, top, width, height));
    w->setGeometry(TwipsRect(left, top, width, height));
}
inline int LeftOf(const QWidget *w) { return TwipsOf(w).x(); }
inline int TopOf(const QWidget *w) { return TwipsOf(w).y(); }
inline int WidthOf(const QWidget *w) { return TwipsOf(w).width(); }
inline int HeightOf(const QWidget *w) { return TwipsOf(w).height(); }
inline int BottomOf(const QWidget *w) { return TopOf(w) + HeightOf(w); }
inline void MoveTo(QWidget *w, int left, int top) { SetTwips(w, left, top, WidthOf(w), HeightOf(w)); }
inline void SetHeightTwips(QWidget *w, int height) { SetTwips(w, LeftOf(w), TopOf(w), WidthOf(w), height); }
// A new control of type T on `parent`, named and placed in twips.
template <class T>
T *PlaceTwips(QWidget *parent, const QString &objectName, int left, int top, int width, int height)
{
    auto *w = new T(parent);
    w->setObjectName(objectName);
    SetTwips(w, left, top, width, height);
    return w;
}
