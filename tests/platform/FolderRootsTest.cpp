// The folder picker's roots: the root folder, the home folder and mounted media by
// their paths as they are.
#include <gtest/gtest.h>

#include "platform/FolderRoots.h"

namespace orlim {
namespace {

TEST(FolderRoots, RootHomeAndMediaMountsByTheirOwnPaths)
{
    const std::string table = "/dev/vda / ext4 rw 0 0\n"
                              "proc /proc proc rw 0 0\n"
                              "/dev/sdb1 /media/ann/USB-Stick vfat rw 0 0\n"
                              "/dev/sdc1 /run/media/ann/My\\040Disk ext4 rw 0 0\n"
                              "/dev/sdd1 /mnt/backup ext4 rw 0 0\n"
                              "/dev/sdb1 /media/ann/USB-Stick vfat rw 0 0\n"
                              "tmpfs /tmp tmpfs rw 0 0\n"
                              "broken-line\n";
    const std::vector<std::string> expected = {"/", "/home/ann", "/media/ann/USB-Stick", "/run/media/ann/My Disk",
                                               "/mnt/backup"};
    EXPECT_EQ(folderRoots(table, "/home/ann"), expected);
    EXPECT_EQ(folderRoots("", "/"), std::vector<std::string>{"/"});
}

} // namespace
} // namespace orlim
