// vorrin-wmping: plays a window manager's part in the ping protocol against one top-level
// window and times its answers, as a window manager times them to tell a window that has
// stopped answering. Every ping is a WM_PROTOCOLS client message holding _NET_WM_PING, a
// timestamp and the window; the client answers by sending it back to the root window, where
// this program listens for it. The window's client answers on the thread that runs its
// windows, so a ping waits as long as that thread does.
//
// Usage: vorrin-wmping [--display :N] (--title TEXT | --pid PID | --window ID)
//                      [--interval MS] [--wait MS]
//
// It waits up to --wait milliseconds (30,000) for the window to be viewable and prints
// "window: 0xID", then pings it every --interval milliseconds (10). Each line read on its
// standard input ends a section: it prints the section's figures and starts the next; the end
// of its input, SIGINT and SIGTERM print the last section's and end it. A section's figures, in
// milliseconds, a line each, then "end":
//   pings: N      pings sent in the section
//   answered: N   of them, answered
//   longest: X    the longest answer; a ping still unanswered at the end of the section counts
//                 with its age then, and a later answer to it is dropped
//   median: X, p90: X, p99: X
//   over-100: N, over-200: N   answers that took longer than 100 ms, 200 ms
//   gone: yes|no  whether the window had gone
// It exits with 1 when the window never appeared, 2 on a wrong command line.

#include "xwindows.h"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

namespace {

std::int64_t nowNs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1000000000 + now.tv_nsec;
}

struct Options {
    std::string display;
    std::string title;
    std::uint32_t pid = 0;
    xcb_window_t window = XCB_NONE;
    int intervalMs = 10;
    int waitMs = 30000;
};

bool parse(int argc, char *argv[], Options &options)
{
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string name = argv[i];
        const char *value = argv[i + 1];
        if (name == "--display")
            options.display = value;
        else if (name == "--title")
            options.title = value;
        else if (name == "--pid")
            options.pid = std::uint32_t(std::strtoul(value, nullptr, 10));
        else if (name == "--window")
            options.window = xcb_window_t(std::strtoul(value, nullptr, 0));
        else if (name == "--interval")
            options.intervalMs = std::max(1, std::atoi(value));
        else if (name == "--wait")
            options.waitMs = std::max(0, std::atoi(value));
        else
            return false;
    }
    return argc % 2 == 1 && (!options.title.empty() || options.pid || options.window);
}

// The answers of one section.
class Section
{
public:
    void sent() { ++pings; }
    void answered(double ms) { answers.push_back(ms); }
    void unanswered(double ageMs) { longest = std::max(longest, ageMs); }

    void print(bool gone)
    {
        std::sort(answers.begin(), answers.end());
        const auto at = [this](double share) {
            return answers.empty() ? 0.0 : answers[std::size_t(share * double(answers.size() - 1))];
        };
        const auto over = [this](double ms) {
            return long(answers.end() - std::upper_bound(answers.begin(), answers.end(), ms));
        };
        if (!answers.empty())
            longest = std::max(longest, answers.back());
        std::printf("pings: %ld\nanswered: %zu\nlongest: %.1f\nmedian: %.1f\np90: %.1f\n"
                    "p99: %.1f\nover-100: %ld\nover-200: %ld\ngone: %s\nend\n",
                    pings, answers.size(), longest, at(0.5), at(0.9), at(0.99), over(100),
                    over(200), gone ? "yes" : "no");
        std::fflush(stdout);
        *this = Section();
    }

private:
    long pings = 0;
    std::vector<double> answers;
    double longest = 0;
};

class Pinger
{
public:
    Pinger(const bench::x::Connection &x, xcb_window_t window)
        : x(x), window(window), protocols(x.atom("WM_PROTOCOLS")), ping(x.atom("_NET_WM_PING"))
    {
        // Qt sends its answers to the root for the clients that select structure events or
        // redirect its substructure there (the window manager); a top-level window's end is a
        // substructure event of the root.
        const std::uint32_t mask
            = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(x.get(), x.root(), XCB_CW_EVENT_MASK, &mask);
        xcb_flush(x.get());
    }

    void send()
    {
        if (gone)
            return;
        const std::int64_t now = nowNs();
        // X timestamps are milliseconds; one the window has seen before would be taken for
        // that ping's answer.
        stamp = std::max(stamp + 1, std::uint32_t((now - start) / 1000000) + 1);
        xcb_client_message_event_t message;
        std::memset(&message, 0, sizeof message);
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = protocols;
        message.data.data32[0] = ping;
        message.data.data32[1] = stamp;
        message.data.data32[2] = window;
        // No event mask: the message goes to the client that made the window.
        xcb_send_event(x.get(), 0, window, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(x.get());
        waiting[stamp] = now;
        section.sent();
    }

    void readEvents()
    {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x.get())) {
            take(event);
            std::free(event);
        }
        if (xcb_connection_has_error(x.get()))
            gone = true;
    }

    void report()
    {
        const std::int64_t now = nowNs();
        for (const auto &[sentStamp, sentAt] : waiting)
            section.unanswered(double(now - sentAt) / 1e6);
        waiting.clear();
        section.print(gone);
    }

private:
    void take(xcb_generic_event_t *event)
    {
        const std::uint8_t type = event->response_type & 0x7f;
        if (type == 0) {
            const auto *error = reinterpret_cast<xcb_generic_error_t *>(event);
            if (error->resource_id == window)
                gone = true;
        } else if (type == XCB_DESTROY_NOTIFY) {
            if (reinterpret_cast<xcb_destroy_notify_event_t *>(event)->window == window)
                gone = true;
        } else if (type == XCB_CLIENT_MESSAGE) {
            const auto *message = reinterpret_cast<xcb_client_message_event_t *>(event);
            if (message->window != x.root() || message->type != protocols
                || message->data.data32[0] != ping || message->data.data32[2] != window)
                return;
            const auto asked = waiting.find(message->data.data32[1]);
            if (asked == waiting.end())
                return;
            section.answered(double(nowNs() - asked->second) / 1e6);
            waiting.erase(asked);
        }
    }

    const bench::x::Connection &x;
    const xcb_window_t window;
    const xcb_atom_t protocols, ping;
    const std::int64_t start = nowNs();
    std::uint32_t stamp = 0;
    std::map<std::uint32_t, std::int64_t> waiting; // by timestamp: when it was sent
    Section section;
    bool gone = false;
};

// SIGINT and SIGTERM, as a descriptor to poll.
int signalDescriptor()
{
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    return signalfd(-1, &signals, SFD_CLOEXEC);
}

} // namespace

int main(int argc, char *argv[])
{
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs("usage: vorrin-wmping [--display :N] (--title TEXT | --pid PID | --window ID) "
                   "[--interval MS] [--wait MS]\n",
                   stderr);
        return 2;
    }
    const int signals = signalDescriptor();
    const bench::x::Connection x(options.display);
    if (!x.ok()) {
        std::fputs("vorrin-wmping: cannot reach the X server\n", stderr);
        return 1;
    }
    std::optional<bench::x::TopLevel> found;
    for (const std::int64_t until = nowNs() + std::int64_t(options.waitMs) * 1000000;;) {
        found = bench::x::findWindow(x, options.window, options.pid, options.title);
        if (found || nowNs() >= until)
            break;
        usleep(20000);
    }
    if (!found) {
        std::fputs("vorrin-wmping: no such window\n", stderr);
        return 1;
    }
    std::printf("window: 0x%" PRIx32 "\n", found->id);
    std::fflush(stdout);

    Pinger pinger(x, found->id);
    const std::int64_t interval = std::int64_t(options.intervalMs) * 1000000;
    std::int64_t next = nowNs();
    for (;;) {
        const std::int64_t now = nowNs();
        if (now >= next) {
            pinger.send();
            // A late turn sends one ping, not a burst to catch up.
            next = std::max(next + interval, now + interval / 2);
        }
        pollfd ready[] = {{xcb_get_file_descriptor(x.get()), POLLIN, 0},
                          {STDIN_FILENO, POLLIN, 0},
                          {signals, POLLIN, 0}};
        const int waitMs = int(std::max<std::int64_t>(0, (next - nowNs() + 999999) / 1000000));
        if (poll(ready, 3, waitMs) < 0 && errno != EINTR)
            return 1;
        pinger.readEvents();
        if (ready[2].revents & POLLIN) {
            pinger.report();
            return 0;
        }
        if (ready[1].revents & (POLLIN | POLLHUP)) {
            char text[256];
            const ssize_t got = read(STDIN_FILENO, text, sizeof text);
            for (ssize_t i = 0; i < got; ++i) {
                if (text[i] == '\n')
                    pinger.report();
            }
            if (got <= 0) {
                pinger.report();
                return 0;
            }
        }
    }
}
