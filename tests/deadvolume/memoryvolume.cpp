/*
 * Serves the operations of libfuse's low-level interface from a map of nodes keyed by inode
 * number. A handler finds its nodes, answers an errno if a check fails, and otherwise changes or
 * copies them and replies to the request. Creating, linking, renaming and removing all go through
 * attach and detach, which keep a folder's names, link count and times in step, while changes of a
 * file's length go through resize. The state is global to the process, and init must have made the
 * root before a name can be looked up. An open folder is read from a copy held in its file handle.
 */
#include "memoryvolume.h"

#include "cachetime.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <map>
#include <string>
#include <vector>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>

namespace deadvolume {

namespace {

// Requests come one at a time from one thread, so nothing here is locked. Nodes are never
// freed: a file unlinked while open must still be read, and a test's volume is small.
struct Node {
    // st_size has to follow the length of bytes, since the kernel is told the size from here;
    // resize sets both, and makeNode sets it for a new node.
    struct stat attributes { };
    std::string bytes;                         // a file's contents, a symbolic link's target
    // Holds inode numbers, so two names can lead to one node; "." and ".." are not kept here, and
    // opendir adds them.
    std::map<std::string, fuse_ino_t> entries; // a folder's names
    std::map<std::string, std::string> xattrs;
};

// Inserting into a std::map moves no other element, so a Node pointer or reference taken before
// make adds a node is still good after it. An unordered map or vector of nodes would need care
// here.
std::map<fuse_ino_t, Node> nodes;
// The last number given out. It starts at the root's, 1, so the first node made gets 2.
fuse_ino_t lastInode = FUSE_ROOT_ID;

// libfuse takes its timeouts as seconds in a double, so 1000 ms becomes 1.0.
const double cacheSeconds = std::chrono::duration<double>(cacheTime).count();
constexpr blksize_t blockSize = 4096;
constexpr fsblkcnt_t volumeBlocks = 1 << 20; // 4 GiB
constexpr std::size_t largestXattr = 64 * 1024;

timespec now()
{
    timespec time;
    ::clock_gettime(CLOCK_REALTIME, &time);
    return time;
}

// For changes to a node's attributes, names or extended attributes: only the change time moves,
// not the modification time.
void changed(Node &node)
{
    node.attributes.st_ctim = now();
}

// For changes to contents, which for a folder means its names. One reading of the clock serves
// both times, so they come out equal.
void modified(Node &node)
{
    node.attributes.st_mtim = node.attributes.st_ctim = now();
}

void resize(Node &node, std::size_t size)
{
    // A file that grows reads as zeros in the new part.
    node.bytes.resize(size, '\0');
    node.attributes.st_size = off_t(size);
    // st_blocks counts units of 512 bytes whatever st_blksize says, rounded up: 1000 bytes give
    // (1000 + 511) / 512 = 2, and an empty file gives 0.
    node.attributes.st_blocks = blkcnt_t((size + 511) / 512);
}

// Null for a number that was never given out. An unlinked node is still found, which lets reads
// and writes through an open file go on.
Node *find(fuse_ino_t inode)
{
    const auto node = nodes.find(inode);
    return node == nodes.end() ? nullptr : &node->second;
}

// Null when the folder lacks the name. A node that is not a folder has no entries, so it gives
// null as well.
Node *child(Node &folder, const char *name)
{
    const auto entry = folder.entries.find(name);
    return entry == folder.entries.end() ? nullptr : find(entry->second);
}

bool isFolder(const Node &node)
{
    return S_ISDIR(node.attributes.st_mode);
}

// A new node owned by whoever asks, with the folder's group where the folder is set-group-ID.
Node &make(fuse_req_t request, const Node &folder, mode_t mode)
{
    const fuse_ctx *asker = fuse_req_ctx(request);
    // Numbers only go up and none is used twice, so an inode number the kernel still remembers
    // cannot come to mean another file.
    Node &node = nodes[++lastInode];
    node.attributes.st_ino = lastInode;
    node.attributes.st_mode = mode;
    // A folder starts at 2, for its name and its own "."; each folder put inside it adds one more
    // through attach. Other nodes start at 1, for the name the caller is about to attach.
    node.attributes.st_nlink = S_ISDIR(mode) ? 2 : 1;
    node.attributes.st_uid = asker->uid;
    node.attributes.st_gid = asker->gid;
    node.attributes.st_blksize = blockSize;
    if (folder.attributes.st_mode & S_ISGID) {
        node.attributes.st_gid = folder.attributes.st_gid;
        // A new folder passes the bit on, so the group carries down through a whole tree.
        if (S_ISDIR(mode))
            node.attributes.st_mode |= S_ISGID;
    }
    node.attributes.st_atim = node.attributes.st_mtim = node.attributes.st_ctim = now();
    return node;
}

fuse_entry_param entryOf(const Node &node)
{
    fuse_entry_param entry;
    // Clears the generation too; 0 will do for every node because inode numbers are not reused.
    std::memset(&entry, 0, sizeof entry);
    entry.ino = node.attributes.st_ino;
    entry.attr = node.attributes;
    entry.attr_timeout = cacheSeconds;
    entry.entry_timeout = cacheSeconds;
    return entry;
}

void replyEntry(fuse_req_t request, const Node &node)
{
    const fuse_entry_param entry = entryOf(node);
    fuse_reply_entry(request, &entry);
}

// Names `node` in `folder` as `name`, which must be free; the node's own link count is the
// caller's.
void attach(Node &folder, const std::string &name, const Node &node)
{
    // Assigning over a name already taken would drop the old node's name without lowering its link
    // count or the folder's, so callers remove or detach the old one first.
    folder.entries[name] = node.attributes.st_ino;
    if (isFolder(node))
        ++folder.attributes.st_nlink; // the node's ".."
    modified(folder);
}

// The reverse of attach: takes out the name and, for a folder, the link its ".." gave the parent.
// The node's own count is left alone, so a rename can detach and attach without touching it.
void detach(Node &folder, const std::string &name, const Node &node)
{
    folder.entries.erase(name);
    if (isFolder(node))
        --folder.attributes.st_nlink;
    modified(folder);
}

// Takes a name away for good: a folder goes whole, a file loses one of its links.
void remove(Node &folder, const std::string &name, Node &node)
{
    detach(folder, name, node);
    // A file with two names goes from 2 to 1 and stays reachable by the other. An empty folder
    // goes from 2 straight to 0, since its name and its "." end together.
    node.attributes.st_nlink = isFolder(node) ? 0 : node.attributes.st_nlink - 1;
    changed(node);
}

// The common path of mknod, mkdir and symlink; mode must already hold the file type. Both checks
// come before make, so a refused request leaves no stray node behind.
void makeNode(fuse_req_t request, fuse_ino_t parent, const char *name, mode_t mode,
              const std::string &bytes)
{
    Node *folder = find(parent);
    if (!folder)
        return void(fuse_reply_err(request, ENOENT));
    if (child(*folder, name))
        return void(fuse_reply_err(request, EEXIST));
    Node &node = make(request, *folder, mode);
    node.bytes = bytes;
    node.attributes.st_size = off_t(bytes.size());
    attach(*folder, name, node);
    replyEntry(request, node);
}

// Runs when libfuse handles the kernel's INIT request. The root is built by hand because make
// needs a parent folder and a request to take the owner from; its owner stays 0, that is root.
void init(void *, fuse_conn_info *)
{
    Node &root = nodes[FUSE_ROOT_ID];
    root.attributes.st_ino = FUSE_ROOT_ID;
    root.attributes.st_mode = S_IFDIR | 0755;
    root.attributes.st_nlink = 2;
    root.attributes.st_blksize = blockSize;
    root.attributes.st_atim = root.attributes.st_mtim = root.attributes.st_ctim = now();
}

void lookup(fuse_req_t request, fuse_ino_t parent, const char *name)
{
    Node *folder = find(parent);
    Node *node = folder ? child(*folder, name) : nullptr;
    // The error is what keeps a missing name out of the kernel's cache: an entry with inode 0 and
    // a timeout would be remembered as missing.
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    replyEntry(request, *node);
}

void forget(fuse_req_t request, fuse_ino_t, uint64_t)
{
    // FORGET expects no answer, but the request must still be released. The kernel's lookup counts
    // can be ignored because nodes outlive them.
    fuse_reply_none(request);
}

void getattr(fuse_req_t request, fuse_ino_t inode, fuse_file_info *)
{
    const Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    fuse_reply_attr(request, &node->attributes, cacheSeconds);
}

timespec chosenTime(const timespec &given, bool toNow)
{
    return toNow ? now() : given;
}

// Applies just the fields flagged in which, then answers with the resulting attributes. The size
// comes first because it is the only step that can fail, so a refused request changes nothing.
void setattr(fuse_req_t request, fuse_ino_t inode, struct stat *wanted, int which, fuse_file_info *)
{
    Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    struct stat &attributes = node->attributes;
    if (which & FUSE_SET_ATTR_SIZE) {
        if (isFolder(*node))
            return void(fuse_reply_err(request, EISDIR));
        resize(*node, std::size_t(wanted->st_size));
        // Must come before the time fields below, so that a modification time given in the same
        // request wins over the one set here.
        modified(*node);
    }
    // Keeps the node's type and takes only the permission, set-ID and sticky bits: a file at
    // 0100644 asked for 0600 becomes 0100600.
    if (which & FUSE_SET_ATTR_MODE)
        attributes.st_mode = (attributes.st_mode & S_IFMT) | (wanted->st_mode & 07777);
    if (which & FUSE_SET_ATTR_UID)
        attributes.st_uid = wanted->st_uid;
    if (which & FUSE_SET_ATTR_GID)
        attributes.st_gid = wanted->st_gid;
    if (which & FUSE_SET_ATTR_ATIME)
        attributes.st_atim = chosenTime(wanted->st_atim, which & FUSE_SET_ATTR_ATIME_NOW);
    if (which & FUSE_SET_ATTR_MTIME)
        attributes.st_mtim = chosenTime(wanted->st_mtim, which & FUSE_SET_ATTR_MTIME_NOW);
    // Any request, even one that sets only a time, moves the change time; a change time given
    // outright then replaces it, so this has to come first.
    changed(*node);
    if (which & FUSE_SET_ATTR_CTIME)
        attributes.st_ctim = wanted->st_ctim;
    fuse_reply_attr(request, &attributes, cacheSeconds);
}

void readlink(fuse_req_t request, fuse_ino_t inode)
{
    const Node *node = find(inode);
    if (!node || !S_ISLNK(node->attributes.st_mode))
        return void(fuse_reply_err(request, EINVAL));
    // The reply takes a C string, which suffices because a target cannot hold a zero byte.
    fuse_reply_readlink(request, node->bytes.c_str());
}

void mknod(fuse_req_t request, fuse_ino_t parent, const char *name, mode_t mode, dev_t)
{
    if (!S_ISREG(mode) && !S_ISFIFO(mode) && !S_ISSOCK(mode))
        return void(fuse_reply_err(request, EPERM)); // no devices on a network volume
    makeNode(request, parent, name, mode, std::string());
}

void mkdir(fuse_req_t request, fuse_ino_t parent, const char *name, mode_t mode)
{
    // The type is added here, as makeNode relies on it to give the right link count and to raise
    // the parent's.
    makeNode(request, parent, name, S_IFDIR | (mode & 07777), std::string());
}

void symlink(fuse_req_t request, const char *target, fuse_ino_t parent, const char *name)
{
    makeNode(request, parent, name, S_IFLNK | 0777, target);
}

// Shared by unlink and rmdir, which differ in the kind of node they accept and in rmdir's demand
// that the folder be empty.
void removeName(fuse_req_t request, fuse_ino_t parent, const char *name, bool folderWanted)
{
    Node *folder = find(parent);
    Node *node = folder ? child(*folder, name) : nullptr;
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    if (isFolder(*node) != folderWanted)
        return void(fuse_reply_err(request, folderWanted ? ENOTDIR : EISDIR));
    if (folderWanted && !node->entries.empty())
        return void(fuse_reply_err(request, ENOTEMPTY));
    remove(*folder, name, *node);
    fuse_reply_err(request, 0);
}

void unlink(fuse_req_t request, fuse_ino_t parent, const char *name)
{
    removeName(request, parent, name, false);
}

void rmdir(fuse_req_t request, fuse_ino_t parent, const char *name)
{
    removeName(request, parent, name, true);
}

// Why `moving` may not take the place of `target`, or 0 when it may.
int replaceError(const Node &moving, const Node &target)
{
    if (isFolder(target) && !isFolder(moving))
        return EISDIR;
    if (!isFolder(target) && isFolder(moving))
        return ENOTDIR;
    return isFolder(target) && !target.entries.empty() ? ENOTEMPTY : 0;
}

void rename(fuse_req_t request, fuse_ino_t parent, const char *name, fuse_ino_t newParent,
            const char *newName, unsigned int flags)
{
    Node *from = find(parent);
    Node *to = find(newParent);
    Node *moving = from ? child(*from, name) : nullptr;
    if (!moving || !to)
        return void(fuse_reply_err(request, ENOENT));
    // Flags other than these two are refused rather than ignored, so a caller is not told that
    // something was done which was not.
    if (flags & ~unsigned(RENAME_NOREPLACE | RENAME_EXCHANGE))
        return void(fuse_reply_err(request, EINVAL));
    Node *target = child(*to, newName);
    const std::string movingName = name, targetName = newName;
    if (flags & RENAME_EXCHANGE) {
        if (!target)
            return void(fuse_reply_err(request, ENOENT));
        // Both names are taken out before either is put back. Attaching first and detaching after
        // would erase the name just written. Swapping a folder in one parent with a file in
        // another also moves the ".." link: the first parent loses one and the second gains one.
        detach(*from, movingName, *moving);
        detach(*to, targetName, *target);
        attach(*to, targetName, *moving);
        attach(*from, movingName, *target);
        changed(*moving);
        changed(*target);
        return void(fuse_reply_err(request, 0));
    }
    if (target == moving)
        return void(fuse_reply_err(request, 0)); // two names of one file: nothing changes
    if (target) {
        if (flags & RENAME_NOREPLACE)
            return void(fuse_reply_err(request, EEXIST));
        if (const int error = replaceError(*moving, *target))
            return void(fuse_reply_err(request, error));
        // Frees the name for attach and settles the counts: replacing an empty folder takes one
        // link from the parent, and attaching the moved folder gives it back.
        remove(*to, targetName, *target);
    }
    detach(*from, movingName, *moving);
    attach(*to, targetName, *moving);
    changed(*moving);
    fuse_reply_err(request, 0);
}

void link(fuse_req_t request, fuse_ino_t inode, fuse_ino_t newParent, const char *newName)
{
    Node *node = find(inode);
    Node *folder = find(newParent);
    if (!node || !folder)
        return void(fuse_reply_err(request, ENOENT));
    if (child(*folder, newName))
        return void(fuse_reply_err(request, EEXIST));
    attach(*folder, newName, *node);
    // attach leaves this count alone, so the new name is added here: a file with one name goes to
    // 2.
    ++node->attributes.st_nlink;
    changed(*node);
    replyEntry(request, *node);
}

void truncateOnOpen(Node &node, const fuse_file_info &file)
{
    // An empty file is left as it is, times included.
    if ((file.flags & O_TRUNC) && node.attributes.st_size != 0) {
        resize(node, 0);
        modified(node);
    }
}

void open(fuse_req_t request, fuse_ino_t inode, fuse_file_info *file)
{
    Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    truncateOnOpen(*node, *file);
    fuse_reply_open(request, file);
}

void create(fuse_req_t request, fuse_ino_t parent, const char *name, mode_t mode,
            fuse_file_info *file)
{
    Node *folder = find(parent);
    if (!folder)
        return void(fuse_reply_err(request, ENOENT));
    Node *node = child(*folder, name);
    // Without O_EXCL a name that already exists is simply opened, keeping its mode and owner; the
    // mode asked for counts only for a new file.
    if (node && (file->flags & O_EXCL))
        return void(fuse_reply_err(request, EEXIST));
    if (!node) {
        node = &make(request, *folder, S_IFREG | (mode & 07777));
        attach(*folder, name, *node);
    } else {
        truncateOnOpen(*node, *file);
    }
    const fuse_entry_param entry = entryOf(*node);
    fuse_reply_create(request, &entry, file);
}

void read(fuse_req_t request, fuse_ino_t inode, size_t size, off_t offset, fuse_file_info *)
{
    const Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    // An offset past the end is drawn back to it: reading at 10 in a file of 4 bytes gives from =
    // 4 and a length of 0, and the empty reply means end of file.
    const std::size_t from = std::min(std::size_t(offset), node->bytes.size());
    fuse_reply_buf(request, node->bytes.data() + from, std::min(size, node->bytes.size() - from));
}

void write(fuse_req_t request, fuse_ino_t inode, const char *bytes, size_t size, off_t offset,
           fuse_file_info *)
{
    Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    // A write past the end first fills the gap with zeros: 5 bytes at offset 10 in a file of 8
    // grow it to 15, with bytes 8 and 9 zero. The replace below then overwrites bytes that exist
    // and leaves the length alone.
    if (std::size_t(offset) + size > node->bytes.size())
        resize(*node, std::size_t(offset) + size);
    node->bytes.replace(std::size_t(offset), size, bytes, size);
    modified(*node);
    fuse_reply_write(request, size);
}

// Enough for flush, release and the syncs: a write is complete once answered, and open keeps
// nothing in the file handle that would need freeing.
void answerDone(fuse_req_t request)
{
    fuse_reply_err(request, 0);
}

void flush(fuse_req_t request, fuse_ino_t, fuse_file_info *)
{
    answerDone(request);
}

void release(fuse_req_t request, fuse_ino_t, fuse_file_info *)
{
    answerDone(request);
}

void fsync(fuse_req_t request, fuse_ino_t, int, fuse_file_info *)
{
    answerDone(request);
}

// A folder's listing is taken whole when it is opened, so that names added or removed while
// it is read neither repeat nor go missing.
struct Listing {
    std::vector<std::pair<std::string, struct stat>> entries;
};

void opendir(fuse_req_t request, fuse_ino_t inode, fuse_file_info *file)
{
    const Node *folder = find(inode);
    if (!folder || !isFolder(*folder))
        return void(fuse_reply_err(request, ENOTDIR));
    auto *listing = new Listing;
    listing->entries.emplace_back(".", folder->attributes);
    listing->entries.emplace_back("..", folder->attributes); // the kernel fills in the parent
    // Each number in entries belongs to a node in the map, so find cannot give null here.
    for (const auto &[name, entry] : folder->entries)
        listing->entries.emplace_back(name, find(entry)->attributes);
    // The kernel hands this number back with each readdir and the final releasedir, which frees
    // the listing.
    file->fh = reinterpret_cast<uint64_t>(listing);
    fuse_reply_open(request, file);
}

void readdir(fuse_req_t request, fuse_ino_t, size_t size, off_t offset, fuse_file_info *file)
{
    const auto *listing = reinterpret_cast<const Listing *>(file->fh);
    std::vector<char> reply(size);
    std::size_t used = 0;
    for (std::size_t i = std::size_t(offset); i < listing->entries.size(); ++i) {
        const auto &[name, attributes] = listing->entries[i];
        // The last argument is where to resume, one past this entry, so an offset is an index into
        // the listing: after "." (index 0) reading goes on at 1.
        const std::size_t entry = fuse_add_direntry(request, reply.data() + used, size - used,
                                                    name.c_str(), &attributes, off_t(i + 1));
        // fuse_add_direntry returns the room an entry needs even when it does not fit, in which
        // case nothing was added; the entry is then sent by the next call.
        if (entry > size - used)
            break;
        used += entry;
    }
    // An empty reply, as when the offset equals the number of entries, tells the kernel the
    // listing is over.
    fuse_reply_buf(request, reply.data(), used);
}

void releasedir(fuse_req_t request, fuse_ino_t, fuse_file_info *file)
{
    delete reinterpret_cast<Listing *>(file->fh);
    answerDone(request);
}

void fsyncdir(fuse_req_t request, fuse_ino_t, int, fuse_file_info *)
{
    answerDone(request);
}

void statfs(fuse_req_t request, fuse_ino_t)
{
    fsblkcnt_t used = 0;
    // Contents count in whole blocks: 1 byte takes 1 block, 4097 bytes take 2 and an empty file
    // none. Unlinked files count too, as their nodes remain.
    for (const auto &[inode, node] : nodes)
        used += fsblkcnt_t((node.bytes.size() + blockSize - 1) / blockSize);
    struct statvfs volume;
    std::memset(&volume, 0, sizeof volume);
    volume.f_bsize = volume.f_frsize = blockSize;
    volume.f_blocks = volumeBlocks;
    // The limit keeps the unsigned subtraction from wrapping round to a huge number when the
    // contents outgrow the stated size. That size is only reported; write does not enforce it.
    volume.f_bfree = volume.f_bavail = volumeBlocks - std::min(used, volumeBlocks);
    volume.f_files = volumeBlocks;
    volume.f_ffree = volume.f_favail = volumeBlocks - nodes.size();
    volume.f_namemax = 255;
    fuse_reply_statfs(request, &volume);
}

void setxattr(fuse_req_t request, fuse_ino_t inode, const char *name, const char *value,
              size_t size, int flags)
{
    Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    if (size > largestXattr)
        return void(fuse_reply_err(request, E2BIG));
    const bool present = node->xattrs.count(name) != 0;
    // With neither flag the value is set whether or not the name was there.
    if ((flags & XATTR_CREATE) && present)
        return void(fuse_reply_err(request, EEXIST));
    if ((flags & XATTR_REPLACE) && !present)
        return void(fuse_reply_err(request, ENODATA));
    // Built with its size because a value may hold zero bytes.
    node->xattrs[name] = std::string(value, size);
    changed(*node);
    fuse_reply_err(request, 0);
}

// A value, or its size when asked with no room for it.
void replyValue(fuse_req_t request, const std::string &value, size_t room)
{
    // Callers commonly ask twice, first with size 0 to learn the length and then with a buffer. A
    // value of 5 bytes answers 5 for room 0, ERANGE for room 4 and the bytes for room 5.
    if (room == 0)
        fuse_reply_xattr(request, value.size());
    else if (room < value.size())
        fuse_reply_err(request, ERANGE);
    else
        fuse_reply_buf(request, value.data(), value.size());
}

void getxattr(fuse_req_t request, fuse_ino_t inode, const char *name, size_t size)
{
    const Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    const auto value = node->xattrs.find(name);
    if (value == node->xattrs.end())
        return void(fuse_reply_err(request, ENODATA));
    replyValue(request, value->second, size);
}

void listxattr(fuse_req_t request, fuse_ino_t inode, size_t size)
{
    const Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    std::string names;
    for (const auto &[name, value] : node->xattrs)
        names += name + '\0';
    replyValue(request, names, size);
}

void removexattr(fuse_req_t request, fuse_ino_t inode, const char *name)
{
    Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    if (node->xattrs.erase(name) == 0)
        return void(fuse_reply_err(request, ENODATA));
    changed(*node);
    fuse_reply_err(request, 0);
}

void fallocate(fuse_req_t request, fuse_ino_t inode, int mode, off_t offset, off_t length,
               fuse_file_info *)
{
    Node *node = find(inode);
    if (!node)
        return void(fuse_reply_err(request, ENOENT));
    const std::size_t end = std::size_t(offset + length);
    // Zeroes the part of the range that lies inside the file and leaves its length: offset 2 and
    // length 10 in a file of 8 clear bytes 2 to 7. A hole wholly past the end clears nothing.
    if (mode == (FALLOC_FL_PUNCH_HOLE | FALLOC_FL_KEEP_SIZE)) {
        const std::size_t from = std::min(std::size_t(offset), node->bytes.size());
        std::fill(node->bytes.begin() + from,
                  node->bytes.begin() + std::min(end, node->bytes.size()), '\0');
        modified(*node);
    } else if (mode == 0) {
        // Plain allocation only ever lengthens a file; a range already inside it changes nothing.
        if (end > node->bytes.size()) {
            resize(*node, end);
            changed(*node);
        }
    } else if (mode != FALLOC_FL_KEEP_SIZE) {
        // FALLOC_FL_KEEP_SIZE alone falls through to success, as there is no space to reserve in
        // memory; other modes are refused.
        return void(fuse_reply_err(request, EOPNOTSUPP));
    }
    fuse_reply_err(request, 0);
}

} // namespace

fuse_lowlevel_ops memoryOperations()
{
    fuse_lowlevel_ops operations;
    // An operation left null is answered by libfuse itself, so the table must be cleared before it
    // is filled.
    std::memset(&operations, 0, sizeof operations);
    operations.init = init;
    operations.lookup = lookup;
    operations.forget = forget;
    operations.getattr = getattr;
    operations.setattr = setattr;
    operations.readlink = readlink;
    operations.mknod = mknod;
    operations.mkdir = mkdir;
    operations.unlink = unlink;
    operations.rmdir = rmdir;
    operations.symlink = symlink;
    operations.rename = rename;
    operations.link = link;
    operations.open = open;
    operations.read = read;
    operations.write = write;
    operations.flush = flush;
    operations.release = release;
    operations.fsync = fsync;
    operations.opendir = opendir;
    operations.readdir = readdir;
    operations.releasedir = releasedir;
    operations.fsyncdir = fsyncdir;
    operations.statfs = statfs;
    operations.setxattr = setxattr;
    operations.getxattr = getxattr;
    operations.listxattr = listxattr;
    operations.removexattr = removexattr;
    operations.create = create;
    operations.fallocate = fallocate;
    return operations;
}

} // namespace deadvolume
