// Which way a save takes, from the facts alone: one row per rule of docs/saving.md, each a
// change to the facts of a level the user may replace. No file is touched, so every row runs
// for any user, in a moment; tst_levelfile checks that the facts are gathered and the ways
// written as they say.

#include "files/savedecision.h"

#include <QTest>

#include <cerrno>
#include <functional>

using namespace vorrin;

namespace {

using Change = std::function<void(SaveFacts &)>;

// These words appear in both the expected and the actual string, so each reason needs wording of
// its own: two that shared a name could be swapped without a row failing. The switch has no
// default, which lets a compiler warn when a new reason is not named here.
const char *reasonName(InPlaceReason reason)
{
    switch (reason) {
    case InPlaceReason::OtherNames:
        return "other names";
    case InPlaceReason::OtherOwner:
        return "another owner";
    case InPlaceReason::GroupNotGivable:
        return "a group the user cannot give";
    case InPlaceReason::FolderNotWritable:
        return "a folder the user cannot write";
    case InPlaceReason::FolderAppendOnly:
        return "an append-only folder";
    case InPlaceReason::FolderFlagsUnknown:
        return "the folder's flags unknown";
    case InPlaceReason::MountedOver:
        return "mounted over";
    case InPlaceReason::InodeFlags:
        return "inode flags";
    case InPlaceReason::InodeFlagsUnknown:
        return "inode flags unknown";
    case InPlaceReason::AttributeNotSettable:
        return "an attribute that cannot be set again";
    case InPlaceReason::AttributesUnknown:
        return "attributes unknown";
    case InPlaceReason::NewFileHasFlags:
        return "the new file has flags";
    case InPlaceReason::NewFileAttributesDiffer:
        return "the new file's attributes differ";
    }
    return "?";
}

// Keeps the order of the list, so a row also fixes the order in which the decision gives its
// reasons. OtherNames and OtherOwner give "in place: other names, another owner".
QString inPlace(const QList<InPlaceReason> &reasons)
{
    QStringList names;
    for (InPlaceReason reason : reasons)
        names.append(QString::fromLatin1(reasonName(reason)));
    return QStringLiteral("in place: ") + names.join(QStringLiteral(", "));
}

// Takes an errno value, so a row fails when a save is refused for the wrong cause and not only
// when it is let through.
QString refused(int number)
{
    return QStringLiteral("refused with ") + QString::number(number);
}

const QString newFile = QStringLiteral("new file");
const QString replaced = QStringLiteral("replaced");

// Turns a decision into one string that a table row can hold and a failed comparison can print.
// The reasons are read only for InPlace and the error number only for Refuse, so a row says
// nothing of those fields for the other ways.
QString described(const SaveDecision &decision)
{
    switch (decision.way) {
    case SaveWay::NewFile:
        return newFile;
    case SaveWay::Replace:
        return replaced;
    case SaveWay::InPlace:
        return inPlace(decision.reasons);
    case SaveWay::Refuse:
        return refused(decision.refusal);
    }
    return {};
}

// A 330-byte level of the user's, mode 0644, with one name, no flags and no attributes, in a
// folder they may write, saved as 330 new bytes with no size limit.
SaveFacts replaceableLevel()
{
    TargetFacts level;
    level.mode = 0644;
    level.ownedByUser = true;
    level.groupGivable = true;
    level.size = 330;
    // An empty set of flags, which is not the same as std::nullopt: that stands for flags that
    // could not be read and sends the save in place.
    level.flags = InodeFlags{};
    // The list must exist even though it is empty, because withAttribute appends to it through the
    // optional.
    level.attributes = QList<SavedAttribute>{};
    SaveFacts facts;
    facts.target = level;
    facts.folder.writable = true;
    facts.folder.appendOnlyOrImmutable = false;
    // As long as the old level, so a limit of 329 is one byte short for both and 330 just fits.
    facts.newLength = 330;
    return facts;
}

// Makes a change that sets one member of the target. Field and Value are separate types so that a
// row can pass std::nullopt or a plain number for a member of another type. The target must be
// there when the change runs, so it cannot follow noTarget in the same list.
template<typename Field, typename Value>
Change onTarget(Field TargetFacts::*field, Value value)
{
    return [field, value](SaveFacts &f) { (*f.target).*field = value; };
}

// The folder is a plain member of the facts, so this works with or without a target.
template<typename Field, typename Value>
Change onFolder(Field FolderFacts::*field, Value value)
{
    return [field, value](SaveFacts &f) { f.folder.*field = value; };
}

// For the members of SaveFacts itself, such as the size limit, root, or the whole target.
template<typename Field, typename Value>
Change onFacts(Field SaveFacts::*field, Value value)
{
    return [field, value](SaveFacts &f) { f.*field = value; };
}

// Applies the changes from left to right, so a later one wins where two set the same member. An
// empty list leaves the facts as they were. The list is captured by value because the row runs
// long after the table was built.
Change all(const QList<Change> &changes)
{
    return [changes](SaveFacts &f) {
        for (const Change &change : changes)
            change(f);
    };
}

// Empties the optional target, which is how the facts say that no file has the name yet.
const Change noTarget = onFacts(&SaveFacts::target, std::nullopt);
const Change asRoot = onFacts(&SaveFacts::root, true);

// Adds to the attributes already there, so several can be combined. Passing std::nullopt as the
// value stands for an attribute that was listed but could not be read. Both the target and its
// attribute list must exist.
Change withAttribute(const QByteArray &name, std::optional<QByteArray> value = "value")
{
    return [name, value](SaveFacts &f) { f.target->attributes->append({name, value}); };
}

// The name is fixed, so two notes can differ in nothing but their value.
SavedAttribute note(const QByteArray &value)
{
    return {"user.xdg.origin.url", value};
}

} // namespace

// Tests two pure functions, each from a table. decideSave gets a fresh replaceableLevel with the
// row's Change applied, so no row can affect another. newFileFallsShort gets an old file with two
// attributes and the row's facts about the new one. Both results become strings through the same
// helpers that the tables use for their expected values.
class SaveDecisionTest : public QObject
{
    Q_OBJECT

private slots:
    void choosesTheWay_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("way");

        using R = InPlaceReason;
        // Both helpers take a qint64, so rows can give plain numbers.
        const auto sizeLimit = [](qint64 limit) { return onFacts(&SaveFacts::sizeLimit, limit); };
        const auto oldSize = [](qint64 size) { return onTarget(&TargetFacts::size, size); };
        QTest::newRow("no such name: a new file") << noTarget << newFile;
        QTest::newRow("no such name, a size limit below the new length")
            << all({noTarget, sizeLimit(329)}) << refused(EFBIG);
        // The limit is inclusive: 330 bytes under a limit of 330 are allowed, while 329 in the row
        // above is refused.
        QTest::newRow("no such name, a size limit at the new length")
            << all({noTarget, sizeLimit(330)}) << newFile;
        // The base for the other rows: with no change the level is replaced, so any other result
        // comes from the change a row makes.
        QTest::newRow("the user's own level: replaced") << all({}) << replaced;

        // Refused before either way is taken.
        QTest::newRow("a folder") << onTarget(&TargetFacts::kind, TargetFacts::Kind::Folder)
                                  << refused(EISDIR);
        QTest::newRow("a device, FIFO or socket")
            << onTarget(&TargetFacts::kind, TargetFacts::Kind::Other) << refused(EINVAL);
        // Root could write the file regardless of its mode, so this shows that the rule looks at
        // the mode itself and makes no exception for root.
        QTest::newRow("no write bit at all, saved by root")
            << all({onTarget(&TargetFacts::mode, 0444u), asRoot}) << refused(EACCES);
        // Of 0442 only the last digit has a write bit: 0442 & 0222 is 0002, which is enough to
        // pass.
        QTest::newRow("a write bit for others only is a write bit")
            << onTarget(&TargetFacts::mode, 0442u) << replaced;
        QTest::newRow("a size limit below the new length") << sizeLimit(329) << refused(EFBIG);
        // The new 330 bytes would fit under 399, but the old 400 would not, so the limit is held
        // against the longer of the two.
        QTest::newRow("a size limit below a longer old level")
            << all({oldSize(400), sizeLimit(399)}) << refused(EFBIG);
        QTest::newRow("a size limit at the longer of the two")
            << all({oldSize(400), sizeLimit(400)}) << replaced;
        // The error number in the facts is handed on as the reason for the refusal.
        QTest::newRow("the system will not let the user write it (a read-only mount)")
            << onTarget(&TargetFacts::writeRefusal, EROFS) << refused(EROFS);
        // Two refusals apply at once, and the result must be EFBIG, not EACCES.
        QTest::newRow("the size limit comes before the system's refusal")
            << all({sizeLimit(100), onTarget(&TargetFacts::writeRefusal, EACCES)})
            << refused(EFBIG);
        // The first member of InodeFlags refuses the save outright, while the second, set in a row
        // further down, only has it written in place.
        QTest::newRow("immutable or append-only")
            << onTarget(&TargetFacts::flags, InodeFlags{true, false}) << refused(EPERM);

        // What a new file could not carry: written in place.
        QTest::newRow("hard links")
            << onTarget(&TargetFacts::links, 2u) << inPlace({R::OtherNames});
        QTest::newRow("another user's file")
            << onTarget(&TargetFacts::ownedByUser, false) << inPlace({R::OtherOwner});
        QTest::newRow("a group the user is not in")
            << onTarget(&TargetFacts::groupGivable, false) << inPlace({R::GroupNotGivable});
        QTest::newRow("a folder the user may not write")
            << onFolder(&FolderFacts::writable, false) << inPlace({R::FolderNotWritable});
        QTest::newRow("an append-only or immutable folder")
            << onFolder(&FolderFacts::appendOnlyOrImmutable, true)
            << inPlace({R::FolderAppendOnly});
        // Not knowing counts against replacing, but under a reason of its own, apart from the one
        // for a flag that was really found.
        QTest::newRow("a folder whose flags could not be told")
            << onFolder(&FolderFacts::appendOnlyOrImmutable, std::nullopt)
            << inPlace({R::FolderFlagsUnknown});
        QTest::newRow("a file mounted over its name")
            << onTarget(&TargetFacts::mountedOver, true) << inPlace({R::MountedOver});
        QTest::newRow("an inode flag (chattr +d, +A, +S)")
            << onTarget(&TargetFacts::flags, InodeFlags{false, true}) << inPlace({R::InodeFlags});
        QTest::newRow("inode flags that could not be read")
            << onTarget(&TargetFacts::flags, std::nullopt) << inPlace({R::InodeFlagsUnknown});
        QTest::newRow("attributes that could not be listed")
            << onTarget(&TargetFacts::attributes, std::nullopt) << inPlace({R::AttributesUnknown});
        // The decision must gather reasons and not stop at the first: seven changes give seven
        // names, in this fixed order.
        QTest::newRow("every reason at once, each named")
            << all({onTarget(&TargetFacts::links, 3u), onTarget(&TargetFacts::ownedByUser, false),
                    onTarget(&TargetFacts::groupGivable, false),
                    onFolder(&FolderFacts::writable, false),
                    onTarget(&TargetFacts::mountedOver, true),
                    onTarget(&TargetFacts::flags, InodeFlags{false, true}),
                    withAttribute("user.a", std::nullopt)})
            << inPlace({R::OtherNames, R::OtherOwner, R::GroupNotGivable, R::FolderNotWritable,
                        R::MountedOver, R::InodeFlags, R::AttributeNotSettable});

        // Attributes: carried where the user may set them again.
        QTest::newRow("a download's origin (user.xdg.origin.url)")
            << withAttribute("user.xdg.origin.url") << replaced;
        QTest::newRow("an ACL") << withAttribute("system.posix_acl_access") << replaced;
        QTest::newRow("an SELinux label") << withAttribute("security.selinux") << replaced;
        QTest::newRow("an NFSv4 ACL") << withAttribute("system.nfs4_acl") << replaced;
        // The same attribute appears twice, with and without root, since only root may set it on
        // the new file.
        QTest::newRow("a trusted attribute, saved by root")
            << all({withAttribute("trusted.note"), asRoot}) << replaced;
        QTest::newRow("a trusted attribute, saved by a user")
            << withAttribute("trusted.note") << inPlace({R::AttributeNotSettable});
        QTest::newRow("file capabilities, saved by root")
            << all({withAttribute("security.capability"), asRoot}) << replaced;
        QTest::newRow("file capabilities, saved by a user")
            << withAttribute("security.capability") << inPlace({R::AttributeNotSettable});
        // Root does not help here, nor in the next row: the attribute's name alone rules out
        // carrying it over.
        QTest::newRow("an integrity hash, which the system makes from the bytes")
            << all({withAttribute("security.ima"), asRoot}) << inPlace({R::AttributeNotSettable});
        QTest::newRow("an attribute of another namespace")
            << all({withAttribute("btrfs.compression"), asRoot})
            << inPlace({R::AttributeNotSettable});
        // A user attribute can otherwise be carried, as the download's origin shows, but without
        // its value there is nothing to set on the new file.
        QTest::newRow("an attribute whose value could not be read")
            << withAttribute("user.a", std::nullopt) << inPlace({R::AttributeNotSettable});
    }
    void choosesTheWay()
    {
        QFETCH(Change, change);
        QFETCH(QString, way);
        SaveFacts facts = replaceableLevel();
        change(facts);
        // Comparing the described strings checks the way together with its reasons or error
        // number.
        QCOMPARE(described(decideSave(facts)), way);
    }

    // Once the old file's group, mode and attributes are on the new file, it must read back
    // as the old one did, or the save is written in place after all.
    void checksTheNewFile_data()
    {
        QTest::addColumn<NewFileFacts>("made");
        QTest::addColumn<QString>("way");

        // Has to stay equal to the attributes that checksTheNewFile gives the old file, or the
        // rows expecting a replacement would fail.
        const QList<SavedAttribute> old{note("https://example.org/"), {"security.selinux", "a"}};
        const auto made
            = [](std::optional<bool> flags, std::optional<QList<SavedAttribute>> attributes) {
                  return NewFileFacts{flags, attributes};
              };
        QTest::newRow("the same attributes, no flags") << made(false, old) << replaced;
        // The two lists hold the same pairs in reverse, so the comparison must not depend on the
        // order in which a file system lists them.
        QTest::newRow("the same attributes listed in another order")
            << made(false, QList<SavedAttribute>{old[1], old[0]}) << replaced;
        QTest::newRow("a flag the folder gives new files (chattr +d)")
            << made(true, old) << inPlace({InPlaceReason::NewFileHasFlags});
        // Unreadable flags count as flags present, so doubt leads to the save in place.
        QTest::newRow("flags that could not be read")
            << made(std::nullopt, old) << inPlace({InPlaceReason::NewFileHasFlags});
        QTest::newRow("an attribute that could not be set")
            << made(false, QList<SavedAttribute>{old[1]})
            << inPlace({InPlaceReason::NewFileAttributesDiffer});
        // Everything old is there, but three attributes against two is still a difference:
        // checking only that the old ones arrived would miss it.
        QTest::newRow("one more, such as the folder's default ACL")
            << made(false, old + QList<SavedAttribute>{{"system.posix_acl_access", "acl"}})
            << inPlace({InPlaceReason::NewFileAttributesDiffer});
        // The names and the count match and only the final slash is gone, so the values have to be
        // compared too.
        QTest::newRow("a value that reads back otherwise")
            << made(false, QList<SavedAttribute>{note("https://example.org"), old[1]})
            << inPlace({InPlaceReason::NewFileAttributesDiffer});
        QTest::newRow("attributes that could not be listed")
            << made(false, std::nullopt) << inPlace({InPlaceReason::NewFileAttributesDiffer});
    }
    void checksTheNewFile()
    {
        QFETCH(NewFileFacts, made);
        QFETCH(QString, way);
        TargetFacts old = *replaceableLevel().target;
        old.attributes
            = QList<SavedAttribute>{note("https://example.org/"), {"security.selinux", "a"}};
        // An empty result means that the new file matches and may take the old one's place;
        // otherwise it holds the one reason it may not.
        const std::optional<InPlaceReason> lacking = newFileFallsShort(old, made);
        QCOMPARE(lacking ? inPlace({*lacking}) : replaced, way);
    }
};

// Makes no application object, which these tests can do without as they only call functions on
// plain values.
QTEST_APPLESS_MAIN(SaveDecisionTest)
#include "tst_savedecision.moc"
