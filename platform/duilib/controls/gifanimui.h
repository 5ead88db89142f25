// An animated picture: its bkimage is a GIF (any picture works; a still one
// simply does not move). It plays by itself unless autoplay="false".
#pragma once

#include <memory>

#include "duilib/controls/controlui.h"

class QMovie;

namespace DuiLib {

class CGifAnimUI : public CControlUI {
public:
    CGifAnimUI();
    ~CGifAnimUI() override;
    LPCTSTR GetClass() const override;
    LPVOID GetInterface(LPCTSTR name) override;
    void DoInit() override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void SetVisible(bool visible = true) override;

    void PlayGif();
    void PauseGif();
    void StopGif();
    bool IsPlaying() const;

protected:
    void PaintBkImage(QPainter& painter) override;
    void LoadMovie();

    std::unique_ptr<QMovie> m_movie;
    bool m_bAutoPlay = true;
};

}  // namespace DuiLib
