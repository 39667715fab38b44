#pragma once
// The X server as a window manager sees it, through xcb: the top-level windows with their
// titles and owners' process ids, and a checksum of what a window shows. No window manager
// runs under the bench's private Xvfb, so every client's top-level windows are children of
// the root.

#include <xcb/xcb.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace bench::x {

// One connection to the X server named by `display` (or $DISPLAY when empty).
class Connection
{
public:
    explicit Connection(const std::string &display = {});
    ~Connection();
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return connection && !xcb_connection_has_error(connection); }
    xcb_connection_t *get() const { return connection; }
    xcb_window_t root() const { return rootWindow; }
    xcb_atom_t atom(const char *name) const;

private:
    xcb_connection_t *connection = nullptr;
    xcb_window_t rootWindow = XCB_NONE;
};

struct TopLevel {
    xcb_window_t id = XCB_NONE;
    std::string title;     // _NET_WM_NAME, else WM_NAME
    std::uint32_t pid = 0; // _NET_WM_PID; 0 when the window does not say
    bool viewable = false;
    int x = 0, y = 0, width = 0, height = 0;
};

// The root's children, bottom to top as the server stacks them.
std::vector<TopLevel> topLevels(const Connection &x);

// The first viewable top-level window that `pid` owns or whose title is `title` (whichever is
// given), or `id` itself when it is given and viewable.
std::optional<TopLevel> findWindow(const Connection &x, xcb_window_t id, std::uint32_t pid,
                                   const std::string &title);

// The window that has the keyboard's focus; XCB_NONE for none or the pointer's root.
xcb_window_t inputFocus(const Connection &x);

// A checksum of the pixels of `width` x `height` at (`left`, `top`) in `window`; nothing when the
// server gives no image (the window has gone, or the area is outside it).
std::optional<std::uint64_t> pixelSum(const Connection &x, xcb_window_t window, int left, int top,
                                      int width, int height);

} // namespace bench::x
