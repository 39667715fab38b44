#include "startup.h"

#include "process.h"

namespace bench {

StartUpSamples measureStartUp(const std::vector<Program> &programs, const QStringList &platform,
                              int rounds)
{
    StartUpSamples samples;
    samples.seconds.resize(programs.size());
    samples.peakMegabytes.resize(programs.size());
    const int warmUpRounds = 2;
    for (int round = -warmUpRounds; round < rounds; ++round) {
        // Each round starts one program further on, so that every program takes every place
        // in the order equally often: a start right after a heavy one (Tiled) is no slower
        // for one program than for another.
        for (std::size_t step = 0; step < programs.size(); ++step) {
            const std::size_t i = (step + std::size_t(round + warmUpRounds)) % programs.size();
            const Program &program = programs[i];
            if (program.prepare)
                program.prepare();
            const ProcessRun run
                = runProcess(program.path, program.arguments, platform + program.environment);
            if (run.exitCode != 0 || run.peakMegabytes <= 0) {
                samples.trouble = QStringLiteral("%1 ended (exit %2) without reaching its first "
                                                 "paint")
                                      .arg(program.name)
                                      .arg(run.exitCode);
                samples.load.finish();
                return samples;
            }
            if (round < 0)
                continue;
            samples.seconds[i].push_back(run.seconds);
            samples.peakMegabytes[i].push_back(run.peakMegabytes);
        }
    }
    samples.load.finish();
    return samples;
}

} // namespace bench
