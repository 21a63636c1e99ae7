// frmAI's alarm and output controls in their design state: the output lamps and start-up value
// buttons of fmeDO (and their second copies in fmeFunction), the alarm lamps, DI lamp and event
// counter of fmeAlamrEvent, the alarm mode and limits of fmeAlarm, the channel alarm pages
// fmeHi and fmeLo, and the images of the alarm tree; with their handlers connected.
#include "panels/analog_input/analog_input_alarm_controls.h"
#include "panels/analog_input/analog_input_panel.h"
#include "panels/kit/accessible_names.h"
#include "panels/kit/panel_controls.h"
#include "panels/analog_input/ql79_curve_window.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

using panel_controls::make;

namespace ai_alarm {

void PaintLamp(QLabel *lamp, const QColor &colour)
{
    if (!lamp || LampColour(lamp) == colour)
        return;
    lamp->setProperty("FillColor", colour);
    lamp->setStyleSheet(QStringLiteral("background-color: %1; border: 1px solid black; border-radius: %2px;")
                            .arg(colour.name())
                            .arg(lamp->width() / 2));
}

QColor LampColour(const QLabel *lamp)
{
    return lamp ? lamp->property("FillColor").value<QColor>() : QColor();
}

ClickImage::ClickImage(QWidget *parent) : ClickablePicture(parent)
{
    connect(this, &ClickablePicture::clicked, this, [this] {
        if (onClick)
            onClick();
    });
}

namespace {

QPixmap drawOutput(const QColor &fill)
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(64, 64, 64), 2));
    g.setBrush(fill);
    g.drawEllipse(QRectF(4, 4, 24, 24));
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(QColor(255, 255, 255, 160), 2));
    g.drawArc(QRectF(8, 8, 12, 12), 90 * 16, 90 * 16);
    return p;
}

QPixmap drawWarning(const QColor &fill, const QColor &mark)
{
    QPixmap p(32, 32);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QPainterPath triangle;
    triangle.moveTo(16, 3);
    triangle.lineTo(30, 28);
    triangle.lineTo(2, 28);
    triangle.closeSubpath();
    g.setPen(QPen(QColor(64, 64, 64), 2));
    g.setBrush(fill);
    g.drawPath(triangle);
    g.setPen(QPen(mark, 3, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(16, 11), QPointF(16, 19));
    g.drawPoint(QPointF(16, 24));
    return p;
}

QPixmap drawUnit(const QString &text)
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    QFont f = g.font();
    f.setPixelSize(13);
    f.setBold(true);
    g.setFont(f);
    g.setPen(QColor(0, 0, 128));
    g.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, text);
    return p;
}

} // namespace

QIcon TreeImage(const QString &key)
{
    static QMap<QString, QIcon> images;
    if (images.isEmpty()) {
        images.insert(QStringLiteral("normal"), QIcon(drawOutput(kWhite)));
        images.insert(QStringLiteral("alarm"), QIcon(drawOutput(kGrey)));
        images.insert(QStringLiteral("on"), QIcon(drawOutput(kRed)));
        images.insert(QStringLiteral("tempOn"), QIcon(drawOutput(kYellow)));
        images.insert(QStringLiteral("alarmOff"), QIcon(drawWarning(kWhite, QColor(128, 128, 128))));
        images.insert(QStringLiteral("alarmOn"), QIcon(drawWarning(kRed, kWhite)));
    }
    return images.value(key);
}

} // namespace ai_alarm

using namespace ai_alarm;

namespace {

QLabel *label(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w = 1300)
{
    auto *x = make<QLabel>(parent, name, l, t, w, 255);
    x->setText(caption);
    return x;
}
QPushButton *button(QWidget *parent, const QString &name, const QString &caption, int l, int t, int w, int h)
{
    auto *x = make<QPushButton>(parent, name, l, t, w, h);
    x->setText(caption);
    return x;
}
QLabel *lamp(QWidget *parent, const QString &name, int l, int t)
{
    auto *x = make<QLabel>(parent, name, l, t, 420, 420);
    PaintLamp(x, kWhite);
    return x;
}
QString n(const char *name, int i) { return ControlName(QLatin1String(name), i); }

const QStringList kAlarmTypes{QStringLiteral("Disable"), QStringLiteral("Momentary"), QStringLiteral("Latch")};

// The buttons "Read Power On", "Write Power On" in one row, "Read Safe ", "Write Safe" in the
// row below.
void startupButtons(QWidget *parent, int index, int left, int top, int width, int height, int dx, int dy)
{
    button(parent, n("cmdReadPowerOnValue", index), QStringLiteral("Read Power On"), left, top, width, height);
    button(parent, n("cmdWritePowerOnValue", index), QStringLiteral("Write Power On"), left + dx, top, width, height);
    button(parent, n("cmdReadSafeValue", index), QStringLiteral("Read Safe "), left, top + dy, width, height);
    button(parent, n("cmdWriteSafeValue", index), QStringLiteral("Write Safe"), left + dx, top + dy, width, height);
}

// A channel alarm page: one row per channel with its output, alarm type and limit.
void alarmPage(QWidget *page, const char *side, const char *rowLabel, const char *setting)
{
    const QString s = QLatin1String(side);
    label(page, QStringLiteral("lb%1OutputHead").arg(s), QStringLiteral("DO: CH "), 800, 250, 700);
    label(page, QStringLiteral("lb%1TypeHead").arg(s), QStringLiteral("Alarm Type:"), 1550, 250, 1400);
    label(page, QStringLiteral("lb%1ValueHead").arg(s), QStringLiteral("Alarm Value:"), 3100, 250, 1200);
    for (int c = 0; c < 8; ++c) {
        const int top = 520 + c * 340;
        label(page, n(rowLabel, c), QStringLiteral("CH: %1").arg(c), 150, top + 30, 700);
        auto *out = make<QComboBox>(page, ControlName(QStringLiteral("cbo%1Channel").arg(s), c), 800, top, 700, 315);
        for (int o = 0; o < 6; ++o)
            out->addItem(QString::number(o));
        auto *type = make<QComboBox>(page, ControlName(QStringLiteral("cbo%1AlarmType").arg(s), c), 1550, top, 1500, 315);
        type->addItems(kAlarmTypes);
        make<QLineEdit>(page, ControlName(QStringLiteral("txt%1AlarmValue").arg(s), c), 3100, top, 1150, 315);
    }
    button(page, QLatin1String(setting), QStringLiteral("Setting"), 3150, 3330, 1100, 400);
}

} // namespace

void frmAI::BuildAlarmControls()
{
    // Outputs and start-up values.
    auto *dout = c<QWidget>(QStringLiteral("fmeDO"));
    for (int k = 0; k < 4; ++k) {
        const int left = 450 + k * 1000;
        lamp(dout, n("shpDO", k), left, 400);
        auto *image = make<ClickImage>(dout, n("imgOutAlarm", k), left, 400, 420, 420);
        image->setCursor(Qt::PointingHandCursor);
        image->setCheckable(true);   // checked while the lamp beneath shows the output on
        image->onClick = [this, k] { OutputImageClick(k); };
        NameAfterLabel(label(dout, n("lbDO", k), QStringLiteral("DO:%1").arg(k), left, 900, 700), image);
    }
    startupButtons(dout, 0, 150, 1250, 2000, 360, 2150, 430);
    startupButtons(c<QWidget>(QStringLiteral("fmeFunction")), 1, 120, 850, 2250, 320, 2330, 345);

    // Alarm status, DI and event counter.
    auto *ev = c<QWidget>(QStringLiteral("fmeAlamrEvent"));
    lamp(ev, n("shpAlarmDO", 0), 450, 400);
    lamp(ev, n("shpAlarmDO", 1), 1200, 400);
    button(ev, QStringLiteral("cmdClearLatchAlarm"), QStringLiteral("Clear &Latch Alarm"), 2200, 400, 2000, 420);
    lamp(ev, QStringLiteral("shpDI"), 450, 1100);
    label(ev, QStringLiteral("lbDI"), QStringLiteral(" DI:0"), 950, 1180, 700);
    label(ev, QStringLiteral("lbEventCounter"), QStringLiteral("Event count"), 1800, 950, 1300);
    auto *count = make<QLineEdit>(ev, QStringLiteral("txtEventCounter"), 1800, 1200, 1250, 315);
    count->setReadOnly(true);
    button(ev, QStringLiteral("clrCounter"), QStringLiteral("Clear "), 3150, 1180, 1100, 360);
    PaintLamp(c<QLabel>(QStringLiteral("shpDI")), kTeal);

    // Alarm mode and limits.
    auto *alarm = c<QWidget>(QStringLiteral("fmeAlarm"));
    auto *mode = make<QComboBox>(alarm, QStringLiteral("cboAlarmMode"), 150, 300, 1700, 315);
    mode->addItems(kAlarmTypes);
    mode->setCurrentIndex(-1);
    button(alarm, QStringLiteral("AlarmSetting"), QStringLiteral("Setting"), 3250, 260, 1050, 400);
    NameAfterLabel(label(alarm, QStringLiteral("lbLow"), QStringLiteral("Low Alarm Value:"), 150, 700, 2000),
                   make<QLineEdit>(alarm, QStringLiteral("txtLow"), 150, 950, 1400, 315));
    NameAfterLabel(label(alarm, QStringLiteral("lbHigh"), QStringLiteral("High Alarm Value:"), 2250, 700, 2000),
                   make<QLineEdit>(alarm, QStringLiteral("txtHigh"), 2250, 950, 1400, 315));

    // The thermistor model's channel alarm pages, tree and display format.
    alarmPage(c<QWidget>(QStringLiteral("fmeHi")), "High", "lbHighAlarm", "cmdHiAlarmSetting");
    alarmPage(c<QWidget>(QStringLiteral("fmeLo")), "Low", "lbLowAlarm", "cmdLowAlarmSetting");
    auto *tree = c<QTreeWidget>(QStringLiteral("TreeView1"));
    tree->setHeaderHidden(true);
    tree->setIconSize(QSize(32, 32));
    for (int i = 0; i < 2; ++i) {
        auto *unit = c<QRadioButton>(QStringLiteral("optFormat"), i);
        unit->setIcon(drawUnit(i == 0 ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F")));
        unit->setAccessibleName(i == 0 ? QStringLiteral("\u00B0C") : QStringLiteral("\u00B0F"));   // the unit its picture shows
        unit->setIconSize(QSize(24, 24));
        unit->setGeometry(TwipsRect(120 + i * 800, 250, 750, 400));
    }

    // Handlers.
    auto onClick = [this](const QString &name, auto handler) {
        connect(c<QPushButton>(name), &QPushButton::clicked, this, handler);
    };
    for (int i = 0; i < 2; ++i) {
        auto *readPower = c<QPushButton>(QStringLiteral("cmdReadPowerOnValue"), i);
        auto *readSafe = c<QPushButton>(QStringLiteral("cmdReadSafeValue"), i);
        panel_controls::OnPressAndHold(readPower, [this] { ReadStartupValuePress(true); }, [this] { ReadStartupValueRelease(); });
        panel_controls::OnPressAndHold(readSafe, [this] { ReadStartupValuePress(false); }, [this] { ReadStartupValueRelease(); });
        onClick(ControlName(QStringLiteral("cmdWritePowerOnValue"), i), [this] { WriteStartupValueClick(true); });
        onClick(ControlName(QStringLiteral("cmdWriteSafeValue"), i), [this] { WriteStartupValueClick(false); });
        connect(c<QRadioButton>(QStringLiteral("optFormat"), i), &QRadioButton::clicked, this,
                [this, i] { TemperatureFormatClick(i); });
    }
    onClick(QStringLiteral("AlarmSetting"), [this] { AlarmSettingClick(); });
    onClick(QStringLiteral("cmdClearLatchAlarm"), [this] { ClearLatchClick(); });
    onClick(QStringLiteral("clrCounter"), [this] { ClearCounterClick(); });
    onClick(QStringLiteral("cmdHiAlarmSetting"), [this] { ChannelAlarmSettingClick(true); });
    onClick(QStringLiteral("cmdLowAlarmSetting"), [this] { ChannelAlarmSettingClick(false); });
    onClick(QStringLiteral("cmdHi"), [this] { ShowAlarmPage("fmeHi"); });
    onClick(QStringLiteral("cmdLow"), [this] { ShowAlarmPage("fmeLo"); });
    onClick(QStringLiteral("cmdRange"), [this] { ShowAlarmPage("fmeMultiRange"); });
    onClick(QStringLiteral("ViewTreeCmd"), [this] { ViewTreeClick(); });
    onClick(QStringLiteral("cmdUser"), [this] {
        frmQL79Help curve(this);
        driver_.showModal(curve);
    });
    connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) { AlarmTreeNodeClick(node); });
}
