// Text controls. A label draws its text (plain or with the markup of
// skin/markup.h) inside its text padding, aligned as the skin says.
#pragma once

#include "duilib/controls/controlui.h"

namespace DuiLib {

class CLabelUI : public CControlUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    void SetTextColor(DWORD color);
    DWORD GetTextColor() const { return m_dwTextColor; }
    void SetDisabledTextColor(DWORD color);
    void SetFont(int index);
    int GetFont() const { return m_iFont; }
    RECT GetTextPadding() const { return m_rcTextPadding; }
    void SetTextPadding(RECT padding);
    bool IsShowHtml() const { return m_bShowHtml; }
    void SetShowHtml(bool show = true);
    // Alignment: Qt::Alignment flags.
    void SetTextAlign(int align);

    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintText(QPainter& painter) override;
    // The colour the text has now (by state in derived controls).
    virtual DWORD CurrentTextColor() const;

    DWORD m_dwTextColor = 0;
    DWORD m_dwDisabledTextColor = 0;
    int m_iFont = -1;
    RECT m_rcTextPadding;
    bool m_bShowHtml = false;
    bool m_bSingleLine = true;
    bool m_bEndEllipsis = false;
    int m_uTextAlign = 0x1 | 0x80;  // left, vertically centred
};

// A label for longer text: it wraps lines.
class CTextUI : public CLabelUI {
public:
    CTextUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
};

}  // namespace DuiLib
