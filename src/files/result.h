#pragma once
// What a step gives back: its value, or the reason there is none (a sentence for the user,
// unless another Error is named). The one shape for a step that can be refused:
//
//     Result<TiledMap> read = readTmx(bytes);
//     if (!read)
//         return MapRefusal{read.error()};
//     use(*read);
//
// A function returning a Result returns its value or its reason as they are. A value that a
// reason would convert to is refused when the Result is declared, so the two never mix.
// Result<void> has no value: `return {};` is done.

#include <QString>

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

namespace vorrin {

template<typename T, typename Error = QString>
class [[nodiscard]] Result
{
    static_assert(!std::is_convertible_v<Error, T>, "a reason must not pass for a value");

public:
    Result(T value) : state(std::in_place_index<0>, std::move(value)) { }
    template<typename Reason>
    requires(std::is_constructible_v<Error, Reason &&> && !std::is_convertible_v<Reason &&, T>)
        Result(Reason &&reason)
        : state(std::in_place_index<1>, std::forward<Reason>(reason))
    {
    }

    explicit operator bool() const { return state.index() == 0; }
    T &operator*() { return std::get<0>(state); }
    const T &operator*() const { return std::get<0>(state); }
    T *operator->() { return &std::get<0>(state); }
    const T *operator->() const { return &std::get<0>(state); }
    const Error &error() const { return std::get<1>(state); }

private:
    std::variant<T, Error> state;
};

template<typename Error>
class [[nodiscard]] Result<void, Error>
{
public:
    Result() = default;
    template<typename Reason>
    requires std::is_constructible_v<Error, Reason &&> Result(Reason &&reason)
        : reason(std::in_place, std::forward<Reason>(reason))
    {
    }

    explicit operator bool() const { return !reason; }
    const Error &error() const { return *reason; }

private:
    std::optional<Error> reason;
};

} // namespace vorrin
