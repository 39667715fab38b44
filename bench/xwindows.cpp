/*
 * Asks the X server about windows over xcb and turns the raw replies into plain values. A
 * Connection finds the root window of its screen once, and the free functions borrow that
 * connection, so it has to outlive their calls. topLevels lists the root's children with their
 * attributes, geometry, titles and process ids, and findWindow takes a fresh list at each call and
 * picks from it. Failed requests come back as null replies, which become an empty list, XCB_NONE
 * or no value.
 */
#include "xwindows.h"

#include <cstdlib>
#include <cstring>
#include <memory>

namespace bench::x {

namespace {

template<typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

// xcb allocates replies with malloc and leaves freeing them to the caller, so each goes straight
// into a pointer that calls free. A null reply is fine here; callers test for it.
template<typename T>
Reply<T> owned(T *reply)
{
    return Reply<T>(reply, &std::free);
}

std::string textOf(xcb_get_property_reply_t *reply)
{
    // A property that is not set comes back as a reply of format 0, not as a null one, so the
    // format test covers it too. The value has no closing NUL, hence the explicit length below.
    if (!reply || reply->format != 8)
        return {};
    return std::string(static_cast<const char *>(xcb_get_property_value(reply)),
                       std::size_t(xcb_get_property_value_length(reply)));
}

} // namespace

Connection::Connection(const std::string &display)
{
    int screenNumber = 0;
    connection = xcb_connect(display.empty() ? nullptr : display.c_str(), &screenNumber);
    // xcb_connect hands back a connection object even when it fails, so the root stays XCB_NONE
    // and the destructor still has something to release.
    if (xcb_connection_has_error(connection))
        return;
    xcb_screen_iterator_t screen = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // The display's suffix picks the screen: ":0.1" gives 1, so the iterator steps once.
    for (int i = 0; i < screenNumber && screen.rem; ++i)
        xcb_screen_next(&screen);
    if (screen.rem)
        rootWindow = screen.data->root;
}

Connection::~Connection()
{
    xcb_disconnect(connection);
}

xcb_atom_t Connection::atom(const char *name) const
{
    const auto reply
        = owned(xcb_intern_atom_reply(connection,
                                      xcb_intern_atom(connection, 0,
                                                      std::uint16_t(std::strlen(name)), name),
                                      nullptr));
    return reply ? reply->atom : XCB_NONE;
}

std::vector<TopLevel> topLevels(const Connection &x)
{
    xcb_connection_t *c = x.get();
    const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, x.root()), nullptr));
    if (!tree)
        return {};
    const xcb_atom_t netName = x.atom("_NET_WM_NAME");
    const xcb_atom_t utf8 = x.atom("UTF8_STRING");
    const xcb_atom_t netPid = x.atom("_NET_WM_PID");
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());

    // Every question is sent before the first answer is read: one round trip in all.
    struct Asked {
        xcb_get_window_attributes_cookie_t attributes;
        xcb_get_geometry_cookie_t geometry;
        xcb_get_property_cookie_t netTitle, title, pid;
    };
    std::vector<Asked> asked;
    for (int i = 0; i < count; ++i) {
        const xcb_window_t w = children[i];
        // Title lengths are in units of four bytes, so 1024 asks for up to 4096 bytes.
        asked.push_back(
            {xcb_get_window_attributes(c, w), xcb_get_geometry(c, w),
             xcb_get_property(c, 0, w, netName, utf8, 0, 1024),
             xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
             xcb_get_property(c, 0, w, netPid, XCB_ATOM_CARDINAL, 0, 1)});
    }
    std::vector<TopLevel> windows;
    for (int i = 0; i < count; ++i) {
        TopLevel window;
        window.id = children[i];
        // All five replies are collected before the test for a vanished window, so skipping one
        // leaves no reply waiting in xcb. The null error argument makes xcb discard the error
        // instead of queueing it as an event.
        const auto attributes
            = owned(xcb_get_window_attributes_reply(c, asked[i].attributes, nullptr));
        const auto geometry = owned(xcb_get_geometry_reply(c, asked[i].geometry, nullptr));
        const auto netTitle = owned(xcb_get_property_reply(c, asked[i].netTitle, nullptr));
        const auto title = owned(xcb_get_property_reply(c, asked[i].title, nullptr));
        const auto pid = owned(xcb_get_property_reply(c, asked[i].pid, nullptr));
        if (!attributes || !geometry)
            continue; // gone meanwhile
        window.viewable = attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        window.x = geometry->x;
        window.y = geometry->y;
        window.width = geometry->width;
        window.height = geometry->height;
        window.title = textOf(netTitle.get());
        if (window.title.empty())
            window.title = textOf(title.get());
        // A property of another type arrives with an empty value, so the length is checked before
        // four bytes are read.
        if (pid && pid->format == 32 && xcb_get_property_value_length(pid.get()) == 4)
            window.pid = *static_cast<const std::uint32_t *>(xcb_get_property_value(pid.get()));
        windows.push_back(window);
    }
    return windows;
}

std::optional<TopLevel> findWindow(const Connection &x, xcb_window_t id, std::uint32_t pid,
                                   const std::string &title)
{
    for (const TopLevel &window : topLevels(x)) {
        if (!window.viewable)
            continue;
        // One matching criterion is enough, and unset ones are skipped so that a window without a
        // pid or title cannot match them. With several matches the lowest in the stack wins.
        if ((id != XCB_NONE && window.id == id) || (pid != 0 && window.pid == pid)
            || (!title.empty() && window.title == title))
            return window;
    }
    return std::nullopt;
}

xcb_window_t inputFocus(const Connection &x)
{
    const auto focus
        = owned(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
    return focus && focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT ? focus->focus : XCB_NONE;
}

std::optional<std::uint64_t> pixelSum(const Connection &x, xcb_window_t window, int left, int top,
                                      int width, int height)
{
    xcb_connection_t *c = x.get();
    const auto image
        = owned(xcb_get_image_reply(c,
                                    xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window,
                                                  std::int16_t(left), std::int16_t(top),
                                                  std::uint16_t(width), std::uint16_t(height), ~0u),
                                    nullptr));
    if (!image)
        return std::nullopt;
    // FNV-1a over the image's bytes.
    std::uint64_t sum = 14695981039346656037ull;
    const std::uint8_t *bytes = xcb_get_image_data(image.get());
    // Each byte is mixed in before the multiplication, which wraps at 64 bits, so the order of
    // bytes counts as well as their values.
    for (int i = 0; i < xcb_get_image_data_length(image.get()); ++i)
        sum = (sum ^ bytes[i]) * 1099511628211ull;
    return sum;
}

} // namespace bench::x
