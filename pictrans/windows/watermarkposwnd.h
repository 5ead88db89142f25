// The watermark position picker: a child window of the main window, 68 by
// 68 pixels, standing for the picture. The user drags its marker inside the
// round area; the marker's top-left corner is the position the watermark
// run reads (in 68ths of the picture, WATERMARK_POS_RANGE).
#pragma once

#include "duilib/duilib.h"

class WatermarkposWnd : public DuiLib::WindowImplBase {
public:
    WatermarkposWnd() = default;
    ~WatermarkposWnd() override;

    LPCTSTR GetWindowClassName() const override { return L"WatermarkPosWnd"; }
    void InitWindow() override;
    DuiLib::CDuiString GetSkinFile() override { return L"WatermarkposWnd.xml"; }
    LRESULT HandleCustomMessage(UINT msg, WPARAM wParam, LPARAM lParam, BOOL& handled) override;
    void Notify(DuiLib::TNotifyUI& msg) override;

    void SetMarkerVisible(bool visible);
    // Moves the marker from the centre toward a side (dx, dy each -1, 0 or
    // 1; (1, 1) is the bottom right) as far as a drag that way can take it.
    void MoveMarkerToward(int dx, int dy);
    // The marker "wmplefttop"; null before InitWindow or when the skin
    // lacks it.
    DuiLib::CControlUI* GetMarker() const { return m_lpMarker; }

private:
    // Where a drag with the mouse at (x, y) puts the marker: held by its
    // middle.
    void PlaceMarker(int x, int y);

    bool m_bDragging = false;
    DuiLib::CControlUI* m_lpMarker = nullptr;
};
