/*
 * Runs a FUSE session on one thread, polling the kernel's descriptor and a command pipe together.
 * Requests pass from receive either straight to libfuse or, when there is a delay, into a queue
 * that answerDue empties as they fall due. Commands change the flags and counts that receive
 * consults, and the poll's timeout comes from the head of the queue.
 */
#include "requestloop.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <linux/fuse.h>
#include <poll.h>
#include <unistd.h>

namespace deadvolume {

namespace {

using Clock = std::chrono::steady_clock;

// The names the kernel's own header gives, without their FUSE_ prefix.
std::string operationName(uint32_t opcode)
{
    // A name's place is its opcode, so the order and the gaps matter. Opcode 7 has no name and,
    // like numbers past the end, comes out as "OPCODE7".
    static const char *const names[] = {
        nullptr,        "LOOKUP",        "FORGET",      "GETATTR",  "SETATTR",  "READLINK",
        "SYMLINK",      nullptr,         "MKNOD",       "MKDIR",    "UNLINK",   "RMDIR",
        "RENAME",       "LINK",          "OPEN",        "READ",     "WRITE",    "STATFS",
        "RELEASE",      nullptr,         "FSYNC",       "SETXATTR", "GETXATTR", "LISTXATTR",
        "REMOVEXATTR",  "FLUSH",         "INIT",        "OPENDIR",  "READDIR",  "RELEASEDIR",
        "FSYNCDIR",     "GETLK",         "SETLK",       "SETLKW",   "ACCESS",   "CREATE",
        "INTERRUPT",    "BMAP",          "DESTROY",     "IOCTL",    "POLL",     "NOTIFY_REPLY",
        "BATCH_FORGET", "FALLOCATE",     "READDIRPLUS", "RENAME2",  "LSEEK",    "COPY_FILE_RANGE",
        "SETUPMAPPING", "REMOVEMAPPING", "SYNCFS",      "TMPFILE",  "STATX",
    };
    if (opcode < std::size(names) && names[opcode])
        return names[opcode];
    return "OPCODE" + std::to_string(opcode);
}

class Loop
{
public:
    Loop(fuse_session *session, std::chrono::milliseconds delay, int control, int replies)
        : session(session), delay(delay), control(control), replies(replies)
    {
    }
    ~Loop() { std::free(buffer.mem); }
    Loop(const Loop &) = delete;
    Loop &operator=(const Loop &) = delete;

    void run()
    {
        bool commands = true;
        while (!fuse_session_exited(session)) {
            // Built afresh each round with revents at 0, so after an interrupted poll neither
            // descriptor looks ready and the round only answers what is due.
            pollfd waitingFor[2] = {{fuse_session_fd(session), POLLIN, 0}, {control, POLLIN, 0}};
            if (::poll(waitingFor, commands ? 2 : 1, millisecondsToNextAnswer()) < 0
                && errno != EINTR)
                return;
            if (waitingFor[0].revents && !receive())
                return;
            if (commands && waitingFor[1].revents) {
                char command = 0;
                // A closed control pipe stays readable for good and would make poll return at once
                // every time, so at its end the pipe is left out and the volume serves on without
                // commands.
                commands = ::read(control, &command, 1) == 1;
                // Has to come before obey, so that requests already queued are counted under the
                // state that held before the command.
                if (commands && !readQueued())
                    return;
                if (commands)
                    obey(command);
            }
            answerDue();
        }
    }

private:
    int millisecondsToNextAnswer() const
    {
        // A negative timeout makes poll wait until a descriptor is ready.
        if (waiting.empty())
            return -1;
        // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the answer fell due. An
        // overdue answer gives 0 rather than a negative number, which would wait for good.
        const auto left
            = std::chrono::ceil<std::chrono::milliseconds>(waiting.front().due - Clock::now());
        return int(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
    }

    // One request from the kernel; false once the kernel has let go of the volume.
    bool receive()
    {
        const int size = fuse_session_receive_buf(session, &buffer);
        if (size == -EINTR || size == -EAGAIN)
            return true;
        if (size <= 0)
            return false;
        const char *bytes = static_cast<const char *>(buffer.mem);
        uint32_t opcode;
        // Read before the request is processed, while the header is still as the kernel sent it.
        std::memcpy(&opcode, bytes + offsetof(fuse_in_header, opcode), sizeof opcode);
        if (!going) {
            answer(buffer);
            if (opcode == FUSE_INIT)
                say("mounted");
            return true;
        }
        ++counts[opcode];
        // The request has been read and counted, but its caller goes on waiting because no reply
        // is sent.
        if (stopped)
            return true;
        if (delay.count() == 0)
            answer(buffer);
        else
            waiting.push_back({Clock::now() + delay, std::vector<char>(bytes, bytes + size)});
        return true;
    }

    bool readQueued()
    {
        pollfd kernel{fuse_session_fd(session), POLLIN, 0};
        // A timeout of 0 only asks whether more is there, so this ends as soon as the kernel's
        // queue is empty.
        while (::poll(&kernel, 1, 0) == 1) {
            if (!receive())
                return false;
        }
        return true;
    }

    void answer(const fuse_buf &request) { fuse_session_process_buf(session, &request); }

    void answerDue()
    {
        // One delay serves all requests, so the queue is in order of due time and the first that
        // is not due ends the search.
        while (!waiting.empty() && waiting.front().due <= Clock::now()) {
            fuse_buf request{};
            request.size = waiting.front().bytes.size();
            request.mem = waiting.front().bytes.data();
            answer(request);
            // Only after answering, since request points into this element's bytes.
            waiting.pop_front();
        }
    }

    void obey(char command)
    {
        if (command == 'g') {
            going = true;
            say("counting");
        } else if (command == 's') {
            stopped = true;
            waiting.clear(); // what came before the stop and is not yet answered never will be
            say("stopped");
        } else if (command == 'c') {
            std::string line;
            // The map runs in order of opcode, so LOOKUP (1) comes before GETATTR (3). With
            // nothing counted the line is empty but still sent.
            for (const auto &[opcode, count] : counts) {
                if (!line.empty())
                    line += ' ';
                line += operationName(opcode);
                line += '=';
                line += std::to_string(count);
            }
            say(line);
        } else if (command == 'z') {
            counts.clear();
            say("zeroed");
        }
    }

    void say(const std::string &line)
    {
        const std::string text = line + '\n';
        // The server ignores SIGPIPE, so a closed pipe shows up here as a failed write; run then
        // sees the session has exited and returns.
        if (::write(replies, text.data(), text.size()) != ssize_t(text.size()))
            fuse_session_exit(session); // nobody hears the volume any longer
    }

    struct Waiting {
        Clock::time_point due;
        std::vector<char> bytes;
    };

    fuse_session *session;
    std::chrono::milliseconds delay;
    int control;
    int replies;
    // libfuse allocates its memory on the first receive and reuses it; the destructor frees it.
    fuse_buf buffer{};
    std::deque<Waiting> waiting;
    std::map<uint32_t, int> counts;
    bool going = false;
    bool stopped = false;
};

} // namespace

// The session must be mounted already, and it stays the caller's to unmount and destroy.
void serve(fuse_session *session, std::chrono::milliseconds delay, int control, int replies)
{
    Loop(session, delay, control, replies).run();
}

} // namespace deadvolume
