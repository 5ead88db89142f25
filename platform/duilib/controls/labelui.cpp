/*
 * Stores how a text should look and draws it in PaintText, along one of two paths: QTextDocument
 * for markup, plain drawText for the rest. Attributes from the skin mostly go through the setters,
 * which ask for a repaint. Alignment is one set of Qt flags that both paths read, and
 * CurrentTextColor picks the colour at the moment of painting, so a change of state needs no
 * stored colour.
 */
#include "duilib/controls/labelui.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextDocument>
#include <QWidget>
#include <string>

#include "duilib/core/paintmanager.h"
#include "duilib/skin/attributes.h"
#include "duilib/skin/markup.h"

namespace DuiLib {

using skin::Is;

namespace {


// A cheap search, not a parse: "<c " needs its space and "<a" matches any text that begins so,
// while b, u and i count only as bare tags.
bool HasMarkup(const CDuiString& text) {
    return text.Find(L"<c ") >= 0 || text.Find(L"<a") >= 0 || text.Find(L"<b>") >= 0 ||
           text.Find(L"<u>") >= 0 || text.Find(L"<i>") >= 0;
}

}  // namespace

LPCTSTR CLabelUI::GetClass() const { return L"LabelUI"; }

LPVOID CLabelUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Label")) return this;
    return CControlUI::GetInterface(name);
}

void CLabelUI::SetTextColor(DWORD color) {
    m_dwTextColor = color;
    Invalidate();
}

void CLabelUI::SetDisabledTextColor(DWORD color) {
    m_dwDisabledTextColor = color;
    Invalidate();
}

void CLabelUI::SetFont(int index) {
    m_iFont = index;
    Invalidate();
}

void CLabelUI::SetTextPadding(RECT padding) {
    m_rcTextPadding = padding;
    Invalidate();
}

void CLabelUI::SetShowHtml(bool show) {
    m_bShowHtml = show;
    Invalidate();
}

void CLabelUI::SetTextAlign(int align) {
    m_uTextAlign = align;
    Invalidate();
}

void CLabelUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"textcolor")) SetTextColor(skin::ParseColor(v));
    else if (Is(name, L"disabledtextcolor")) SetDisabledTextColor(skin::ParseColor(v));
    else if (Is(name, L"font")) SetFont(skin::ParseInt(v));
    else if (Is(name, L"textpadding")) SetTextPadding(skin::ParseRect(v));
    else if (Is(name, L"showhtml")) SetShowHtml(skin::ParseBool(v));
    else if (Is(name, L"endellipsis")) m_bEndEllipsis = skin::ParseBool(v);
    else if (Is(name, L"multiline") || Is(name, L"wordbreak")) m_bSingleLine = !skin::ParseBool(v);
    else if (Is(name, L"align")) {
        // The words are searched for within the value, and anything unknown, even an empty value,
        // means left.
        int h = v.find(L"center") != std::wstring::npos ? Qt::AlignHCenter
                : v.find(L"right") != std::wstring::npos ? Qt::AlignRight : Qt::AlignLeft;
        // Only the horizontal bits are replaced, so align and valign can come in either order.
        // From left and centred, 0x81, the value "right" gives 0x80 | 0x2 = 0x82.
        SetTextAlign((m_uTextAlign & Qt::AlignVertical_Mask) | h);
    } else if (Is(name, L"valign")) {
        int vv = v.find(L"top") != std::wstring::npos ? Qt::AlignTop
                 : v.find(L"bottom") != std::wstring::npos ? Qt::AlignBottom : Qt::AlignVCenter;
        SetTextAlign((m_uTextAlign & Qt::AlignHorizontal_Mask) | vv);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

// Zero means not set. A disabled label without a disabled colour uses its normal one, and one
// without either takes the manager's default, or dark grey while it has no manager.
DWORD CLabelUI::CurrentTextColor() const {
    if (!IsEnabled() && m_dwDisabledTextColor) return m_dwDisabledTextColor;
    if (m_dwTextColor) return m_dwTextColor;
    return m_pManager ? m_pManager->GetDefaultTextColor() : 0xFF333333;
}

// The release must fall inside the label, so dragging away cancels the click. The base handles the
// event before the window is told, and nothing touches the label after the notification.
void CLabelUI::DoEvent(TEventUI& event) {
    // A label with a link tells the window when it is clicked.
    if (event.Type == UIEVENT_BUTTONUP && IsEnabled() && m_sText.Find(L"<a") >= 0 && m_pManager &&
        PtInRect(&m_rcItem, event.ptMouse)) {
        CControlUI::DoEvent(event);
        m_pManager->SendNotify(this, DUI_MSGTYPE_LINK);
        return;
    }
    CControlUI::DoEvent(event);
}

void CLabelUI::PaintText(QPainter& painter) {
    QWidget* w = GetWidget();
    if (!w || m_sText.IsEmpty()) return;
    QRect r = w->rect().adjusted(m_rcTextPadding.left, m_rcTextPadding.top, -m_rcTextPadding.right,
                                 -m_rcTextPadding.bottom);
    if (r.width() <= 0 || r.height() <= 0) return;
    const QColor color = QColor::fromRgba(CurrentTextColor());
    const QFont font = FontById(m_iFont);
    painter.save();
    painter.setClipRect(r);
    // Text that holds known tags takes the markup path even when showhtml is off.
    if (m_bShowHtml || HasMarkup(m_sText)) {
        QTextDocument doc;
        doc.setDefaultFont(font);
        // A QTextDocument has a margin by default, which would shift markup text against plain
        // text.
        doc.setDocumentMargin(0);
        QTextOption opt;
        opt.setAlignment(Qt::Alignment(m_uTextAlign & Qt::AlignHorizontal_Mask));
        opt.setWrapMode(m_bSingleLine ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc.setDefaultTextOption(opt);
        doc.setDefaultStyleSheet(QStringLiteral("body{color:%1}").arg(color.name(QColor::HexArgb)));
        doc.setHtml(QStringLiteral("<body>") + skin::MarkupToHtml(m_sText.str(), QStringLiteral("#18aff0")) +
                    QStringLiteral("</body>"));
        // The width must be set before the height is asked for, as the wrapping decides how many
        // lines there are.
        doc.setTextWidth(r.width());
        double top = r.top();
        double height = doc.size().height();
        // The document itself knows only horizontal alignment, so the vertical place is worked out
        // here. A text 16 high in a box of 40 moves down by (40 - 16) / 2 = 12; one that is too
        // high gets a negative shift and is clipped at both ends.
        if (m_uTextAlign & Qt::AlignVCenter) top += (r.height() - height) / 2;
        else if (m_uTextAlign & Qt::AlignBottom) top += r.height() - height;
        // The document draws from its own origin, so the painter moves instead. The clip set
        // earlier stays where it was, and restore undoes both.
        painter.translate(r.left(), top);
        QAbstractTextDocumentLayout::PaintContext ctx;
        ctx.palette.setColor(QPalette::Text, color);
        doc.documentLayout()->draw(&painter, ctx);
    } else {
        painter.setFont(font);
        painter.setPen(color);
        QString text = QString::fromStdWString(m_sText.str());
        int flags = m_uTextAlign;
        // A line break in the text switches to wrapped drawing even for a single-line label, and
        // then no ellipsis is added.
        if (m_bSingleLine && !text.contains(QLatin1Char('\n'))) {
            if (m_bEndEllipsis) text = painter.fontMetrics().elidedText(text, Qt::ElideRight, r.width());
        } else {
            flags |= Qt::TextWordWrap;
        }
        painter.drawText(r, flags, text);
    }
    painter.restore();
}

// Only the defaults differ from a label: wrapped and at the top left. The skin's multiline and
// valign attributes can still change them.
CTextUI::CTextUI() {
    m_bSingleLine = false;
    m_uTextAlign = Qt::AlignLeft | Qt::AlignTop;
}

LPCTSTR CTextUI::GetClass() const { return L"TextUI"; }

LPVOID CTextUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Text")) return this;
    return CLabelUI::GetInterface(name);
}

}  // namespace DuiLib
