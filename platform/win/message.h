// Window handles and posted messages, without a window toolkit.
//
// A window registers itself as a message target and gets an HWND: an opaque
// number that is never reused, so a handle kept after its window is gone
// names nothing instead of dangling. Any thread may post to a handle; the
// messages are delivered in posting order on the thread that dispatches
// them (the UI thread). The toolkit plugs its event loop in through the
// wake-up hook; without one, a test drives delivery with
// WaitForPostedMessages and DispatchPostedMessages.
//
// A message may carry a payload (a heap copy behind wParam, say). The poster
// names the function that releases it; the layer calls it when the message
// cannot be delivered: when the handle names no live window at posting time
// (PostMessageW then returns FALSE), or when the window goes away while the
// message is still queued. A delivered payload is the receiver's, unless the
// poster leaves it to the layer, which then releases it as soon as the
// receiver's handler has returned.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>

#include "win/wintypes.h"

constexpr UINT WM_NULL = 0x0000;
constexpr UINT WM_CREATE = 0x0001;
constexpr UINT WM_DESTROY = 0x0002;
constexpr UINT WM_SIZE = 0x0005;
constexpr UINT WM_SETFOCUS = 0x0007;
constexpr UINT WM_KILLFOCUS = 0x0008;
constexpr UINT WM_CLOSE = 0x0010;
constexpr UINT WM_QUIT = 0x0012;
constexpr UINT WM_COPYDATA = 0x004A;
constexpr UINT WM_KEYDOWN = 0x0100;
constexpr UINT WM_CHAR = 0x0102;
constexpr UINT WM_SYSCOMMAND = 0x0112;
constexpr UINT WM_TIMER = 0x0113;
constexpr UINT WM_MOUSEMOVE = 0x0200;
constexpr UINT WM_LBUTTONDOWN = 0x0201;
constexpr UINT WM_LBUTTONUP = 0x0202;
constexpr UINT WM_MOUSEWHEEL = 0x020A;
constexpr UINT WM_DROPFILES = 0x0233;
constexpr UINT WM_MOUSEHOVER = 0x02A1;
constexpr UINT WM_USER = 0x0400;

namespace win {

// What a window implements to receive posted messages. Called on the
// dispatching thread only.
class MessageTarget {
public:
    virtual void OnPostedMessage(UINT msg, WPARAM wParam, LPARAM lParam) = 0;

protected:
    ~MessageTarget() = default;
};

// Releases the payload of a message.
using PayloadRelease = void (*)(WPARAM wParam, LPARAM lParam);

// Who releases a payload that reached its window: the receiver, which keeps
// it (a reply it reads later), or the layer right after the handler (a copy
// that the window reads only while it handles the message).
enum class PayloadOwner { Receiver, Layer };

// A new handle for `target`, live until DestroyWindowHandle. Never null.
HWND CreateWindowHandle(MessageTarget* target);

// Ends the handle: later posts to it fail, and the messages still queued for
// it are dropped with their payloads released. Call it on the dispatching
// thread, before the target is destroyed.
void DestroyWindowHandle(HWND hwnd);

// Whether the handle names a live window.
BOOL IsWindow(HWND hwnd);

// Queues a message for the window; callable from any thread. FALSE when the
// handle names no live window, after the payload has been released.
BOOL PostMessageW(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam,
                  PayloadRelease release = nullptr, PayloadOwner owner = PayloadOwner::Receiver);

// Called, on the posting thread, whenever a message is queued; the toolkit
// uses it to schedule DispatchPostedMessages on the UI thread. An empty hook
// restores the default (nothing: delivery waits for a dispatch call).
void SetPostedMessageWakeup(std::function<void()> wakeup);

// Delivers the messages queued when it was called, in order, to the windows
// that are still live; returns how many reached a window. Messages posted
// while it runs wait for the next call.
std::size_t DispatchPostedMessages();

// Waits until a message is queued or the time is up; true when one is.
bool WaitForPostedMessages(std::chrono::milliseconds timeout);

}  // namespace win
