#pragma once
// A small tmpfs of a test's own: the one way to fill a disk, or make one read-only, for real
// without touching the machine's. Mounting needs root; where it is refused, `mounted()` is false
// and the test skips the cases that need it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/mount.h>

namespace testsupport {

class SmallDisk {
public:
    SmallDisk(const std::filesystem::path& at, const char* size) : at_(at) {
        std::filesystem::create_directories(at_);
        mounted_ = mount("tmpfs", at_.c_str(), "tmpfs", 0, (std::string("size=") + size).c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) umount2(at_.c_str(), MNT_DETACH);
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return at_; }

    /// Writes filler files until the disk is full, to the last byte.
    void FillUp() const {
        for (const auto& [name, chunk] : {std::pair{"filler", 1024}, std::pair{"filler-last", 1}}) {
            std::FILE* f = std::fopen((at_ / name).c_str(), "ab");
            if (!f) return;
            const std::string bytes(size_t(chunk), 'f');
            while (std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0) {
            }
            std::fclose(f);
        }
    }
    void Empty() const {
        for (const char* name : {"filler", "filler-last"})
            std::filesystem::remove(at_ / name);
    }
    /// Every file on the disk becomes read-only, for root as well.
    bool MakeReadOnly() const {
        return mounted_ && mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

private:
    std::filesystem::path at_;
    bool mounted_ = false;
};

} // namespace testsupport
