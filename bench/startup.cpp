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
        for (std::size_t i = 0; i < programs.size(); ++i) {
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
