// Text entry. The typing happens in a real Qt edit inside the control, so
// input methods, the clipboard and undo work as everywhere on the desktop.
// "textchanged" reaches the window for the user's edits only, never for
// SetText.
#pragma once

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>

#include "duilib/controls/labelui.h"

namespace DuiLib {

class CEditUI : public CLabelUI {
public:
    ~CEditUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool IsPassive() const override { return false; }

    void SetText(LPCTSTR text) override;
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const { return m_bReadOnly; }
    void SetPasswordMode(bool password);
    void SetMaxChar(int max);
    void SetPromptText(LPCTSTR text);
    void SetEnabled(bool enable = true) override;
    void SetFocus() override;
    bool IsFocused() const override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    // The Qt edit itself; null until the control is in a window.
    QLineEdit* GetEdit() const { return m_edit; }

protected:
    ControlWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetGeometry() override;
    void PaintText(QPainter&) override {}
    void ApplyToEdit();

    // The edit may outlive the control by a moment (its widget goes later).
    QPointer<QLineEdit> m_edit;
    bool m_bReadOnly = false;
    bool m_bPassword = false;
    bool m_bNumberOnly = false;
    int m_iMaxChar = 255;
    CDuiString m_sPrompt;
};

// Several lines of text, with a scroll bar when they do not fit.
class CRichEditUI : public CLabelUI {
public:
    ~CRichEditUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool IsPassive() const override { return false; }

    void SetText(LPCTSTR text) override;
    void SetReadOnly(bool readOnly);
    void SetEnabled(bool enable = true) override;
    void SetFocus() override;
    bool IsFocused() const override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    QPlainTextEdit* GetEdit() const { return m_edit; }

protected:
    ControlWidget* CreateWidget(QWidget* parent) override;
    void OnWidgetGeometry() override;
    void PaintText(QPainter&) override {}
    void ApplyToEdit();

    QPointer<QPlainTextEdit> m_edit;
    bool m_bReadOnly = false;
    bool m_bSetting = false;
    int m_iMaxChar = 0;
    CDuiString m_sPrompt;
};

}  // namespace DuiLib
