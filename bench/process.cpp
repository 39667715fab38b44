/*
 * Spawns a program with its stdout on a pipe, gathers what it writes, waits for it and fills in
 * the wall time, the exit code and the peak memory found in that output. The call blocks until the
 * pipe reaches its end and the child has ended. When the pipe or the spawn fails, the run comes
 * back with its defaults, so an exitCode of -1 covers that as well as death by a signal.
 */
#include "process.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace bench {

namespace {

// The given settings go in first, and an inherited entry is left out when its name is already
// there. The name is compared with its '=', so PATH= does not displace PATH_EXTRA=.
std::vector<QByteArray> environmentWith(const QStringList &settings)
{
    std::vector<QByteArray> entries;
    for (const QString &setting : settings)
        entries.push_back(setting.toLocal8Bit());
    for (char **entry = environ; *entry; ++entry) {
        const QByteArray text(*entry);
        const QByteArray name = text.left(text.indexOf('=') + 1);
        const bool replaced = std::any_of(entries.begin(), entries.end(),
                                          [&](const QByteArray &e) { return e.startsWith(name); });
        if (!replaced)
            entries.push_back(text);
    }
    return entries;
}

} // namespace

ProcessRun runProcess(const QString &program, const QStringList &arguments,
                      const QStringList &environment)
{
    std::vector<QByteArray> texts{QFile::encodeName(program)};
    for (const QString &argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    // argv and envp only point into texts and settings, so those vectors must stay unchanged until
    // the spawn is done.
    std::vector<char *> argv;
    for (QByteArray &text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> settings = environmentWith(environment);
    std::vector<char *> envp;
    for (QByteArray &setting : settings)
        envp.push_back(setting.data());
    envp.push_back(nullptr);

    // The child's stdout comes back through a pipe: it is where the peak memory line is.
    ProcessRun run;
    int channel[2];
    // Close-on-exec keeps the pipe's own descriptors out of the child; the dup2 below gives it a
    // stdout without that flag.
    if (pipe2(channel, O_CLOEXEC) != 0)
        return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, channel[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end still open, the read loop would never see the end of the output.
    close(channel[1]);
    if (spawned != 0) {
        close(channel[0]);
        return run;
    }
    QByteArray output;
    char buffer[4096];
    ssize_t n;
    // The output is drained before waitpid, because a child blocked on a full pipe would never
    // exit.
    while ((n = read(channel[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
        if (n > 0)
            output.append(buffer, n);
    }
    close(channel[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) { }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // "VmHWM: 204800 kB" gives 204800 / 1024 = 200.
    const qsizetype at = output.indexOf("VmHWM:");
    if (at >= 0)
        run.peakMegabytes = output.mid(at + 6, output.indexOf('\n', at) - at - 6)
                                .trimmed()
                                .split(' ')
                                .value(0)
                                .toDouble()
            / 1024.0;
    run.output = output;
    return run;
}

} // namespace bench
