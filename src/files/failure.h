#pragma once
// A failure as the platform reports it: its error number and description
// ("2: No such file or directory"). Every file and process step reports with it.

#include <QString>

namespace vorrin {

struct Failure {
    int number = 0;
    QString description;

    // From an errno value, described by the C library.
    static Failure fromErrno(int error);

    // The platform's number for a wait that ran out (ETIMEDOUT, ERROR_TIMEOUT) with a text
    // of ours that says what did not answer.
    static Failure timedOut(QString description);

    // "number: description", the head of every failure message.
    QString text() const;

    // Whether the name is missing, or a folder on its way is: each system numbers these in its
    // own way (Windows tells a missing file from a missing folder).
    bool isMissing() const;

    bool operator==(const Failure &) const = default;
};

} // namespace vorrin
