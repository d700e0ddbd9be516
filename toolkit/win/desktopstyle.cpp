// The look of the system's controls: Qt's Fusion style, with check boxes, radio buttons and
// group frames laid out as the old desktop laid them out, so that dialogs made in its dialog
// units keep their texts whole.
#include "toolkit/win/qtbridge.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionGroupBox>
#include <QStyleOptionSlider>

#include <map>

namespace {

// Between a check box's box and its text.
const int LABEL_SPACING = 4;

// Scroll bars are drawn from solid rectangles only: a line or a gradient as long as a scroll
// bar goes through Qt's general span filling, which hands long runs to other threads and
// costs more than the whole rest of a sheet window's frame.
void FillBevel(QPainter* painter, const QRect& r, const QPalette& palette, bool sunken)
{
    if (r.width() < 2 || r.height() < 2)
        return;
    painter->fillRect(r, palette.color(QPalette::Shadow));
    const QRect face = r.adjusted(0, 0, -1, -1);
    painter->fillRect(face, palette.color(QPalette::Button));
    if (sunken) {
        painter->fillRect(QRect(face.left(), face.top(), face.width(), 1),
                          palette.color(QPalette::Dark));
        painter->fillRect(QRect(face.left(), face.top(), 1, face.height()),
                          palette.color(QPalette::Dark));
        return;
    }
    painter->fillRect(QRect(face.left(), face.top(), face.width() - 1, 1),
                      palette.color(QPalette::Light));
    painter->fillRect(QRect(face.left(), face.top(), 1, face.height() - 1),
                      palette.color(QPalette::Light));
    painter->fillRect(QRect(face.left() + 1, face.bottom(), face.width() - 1, 1),
                      palette.color(QPalette::Dark));
    painter->fillRect(QRect(face.right(), face.top() + 1, 1, face.height() - 1),
                      palette.color(QPalette::Dark));
}

// A solid triangle pointing the way a scroll bar's arrow button moves, built from one
// rectangle per row or column.
void FillArrow(QPainter* painter, const QRect& r, Qt::ArrowType arrow, const QColor& color,
               bool sunken)
{
    const int shift = sunken ? 1 : 0;
    const bool vertical = arrow == Qt::UpArrow || arrow == Qt::DownArrow;
    const int across = vertical ? r.width() : r.height();
    const int half = std::max(2, (across - 4) / 4); // rows of the triangle, less its tip
    const int cx = r.left() + (r.width() - 1) / 2 + shift;
    const int cy = r.top() + (r.height() - 1) / 2 + shift;
    for (int i = 0; i <= half; ++i) {
        const int step = arrow == Qt::UpArrow || arrow == Qt::LeftArrow ? i : half - i;
        const int offset = i - half / 2;
        if (vertical)
            painter->fillRect(QRect(cx - step, cy + offset, 2 * step + 1, 1), color);
        else
            painter->fillRect(QRect(cx + offset, cy - step, 1, 2 * step + 1), color);
    }
}

class DesktopStyle : public QProxyStyle
{
public:
    DesktopStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}

    // The standard icons without an option (the title bar buttons every MDI window makes)
    // are loaded once rather than read from their image files for each window.
    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option,
                       const QWidget* widget) const override
    {
        if (option)
            return QProxyStyle::standardIcon(icon, option, widget);
        auto found = m_icons.find(icon);
        if (found == m_icons.end())
            found = m_icons.emplace(icon, QProxyStyle::standardIcon(icon, nullptr, widget)).first;
        return found->second;
    }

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
        if (const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
            bar && control == CC_ScrollBar) {
            DrawScrollBar(bar, painter, widget);
            return;
        }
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

    // Arrow buttons and the thumb raised (sunken while pressed) on a plain trough; the parts
    // lie where the base style hit-tests them.
    void DrawScrollBar(const QStyleOptionSlider* bar, QPainter* painter,
                       const QWidget* widget) const
    {
        const QPalette& palette = bar->palette;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const bool enabled = (bar->state & State_Enabled) && bar->maximum > bar->minimum;
        const auto pressed = [bar](SubControl sub) {
            return (bar->activeSubControls & sub) && (bar->state & State_Sunken);
        };
        const auto rect = [&](SubControl sub) {
            return subControlRect(CC_ScrollBar, bar, sub, widget);
        };
        painter->fillRect(bar->rect, palette.color(QPalette::Midlight));
        for (SubControl page : {SC_ScrollBarSubPage, SC_ScrollBarAddPage})
            if (pressed(page))
                painter->fillRect(rect(page), palette.color(QPalette::Dark));
        const QColor arrowColor =
            palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText);
        const struct
        {
            SubControl sub;
            Qt::ArrowType arrow;
        } buttons[] = {{SC_ScrollBarSubLine, horizontal ? Qt::LeftArrow : Qt::UpArrow},
                       {SC_ScrollBarAddLine, horizontal ? Qt::RightArrow : Qt::DownArrow}};
        for (const auto& button : buttons) {
            const QRect r = rect(button.sub);
            const bool sunken = enabled && pressed(button.sub);
            FillBevel(painter, r, palette, sunken);
            FillArrow(painter, r, button.arrow, arrowColor, sunken);
        }
        if (enabled)
            FillBevel(painter, rect(SC_ScrollBarSlider), palette, false);
    }

private:
    mutable std::map<StandardPixmap, QIcon> m_icons;
};

} // namespace

QStyle* QtBridge::CreateStyle()
{
    return new DesktopStyle;
}
