// Writing a file safely on Linux (a level, a picture, a map). The path is looked up once
// (pathwalk_unix.h); every check and every write after that is relative to the folder found
// then. What the save may look at is gathered in one place (savefacts_linux.h), the way is
// chosen from that alone (savedecision.h), and each way writes in a file of its own
// (saveways_linux.h).

#include "files/safewrite.h"

#include "files/savefacts_linux.h"
#include "files/saveways_linux.h"

namespace vorrin {

std::optional<Failure> WriteFileSafely(const NativePath &path, const QByteArray &text)
{
    auto found = findPath(path.bytes);
    if (const auto *failure = std::get_if<Failure>(&found))
        return *failure;
    const PathEnd &end = std::get<PathEnd>(found);
    const SaveFacts facts = gatherSaveFacts(end, text.size());
    const SaveDecision decision = decideSave(facts);
    switch (decision.way) {
    case SaveWay::Refuse:
        return Failure::fromErrno(decision.refusal);
    case SaveWay::NewFile:
        return saveNewFile(end, text);
    case SaveWay::Replace:
        if (const Replaced replaced = replaceFile(end, *facts.target, text);
            !replaced.inPlaceInstead)
            return replaced.failure;
        break;
    case SaveWay::InPlace:
        break;
    }
    return writeInPlace(end, *facts.target, text);
}

} // namespace vorrin
