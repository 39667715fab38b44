#pragma once
// The one owner of a file descriptor (POSIX's, or the C run-time's on Windows): it closes what
// it holds when it goes out of scope or takes another. Its close is not checked: every write
// has been flushed by then, which is what reports a failure to write.

#include <unistd.h>

namespace vorrin {

class Descriptor
{
public:
    explicit Descriptor(int descriptor = -1) : descriptor(descriptor) { }
    ~Descriptor() { reset(); }
    Descriptor(Descriptor &&other) noexcept : descriptor(other.release()) { }
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        if (this != &other)
            reset(other.release());
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return descriptor; }
    bool valid() const { return descriptor >= 0; }

    // Closes the one held, if any, and holds `opened` instead.
    void reset(int opened = -1)
    {
        if (descriptor >= 0)
            ::close(descriptor);
        descriptor = opened;
    }

    // Hands the descriptor to an owner of another kind (fdopendir's DIR): it is no longer
    // closed here.
    int release()
    {
        const int held = descriptor;
        descriptor = -1;
        return held;
    }

private:
    int descriptor;
};

} // namespace vorrin
