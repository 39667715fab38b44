#pragma once
// How a failing QCOMPARE prints values Qt Test cannot print by itself, so that the failure shows
// what the test saw: an unreadable file, a failure, "no value", a message box.

#include "chooser/messageboxes.h"
#include "files/failure.h"

#include <QByteArray>
#include <QScopedArrayPointer>
#include <QString>
#include <QTest>

#include <optional>

// What fileBytes found.
inline char *toString(const std::optional<QByteArray> &bytes)
{
    return bytes ? QTest::toString(*bytes) : qstrdup("<unreadable>");
}

namespace QTest {

// The "no value" an optional is compared with.
template<>
inline char *toString(const std::nullopt_t &)
{
    return qstrdup("nullopt");
}

template<>
inline char *toString(const std::optional<int> &value)
{
    return value ? toString(*value) : qstrdup("nullopt");
}

} // namespace QTest

namespace vorrin {

inline char *toString(const Failure &failure)
{
    return QTest::toString(failure.text());
}

inline char *toString(const std::optional<Failure> &failure)
{
    return failure ? toString(*failure) : qstrdup("nullopt");
}

// As the tests spell one: {.title = "…", .text = "…", .icon = Warning, .defaultYes = false}.
inline char *toString(const Message &message)
{
    const char *icon = "None";
    switch (message.icon) {
    case Message::Icon::None:
        break;
    case Message::Icon::Question:
        icon = "Question";
        break;
    case Message::Icon::Warning:
        icon = "Warning";
        break;
    case Message::Icon::Information:
        icon = "Information";
        break;
    }
    const QScopedArrayPointer<char> title(QTest::toString(message.title));
    const QScopedArrayPointer<char> text(QTest::toString(message.text));
    return qstrdup(QByteArray("{.title = ") + title.data() + ", .text = " + text.data()
                   + ", .icon = " + icon
                   + ", .defaultYes = " + (message.defaultYes ? "true" : "false") + '}');
}

} // namespace vorrin
