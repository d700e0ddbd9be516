// The look of the system's controls: Qt's Fusion style, with check boxes, radio buttons and
// group frames laid out as the old desktop laid them out, so that dialogs made in its dialog
// units keep their texts whole.
#include "toolkit/win/qtbridge.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>

namespace {

// Between a check box's box and its text.
const int LABEL_SPACING = 4;

class DesktopStyle : public QProxyStyle
{
public:
    DesktopStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    int pixelMetric(PixelMetric metric, const QStyleOption* option,
                    const QWidget* widget) const override
    {
        if (metric == PM_CheckBoxLabelSpacing || metric == PM_RadioButtonLabelSpacing)
            return LABEL_SPACING;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }

    // A group frame: an etched line whose top runs through the middle of the title, which
    // stands a character in from the left on the dialog's face.
    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const QFontMetrics& fm = box->fontMetrics;
        const int titleHeight = box->text.isEmpty() ? 0 : fm.height();
        switch (sub) {
        case SC_GroupBoxFrame:
            return box->rect.adjusted(0, titleHeight / 2, 0, 0);
        case SC_GroupBoxLabel:
            return QRect(box->rect.x() + fm.averageCharWidth(), box->rect.y(),
                         fm.horizontalAdvance(box->text), titleHeight);
        case SC_GroupBoxContents:
            return box->rect.adjusted(2, std::max(titleHeight, 2), -2, -2);
        default:
            return QRect();
        }
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget) const override
    {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (control != CC_GroupBox || !box) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        const QRect frame = subControlRect(control, option, SC_GroupBoxFrame, widget);
        painter->save();
        painter->setBrush(Qt::NoBrush);
        painter->setPen(box->palette.color(QPalette::Dark));
        painter->drawRect(frame.adjusted(0, 0, -2, -2));
        painter->setPen(box->palette.color(QPalette::Light));
        painter->drawRect(frame.adjusted(1, 1, -1, -1));
        if (!box->text.isEmpty()) {
            const QRect label = subControlRect(control, option, SC_GroupBoxLabel, widget);
            painter->fillRect(label.adjusted(-2, 0, 2, 0), box->palette.window());
            drawItemText(painter, label, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic,
                         box->palette, box->state & State_Enabled, box->text, QPalette::WindowText);
        }
        painter->restore();
    }
};

} // namespace

QStyle* QtBridge::CreateStyle()
{
    return new DesktopStyle;
}
