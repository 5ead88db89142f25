/*
 * Keeps each control's text twice, in m_sText and in a Qt edit that exists only once CreateWidget
 * has run, and copies it both ways. Settings flow one way: setters and skin attributes store a
 * field, then ApplyToEdit pushes the whole set into the edit, doing nothing while there is none.
 * Typing comes back through a signal that updates m_sText first and then notifies the window. The
 * single-line and multi-line controls share this plan but tell user edits from program changes by
 * different means.
 */
#include "duilib/controls/editui.h"

#include <QIntValidator>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <string>

#include "duilib/controls/controlwidget.h"
#include "duilib/core/paintmanager.h"
#include "duilib/skin/attributes.h"

namespace DuiLib {

using skin::Is;

namespace {


// The colour is written with its alpha first, as Qt style sheets read eight digits: 0xFF333333
// becomes #ff333333. kind is the Qt class name, so the rule styles just that type of widget.
QString EditStyle(const QString& kind, QColor text) {
    return QStringLiteral("%1{background:transparent;border:none;color:%2;selection-background-color:#18aff0;}")
        .arg(kind, text.name(QColor::HexArgb));
}

}  // namespace

LPCTSTR CEditUI::GetClass() const { return L"EditUI"; }

LPVOID CEditUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"Edit")) return this;
    return CLabelUI::GetInterface(name);
}

// The edit is a child of the control's widget and dies with it. ApplyToEdit runs before the text
// goes in, so settings made before the widget existed, the length limit among them, already hold
// for the first text.
ControlWidget* CEditUI::CreateWidget(QWidget* parent) {
    ControlWidget* w = CLabelUI::CreateWidget(parent);
    m_edit = new QLineEdit(w);
    m_edit->setFrame(false);
    m_edit->installEventFilter(w);
    ApplyToEdit();
    m_edit->setText(QString::fromStdWString(m_sText.str()));
    // textEdited, not textChanged: only what the user typed is news.
    QObject::connect(m_edit, &QLineEdit::textEdited, m_edit, [this](const QString& text) {
        // m_sText is stored before the notification, so a handler that asks the control for its
        // text gets what was just typed.
        m_sText = text.toStdWString();
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
    });
    QObject::connect(m_edit, &QLineEdit::returnPressed, m_edit, [this] {
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_RETURN);
    });
    return w;
}

// The lambdas capture this but are tied to the edit's lifetime, not the control's. If the widget
// went first, the QPointer is null and there is nothing to cut.
CEditUI::~CEditUI() {
    // Its widget is deleted later: nothing may call back into this object.
    if (m_edit) QObject::disconnect(m_edit, nullptr, nullptr, nullptr);
}

// Safe to call at any time and as often as needed, since every value is read afresh from the
// control's fields. Anything that changes one of them has to call this, or the edit keeps the old
// setting.
void CEditUI::ApplyToEdit() {
    if (!m_edit) return;
    m_edit->setReadOnly(m_bReadOnly);
    m_edit->setEchoMode(m_bPassword ? QLineEdit::Password : QLineEdit::Normal);
    // Zero or a negative limit means no limit of our own: the edit gets 32767, which is
    // QLineEdit's default.
    m_edit->setMaxLength(m_iMaxChar > 0 ? m_iMaxChar : 32767);
    m_edit->setPlaceholderText(QString::fromStdWString(m_sPrompt.str()));
    m_edit->setFont(FontById(m_iFont));
    m_edit->setEnabled(IsEnabled());
    // Only the horizontal part of the label's alignment is used; a single line is centred
    // vertically whatever valign says.
    m_edit->setAlignment(Qt::Alignment(m_uTextAlign & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    // The pattern also matches an empty text, so the field can be cleared. Unlike an integer
    // range, it accepts leading zeros and numbers too long for an int, such as 007.
    if (m_bNumberOnly) m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    m_edit->setStyleSheet(EditStyle(QStringLiteral("QLineEdit"), QColor::fromRgba(CurrentTextColor())));
}

// The sides keep at least 2 pixels free, and 2 more than the border: with a border of 1 and a left
// padding of 5 the edit starts at 3 + 5 = 8. Above and below, only the padding and the border are
// left out.
void CEditUI::OnWidgetGeometry() {
    if (!m_edit || !GetWidget()) return;
    RECT p = m_rcTextPadding;
    int inset = std::max(2, m_nBorderSize + 2);
    m_edit->setGeometry(GetWidget()->rect().adjusted(inset + p.left, p.top + m_nBorderSize,
                                                     -inset - p.right, -p.bottom - m_nBorderSize));
}

// The comparison matters when a textchanged handler sets the same text again: QLineEdit::setText
// would move the cursor to the end and clear the undo history. It does not emit textEdited, so no
// notification follows.
void CEditUI::SetText(LPCTSTR text) {
    CLabelUI::SetText(text);
    if (m_edit && m_edit->text().toStdWString() != m_sText.str())
        m_edit->setText(QString::fromStdWString(m_sText.str()));
}

void CEditUI::SetReadOnly(bool readOnly) {
    m_bReadOnly = readOnly;
    ApplyToEdit();
}

void CEditUI::SetPasswordMode(bool password) {
    m_bPassword = password;
    ApplyToEdit();
}

void CEditUI::SetMaxChar(int max) {
    m_iMaxChar = max;
    ApplyToEdit();
}

void CEditUI::SetPromptText(LPCTSTR text) {
    m_sPrompt = text ? text : L"";
    ApplyToEdit();
}

// The base goes first, because ApplyToEdit reads both IsEnabled and the text colour that depends
// on it.
void CEditUI::SetEnabled(bool enable) {
    CLabelUI::SetEnabled(enable);
    ApplyToEdit();
}

void CEditUI::SetFocus() {
    if (m_edit) m_edit->setFocus(Qt::OtherFocusReason);
}

bool CEditUI::IsFocused() const { return m_edit && m_edit->hasFocus(); }

// Fields are set directly and applied once at the end. That call also covers attributes the label
// handles, such as font, textcolor and align, which the edit would otherwise not pick up.
void CEditUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"readonly")) m_bReadOnly = skin::ParseBool(v);
    else if (Is(name, L"password")) m_bPassword = skin::ParseBool(v);
    else if (Is(name, L"numberonly")) m_bNumberOnly = skin::ParseBool(v);
    else if (Is(name, L"maxchar")) m_iMaxChar = skin::ParseInt(v);
    else if (Is(name, L"prompttext") || Is(name, L"tipvalue")) m_sPrompt = value;
    else CLabelUI::SetAttribute(name, value);
    ApplyToEdit();
}

LPCTSTR CRichEditUI::GetClass() const { return L"RichEditUI"; }

LPVOID CRichEditUI::GetInterface(LPCTSTR name) {
    if (Is(name, L"RichEdit")) return this;
    return CLabelUI::GetInterface(name);
}

ControlWidget* CRichEditUI::CreateWidget(QWidget* parent) {
    ControlWidget* w = CLabelUI::CreateWidget(parent);
    m_edit = new QPlainTextEdit(w);
    m_edit->setFrameShape(QFrame::NoFrame);
    m_edit->installEventFilter(w);
    ApplyToEdit();
    m_bSetting = true;
    m_edit->setPlainText(QString::fromStdWString(m_sText.str()));
    m_bSetting = false;
    // QPlainTextEdit has no signal for user edits alone; textChanged also fires for setPlainText.
    // m_bSetting marks our own changes so that they are not reported.
    QObject::connect(m_edit, &QPlainTextEdit::textChanged, m_edit, [this] {
        if (m_bSetting) return;
        QString text = m_edit->toPlainText();
        // The limit is enforced after the fact, since QPlainTextEdit has none. With a limit of 10,
        // a paste that makes 12 characters is cut back to 10; the nested textChanged returns at
        // the flag, so the window hears of it once. Zero means unlimited.
        if (m_iMaxChar > 0 && text.size() > m_iMaxChar) {
            m_bSetting = true;
            text.truncate(m_iMaxChar);
            m_edit->setPlainText(text);
            // setPlainText puts the cursor at the start, which would make the next typed character
            // land before the text.
            m_edit->moveCursor(QTextCursor::End);
            m_bSetting = false;
        }
        m_sText = text.toStdWString();
        if (m_pManager) m_pManager->SendNotify(this, DUI_MSGTYPE_TEXTCHANGED);
    });
    return w;
}

CRichEditUI::~CRichEditUI() {
    if (m_edit) QObject::disconnect(m_edit, nullptr, nullptr, nullptr);
}

void CRichEditUI::ApplyToEdit() {
    if (!m_edit) return;
    m_edit->setReadOnly(m_bReadOnly);
    m_edit->setFont(FontById(m_iFont));
    m_edit->setEnabled(IsEnabled());
    m_edit->setPlaceholderText(QString::fromStdWString(m_sPrompt.str()));
    m_edit->setStyleSheet(EditStyle(QStringLiteral("QPlainTextEdit"), QColor::fromRgba(CurrentTextColor())));
}

// The same inset applies on all four sides: a border of 1 gives 2 pixels, plus the text padding of
// that side.
void CRichEditUI::OnWidgetGeometry() {
    if (!m_edit || !GetWidget()) return;
    RECT p = m_rcTextPadding;
    int inset = m_nBorderSize + 1;
    m_edit->setGeometry(GetWidget()->rect().adjusted(inset + p.left, inset + p.top, -inset - p.right,
                                                     -inset - p.bottom));
}

void CRichEditUI::SetText(LPCTSTR text) {
    CLabelUI::SetText(text);
    // Equal text is left alone, which keeps the cursor and the undo history. Otherwise the flag
    // must be up during the call, or the handler would report the change as the user's.
    if (m_edit && m_edit->toPlainText().toStdWString() != m_sText.str()) {
        m_bSetting = true;
        m_edit->setPlainText(QString::fromStdWString(m_sText.str()));
        m_bSetting = false;
    }
}

void CRichEditUI::SetReadOnly(bool readOnly) {
    m_bReadOnly = readOnly;
    ApplyToEdit();
}

void CRichEditUI::SetEnabled(bool enable) {
    CLabelUI::SetEnabled(enable);
    ApplyToEdit();
}

void CRichEditUI::SetFocus() {
    if (m_edit) m_edit->setFocus(Qt::OtherFocusReason);
}

bool CRichEditUI::IsFocused() const { return m_edit && m_edit->hasFocus(); }

// The scroll bar, multiline and wantreturn names are accepted without effect. Taking them here
// keeps multiline from reaching the label, where it would change the wrapping.
void CRichEditUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    std::wstring v(value ? value : L"");
    if (Is(name, L"readonly")) m_bReadOnly = skin::ParseBool(v);
    else if (Is(name, L"maxchar")) m_iMaxChar = skin::ParseInt(v);
    else if (Is(name, L"prompttext") || Is(name, L"tipvalue")) m_sPrompt = value;
    else if (Is(name, L"multiline") || Is(name, L"vscrollbar") || Is(name, L"wantreturn")) {
    } else CLabelUI::SetAttribute(name, value);
    ApplyToEdit();
}

}  // namespace DuiLib
