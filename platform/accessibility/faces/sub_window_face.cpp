#include "platform/accessibility/faces/sub_window_face.h"
#include "platform/vb_text.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QMdiSubWindow>

#if QT_CONFIG(accessibility)

namespace {

// A caption as a reader says it: without the mark of a modified document, the mnemonic marks
// dropped and "&&" read as "&".
QString SaidCaption(QString caption)
{
    caption.remove(QStringLiteral("[*]"));
    return WithoutMnemonics(caption);
}

class SubWindowAccessible : public QAccessibleWidget {
public:
    explicit SubWindowAccessible(QMdiSubWindow *frame) : QAccessibleWidget(frame, QAccessible::Pane) {}

    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return SaidCaption(frame()->windowTitle());
        return QAccessibleWidget::text(t);
    }

    void setText(QAccessible::Text t, const QString &text) override
    {
        if (t == QAccessible::Name)
            frame()->setWindowTitle(text);
        else
            QAccessibleWidget::setText(t, text);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s;
        s.focusable = true;
        if (!frame()->isMaximized()) {
            s.movable = true;
            s.sizeable = true;
        }
        const QWidget *focus = QApplication::focusWidget();
        if (focus == frame() || frame()->isAncestorOf(focus))
            s.focused = true;
        if (!frame()->isVisible())
            s.invisible = true;
        if (const QWidget *area = frame()->parentWidget())
            if (!area->contentsRect().contains(frame()->geometry()))
                s.offscreen = true;
        if (!frame()->isEnabled())
            s.disabled = true;
        return s;
    }

    // The one window it holds.
    int childCount() const override { return frame()->widget() ? 1 : 0; }
    QAccessibleInterface *child(int index) const override
    {
        return index == 0 && frame()->widget() ? QAccessible::queryAccessibleInterface(frame()->widget()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        return child && child->object() && child->object() == frame()->widget() ? 0 : -1;
    }

    QRect rect() const override
    {
        if (frame()->isHidden())
            return {};
        if (!frame()->parent())
            return QAccessibleWidget::rect();
        return {frame()->mapToGlobal(QPoint(0, 0)), frame()->size()};
    }

private:
    QMdiSubWindow *frame() const { return static_cast<QMdiSubWindow *>(widget()); }
};

} // namespace

QAccessibleInterface *SubWindowFace(QMdiSubWindow *frame)
{
    return frame ? new SubWindowAccessible(frame) : nullptr;
}

#else

QAccessibleInterface *SubWindowFace(QMdiSubWindow *) { return nullptr; }

#endif
