// A bar that shows a value between a minimum and a maximum, and the slider
// that the user drags: "movevaluechanged" while dragging, "valuechanged"
// when released (or moved by the wheel).
#pragma once

#include "duilib/controls/labelui.h"

namespace DuiLib {

class CProgressUI : public CLabelUI {
public:
    CProgressUI();
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;

    int GetMinValue() const { return m_nMin; }
    void SetMinValue(int min);
    int GetMaxValue() const { return m_nMax; }
    void SetMaxValue(int max);
    int GetValue() const { return m_nValue; }
    void SetValue(int value);
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;

    int m_nMin = 0;
    int m_nMax = 100;
    int m_nValue = 0;
    bool m_bHorizontal = true;
};

class CSliderUI : public CProgressUI {
public:
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    bool IsPassive() const override { return false; }
    void SetChangeStep(int step) { m_nStep = step; }
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;

protected:
    void PaintStatusImage(QPainter& painter) override;
    // The value under a window point.
    int ValueAt(const POINT& pt) const;
    RECT ThumbRect() const;  // widget coordinates

    SIZE m_szThumb{14, 14};
    int m_nStep = 1;
    bool m_bDragging = false;
    CDuiString m_sThumbImage;
    CDuiString m_sThumbHotImage;
};

}  // namespace DuiLib
