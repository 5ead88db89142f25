/*
 * Plays a background picture through QMovie and repaints the control on each new frame. DoInit
 * loads the movie and starts it if autoplay is on and the control is visible; hiding pauses it and
 * showing resumes it. When no movie could be loaded, painting falls back to the base class.
 */
#include "duilib/controls/gifanimui.h"

#include <QMovie>
#include <QPainter>
#include <QWidget>
#include <string>

#include "duilib/core/resourcemanager.h"
#include "duilib/skin/attributes.h"
#include "duilib/skin/imagespec.h"

namespace DuiLib {

CGifAnimUI::CGifAnimUI() = default;

CGifAnimUI::~CGifAnimUI() = default;

LPCTSTR CGifAnimUI::GetClass() const { return L"GifAnimUI"; }

LPVOID CGifAnimUI::GetInterface(LPCTSTR name) {
    if (name && std::wstring(name) == L"GifAnim") return this;
    return CControlUI::GetInterface(name);
}

void CGifAnimUI::DoInit() {
    LoadMovie();
    if (m_bAutoPlay && IsVisible()) PlayGif();
}

// The old movie goes first, so an empty or unreadable picture leaves m_movie null, which the other
// methods check for.
void CGifAnimUI::LoadMovie() {
    m_movie.reset();
    skin::ImageSpec spec = skin::ParseImageSpec(m_sBkImage.str());
    if (spec.IsEmpty()) return;
    QString path = QString::fromStdWString(CResourceManager::GetInstance()->ResolvePath(spec.file));
    m_movie = std::make_unique<QMovie>(path);
    if (!m_movie->isValid()) {
        m_movie.reset();
        return;
    }
    // Decoded frames are kept, so each further loop costs memory instead of decoding.
    m_movie->setCacheMode(QMovie::CacheAll);
    // The movie is both sender and context, so the connection ends when m_movie is reset.
    QObject::connect(m_movie.get(), &QMovie::frameChanged, m_movie.get(), [this](int) { Invalidate(); });
    // Decodes the first frame now, so there is something to paint even when the movie is never
    // started.
    m_movie->jumpToFrame(0);
}

void CGifAnimUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (name && std::wstring(name) == L"autoplay") m_bAutoPlay = skin::ParseBool(value ? value : L"");
    else CControlUI::SetAttribute(name, value);
    // A new picture is loaded at once only when the control already has its manager; before that
    // it is left to DoInit.
    if (name && std::wstring(name) == L"bkimage" && m_pManager) DoInit();
}

void CGifAnimUI::SetVisible(bool visible) {
    CControlUI::SetVisible(visible);
    if (!visible) PauseGif();
    else if (m_bAutoPlay) PlayGif();
}

// A paused movie goes on from its frame, a stopped one is started; a running one is left alone.
void CGifAnimUI::PlayGif() {
    if (m_movie && m_movie->state() != QMovie::Running) {
        if (m_movie->state() == QMovie::Paused) m_movie->setPaused(false);
        else m_movie->start();
    }
}

void CGifAnimUI::PauseGif() {
    if (m_movie && m_movie->state() == QMovie::Running) m_movie->setPaused(true);
}

// Unlike PauseGif this goes back to the first frame, so a later PlayGif begins again from the
// start.
void CGifAnimUI::StopGif() {
    if (!m_movie) return;
    m_movie->stop();
    m_movie->jumpToFrame(0);
    Invalidate();
}

bool CGifAnimUI::IsPlaying() const { return m_movie && m_movie->state() == QMovie::Running; }

// The frame is stretched to the whole widget without keeping its proportions. A null frame paints
// nothing.
void CGifAnimUI::PaintBkImage(QPainter& painter) {
    if (!m_movie || !GetWidget()) {
        CControlUI::PaintBkImage(painter);
        return;
    }
    QImage frame = m_movie->currentImage();
    if (frame.isNull()) return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(GetWidget()->rect(), frame);
}

}  // namespace DuiLib
